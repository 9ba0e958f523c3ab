// Flash movies in animation objects, played headless on the virtual clock by the Flash
// control stand-in: the frame size from the movie, the end of a movie that does not loop
// (trigger 6 once), a looping movie that never ends, Stop back to the first frame, the Flash
// commands of the executor, the parameters handed to the control, the placeholder on the page,
// and a machine without Flash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/FlashParams.h"
#include "model/TitleData.h"
#include "model/Variable.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/ShockwaveFlash.h"
#include "objwnd/WndAnimImage.h"
#include "platform/media/FlashRuntime.h"
#include "platform/win/Clock.h"
#include "player/Bmp.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"
#include "tests/support/RewindCountingRuntime.h"
#include "tests/support/SwfBytes.h"

namespace shelltest::flash_animation_test {
namespace {

using ::testing::ElementsAre;
using namespace titlewriter;

constexpr std::int32_t kPage = 11;
// Movies: one that ends (loop off), one that loops, one with a background, one unreadable, one
// that waits to be played.
constexpr std::int32_t kEnding = 60, kLooping = 61, kColoured = 62, kBroken = 63, kWaiting = 64;
constexpr std::int32_t kStopper = 70, kSetter = 71, kGetter = 72, kFramer = 73, kCaller = 74, kPlayer = 75,
                       kBadGetter = 76;
constexpr std::int32_t kEndRes = 300, kLoopRes = 301, kColourRes = 302, kBrokenRes = 303, kButtonRes = 304;
constexpr std::int32_t kScoreVar = 400, kAnswerVar = 401;
constexpr std::uint32_t kPageRgb = 0x336699;

ActionFields Message(std::int32_t id, std::int32_t owner, std::int32_t trigger, std::u16string text) {
  return {
      .base = Base(id, owner), .trigger = trigger, .main = {.type = kActionDisplayMessage, .text = std::move(text)}};
}

ActionFields FlashCommand(std::int32_t id, std::int32_t owner, std::int32_t target, std::int32_t command,
                          std::u16string name = {}, std::u16string value = {}, std::int32_t variable = 0) {
  return {.base = Base(id, owner),
          .trigger = kTriggerClick,
          .main = {.type = kActionFlashCommand,
                   .target = target,
                   .variable = variable,
                   .speed_or_command = command,
                   .flash_name = std::move(name),
                   .flash_value = std::move(value)}};
}

void AddButton(TitleWriter& w, std::int32_t id, int x, ActionFields action) {
  w.Content(kObjectImage,
            w.ContentBody(Base(id, kPage), {.x = x, .y = 400, .width = 20, .height = 20, .resource = kButtonRes},
                          w.ImageOwn({})));
  w.Action(action);
}

Bytes FlashTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Variables({{.id = kScoreVar, .name = u"movieScore", .initial = u"none"},
               {.id = kAnswerVar, .name = u"answer", .initial = u"none"}});
  w.Resources({{.id = kEndRes, .kind = 1, .name = u"ending", .path = u"ending.swf"},
               {.id = kLoopRes, .kind = 1, .name = u"looping", .path = u"looping.swf"},
               {.id = kColourRes, .kind = 1, .name = u"coloured", .path = u"coloured.swf"},
               {.id = kBrokenRes, .kind = 1, .name = u"broken", .path = u"broken.swf"},
               {.id = kButtonRes, .kind = 2, .name = u"button", .path = u"button.bmp"}});
  PlateFields root = TitleNode(1, u"Movies");
  root.background = 0x996633;  // COLORREF of kPageRgb
  w.Plate("TITL", root);
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10, u"Movie page"));
  // Unplaced: takes the movie's 120 x 90 frame.
  w.Content(kObjectAnimImage, w.ContentBody(Base(kEnding, kPage), {.x = -1, .y = -1, .resource = kEndRes},
                                            w.AnimImageOwn({.names = {u"loop", u"flashvars", u"color"},
                                                            .values = {u"false", u"a=1", u"red"}})));
  w.Action(Message(80, kEnding, kTriggerDonePlaying, u"done ending"));
  w.Content(kObjectAnimImage,
            w.ContentBody(Base(kLooping, kPage), {.x = 200, .y = 10, .width = 100, .height = 80, .resource = kLoopRes},
                          w.AnimImageOwn({})));
  w.Action(Message(81, kLooping, kTriggerDonePlaying, u"done looping"));
  w.Content(
      kObjectAnimImage,
      w.ContentBody(Base(kColoured, kPage), {.x = 320, .y = 10, .width = 100, .height = 80, .resource = kColourRes},
                    w.AnimImageOwn({.autostart = 0, .names = {u"bgcolor"}, .values = {u"#00FF00"}})));
  w.Content(kObjectAnimImage, w.ContentBody(Base(kBroken, kPage), {.x = -1, .y = -1, .resource = kBrokenRes},
                                            w.AnimImageOwn({.autostart = 0})));
  w.Content(kObjectAnimImage,
            w.ContentBody(Base(kWaiting, kPage), {.x = 440, .y = 10, .width = 100, .height = 80, .resource = kEndRes},
                          w.AnimImageOwn({.autostart = 0, .names = {u"loop"}, .values = {u"0"}})));
  w.Action(Message(82, kWaiting, kTriggerDonePlaying, u"done waiting"));
  AddButton(w, kStopper, 10,
            {.base = Base(90, kStopper), .trigger = kTriggerClick, .main = {.type = kActionStop, .target = kLooping}});
  AddButton(w, kSetter, 40, FlashCommand(91, kSetter, kWaiting, 4, u"score", u"7"));
  AddButton(w, kGetter, 70, FlashCommand(92, kGetter, kWaiting, 5, u"score", {}, kScoreVar));
  AddButton(w, kFramer, 100, FlashCommand(93, kFramer, kWaiting, 0, u"5"));
  ActionFields call = FlashCommand(94, kCaller, kWaiting, 9, u"doSomething", u"x");
  call.main.second = kAnswerVar;
  AddButton(w, kCaller, 130, call);
  AddButton(w, kPlayer, 160, FlashCommand(95, kPlayer, kWaiting, 6));
  AddButton(w, kBadGetter, 190, FlashCommand(96, kBadGetter, kWaiting, 5, u"not a name", {}, kAnswerVar));
  return w.Build();
}

class FlashAnimationTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    CShockwaveFlash::ResetProbes();
    // 20 frames at 10 a second: two seconds.
    WriteFile(folder_ + "/ending.swf",
              swfbytes::WriteSwf({.x_max = 2400, .y_max = 1800, .rate = 10 << 8, .frame_count = 20}));
    WriteFile(folder_ + "/looping.swf", swfbytes::WriteSwf({.compressed = true, .frame_count = 5}));
    WriteFile(folder_ + "/coloured.swf", swfbytes::WriteSwf({.background = 0xFFFFFF}));
    WriteFile(folder_ + "/broken.swf", Bytes(32, 0));
    WriteFile(folder_ + "/button.bmp", SolidBmp(20, 20, 0x808080));
  }
  void TearDown() override {
    ShellTest::TearDown();
    CShockwaveFlash::ResetProbes();
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CBaseObject* Model(std::int32_t id) { return app_->TitleData().FindObjectById(id); }
  CWndObject* Window(std::int32_t id) { return Page().FindObjectWnd(Model(id)); }
  CWndAnimImage& Anim(std::int32_t id) {
    auto* window = dynamic_cast<CWndAnimImage*>(Window(id));
    EXPECT_NE(window, nullptr) << id;
    return *window;
  }
  void Click(std::int32_t id) {
    testsupport::InjectClick(*Window(id), {5, 5});
    Pump();
  }
  std::vector<std::u16string> Messages(const std::u16string& part) const {
    std::vector<std::u16string> texts;
    for (const auto& box : ui_.message_boxes)
      if (box.text.find(part) != std::u16string::npos) texts.push_back(box.text);
    return texts;
  }
  std::u16string Value(std::int32_t id) { return app_->TitleData().FindVariableById(id)->GetValue(); }
  // The colour the view shows at a point of the page, 0xRRGGBB.
  std::uint32_t Shown(std::int32_t id, platform::Point at) {
    return testsupport::GrabWindow(*Window(id)).At(at.x, at.y) >> 8;
  }
};

TEST_F(FlashAnimationTest, AMovieThatDoesNotLoopEndsAndFiresDonePlayingOnce) {
  ASSERT_TRUE(Start(AddTitle("movies.qzt", FlashTitle())));
  CWndAnimImage& ending = Anim(kEnding);
  EXPECT_TRUE(ending.IsFlash());
  EXPECT_EQ(ending.WindowRect().Width(), 120);
  EXPECT_EQ(ending.WindowRect().Height(), 90);
  ASSERT_NE(ending.FlashControl(), nullptr);
  EXPECT_FALSE(ending.FlashControl()->GetLoop());
  EXPECT_EQ(ending.FlashControl()->GetVariable(u"a"), u"1");
  EXPECT_EQ(ending.FlashControl()->GetVariable(u"color"), u"red");
  EXPECT_TRUE(ending.IsPlaying());
  Advance(1900);
  Pump();
  EXPECT_TRUE(Messages(u"done").empty());
  // The movie stops at two seconds; the next poll of the second tick finds it.
  Advance(1100);
  Pump();
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done ending"));
  EXPECT_FALSE(ending.IsPlaying());
  Advance(10000);
  Pump();
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done ending"));
  EXPECT_NE(app_->TitleData().GetRequiredPlayers() & kPlayerFlash, 0u);
}

// The control tells the end as the screen shows it (the Flash runtime does): done comes then,
// not at the next poll, and once; not after a pause.
TEST_F(FlashAnimationTest, DonePlayingComesWhenTheControlTellsTheEnd) {
  ASSERT_TRUE(Start(AddTitle("movies.qzt", FlashTitle())));
  CWndAnimImage& ending = Anim(kEnding);
  Advance(1950);
  Pump();
  ASSERT_NE(ending.FlashControl(), nullptr);
  ending.FlashControl()->ReportMovieEnd();
  Pump();
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done ending"));
  Advance(3000);
  Pump();
  ending.FlashControl()->ReportMovieEnd();
  Pump();
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done ending"));

  CWndAnimImage& waiting = Anim(kWaiting);
  waiting.Play();
  Advance(500);
  Pump();
  waiting.Pause();
  ASSERT_NE(waiting.FlashControl(), nullptr);
  waiting.FlashControl()->ReportMovieEnd();
  Advance(3000);
  Pump();
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done ending"));
}

TEST_F(FlashAnimationTest, ALoopingMovieNeverEndsAndStopReturnsItToItsFirstFrame) {
  ASSERT_TRUE(Start(AddTitle("movies.qzt", FlashTitle())));
  CWndAnimImage& looping = Anim(kLooping);
  Advance(60000);
  Pump();
  EXPECT_TRUE(looping.IsPlaying());
  EXPECT_TRUE(Messages(u"done looping").empty());
  Click(kStopper);
  EXPECT_EQ(looping.FlashControl(), nullptr);
  ASSERT_NE(looping.Snapshot(), nullptr);
  EXPECT_EQ(looping.Snapshot()->CurrentFrame(), 0);
  EXPECT_FALSE(looping.IsPlaying());
  Advance(5000);
  Pump();
  EXPECT_TRUE(Messages(u"done looping").empty());  // a stop is not the end
}

TEST_F(FlashAnimationTest, FlashCommandsReachTheMovie) {
  ASSERT_TRUE(Start(AddTitle("movies.qzt", FlashTitle())));
  CWndAnimImage& waiting = Anim(kWaiting);
  EXPECT_EQ(waiting.FlashControl(), nullptr);  // not playing: only its first frame
  Advance(5000);
  Pump();
  EXPECT_TRUE(Messages(u"done waiting").empty());

  Click(kSetter);
  ASSERT_NE(waiting.FlashControl(), nullptr);  // a command makes the control
  EXPECT_EQ(waiting.FlashControl()->GetVariable(u"score"), u"7");
  Click(kGetter);
  EXPECT_EQ(Value(kScoreVar), u"7");
  Click(kFramer);
  EXPECT_EQ(waiting.FlashControl()->CurrentFrame(), 5);
  // The stand-in's movies register no functions: the answer is empty.
  Click(kCaller);
  EXPECT_EQ(Value(kAnswerVar), u"");
  EXPECT_EQ(waiting.FlashControl()->Property(u"allowscriptaccess"), u"always");
  Click(kBadGetter);
  EXPECT_THAT(Messages(u"Invalid Flash Variable Name"), ElementsAre(u"Invalid Flash Variable Name!!"));

  // Play from the executor: the movie ends two seconds later, once.
  Click(kPlayer);
  EXPECT_TRUE(waiting.IsPlaying());
  Advance(3000);
  Pump();
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done ending", u"done waiting"));
}

TEST_F(FlashAnimationTest, ThePlaceholderShowsThePageOrTheMoviesBackground) {
  ASSERT_TRUE(Start(AddTitle("movies.qzt", FlashTitle())));
  Advance(100);
  // The looping movie has no background: the page shows through, inside a thin frame.
  EXPECT_EQ(Shown(kLooping, {50, 60}), kPageRgb);
  EXPECT_EQ(Shown(kLooping, {0, 40}), 0x808080u);
  EXPECT_EQ(Shown(kLooping, {5, 10}), 0x505050u);  // the film glyph
  // The "bgcolor" parameter colours the movie that is not playing too.
  EXPECT_EQ(Shown(kColoured, {50, 60}), 0x00FF00u);

  // A page rendering draws the same, with live windows and without.
  for (CWndPage* page_window : {&Page(), static_cast<CWndPage*>(nullptr)}) {
    SCOPED_TRACE(page_window ? "live windows" : "files");
    CBmp picture;
    ASSERT_TRUE(picture.Create(785, 600));
    RenderPageToBitmap(*picture.GetDC(), page_window, *View().GetCurrentPage(), -1, -1, 0, 0, true);
    const platform::Bitmap& bits = *picture.GetBitmap();
    EXPECT_EQ(bits.Pixel(370, 70) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(bits.Pixel(250, 70) & 0xFFFFFF, kPageRgb);
    EXPECT_EQ(bits.Pixel(200, 50) & 0xFFFFFF, 0x808080u);
  }
}

// A movie's live control draws the movie over the page picture, which holds what lies behind it
// (a transparent movie shows it); the first-frame picture of a movie that does not play is part
// of the page picture.
TEST_F(FlashAnimationTest, ThePagePictureHoldsAMovieOnlyWhileItsControlIsGone) {
  ASSERT_TRUE(Start(AddTitle("movies.qzt", FlashTitle())));
  Advance(100);
  const auto page_at = [this](int x, int y) { return Page().GetPageBuffer().GetBitmap()->Pixel(x, y) & 0xFFFFFF; };
  // Points on the left edges of the looping movie (200,10) and the waiting one (440,10), where
  // the placeholder draws its frame, and inside the coloured one (320,10), which does not play.
  constexpr int kLoopingEdge = 200, kWaitingEdge = 440, kEdgeY = 50;
  EXPECT_EQ(page_at(kLoopingEdge, kEdgeY), kPageRgb);
  EXPECT_EQ(page_at(kWaitingEdge, kEdgeY), 0x808080u);
  EXPECT_EQ(page_at(370, 70), 0x00FF00u);

  Click(kStopper);  // the looping movie's control goes
  EXPECT_EQ(page_at(kLoopingEdge, kEdgeY), 0x808080u);
  Click(kPlayer);  // the waiting movie's control comes
  ASSERT_NE(Anim(kWaiting).FlashControl(), nullptr);
  EXPECT_EQ(page_at(kWaitingEdge, kEdgeY), kPageRgb);
  // On the screen the controls show the same as before.
  EXPECT_EQ(Shown(kLooping, {0, 40}), 0x808080u);
  EXPECT_EQ(Shown(kWaiting, {0, 40}), 0x808080u);
}

TEST_F(FlashAnimationTest, AnUnreadableMovieTakesTheDefaultSizeAndNeverPlays) {
  ASSERT_TRUE(Start(AddTitle("movies.qzt", FlashTitle())));
  CWndAnimImage& broken = Anim(kBroken);
  EXPECT_EQ(broken.WindowRect().Width(), 200);
  EXPECT_EQ(broken.WindowRect().Height(), 150);
  EXPECT_TRUE(broken.Play());
  EXPECT_FALSE(broken.IsPlaying());
}

TEST_F(FlashAnimationTest, WithoutFlashTheMessageAppearsOnceAndMoviesStayEmpty) {
  const std::int32_t previous = platform::SetFlashControlVersion(0);
  ASSERT_TRUE(Start(AddTitle("movies.qzt", FlashTitle())));
  EXPECT_EQ(Messages(u"no support for Flash").size(), 1u);
  CWndAnimImage& ending = Anim(kEnding);
  EXPECT_EQ(ending.FlashControl(), nullptr);
  EXPECT_EQ(ending.Snapshot(), nullptr);
  EXPECT_TRUE(ending.Play());
  Click(kSetter);
  Advance(5000);
  Pump();
  EXPECT_TRUE(Messages(u"done").empty());
  platform::SetFlashControlVersion(previous);
}

TEST(FlashParamsTest, ParametersReachTheControlByName) {
  struct Case {
    const char* why;
    std::vector<std::pair<std::u16string, std::u16string>> params;
    std::u16string vars;
    std::optional<bool> loop;  // when a parameter sets it
    std::u16string menu;
  };
  const Case cases[] = {
      {"flashvars first, then other names",
       {{u"flashvars", u"a=1"}, {u"color", u"red"}},
       u"a=1&color=red",
       std::nullopt,
       u""},
      {"\"t\" is no loop, but a menu", {{u"loop", u"t"}, {u"menu", u"t"}}, u"", false, u"true"},
      {"names ignore case; align is a variable", {{u"LOOP", u"1"}, {u"Align", u"l"}}, u"Align=l", true, u""},
      {"spaces and & trimmed", {{u"flashvars", u" &x=2& "}}, u"x=2", std::nullopt, u""},
  };
  CTitleData title;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::unique_ptr<CFlashParam>> params;
    for (const auto& [name, value] : c.params) params.push_back(MakeFlashParam(name, value, title));
    platform::FlashPlayer control;
    if (c.loop) control.SetLoop(!*c.loop);
    CWndAnimImage::ApplyFlashParams(control, params);
    EXPECT_EQ(control.Property(u"flashvars"), c.vars);
    if (c.loop) {
      EXPECT_EQ(control.GetLoop(), *c.loop);
    }
    EXPECT_EQ(control.Property(u"menu"), c.menu);
  }
}

// Stop takes a movie that the Flash runtime plays back to its first frame, the movie loaded
// anew, at the next turn: a window that goes in the same turn (a Stop among the actions of
// leaving the page or closing the view) has the runtime load nothing for it.
TEST_F(FlashAnimationTest, StopLoadsTheRuntimesMovieAnewAtTheNextTurnUnlessTheWindowGoes) {
  // (Outlives the runtimes, which the page's windows keep until the fixture ends.)
  static int rewinds;
  rewinds = 0;
  // The plug-in and the shell's clock come back however the test ends.
  struct Restore {
    platform::FlashRuntimeMaker maker;
    platform::Clock* clock;
    ~Restore() {
      platform::SetClock(clock);
      platform::SetFlashRuntimeMaker(std::move(maker));
    }
  } restore{platform::SetFlashRuntimeMaker(testsupport::RewindCountingRuntimes(rewinds)), &platform::GetClock()};
  ASSERT_TRUE(Start(AddTitle("movies.qzt", FlashTitle())));
  CWndAnimImage& looping = Anim(kLooping);
  ASSERT_NE(looping.FlashControl(), nullptr);
  // The runtime plays a movie set on the real clock.
  platform::SetClock(nullptr);
  looping.FlashControl()->SetMovie(looping.FlashControl()->Movie());
  Pump();
  ASSERT_TRUE(looping.FlashControl()->HasRuntime());

  looping.Stop();
  EXPECT_EQ(rewinds, 0);
  EXPECT_FALSE(looping.IsPlaying());
  Pump();
  EXPECT_EQ(rewinds, 1);
  ASSERT_NE(looping.FlashControl(), nullptr);  // kept, at its first frame

  looping.Play();
  looping.Stop();
  looping.Destroy();
  Pump();
  EXPECT_EQ(rewinds, 1);
}

}  // namespace
}  // namespace shelltest::flash_animation_test
