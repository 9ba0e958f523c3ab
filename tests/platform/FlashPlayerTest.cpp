// The Flash control stand-in: its timeline on the platform clock, the movie's variables, the
// calls a movie without callbacks refuses, its placeholder, and the video player movie's
// protocol over a media player (the fake on the virtual clock, and once a real FLV file).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/FlashFirstFrames.h"
#include "platform/media/FlashInvoke.h"
#include "platform/media/FlashPlayer.h"
#include "platform/media/FlashRuntime.h"
#include "platform/media/FlashVideoRole.h"
#include "platform/system/Utf.h"
#include "platform/win/Bitmap.h"
#include "platform/win/Clock.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/VirtualClock.h"
#include "tests/support/FlashTestMovie.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/RealTimeLoop.h"
#include "tests/support/SwfBytes.h"

namespace flash_player_test {
namespace {

using ::testing::ElementsAre;

// Whether a request holds a text (gmock's HasSubstr takes no UTF-16).
MATCHER_P(Holds, part, "") { return arg.find(part) != std::u16string::npos; }

std::u16string Invoke(const std::u16string& name, const std::u16string& a, const std::u16string& b = {}) {
  std::u16string args = u"<string>" + a + u"</string>";
  if (!b.empty()) args += u"<string>" + b + u"</string>";
  return u"<invoke name=\"" + name + u"\" returntype=\"xml\"><arguments>" + args + u"</arguments></invoke>";
}

class FlashPlayerTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("flash-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.rect = platform::Rect::FromSize(0, 0, 400, 300);
    parent_.Create(params);
  }
  void TearDown() override {
    control_.reset();
    parent_.Destroy();
    platform::ClearFakeMedia();
    std::filesystem::remove_all(folder_);
    HeadlessTest::TearDown();
  }
  std::u16string Write(const std::string& name, const swfbytes::Bytes& bytes) {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return platform::Utf8ToWide(path);
  }
  platform::FlashPlayer& Control() {
    control_ = std::make_unique<platform::FlashPlayer>();
    EXPECT_TRUE(control_->CreateControl(parent_, 99, platform::Rect::FromSize(0, 0, 200, 150), true));
    control_->SetFlashCallSink([this](const std::u16string& request) { calls_.push_back(request); });
    return *control_;
  }

  std::filesystem::path folder_;
  platform::Window parent_;
  std::unique_ptr<platform::FlashPlayer> control_;
  std::vector<std::u16string> calls_;
};

TEST_F(FlashPlayerTest, AMovieThatDoesNotLoopEndsAfterItsFramesAtItsRate) {
  // 24 frames at 12 a second: two seconds.
  platform::FlashPlayer& flash = Control();
  flash.SetMovie(Write("clip.swf", swfbytes::WriteSwf({.rate = 12 << 8, .frame_count = 24})));
  flash.SetLoop(false);
  flash.SetPlaying(false);
  flash.Rewind();
  EXPECT_FALSE(flash.GetPlaying());
  Advance(5000);
  EXPECT_EQ(flash.CurrentFrame(), 0);  // stopped movies stay put

  flash.Play();
  Advance(1000);
  EXPECT_TRUE(flash.GetPlaying());
  EXPECT_EQ(flash.CurrentFrame(), 12);
  Advance(999);
  EXPECT_TRUE(flash.GetPlaying());
  EXPECT_EQ(flash.CurrentFrame(), 23);
  Advance(1);
  EXPECT_FALSE(flash.GetPlaying());
  EXPECT_EQ(flash.CurrentFrame(), 23);
  // Play at the end starts from the first frame again.
  flash.Play();
  Advance(500);
  EXPECT_EQ(flash.CurrentFrame(), 6);
}

TEST_F(FlashPlayerTest, ALoopingMovieNeverEnds) {
  platform::FlashPlayer& flash = Control();
  flash.SetMovie(Write("loop.swf", swfbytes::WriteSwf({.rate = 10 << 8, .frame_count = 5})));
  EXPECT_TRUE(flash.GetLoop());     // the control's default
  EXPECT_TRUE(flash.GetPlaying());  // loading starts the movie
  Advance(60000 + 300);
  EXPECT_TRUE(flash.GetPlaying());
  EXPECT_EQ(flash.CurrentFrame(), 3);
}

TEST_F(FlashPlayerTest, FrameCommandsMoveThePlayhead) {
  platform::FlashPlayer& flash = Control();
  flash.SetMovie(Write("clip.swf", swfbytes::WriteSwf({.frame_count = 10})));
  flash.GotoFrame(4);
  EXPECT_EQ(flash.CurrentFrame(), 4);
  flash.Forward();
  EXPECT_FALSE(flash.GetPlaying());
  EXPECT_EQ(flash.CurrentFrame(), 5);
  flash.Back();
  flash.Back();
  EXPECT_EQ(flash.CurrentFrame(), 3);
  flash.GotoFrame(500);
  EXPECT_EQ(flash.CurrentFrame(), 9);
  flash.Rewind();
  EXPECT_EQ(flash.CurrentFrame(), 0);
  flash.Back();
  EXPECT_EQ(flash.CurrentFrame(), 0);
}

TEST_F(FlashPlayerTest, AnUnreadableMovieNeverPlays) {
  platform::FlashPlayer& flash = Control();
  flash.SetMovie(Write("broken.swf", swfbytes::Bytes(32, 0)));
  EXPECT_FALSE(flash.Header());
  flash.Play();
  EXPECT_FALSE(flash.GetPlaying());
}

TEST_F(FlashPlayerTest, KeepsTheMoviesVariables) {
  platform::FlashPlayer& flash = Control();
  flash.SetFlashVars(u"name=Ann+Lee&city=S%C3%A3o%20Paulo&empty=&&flag");
  flash.SetMovie(Write("clip.swf", swfbytes::WriteSwf({})));
  flash.SetVariable(u"score", u"42");
  flash.SetVariable(u"name", u"Bob");
  EXPECT_EQ(flash.GetVariable(u"score"), u"42");
  EXPECT_EQ(flash.GetVariable(u"name"), u"Bob");
  EXPECT_EQ(flash.GetVariable(u"city"), u"S\u00e3o Paulo");
  EXPECT_EQ(flash.GetVariable(u"empty"), u"");
  EXPECT_EQ(flash.GetVariable(u"flag"), u"");
  EXPECT_EQ(flash.GetVariable(u"_root.unknown"), u"");
  EXPECT_EQ(flash.GetVariable(u"$version"), u"LNX 10,0,0,0");
  for (const std::u16string bad : {u"", u"two words", u"a<b"}) {
    try {
      flash.GetVariable(bad);
      ADD_FAILURE() << "no error for \"" << platform::WideToUtf8(bad) << "\"";
    } catch (const platform::FlashDispatchError& error) {
      EXPECT_TRUE(error.Description().empty());
    }
  }
}

TEST_F(FlashPlayerTest, AMovieWithoutCallbacksRefusesCalls) {
  platform::FlashPlayer& flash = Control();
  flash.SetMovie(Write("clip.swf", swfbytes::WriteSwf({})));
  EXPECT_THROW(flash.CallFunction(u"<invoke name=\"doIt\" returntype=\"xml\"><arguments></arguments></invoke>"),
               platform::FlashDispatchError);
}

TEST_F(FlashPlayerTest, DrawsTheBackgroundColourOrLeavesWhatLiesBehindWithAFrame) {
  platform::Bitmap picture(60, 40);
  platform::DeviceContext dc(picture);
  dc.FillRect(platform::Rect::FromSize(0, 0, 60, 40), 0x000000);
  platform::FlashPlayer coloured;  // no window needed to draw
  coloured.SetMovie(Write("blue.swf", swfbytes::WriteSwf({.background = 0x3366CC})));
  coloured.DrawControl(dc, platform::Rect::FromSize(0, 0, 60, 40));
  EXPECT_EQ(picture.Pixel(40, 30) & 0xFFFFFF, 0x3366CCu);
  EXPECT_EQ(picture.Pixel(0, 20) & 0xFFFFFF, 0x808080u);   // the frame
  EXPECT_EQ(picture.Pixel(59, 39) & 0xFFFFFF, 0x808080u);  // ... all round
  EXPECT_EQ(picture.Pixel(4, 4) & 0xFFFFFF, 0x505050u);    // the film glyph

  // Without a background the picture underneath stays.
  dc.FillRect(platform::Rect::FromSize(0, 0, 60, 40), 0x00FF00);
  platform::FlashPlayer plain;
  plain.SetMovie(Write("plain.swf", swfbytes::WriteSwf({})));
  plain.DrawControl(dc, platform::Rect::FromSize(0, 0, 60, 40));
  EXPECT_EQ(picture.Pixel(40, 30) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(picture.Pixel(0, 20) & 0xFFFFFF, 0x808080u);
  plain.SetBGColor(u"#FF0000");
  plain.DrawControl(dc, platform::Rect::FromSize(0, 0, 60, 40));
  EXPECT_EQ(picture.Pixel(40, 30) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(FlashPlayerTest, ReportsNothingWithoutAFlashControl) {
  const std::int32_t previous = platform::SetFlashControlVersion(0);
  platform::FlashPlayer flash;
  EXPECT_FALSE(flash.CreateControl(parent_, 99, platform::Rect::FromSize(0, 0, 10, 10), false));
  platform::SetFlashControlVersion(previous);
}

TEST(FlashInvokeTest, ReadsRequestsAsText) {
  const std::u16string request =
      u"<invoke name=\"loadPlayerVars\" returntype=\"xml\"><arguments><string>a&amp;b</string>"
      u"<object><property id=\"file\"><string>clip.flv</string></property>"
      u"<property id=\"width\"><number>300</number></property>"
      u"<property id=\"autostart\"><true/></property></object><string>c</string></arguments></invoke>";
  EXPECT_EQ(platform::InvokeName(request), u"loadPlayerVars");
  EXPECT_THAT(platform::InvokeStringArguments(request), ElementsAre(u"a&b", u"c"));
  EXPECT_EQ(platform::InvokeProperty(request, u"file"), u"clip.flv");
  EXPECT_EQ(platform::InvokeProperty(request, u"width"), u"300");
  EXPECT_EQ(platform::InvokeProperty(request, u"autostart"), u"true");
  EXPECT_EQ(platform::InvokeProperty(request, u"missing"), u"");
  EXPECT_EQ(platform::InvokeName(u"<invoke name=\"cut"), u"");
  EXPECT_EQ(platform::BuildInvokeWithObject(u"f", {{u"newstate", u"A<B"}}),
            u"<invoke name=\"f\" returntype=\"xml\"><arguments><object><property id=\"newstate\"><string>A&lt;B"
            u"</string></property></object></arguments></invoke>");
}

// The video player movie on the fake media player.
class FlashVideoTest : public FlashPlayerTest {
 protected:
  void SetUp() override {
    FlashPlayerTest::SetUp();
    previous_ = platform::SetMediaPlayerFactory(platform::CreateFakeMediaPlayer);
    platform::AddFakeMedia("/titles/media/clip.flv", {.length_ms = 3000, .video_width = 64, .video_height = 48});
  }
  void TearDown() override {
    FlashPlayerTest::TearDown();
    platform::SetMediaPlayerFactory(previous_);
  }
  // The control as a host sets it up: the movie, its variables, then the listeners once ready.
  platform::FlashPlayer& Player(const std::u16string& vars) {
    platform::FlashPlayer& flash = Control();
    flash.SetMovie(u"/titles/media/player.swf");
    flash.SetFlashVars(vars);
    Pump();
    EXPECT_THAT(calls_, ElementsAre(Holds(std::u16string(u"playerReady"))));
    flash.CallFunction(Invoke(u"addModelListener", u"STATE", u"OnStateChange"));
    calls_.clear();
    return flash;
  }
  std::vector<std::u16string> States() const {
    std::vector<std::u16string> states;
    for (const auto& call : calls_)
      if (platform::InvokeName(call) == u"OnStateChange") states.push_back(platform::InvokeProperty(call, u"newstate"));
    return states;
  }
  platform::MediaPlayerFactory previous_ = nullptr;
};

TEST_F(FlashVideoTest, PlaysTheFileAndReportsItsStates) {
  platform::FlashPlayer& flash = Player(u"file=/titles/media/clip.flv&enablejs=true&funcOnDone=onDone");
  ASSERT_NE(flash.VideoRole(), nullptr);
  EXPECT_EQ(flash.VideoRole()->State(), u"IDLE");
  flash.CallFunction(Invoke(u"sendEvent", u"PLAY"));
  Pump();
  EXPECT_EQ(flash.VideoRole()->State(), u"PLAYING");
  Advance(1000);
  flash.CallFunction(Invoke(u"sendEvent", u"PLAY"));  // PLAY pauses a playing clip
  Pump();
  EXPECT_EQ(flash.VideoRole()->State(), u"PAUSED");
  flash.CallFunction(Invoke(u"sendEvent", u"PLAYPAUSE"));
  Advance(2100);
  Pump();
  EXPECT_THAT(States(), ElementsAre(u"PLAYING", u"PAUSED", u"PLAYING", u"COMPLETED"));
  EXPECT_THAT(calls_.back(), Holds(std::u16string(u"<invoke name=\"onDone\"")));
  flash.CallFunction(Invoke(u"sendEvent", u"PLAY"));
  Advance(500);
  flash.CallFunction(Invoke(u"sendEvent", u"STOP"));
  Pump();
  EXPECT_EQ(flash.VideoRole()->State(), u"IDLE");
  EXPECT_EQ(flash.VideoRole()->Player()->PositionMs(), 0);
}

TEST_F(FlashVideoTest, TakesItsVariablesFromLoadPlayerVarsAndStartsByItself) {
  platform::FlashPlayer& flash = Control();
  flash.SetMovie(u"/titles/media/player.swf");
  flash.CallFunction(
      u"<invoke name=\"loadPlayerVars\" returntype=\"xml\"><arguments><object>"
      u"<property id=\"file\"><string>/titles/media/clip.flv</string></property>"
      u"<property id=\"autostart\"><true/></property><property id=\"repeat\"><string>always</string></property>"
      u"</object></arguments></invoke>");
  Pump();
  flash.CallFunction(Invoke(u"addModelListener", u"STATE", u"OnStateChange"));
  EXPECT_EQ(flash.VideoRole()->State(), u"PLAYING");
  Advance(3100);
  Pump();
  // Repeat: the clip plays on from its start, with no end to report.
  EXPECT_TRUE(States().empty());
  EXPECT_EQ(flash.VideoRole()->State(), u"PLAYING");
  EXPECT_LT(flash.VideoRole()->Player()->PositionMs(), 3000);
}

TEST_F(FlashVideoTest, UnknownFunctionsAndStreamsAreRefusedQuietly) {
  platform::FlashPlayer& flash = Player(u"file=clip.flv&streamer=rtmp://media.example/app");
  EXPECT_THROW(flash.CallFunction(Invoke(u"seek", u"10")), platform::FlashDispatchError);
  flash.CallFunction(Invoke(u"sendEvent", u"PLAY"));
  Pump();
  EXPECT_EQ(flash.VideoRole()->Player(), nullptr);
  EXPECT_EQ(flash.VideoRole()->State(), u"IDLE");
}

// The video player movie over the real media player and a real FLV file.
TEST_F(FlashPlayerTest, PlaysARealFlvFileToItsEnd) {
  platform::SetClock(nullptr);
  const std::string path = (folder_ / "clip.flv").string();
  const std::string why = testsupport::MakeMediaFile(testsupport::MediaFileKind::Flv, path);
  if (!why.empty()) GTEST_SKIP() << why;
  platform::FlashPlayer& flash = Control();
  flash.SetMovie(platform::Utf8ToWide((folder_ / "player.swf").string()));
  flash.SetFlashVars(u"file=" + platform::Utf8ToWide(path) + u"&autostart=true");
  bool completed = false;
  flash.SetFlashCallSink([&](const std::u16string& request) {
    if (request.find(u"playerReady") != std::u16string::npos)
      flash.CallFunction(Invoke(u"addModelListener", u"STATE", u"OnStateChange"));
    if (platform::InvokeProperty(request, u"newstate") == u"COMPLETED") completed = true;
  });
  EXPECT_TRUE(testsupport::RunRealTimeUntil([&] { return completed; }, 20000));
  EXPECT_GT(flash.VideoRole()->Player()->LengthMs(), 500);
  // Its pictures reached the control: blue, as the file was made.
  platform::Bitmap picture(200, 150);
  platform::DeviceContext dc(picture);
  flash.DrawControl(dc, platform::Rect::FromSize(0, 0, 200, 150));
  EXPECT_EQ(picture.Pixel(100, 50) & 0xFFFFFF, 0x0000FFu);
}

// A live control under the real clock hands its movie to the Flash runtime, unless the runtime
// is hidden (as in every test program): then the stand-in serves, with its variables, and the
// movie's commands behave as without a runtime.
TEST_F(FlashPlayerTest, AMovieOnALiveControlShowsTheStandInWithTheRuntimeHidden) {
  ASSERT_STREQ(std::getenv("MARIVEL_FLASH_RUNTIME"), "off");
  platform::SetClock(nullptr);
  platform::FlashPlayer& flash = Control();
  flash.SetFlashVars(u"score=7");
  flash.SetMovie(Write("movie.swf", swfbytes::RuntimeTestMovie()));
  Pump();
  EXPECT_FALSE(flash.HasRuntime());
  EXPECT_EQ(flash.PercentLoaded(), 100);
  EXPECT_EQ(flash.GetVariable(u"score"), u"7");
  EXPECT_THROW(flash.CallFunction(u"<invoke name=\"echo\" returntype=\"xml\"><arguments></arguments></invoke>"),
               platform::FlashDispatchError);
  EXPECT_TRUE(flash.GetPlaying());
}

// A control with Loop off makes its movie stop at its end on a worker thread: while a movie
// that inflates to 32 MiB is made ready, the control counts as loading, the thread of the
// windows goes on turning, and the movie (WMode transparent) leaves what lies behind it; then
// the movie plays (here on the stand-in: the runtime is hidden).
TEST_F(FlashPlayerTest, AMovieThatMustNotLoopIsMadeReadyAwayFromTheWindowsThread) {
  platform::SetClock(nullptr);
  constexpr std::size_t kFiller = 32u * 1024 * 1024;
  swfbytes::Bytes filler{std::uint8_t(77 << 6 | 0x3F), std::uint8_t(77 >> 2)};
  for (int i = 0; i < 4; ++i) filler.push_back(std::uint8_t(kFiller >> (8 * i)));
  filler.resize(filler.size() + kFiller);
  const std::u16string movie =
      Write("large.swf", swfbytes::WriteSwf({.compressed = true, .frame_count = 600, .frames = {filler}}));
  filler = {};
  platform::FlashPlayer& flash = Control();
  flash.SetLoop(false);
  flash.SetWMode(u"transparent");
  flash.SetBGColor(u"#FF00FF");
  flash.SetMovie(movie);
  Pump();  // the control's turn to start the movie: it sets the work going and returns
  EXPECT_EQ(flash.PercentLoaded(), 0);
  // Meanwhile the transparent movie leaves what lies behind it: no placeholder in its colour.
  platform::Bitmap picture(200, 150);
  platform::DeviceContext dc(picture);
  dc.FillRect(platform::Rect::FromSize(0, 0, 200, 150), 0x00FF00);
  flash.DrawControl(dc, platform::Rect::FromSize(0, 0, 200, 150));
  EXPECT_EQ(picture.Pixel(100, 75) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(picture.Pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
  int turns = 0;
  EXPECT_TRUE(testsupport::RunRealTimeUntil(
      [&] {
        ++turns;
        return flash.PercentLoaded() == 100;
      },
      240000));
  EXPECT_GE(turns, 2);
  EXPECT_FALSE(flash.HasRuntime());
  EXPECT_TRUE(flash.GetPlaying());
  // Without the runtime the stand-in shows, in the movie's colour.
  flash.DrawControl(dc, platform::Rect::FromSize(0, 0, 200, 150));
  EXPECT_EQ(picture.Pixel(100, 75) & 0xFFFFFF, 0xFF00FFu);
}

// A runtime that behaves as the plug-in's does to the control, whose reports the test sends:
// it has loaded the movie once it said so, and a movie handed to it stopping at its end says
// when it comes there only if the test makes it.
class ReportingRuntime : public platform::FlashRuntime {
 public:
  ReportingRuntime(QWidget* parent, bool transparent, platform::FlashRuntimeEvents events)
      : events_(std::move(events)), parent_(parent), transparent_(transparent) {}
  void Load() {
    loaded_ = true;
    starting_ = false;
    events_.loaded();
  }
  void ReportEnd() { events_.ended(); }
  void SetPicture(QImage picture) { picture_ = std::move(picture); }

  void SetGeometry(int, int, int, int) override {}
  void SetVisible(bool) override {}
  void Play() override { playing_ = true; }
  void Pause() override { playing_ = false; }
  void Rewind() override {
    playing_ = false;
    starting_ = true;
  }
  bool IsPlaying() const override { return playing_; }
  int PercentLoaded() const override { return loaded_ ? 100 : 0; }
  bool IsStarting() const override { return starting_; }
  std::optional<std::u16string> CallFunction(const std::u16string&) override { return std::nullopt; }
  // The test's picture; for a transparent movie, as the plug-in's view shows it: over what the
  // control paints beneath it.
  QImage Picture() const override {
    if (!transparent_ || !parent_ || picture_.isNull()) return picture_;
    QImage under = parent_->grab(QRect(QPoint(0, 0), picture_.size()))
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter(&under).drawImage(0, 0, picture_);
    return under;
  }

 private:
  platform::FlashRuntimeEvents events_;
  QWidget* parent_;
  bool transparent_;
  QImage picture_;
  bool loaded_ = false, starting_ = false, playing_ = true;
};

class FlashEndReportTest : public FlashPlayerTest {
 protected:
  void SetUp() override {
    FlashPlayerTest::SetUp();
    platform::SetClock(nullptr);
    previous_ = platform::SetFlashRuntimeMaker(
        [this](QWidget* parent, const platform::FlashMovieSettings& settings, platform::FlashRuntimeEvents events) {
          handed_stopping_ = settings.movie_bytes != nullptr;
          auto runtime = std::make_unique<ReportingRuntime>(parent, settings.transparent, std::move(events));
          runtime_ = runtime.get();
          return runtime;
        });
  }
  void TearDown() override {
    control_.reset();
    platform::SetFlashRuntimeMaker(std::move(previous_));
    FlashPlayerTest::TearDown();
  }
  // A control with Loop off playing the runtime test movie (8 frames at 8 a second), loaded by
  // the runtime at the moment this answers.
  platform::FlashPlayer& Playing() {
    platform::FlashPlayer& flash = Control();
    flash.SetLoop(false);
    flash.SetMovieEndSink([this] { ++ends_; });
    flash.SetMovie(Write("movie.swf", swfbytes::RuntimeTestMovie()));
    EXPECT_TRUE(testsupport::RunRealTimeUntil([&] { return runtime_ != nullptr; }, 60000));
    EXPECT_TRUE(handed_stopping_) << "the runtime gets the movie made to stop at its end";
    // The movie's timeline starts as the runtime shows it, within Load: the time is read first.
    loaded_ = Now();
    if (runtime_) runtime_->Load();
    return flash;
  }
  static std::int64_t Now() { return platform::GetClock().NowMs(); }

  platform::FlashRuntimeMaker previous_;
  ReportingRuntime* runtime_ = nullptr;
  bool handed_stopping_ = false;
  int ends_ = 0;
  std::int64_t loaded_ = 0;
};

// The runtime's report of the end decides when a Loop-off movie ends, for its frames may lag
// the clock; but a report that never comes (a movie that stops itself before its last frame)
// leaves the movie ending by its timeline once it is overdue by a quarter of the movie's length,
// and at least 2 s: here 1 s of frames and 2 s more.
TEST_F(FlashEndReportTest, AMovieWhoseEndIsNeverReportedEndsByItsTimelineOnceOverdue) {
  platform::FlashPlayer& flash = Playing();
  ASSERT_NE(runtime_, nullptr);
  ASSERT_TRUE(testsupport::RunRealTimeUntil([&] { return !flash.GetPlaying(); }, 60000))
      << "the movie never ended without the report";
  EXPECT_GE(Now() - loaded_, 3000) << "ended before the report was overdue";
  EXPECT_EQ(flash.CurrentFrame(), swfbytes::kMovieFrames - 1);
  // The report that comes after all ends nothing a second time.
  runtime_->ReportEnd();
  testsupport::RunRealTimeUntil([] { return false; }, 100);
  EXPECT_EQ(ends_, 0);
  EXPECT_FALSE(flash.GetPlaying());
}

TEST_F(FlashEndReportTest, AMovieWhoseEndIsReportedEndsThenAndTellsItOnce) {
  platform::FlashPlayer& flash = Playing();
  ASSERT_NE(runtime_, nullptr);
  // Past its frames by the clock, the movie plays on until the runtime shows its end.
  testsupport::RunRealTimeUntil([&] { return Now() - loaded_ >= 1200; }, 60000);
  // (A machine that held the test past the lateness allowed sees the timeline's end instead.)
  if (Now() - loaded_ < 3000) {
    EXPECT_TRUE(flash.GetPlaying());
  }
  runtime_->ReportEnd();
  EXPECT_FALSE(flash.GetPlaying());
  testsupport::RunRealTimeUntil([&] { return ends_ > 0; }, 10000);
  runtime_->ReportEnd();
  testsupport::RunRealTimeUntil([] { return false; }, 100);
  EXPECT_EQ(ends_, 1);
}

// A picture of a movie drawn without the runtime (the page a transition brings in) shows the
// movie's first frame as the runtime showed it: the movie's own picture, clear where it is
// clear, drawn at the size it was shown at. Before the runtime has shown it, the picture holds
// what the movie's view shows meanwhile (its stage colour, or what lies behind a transparent
// movie), never the placeholder's frame and glyph; a picture on a virtual clock (pageshot) keeps
// the placeholder.
TEST_F(FlashEndReportTest, APictureWithoutTheRuntimeShowsTheFirstFrameTheRuntimeShowed) {
  constexpr std::uint32_t kBehind = 0x00FF00, kStage = swfbytes::kMovieBackground;
  const std::u16string movie = Write("movie.swf", swfbytes::RuntimeTestMovie());
  struct Case {
    const char16_t* wmode;
    std::uint32_t unshown;  // where the movie's picture is not there or clear
  };
  for (const Case& c : {Case{u"", kStage}, Case{u"transparent", kBehind}}) {
    SCOPED_TRACE(platform::WideToUtf8(c.wmode));
    platform::ForgetFlashFirstFrames();
    // The movie's first frame: a red square at 10,10 on its stage, or on nothing (transparent).
    QImage shown(200, 150, QImage::Format_ARGB32_Premultiplied);
    shown.fill(c.unshown == kStage ? QColor(QRgb(0xFF000000 | kStage)) : QColor(Qt::transparent));
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 30; ++x) shown.setPixel(x, y, 0xFFFF0000);
    platform::Bitmap picture(200, 150);
    const auto draw = [&](int width, int height) {
      platform::DeviceContext dc(picture);
      dc.FillRect(platform::Rect::FromSize(0, 0, 200, 150), kBehind);
      platform::FlashPlayer still;
      still.SetWMode(c.wmode);
      still.SetMovie(movie);
      still.DrawControl(dc, platform::Rect::FromSize(0, 0, width, height));
    };
    draw(200, 150);
    EXPECT_EQ(picture.Pixel(100, 75) & 0xFFFFFF, c.unshown);
    EXPECT_EQ(picture.Pixel(0, 20) & 0xFFFFFF, c.unshown) << "the placeholder's frame";
    EXPECT_EQ(picture.Pixel(5, 9) & 0xFFFFFF, c.unshown) << "the placeholder's glyph";

    platform::FlashPlayer& live = Control();
    live.SetWMode(c.wmode);
    live.SetMovie(movie);
    ASSERT_TRUE(testsupport::RunRealTimeUntil([&] { return runtime_ != nullptr; }, 60000));
    runtime_->SetPicture(shown);
    runtime_->Load();
    draw(200, 150);
    EXPECT_EQ(picture.Pixel(20, 20) & 0xFFFFFF, 0xFF0000u) << "the movie's first frame";
    EXPECT_EQ(picture.Pixel(100, 75) & 0xFFFFFF, c.unshown) << "its stage, or clear where the movie is clear";
    // Shown at another size, it has not been shown at this one.
    draw(100, 75);
    EXPECT_EQ(picture.Pixel(20, 20) & 0xFFFFFF, c.unshown);

    platform::VirtualClock clock;
    platform::SetClock(&clock);
    draw(200, 150);
    platform::SetClock(nullptr);
    EXPECT_EQ(picture.Pixel(5, 9) & 0xFFFFFF, 0x505050u) << "the placeholder on a virtual clock";
    control_.reset();
    runtime_ = nullptr;
  }
}

}  // namespace
}  // namespace flash_player_test
