// ".flv" clips in audio and video objects, played through the Flash video player stand-in on
// the fake media player (virtual clock): the player set-up, Play, Pause and Stop from the
// executor, done playing once per completion, a repeating clip without an end, and a machine
// without Flash. One test plays a real FLV file made by GStreamer on the real clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/ObjMedia.h"
#include "model/TitleData.h"
#include "objwnd/MediaRealAudio.h"
#include "objwnd/MediaSupport.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/ShockwaveFlash.h"
#include "objwnd/WndAudio.h"
#include "objwnd/WndVideo.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/FlashVideoRole.h"
#include "platform/system/Utf.h"
#include "platform/win/Clock.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/FlvBytes.h"
#include "tests/support/InputInjector.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/RealTimeLoop.h"

namespace shelltest::flash_video_window_test {
namespace {

using ::testing::ElementsAre;
using namespace titlewriter;

// Ids of the page, its three clips, the three buttons and the three resources; the tests find each
// window by the object ids through Window.
constexpr std::int32_t kPage = 11;
constexpr std::int32_t kSound = 60, kFilm = 61, kLooping = 62;
constexpr std::int32_t kPlayer = 70, kPauser = 71, kStopper = 72;
constexpr std::int32_t kSoundRes = 300, kFilmRes = 301, kButtonRes = 302;

// A done-playing action owned by `owner` that shows `text` in a message box; the tests count these
// boxes to see how many times a clip reached its end.
ActionFields Message(std::int32_t id, std::int32_t owner, std::u16string text) {
  return {.base = Base(id, owner),
          .trigger = kTriggerDonePlaying,
          .main = {.type = kActionDisplayMessage, .text = std::move(text)}};
}

// A 20 by 20 image at (x, 400) whose click runs an action of `type` aimed at kSound, so Play,
// Pause and Stop reach the sound through the executor rather than through direct calls on its
// window.
void AddButton(TitleWriter& w, std::int32_t id, int x, std::int32_t action_id, std::int32_t type) {
  w.Content(kObjectImage,
            w.ContentBody(Base(id, kPage), {.x = x, .y = 400, .width = 20, .height = 20, .resource = kButtonRes},
                          w.ImageOwn({})));
  w.Action({.base = Base(action_id, id), .trigger = kTriggerClick, .main = {.type = type, .target = kSound}});
}

// Events of the film named like cue points of its file; the time stored with each is not
// what fires a Flash clip's event.
MediaEventFields CueEvent(std::u16string name) {
  // Every event gets time 0, yet the cue test expects each one to fire at the time written in the
  // FLV, so only the name ties an event to its cue point.
  return {.name = name, .item = {.type = kActionDisplayMessage, .text = u"cue " + name}, .time = 0};
}

// One page holding the sound (kind 4) with a play bar, the film (kind 3), a looping copy of the
// film, and play, pause and stop buttons for the sound; each clip owns a done message. Only the
// film gets `film_events`.
Bytes FlvTitle(std::vector<MediaEventFields> film_events = {}) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kSoundRes, .kind = 4, .name = u"sound", .path = u"sound.flv"},
               {.id = kFilmRes, .kind = 3, .name = u"film", .path = u"film.flv"},
               {.id = kButtonRes, .kind = 2, .name = u"button", .path = u"button.bmp"}});
  w.Plate("TITL", TitleNode(1, u"Clips"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10, u"Clip page"));
  w.Content(kObjectAudio, w.ContentBody(Base(kSound, kPage), {.x = 10, .y = 10, .resource = kSoundRes},
                                        w.AudioOwn({.controller = kAudioControllerPlayBar})));
  w.Action(Message(80, kSound, u"done sound"));
  w.Content(kObjectVideo,
            w.ContentBody(Base(kFilm, kPage), {.x = 10, .y = 60, .width = 160, .height = 120, .resource = kFilmRes},
                          w.VideoOwn({.controller_shown = 0, .autostart = 1, .events = std::move(film_events)})));
  w.Action(Message(81, kFilm, u"done film"));
  w.Content(kObjectVideo,
            w.ContentBody(Base(kLooping, kPage), {.x = 200, .y = 60, .width = 160, .height = 120, .resource = kFilmRes},
                          w.VideoOwn({.loop = 1, .autostart = 1})));
  w.Action(Message(82, kLooping, u"done looping"));
  AddButton(w, kPlayer, 10, 90, kActionPlay);
  AddButton(w, kPauser, 40, 91, kActionPause);
  AddButton(w, kStopper, 70, 92, kActionStop);
  return w.Build();
}

class FlashVideoWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    ResetMediaSupport();
    // The fake factory goes in and the old one is kept for TearDown; clips registered with
    // AddFakeMedia then play by the clock that Advance moves, which makes the end times exact.
    previous_factory_ = platform::SetMediaPlayerFactory(&platform::CreateFakeMediaPlayer);
    // Lengths the tests work against: the sound is 2000 ms and the film 3000 ms, so for example
    // 2900 ms shows no end and 200 ms more does.
    platform::AddFakeMedia(folder_ + "/sound.flv", {.length_ms = 2000});
    platform::AddFakeMedia(folder_ + "/film.flv", {.length_ms = 3000, .video_width = 160, .video_height = 120});
    WriteFile(folder_ + "/button.bmp", SolidBmp(20, 20, 0x808080));
    // The fake plays them; the title only needs them to exist.
    WriteFile(folder_ + "/sound.flv", Bytes{'F', 'L', 'V', 1});
    WriteFile(folder_ + "/film.flv", Bytes{'F', 'L', 'V', 1});
  }
  // The shell is torn down before the factory and fake media are put back. ResetMediaSupport runs
  // here and in SetUp, so whatever it holds does not carry from one test to the next.
  void TearDown() override {
    ShellTest::TearDown();
    platform::SetMediaPlayerFactory(previous_factory_);
    platform::ClearFakeMedia();
    ResetMediaSupport();
  }
  CWndPage& Page() { return *View().GetActivePageWnd(); }
  // FindObjectWnd takes the model object, so the id is first turned into its object.
  CWndObject* Window(std::int32_t id) { return Page().FindObjectWnd(app_->TitleData().FindObjectById(id)); }
  void Click(std::int32_t id) {
    // (5, 5) lies inside each 20-pixel button; Pump lets the click's action run before the test
    // checks.
    testsupport::InjectClick(*Window(id), {5, 5});
    Pump();
  }
  // Returns the texts of all message boxes that contain `part`, without clearing them, so later
  // checks see the whole history, e.g. "done film" twice after two play-throughs.
  std::vector<std::u16string> Messages(const std::u16string& part) const {
    std::vector<std::u16string> texts;
    for (const auto& box : ui_.message_boxes)
      if (box.text.find(part) != std::u16string::npos) texts.push_back(box.text);
    return texts;
  }
  platform::MediaPlayerFactory previous_factory_ = nullptr;
};

TEST_F(FlashVideoWindowTest, AVideoPlaysThroughThePlayerMovieAndEndsOnce) {
  ASSERT_TRUE(Start(AddTitle("clips.qzt", FlvTitle())));
  auto& film = dynamic_cast<CWndVideo&>(*Window(kFilm));
  CShockwaveFlash* flash = film.Flash();
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(film.Mci(), nullptr);
  EXPECT_THAT(platform::WideToUtf8(flash->Movie()), ::testing::EndsWith("/media/player.swf"));
  EXPECT_TRUE(CShockwaveFlash::IsFlash9Mode());
  EXPECT_EQ(flash->Property(u"allowscriptaccess"), u"always");
  EXPECT_EQ(flash->Property(u"allowfullscreen"), u"true");
  // Autostart and the control bar hidden reach the movie's variables.
  const auto& vars = flash->VideoRole()->Vars();
  EXPECT_EQ(vars.at(u"autostart"), u"true");
  EXPECT_EQ(vars.at(u"controlbar"), u"none");
  EXPECT_EQ(vars.at(u"funcOnDone"), u"onDone");
  Pump();
  EXPECT_TRUE(flash->IsPlayerReady());
  EXPECT_TRUE(film.IsPlaying());
  // 2900 ms is short of the film's 3000 ms, so no end yet; 200 ms more passes it and "done film"
  // appears exactly once.
  Advance(2900);
  Pump();
  EXPECT_TRUE(Messages(u"done").empty());
  Advance(200);
  Pump();
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done film"));
  EXPECT_FALSE(film.IsPlaying());
  // A second play-through ends once more.
  EXPECT_TRUE(film.Play());
  Advance(3100);
  Pump();
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done film", u"done film"));
  // The repeating clip never ends.
  EXPECT_TRUE(dynamic_cast<CWndVideo&>(*Window(kLooping)).IsPlaying());
}

TEST_F(FlashVideoWindowTest, CuePointsOfTheFileFireTheEventsOfTheirNameWhilePlaying) {
  using namespace flvbytes;
  // Cue points at 500, 1500, 1600 and 2500 ms, with a 64-byte tag between them; the title names no
  // event for the 1600 ms point, so that point must show nothing.
  WriteFile(folder_ + "/film.flv", WriteFlv({CuePoint("intro", 500),
                                             {.type = 9, .time_ms = 0, .body = Bytes(64, 0x17)},
                                             CuePoint("middle", 1500),
                                             CuePoint("unnamed by the title", 1600),
                                             CuePoint("late", 2500)}));
  ASSERT_TRUE(Start(AddTitle("clips.qzt", FlvTitle({CueEvent(u"intro"), CueEvent(u"middle"), CueEvent(u"late")}))));
  auto& film = dynamic_cast<CWndVideo&>(*Window(kFilm));
  ASSERT_NE(film.Flash(), nullptr);
  EXPECT_EQ(film.Flash()->VideoRole()->Vars().at(u"funcOnEvent"), u"onEvent");
  Pump();
  ASSERT_TRUE(film.IsPlaying());
  // 400 ms is before "intro" at 500 ms; the next 200 ms carries play past it.
  Advance(400);
  Pump();
  EXPECT_TRUE(Messages(u"cue ").empty());
  Advance(200);
  Pump();
  EXPECT_THAT(Messages(u"cue "), ElementsAre(u"cue intro"));
  // Paused across a point's time: nothing fires until it plays on.
  Advance(700);
  ASSERT_TRUE(film.Pause());
  Pump();
  Advance(2000);
  Pump();
  EXPECT_THAT(Messages(u"cue "), ElementsAre(u"cue intro"));
  ASSERT_TRUE(film.Play());
  Advance(300);
  Pump();
  EXPECT_THAT(Messages(u"cue "), ElementsAre(u"cue intro", u"cue middle"));
  // 1000 ms more brings play to 2600 ms, past "late" at 2500.
  Advance(1000);
  Pump();
  EXPECT_THAT(Messages(u"cue "), ElementsAre(u"cue intro", u"cue middle", u"cue late"));
  // A second play-through passes the points again.
  Advance(1000);
  Pump();
  ASSERT_TRUE(film.Play());
  Advance(600);
  Pump();
  EXPECT_THAT(Messages(u"cue "), ElementsAre(u"cue intro", u"cue middle", u"cue late", u"cue intro"));
}

// A window plays through one back-end: a clip changed between a streamed-media file and an
// FLV file leaves nothing of the other back-end behind to take the plays.
TEST_F(FlashVideoWindowTest, AClipChangedToOrFromFlvKeepsOneBackEnd) {
  // The two .rm files are 16 zero bytes registered with the fake. The film starts on the streamed
  // reel and the sound on an FLV, and each is then switched to the other kind.
  constexpr std::int32_t kReelRes = 303, kClipRes = 304;
  platform::AddFakeMedia(folder_ + "/reel.rm", {.length_ms = 1000, .video_width = 160, .video_height = 120});
  platform::AddFakeMedia(folder_ + "/clip.rm", {.length_ms = 1000});
  WriteFile(folder_ + "/reel.rm", Bytes(16, 0));
  WriteFile(folder_ + "/clip.rm", Bytes(16, 0));
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kSoundRes, .kind = 4, .name = u"sound", .path = u"sound.flv"},
               {.id = kFilmRes, .kind = 3, .name = u"film", .path = u"film.flv"},
               {.id = kReelRes, .kind = 3, .name = u"reel", .path = u"reel.rm"},
               {.id = kClipRes, .kind = 4, .name = u"clip", .path = u"clip.rm"}});
  w.Plate("TITL", TitleNode(1, u"Clips"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10, u"Clip page"));
  w.Content(kObjectAudio, w.ContentBody(Base(kSound, kPage), {.x = 10, .y = 10, .resource = kSoundRes},
                                        w.AudioOwn({.controller = kAudioControllerPlayBar})));
  w.Content(kObjectVideo,
            w.ContentBody(Base(kFilm, kPage), {.x = 10, .y = 60, .width = 160, .height = 120, .resource = kReelRes},
                          w.VideoOwn({.controller_shown = 1})));
  ASSERT_TRUE(Start(AddTitle("clips.qzt", w.Build())));
  Pump();
  CRes* film = app_->TitleData().FindResourceById(kFilmRes).get();
  CRes* clip = app_->TitleData().FindResourceById(kClipRes).get();

  auto& video = dynamic_cast<CWndVideo&>(*Window(kFilm));
  ASSERT_NE(video.Real(), nullptr);
  video.ChangeContents(film);
  Pump();
  // Once the film is switched to the FLV, the streamed player must be gone, so only the Flash
  // player receives Play.
  EXPECT_EQ(video.Real(), nullptr);
  ASSERT_NE(video.Flash(), nullptr);
  video.Play();
  Pump();
  EXPECT_TRUE(video.IsPlaying());
  EXPECT_EQ(video.Flash()->PlayerState(), u"PLAYING");

  auto& sound = dynamic_cast<CWndAudio&>(*Window(kSound));
  ASSERT_NE(sound.Flash(), nullptr);
  sound.ChangeContents(clip);
  Pump();
  // The reverse switch: the sound's Flash player is removed and the streamed player alone reports
  // the play state.
  EXPECT_EQ(sound.Flash(), nullptr);
  ASSERT_NE(sound.Real(), nullptr);
  sound.Play();
  Pump();
  EXPECT_EQ(sound.Real()->GetPlayState(), CRealAudio::kStatePlaying);
}

TEST_F(FlashVideoWindowTest, TheExecutorPlaysPausesAndStopsASound) {
  ASSERT_TRUE(Start(AddTitle("clips.qzt", FlvTitle())));
  auto& sound = dynamic_cast<CWndAudio&>(*Window(kSound));
  ASSERT_NE(sound.Flash(), nullptr);
  // The video player's bar, not the 26 pixels of a sound's own play bar.
  EXPECT_EQ(sound.WindowRect().Width(), 300);
  EXPECT_EQ(sound.WindowRect().Height(), CWndAudio::kFlashBarHeight);
  EXPECT_TRUE(sound.Flash()->IsVisible());
  Pump();
  EXPECT_FALSE(sound.IsPlaying());
  Click(kPlayer);
  EXPECT_TRUE(sound.IsPlaying());
  // The pause comes at 500 ms of the 2000 ms sound, so 5000 ms spent paused must not produce an
  // end. After Play, 1600 ms covers the remaining 1500 ms.
  Advance(500);
  Click(kPauser);
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_EQ(sound.Flash()->PlayerState(), u"PAUSED");
  Advance(5000);
  Pump();
  EXPECT_TRUE(Messages(u"done sound").empty());
  Click(kPlayer);
  Advance(1600);
  Pump();
  EXPECT_THAT(Messages(u"done sound"), ElementsAre(u"done sound"));
  // This time the sound is stopped at 500 ms; 5000 ms later the count of "done sound" is still
  // one.
  Click(kPlayer);
  Advance(500);
  Click(kStopper);
  EXPECT_FALSE(sound.IsPlaying());
  Advance(5000);
  Pump();
  EXPECT_THAT(Messages(u"done sound"), ElementsAre(u"done sound"));  // a stop is not the end
}

TEST_F(FlashVideoWindowTest, WithoutFlashTheMessageAppearsOnceAndClipsStaySilent) {
  // Control version 0 makes the player find no Flash; the previous version is put back at the end
  // of the test.
  const std::int32_t previous = platform::SetFlashControlVersion(0);
  ASSERT_TRUE(Start(AddTitle("clips.qzt", FlvTitle())));
  // One probe for the audio window, one for the video windows.
  EXPECT_EQ(Messages(u"no support for Flash").size(), 2u);
  auto& film = dynamic_cast<CWndVideo&>(*Window(kFilm));
  EXPECT_EQ(film.Flash(), nullptr);
  // With no Flash player created, Play on either clip returns false and nothing plays.
  EXPECT_FALSE(film.Play());
  EXPECT_FALSE(dynamic_cast<CWndAudio&>(*Window(kSound)).Play());
  platform::SetFlashControlVersion(previous);
}

TEST_F(FlashVideoWindowTest, Flash8ConfiguresThePlayerThroughItsVariablesOnly) {
  // With this control version the player is not in Flash 9 mode. allowfullscreen stays empty, and
  // every setting goes through the flashvars string, which starts with file= and carries
  // displayheight=120, the film's height.
  const std::int32_t previous = platform::SetFlashControlVersion(0x00080000);
  ASSERT_TRUE(Start(AddTitle("clips.qzt", FlvTitle())));
  auto& film = dynamic_cast<CWndVideo&>(*Window(kFilm));
  ASSERT_NE(film.Flash(), nullptr);
  EXPECT_FALSE(CShockwaveFlash::IsFlash9Mode());
  EXPECT_EQ(film.Flash()->Property(u"allowfullscreen"), u"");
  const std::u16string vars = film.Flash()->Property(u"flashvars");
  EXPECT_EQ(vars.substr(0, 5), u"file=");
  EXPECT_NE(vars.find(u"&autostart=true&funcOnDone=onDone&displayheight=120"), std::u16string::npos);
  // The end is reported through onDone.
  Pump();
  // 3100 ms passes the film's 3000 ms, and the end still arrives through onDone in this mode.
  Advance(3100);
  Pump();
  EXPECT_THAT(Messages(u"done film"), ElementsAre(u"done film"));
  platform::SetFlashControlVersion(previous);
}

TEST_F(FlashVideoWindowTest, ARealFlvFilePlaysToItsEnd) {
  // A null clock and a null factory take this test off the fake. MakeMediaFile returns a reason
  // when it cannot make the file, and the test is then skipped.
  platform::SetClock(nullptr);
  platform::SetMediaPlayerFactory(nullptr);
  const std::string why = testsupport::MakeMediaFile(testsupport::MediaFileKind::Flv, folder_ + "/film.flv");
  if (!why.empty()) GTEST_SKIP() << why;
  testsupport::MakeMediaFile(testsupport::MediaFileKind::Flv, folder_ + "/sound.flv");
  ASSERT_TRUE(Start(AddTitle("clips.qzt", FlvTitle())));
  // Waits up to 20000 ms of real time for the film's done message.
  EXPECT_TRUE(testsupport::RunRealTimeUntil([&] { return !Messages(u"done film").empty(); }, 20000));
}

}  // namespace
}  // namespace shelltest::flash_video_window_test
