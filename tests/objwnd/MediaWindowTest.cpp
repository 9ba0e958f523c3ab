// Audio and video windows in the headless player on the fake media back-end and the virtual
// clock: media events at their times, trigger 6 once at the natural end and never after an
// explicit stop or pause, looping, Change Contents, natural sizes, clicks and cursors, the
// movie back-end, the page's background sound and the once-per-run probe messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/ObjMedia.h"
#include "objwnd/MediaAudioForWindows.h"
#include "objwnd/MediaQuickTime.h"
#include "objwnd/MediaRealAudio.h"
#include "objwnd/MediaSupport.h"
#include "objwnd/MediaVideoForWindows.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndAudio.h"
#include "objwnd/WndVideo.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaControlBar.h"
#include "platform/win/ModalLoop.h"
#include "player/ActionRecord.h"
#include "player/AppCommon.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::media_window_test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using namespace titlewriter;

// Drives audio and video windows against the fake media back-end, whose per-file behaviour SetUp
// registers: length, picture size, frame colour and whether the file opens or decodes. Advance
// moves the virtual clock, so media polls, events and ends happen at exact times. The titles give
// objects done-playing and media-event actions that show message boxes, and the tests read those
// boxes back as the record of what fired and when. PageChangingUi swaps in a message-box handler
// that runs queued work while a box is open. TearDown restores the previous player factory, the
// back-end's availability and the media support state.
constexpr std::int32_t kIconSound = 60, kLoopSound = 61, kFilm = 62, kBareFilm = 63, kMovie = 64, kZeroFilm = 66;
constexpr std::int32_t kSoundRes = 400, kOtherRes = 401, kFilmRes = 402, kMovieRes = 403, kBrokenRes = 404,
                       kBackgroundRes = 405, kRealRes = 406;
constexpr std::int32_t kPage = 11, kQuietPage = 12;
// Height the control bar adds beneath a video's picture.
constexpr int kBar = platform::kMediaControlBarHeight;

ActionFields Message(std::int32_t id, std::int32_t owner, std::int32_t trigger, std::u16string text) {
  // An action on `owner` that shows `text` when `trigger` fires.
  return {
      .base = Base(id, owner), .trigger = trigger, .main = {.type = kActionDisplayMessage, .text = std::move(text)}};
}

MediaEventFields Event(std::u16string name, std::uint32_t time) {
  // A media event whose action shows the event's own name, so a message box tells which event
  // fired.
  return {.name = name, .item = {.type = kActionDisplayMessage, .text = name}, .time = time};
}

Bytes MediaTitle(bool background_sound) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kSoundRes, .kind = 4, .name = u"sound", .path = u"sound.wav"},
               {.id = kOtherRes, .kind = 4, .name = u"other", .path = u"other.wav"},
               {.id = kFilmRes, .kind = 3, .name = u"film", .path = u"film.avi"},
               {.id = kMovieRes, .kind = 3, .name = u"movie", .path = u"movie.mov"},
               {.id = kBrokenRes, .kind = 3, .name = u"broken", .path = u"broken.mov"},
               {.id = kBackgroundRes, .kind = 4, .name = u"music", .path = u"music.wav"}});
  w.Plate("TITL", TitleNode(1, u"Media"));
  w.Plate("CHAP", Node(10, 1));
  PlateFields page = Node(kPage, 10, u"Media page");
  // Only MediaTitle(true) gives the page a background sound.
  if (background_sound) page.sound = kBackgroundRes;
  w.Plate("PAGE", page);
  w.Plate("PAGE", Node(kQuietPage, 10, u"Quiet page"));
  // Autostarts, with events at 0 ms and 1200 ms into the 2000 ms sound.
  w.Content(kObjectAudio, w.ContentBody(Base(kIconSound, kPage), {.x = 10, .y = 10, .resource = kSoundRes},
                                        w.AudioOwn({.controller = kAudioControllerIcon,
                                                    .autostart = 1,
                                                    .events = {Event(u"zero", 0), Event(u"later", 1200)}})));
  w.Action(Message(70, kIconSound, kTriggerDonePlaying, u"done sound"));
  // Loops the 1000 ms other.wav, with an event 100 ms into each pass.
  w.Content(
      kObjectAudio,
      w.ContentBody(Base(kLoopSound, kPage), {.x = 60, .y = 10, .resource = kOtherRes},
                    w.AudioOwn({.controller = kAudioControllerIcon, .loop = 1, .events = {Event(u"each loop", 100)}})));
  w.Action(Message(71, kLoopSound, kTriggerDonePlaying, u"done loop"));
  // x and y of -1 and no size: the window takes the film's natural 160 x 120 plus the bar.
  w.Content(kObjectVideo, w.ContentBody(Base(kFilm, kPage), {.x = -1, .y = -1, .resource = kFilmRes},
                                        w.VideoOwn({.controller_shown = 1})));
  w.Action(Message(72, kFilm, kTriggerDonePlaying, u"done film"));
  // The same film with the bar hidden, so its window is only the picture.
  w.Content(kObjectVideo, w.ContentBody(Base(kBareFilm, kPage), {.x = -1, .y = -1, .resource = kFilmRes},
                                        w.VideoOwn({.controller_shown = 0})));
  // A .mov file at a stated 200 x 150; the tests reach it through the QuickTime back-end.
  w.Content(kObjectVideo,
            w.ContentBody(Base(kMovie, kPage), {.x = 400, .y = 10, .width = 200, .height = 150, .resource = kMovieRes},
                          w.VideoOwn({.controller_shown = 0})));
  w.Action(Message(73, kMovie, kTriggerDonePlaying, u"done movie"));
  // A stated 0 x 0 size: this window gets the natural size and the bar, like kFilm.
  w.Content(kObjectVideo,
            w.ContentBody(Base(kZeroFilm, kPage), {.x = 300, .y = 300, .width = 0, .height = 0, .resource = kFilmRes},
                          w.VideoOwn({.controller_shown = 1})));
  return w.Build();
}

// Objects of UnplayableSoundsTitle, numbered so that their ids also set their positions and action
// ids.
constexpr std::int32_t kUnopenedSound = 80, kBrokenSound = 81, kBrokenLoop = 82, kGoneSound = 83;

// Sounds that cannot be played: a file the back-end cannot open, one it cannot decode, once
// plain and once looping, and one whose file is missing (the title drops its resource); each
// says when it is done.
Bytes UnplayableSoundsTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  // gone.wav is never written; unopened.wav is written only by the test and never registered with
  // the fake; noise.wav is registered by the test as undecodable.
  w.Resources({{.id = 410, .kind = 4, .name = u"unopened", .path = u"unopened.wav"},
               {.id = 411, .kind = 4, .name = u"noise", .path = u"noise.wav"},
               {.id = 412, .kind = 4, .name = u"gone", .path = u"gone.wav"}});
  w.Plate("TITL", TitleNode(1, u"Sounds"));
  w.Plate("PAGE", Node(kPage, 1, u"Sounds"));
  const struct {
    std::int32_t id, resource, loop;
    const char16_t* done;
  } sounds[] = {{kUnopenedSound, 410, 0, u"done unopened"},
                {kBrokenSound, 411, 0, u"done broken"},
                {kBrokenLoop, 411, 1, u"done broken loop"},
                {kGoneSound, 412, 0, u"done gone"}};
  for (const auto& sound : sounds) {
    // Each sound sits 50 pixels to the right of the previous one: x = 10, 60, 110 and 160.
    w.Content(kObjectAudio,
              w.ContentBody(Base(sound.id, kPage),
                            {.x = 10 + 50 * (sound.id - kUnopenedSound), .y = 10, .resource = sound.resource},
                            w.AudioOwn({.controller = kAudioControllerIcon, .loop = sound.loop, .autostart = 1})));
    // Action ids 90 to 93 follow the sound ids 80 to 83.
    w.Action(Message(90 + sound.id - kUnopenedSound, sound.id, kTriggerDonePlaying, sound.done));
  }
  return w.Build();
}

class MediaWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    ResetMediaSupport();
    // From here on the fake back-end makes every media player, and the factory it replaces is kept
    // for TearDown.
    previous_factory_ = platform::SetMediaPlayerFactory(&platform::CreateFakeMediaPlayer);
    // Reported a little after its end, so the poll may find the end first.
    AddMedia("sound.wav", {.length_ms = 2000, .end_report_delay_ms = 100});
    AddMedia("other.wav", {.length_ms = 1000});
    AddMedia("film.avi", {.length_ms = 1500, .video_width = 160, .video_height = 120, .frame_colour = 0xFF0000});
    AddMedia("movie.mov", {.length_ms = 3000, .video_width = 200, .video_height = 150});
    AddMedia("broken.mov", {.decodable = false});
    AddMedia("music.wav", {.length_ms = 1000});
    // The .rm files serve the streaming-control tests further down.
    AddMedia("clip.rm", {.length_ms = 1000});
    AddMedia("reel.rm", {.length_ms = 1000, .video_width = 160, .video_height = 120});
  }
  void TearDown() override {
    ShellTest::TearDown();
    platform::SetMediaPlayerFactory(previous_factory_);
    platform::SetFakeMediaAvailable(true);
    platform::ClearFakeMedia();
    ResetMediaSupport();
  }
  void AddMedia(const std::string& name, const platform::FakeMedia& media) {
    // Sixteen zero bytes put the file on disk, and the fake back-end answers for that path with
    // the registered properties.
    WriteFile(folder_ + "/" + name, Bytes(16, 0));
    platform::AddFakeMedia(folder_ + "/" + name, media);
  }
  bool StartTitle(const Bytes& title) { return Start(AddTitle("media.qzt", title)); }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  template <typename Window>
  Window& Wnd(std::int32_t id) {
    // Looks the window up from its model object; a null fails the EXPECT, which prints the id.
    auto* window = dynamic_cast<Window*>(Page().FindObjectWnd(app_->TitleData().FindObjectById(id)));
    EXPECT_NE(window, nullptr) << id;
    return *window;
  }
  CRes* Resource(std::int32_t id) { return app_->TitleData().FindResourceById(id).get(); }
  // The texts of the message boxes shown so far that contain `part`.
  std::vector<std::u16string> Messages(const std::u16string& part = {}) const {
    std::vector<std::u16string> texts;
    // An empty `part` matches every box, because finding an empty string succeeds at 0.
    for (const auto& box : ui_.message_boxes)
      if (box.text.find(part) != std::u16string::npos) texts.push_back(box.text);
    return texts;
  }
  int MessagesWithId(std::uint32_t id) const {
    // Counts boxes by their string id rather than by their text.
    return int(std::count_if(ui_.message_boxes.begin(), ui_.message_boxes.end(),
                             [id](const platform::MessageBoxRequest& box) { return box.string_id == id; }));
  }
  const platform::Cursor& AppCursorOf(AppCursor which) { return AppCommon().GetAppCursor(which); }

  platform::MediaPlayerFactory previous_factory_ = nullptr;
};

TEST_F(MediaWindowTest, EventsFireAtTheirTimesAndDonePlayingOnceAtTheEnd) {
  ASSERT_TRUE(StartTitle(MediaTitle(false)));
  CWndAudio& sound = Wnd<CWndAudio>(kIconSound);
  ASSERT_NE(sound.Mci(), nullptr);
  EXPECT_TRUE(sound.IsPlaying());  // autostart
  Advance(500);                    // the first poll: the event at 0 ms
  EXPECT_THAT(Messages(), ElementsAre(u"zero"));
  // 1500 ms in all, past the event at 1200 ms.
  Advance(1000);
  EXPECT_THAT(Messages(), ElementsAre(u"zero", u"later"));
  // Long past the 2000 ms end and its report 100 ms later, and done fires only once.
  Advance(10000);
  EXPECT_THAT(Messages(), ElementsAre(u"zero", u"later", u"done sound"));
  EXPECT_FALSE(sound.IsPlaying());
}

TEST_F(MediaWindowTest, ALoopingSoundPlaysAgainWithItsEventsAndWithoutDonePlaying) {
  ASSERT_TRUE(StartTitle(MediaTitle(false)));
  CWndAudio& sound = Wnd<CWndAudio>(kLoopSound);
  ASSERT_TRUE(sound.Play());
  // 3600 ms over a 1000 ms sound spans more than three passes, each with its event at 100 ms.
  Advance(3600);
  EXPECT_TRUE(sound.IsPlaying());
  EXPECT_TRUE(Messages(u"done loop").empty());
  EXPECT_GE(Messages(u"each loop").size(), 3u);  // once in each of the plays
}

// Whatever waits for the end of a sound that cannot be played would wait for ever: it ends at
// once instead, without time passing, once for each time it is played, looping or not.
TEST_F(MediaWindowTest, ASoundThatCannotBePlayedEndsAtOnce) {
  WriteFile(folder_ + "/unopened.wav", Bytes(16, 0));  // there, but the fake back-end cannot open it
  AddMedia("noise.wav", {.decodable = false});
  // Every done message shows during Start, before any time passes.
  ASSERT_TRUE(StartTitle(UnplayableSoundsTitle()));
  EXPECT_THAT(Messages(), UnorderedElementsAre(u"done unopened", u"done broken", u"done broken loop", u"done gone"));
  for (std::int32_t id : {kUnopenedSound, kBrokenSound, kBrokenLoop, kGoneSound})
    EXPECT_FALSE(Wnd<CWndAudio>(id).IsPlaying()) << id;
  // No late or repeated end follows while time passes.
  Advance(5000);
  EXPECT_EQ(Messages().size(), 4u);
  Wnd<CWndAudio>(kBrokenLoop).Play();
  Wnd<CWndAudio>(kGoneSound).Play();
  // Pump, not Advance: each new end comes without time passing, one more per sound, six in all.
  Pump();
  EXPECT_EQ(Messages(u"done broken loop").size(), 2u);
  EXPECT_EQ(Messages(u"done gone").size(), 2u);
  Advance(5000);
  EXPECT_EQ(Messages().size(), 6u);
}

TEST_F(MediaWindowTest, StopRewindsAndIsNotTheEnd) {
  ASSERT_TRUE(StartTitle(MediaTitle(false)));
  CWndAudio& sound = Wnd<CWndAudio>(kIconSound);
  CWndAudio& looping = Wnd<CWndAudio>(kLoopSound);
  looping.Play();
  // Both sounds are now 700 ms in.
  Advance(700);
  ASSERT_TRUE(sound.Stop());
  ASSERT_TRUE(looping.Stop());
  EXPECT_EQ(sound.Mci()->GetPosition(), 0);
  Advance(5000);
  EXPECT_TRUE(Messages(u"done").empty());
  EXPECT_FALSE(looping.IsPlaying());  // a stopped looping sound stays stopped
  // Played again it starts from the beginning: its end comes 2000 ms later.
  sound.Play();
  // Starting again from 0, 1900 ms is still short of the 2000 ms end.
  Advance(1900);
  EXPECT_TRUE(Messages(u"done").empty());
  // 2900 ms is past both the end and its 100 ms report delay.
  Advance(1000);
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done sound"));
}

TEST_F(MediaWindowTest, ClicksOnAnIconPauseAndPlayOnFromTheSamePlace) {
  ASSERT_TRUE(StartTitle(MediaTitle(false)));
  CWndAudio& sound = Wnd<CWndAudio>(kIconSound);
  // The autostarted sound is 600 ms in when the click pauses it.
  Advance(600);
  testsupport::InjectClick(sound, {5, 5});
  Pump();
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_EQ(sound.GetCursor(), AppCursorOf(AppCursor::Pause));
  Advance(3000);
  // No time went into the sound while it was paused.
  EXPECT_EQ(sound.Mci()->GetPosition(), 600);
  EXPECT_TRUE(Messages(u"done").empty());  // a pause is not the end
  testsupport::InjectClick(sound, {5, 5});
  Pump();
  EXPECT_TRUE(sound.IsPlaying());
  EXPECT_EQ(sound.GetCursor(), AppCursorOf(AppCursor::Play));
  Advance(1300);  // 1900 ms played in all
  EXPECT_TRUE(Messages(u"done").empty());
  // 2300 ms played in all, past the end and its report.
  Advance(400);
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done sound"));
}

TEST_F(MediaWindowTest, AfterChangeContentsNoMediaEventFires) {
  ASSERT_TRUE(StartTitle(MediaTitle(false)));
  CWndAudio& sound = Wnd<CWndAudio>(kIconSound);
  // Switches to the 1000 ms other.wav, and the events set up for sound.wav are turned off.
  sound.ChangeContents(Resource(kOtherRes));
  EXPECT_TRUE(sound.MediaEventsOff());
  sound.Play();
  Advance(5000);
  EXPECT_THAT(Messages(), ElementsAre(u"done sound"));  // the other sound's end, and no event
}

TEST_F(MediaWindowTest, AVideoWithoutASizeTakesItsNaturalSizeAndTheBar) {
  ASSERT_TRUE(StartTitle(MediaTitle(false)));
  struct Case {
    std::int32_t id;
    platform::Size size;
  } cases[] = {{kFilm, {160, 120 + kBar}}, {kBareFilm, {160, 120}}, {kZeroFilm, {160, 120 + kBar}}};
  // kZeroFilm's 0 x 0 size gives the same result as stating no size.
  for (const Case& c : cases) {
    CWndVideo& film = Wnd<CWndVideo>(c.id);
    EXPECT_EQ(film.ClientRect(), platform::Rect::FromSize(0, 0, c.size.cx, c.size.cy)) << c.id;
    // The model object takes the natural size as well, not only the window.
    auto* model = static_cast<CObjVideo*>(film.GetModelObject());
    EXPECT_EQ(model->GetWidth(), c.size.cx) << c.id;
    EXPECT_EQ(model->GetHeight(), c.size.cy) << c.id;
  }
  // Hiding the bar shrinks the window by its height, showing it grows it back.
  CWndVideo& film = Wnd<CWndVideo>(kFilm);
  film.ShowControls(false);
  EXPECT_EQ(film.ClientRect().Height(), 120);
  film.ShowControls(true);
  EXPECT_EQ(film.ClientRect().Height(), 120 + kBar);
}

TEST_F(MediaWindowTest, AVideosPictureReachesTheWindowAboveItsBar) {
  ASSERT_TRUE(StartTitle(MediaTitle(false)));
  CWndVideo& film = Wnd<CWndVideo>(kFilm);
  const platform::RgbaImage picture = testsupport::GrabWindow(film);
  EXPECT_EQ(picture.At(80, 60), 0x0000FFFFu);                   // the frame, blue
  EXPECT_EQ(picture.At(150, 120 + kBar / 2 - 8), 0xC0C0C0FFu);  // the bar's face
}

TEST_F(MediaWindowTest, AVideoPlaysToItsEndOnceAndAClickOnTheBarPlaysIt) {
  ASSERT_TRUE(StartTitle(MediaTitle(false)));
  CWndVideo& film = Wnd<CWndVideo>(kFilm);
  testsupport::InjectClick(film, {5, 120 + kBar / 2});  // the play button
  Pump();
  EXPECT_TRUE(film.IsPlaying());
  // 5000 ms is well past the film's 1500 ms length.
  Advance(5000);
  EXPECT_THAT(Messages(u"film"), ElementsAre(u"done film"));
  EXPECT_TRUE(film.Mci()->AtEnd());
}

TEST_F(MediaWindowTest, ABareVideoStartsOnAClickAndStopsAndRewindsOnTheNext) {
  ASSERT_TRUE(StartTitle(MediaTitle(false)));
  CWndVideo& film = Wnd<CWndVideo>(kBareFilm);
  // Without a bar, a click anywhere on the picture toggles playing.
  testsupport::InjectClick(film, {50, 50});
  Pump();
  EXPECT_TRUE(film.IsPlaying());
  EXPECT_EQ(film.GetCursor(), AppCursorOf(AppCursor::Play));
  Advance(700);
  testsupport::InjectClick(film, {50, 50});
  Pump();
  EXPECT_FALSE(film.IsPlaying());
  EXPECT_EQ(film.GetCursor(), AppCursorOf(AppCursor::Pause));
  // The second click stopped and rewound instead of pausing.
  EXPECT_EQ(film.Mci()->GetPosition(), 0);
}

TEST_F(MediaWindowTest, AMoviePlaysOnceToItsEndAndPauseOrStopIsNotTheEnd) {
  ASSERT_TRUE(StartTitle(MediaTitle(false)));
  CWndVideo& movie = Wnd<CWndVideo>(kMovie);
  // movie.mov plays through the QuickTime back-end, not MCI.
  ASSERT_NE(movie.QuickTime(), nullptr);
  EXPECT_EQ(movie.ClientRect(), platform::Rect::FromSize(0, 0, 200, 150));  // its own size, no bar
  movie.ShowControls(true);
  EXPECT_EQ(movie.ClientRect(), platform::Rect::FromSize(0, 0, 200, 150 + kBar));
  movie.ShowControls(false);
  EXPECT_EQ(movie.ClientRect(), platform::Rect::FromSize(0, 0, 200, 150));
  ASSERT_TRUE(movie.Play());
  EXPECT_FALSE(movie.Play());  // already playing
  Advance(1000);
  ASSERT_TRUE(movie.Pause());
  Advance(3000);
  // Same as having no "done movie" box: the pause held the movie at 1000 ms of its 3000.
  EXPECT_TRUE(Messages().empty() || Messages(u"done movie").empty());
  ASSERT_TRUE(movie.Stop());  // after a pause: rewinds
  ASSERT_TRUE(movie.Play());
  // Starting again from 0, 2900 ms is short of the 3000 ms length.
  Advance(2900);
  EXPECT_TRUE(Messages(u"done movie").empty());
  Advance(10000);
  EXPECT_THAT(Messages(u"done movie"), ElementsAre(u"done movie"));
}

TEST_F(MediaWindowTest, AMovieTheBackEndCannotDecodeSaysSoOnceAndThePageWorksOn) {
  ASSERT_TRUE(StartTitle(MediaTitle(false)));
  CWndVideo& movie = Wnd<CWndVideo>(kMovie);
  movie.ChangeContents(Resource(kBrokenRes));
  Pump();
  // Pump and Advance let the failure be found and its message shown.
  Advance(1000);
  EXPECT_EQ(MessagesWithId(32326), 1);
  EXPECT_FALSE(movie.Play());
  // The QuickTime back-end object stays, with nothing open in it.
  EXPECT_FALSE(movie.QuickTime()->IsOpen());
  // Back to a good movie.
  movie.ChangeContents(Resource(kMovieRes));
  // The good movie plays, and the earlier failure is not reported again.
  EXPECT_TRUE(movie.Play());
  EXPECT_EQ(MessagesWithId(32326), 1);
}

// Message boxes whose loop runs what was queued meanwhile: here a request that changes the page.
class PageChangingUi : public testsupport::UiRecorder {
 public:
  // Installs itself as the platform UI for its lifetime, and the destructor puts the previous one
  // back.
  PageChangingUi() : previous_(platform::SetUi(this)) {}
  ~PageChangingUi() override { platform::SetUi(previous_); }
  int MessageBox(const platform::MessageBoxRequest& request) override {
    // std::exchange empties while_open before calling it, so it runs for the first box only.
    if (while_open) std::exchange(while_open, {})();
    // Then runs the queued work, including anything that while_open just posted, before the box is
    // recorded.
    platform::DispatchPending();
    return UiRecorder::MessageBox(request);
  }
  std::function<void()> while_open;

 private:
  platform::UiServices* previous_;
};

// The movie's failure is found inside the back-end's signal, whose caller still runs after
// it: the box waits until it has returned, so the page change it lets run takes the movie's
// player away from nobody.
TEST_F(MediaWindowTest, AMovieFailsFirstAndSaysSoAfterwardsWhenThePageChangesMeanwhile) {
  ASSERT_TRUE(StartTitle(MediaTitle(false)));
  PageChangingUi ui;
  // Posts a go-to for the quiet page, which runs when the failure box dispatches pending work.
  ui.while_open = [&] {
    CActionItem go;
    go.action_type = kActionGoTo;
    go.target_kind = kGoToNode;
    go.target_id = kQuietPage;
    go.target = app_->TitleData().FindObjectById(kQuietPage);
    PostActionRequest(View(), ActionRecord(go), &Page());
  };
  Wnd<CWndVideo>(kMovie).ChangeContents(Resource(kBrokenRes));
  Pump();
  Advance(1000);
  // Exactly one failure message, despite the page change.
  EXPECT_EQ(ui.MessageIds(), std::vector<std::uint32_t>{32326});
  EXPECT_EQ(View().GetCurrentPage(), app_->TitleData().FindObjectById(kQuietPage));
  // No fake player was destroyed inside its own notification.
  EXPECT_EQ(platform::FakeMediaPlayersDestroyedWhileNotifying(), 0);
}

TEST_F(MediaWindowTest, TheBackgroundSoundLoopsAndEndsWithItsPage) {
  ASSERT_TRUE(StartTitle(MediaTitle(true)));
  // Stops the autostarted icon sound, so the only player still playing is the background sound.
  Wnd<CWndAudio>(kIconSound).Stop();
  EXPECT_EQ(platform::PlayingFakeMediaPlayers(), 1);
  Advance(4500);  // four and a half times its length
  EXPECT_EQ(platform::PlayingFakeMediaPlayers(), 1);
  // Leaving the page ends the background sound, and no fake player is left alive.
  Page().SetPage(static_cast<CPlate*>(app_->TitleData().FindObjectById(kQuietPage)), false, false);
  Pump();
  EXPECT_EQ(platform::LiveFakeMediaPlayers(), 0);
}

TEST_F(MediaWindowTest, WithoutAMediaBackEndEachProbeSaysSoOncePerRun) {
  // The fake back-end reports itself unavailable from here on, before the title starts.
  platform::SetFakeMediaAvailable(false);
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kMovieRes, .kind = 3, .name = u"movie", .path = u"movie.mov"},
               {.id = kRealRes, .kind = 4, .name = u"clip", .path = u"clip.rm"}});
  w.Plate("TITL", TitleNode(1, u"Media"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10));
  // Two videos and two sounds share one resource per kind, so each probe's count shows whether it
  // ran once or once per object.
  for (std::int32_t id : {60, 61})
    w.Content(kObjectVideo, w.ContentBody(Base(id, kPage), {.x = 10, .y = 10, .resource = kMovieRes}, w.VideoOwn({})));
  for (std::int32_t id : {62, 63})
    w.Content(kObjectAudio, w.ContentBody(Base(id, kPage), {.x = 10, .y = 100, .resource = kRealRes},
                                          w.AudioOwn({.controller = kAudioControllerIcon})));
  ASSERT_TRUE(StartTitle(w.Build()));
  // The audio and the video side probe the streaming-media control apart, each once.
  EXPECT_EQ(MessagesWithId(32037), 1);
  EXPECT_EQ(MessagesWithId(32423), 2);
  CWndVideo& movie = Wnd<CWndVideo>(60);
  // There is no QuickTime back-end object when no media back-end is available.
  EXPECT_EQ(movie.QuickTime(), nullptr);
  EXPECT_FALSE(movie.Play());
  movie.ChangeContents(Resource(kMovieRes));
  EXPECT_FALSE(Wnd<CWndAudio>(62).Play());
  // Further Play and Change Contents attempts add no messages.
  EXPECT_EQ(MessagesWithId(32037), 1);
  EXPECT_EQ(MessagesWithId(32423), 2);
}

TEST_F(MediaWindowTest, WithAMediaBackEndTheProbesStaySilent) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kMovieRes, .kind = 3, .name = u"movie", .path = u"movie.mov"},
               {.id = kRealRes, .kind = 4, .name = u"clip", .path = u"clip.rm"}});
  w.Plate("TITL", TitleNode(1, u"Media"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10));
  w.Content(kObjectVideo, w.ContentBody(Base(60, kPage), {.x = 10, .y = 10, .resource = kMovieRes}, w.VideoOwn({})));
  w.Content(kObjectAudio, w.ContentBody(Base(62, kPage), {.x = 10, .y = 100, .resource = kRealRes},
                                        w.AudioOwn({.controller = kAudioControllerIcon})));
  w.Action(Message(70, 62, kTriggerDonePlaying, u"done clip"));
  ASSERT_TRUE(StartTitle(w.Build()));
  // With media available, no probe shows a message at all.
  EXPECT_TRUE(ui_.message_boxes.empty());
  CWndAudio& clip = Wnd<CWndAudio>(62);
  // The .rm clip plays through the streaming-media control.
  ASSERT_NE(clip.Real(), nullptr);
  ASSERT_TRUE(clip.Play());
  Pump();
  Advance(1500);
  EXPECT_THAT(Messages(), ElementsAre(u"done clip"));  // play state 0 after 3: the end
}

TEST_F(MediaWindowTest, AStreamingClipWithoutASizeTakesTheClipsSizeAndItsPanel) {
  constexpr std::int32_t kReelRes = 407;
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kReelRes, .kind = 3, .name = u"reel", .path = u"reel.rm"}});
  w.Plate("TITL", TitleNode(1, u"Media"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10));
  w.Content(kObjectVideo, w.ContentBody(Base(60, kPage), {.x = -1, .y = -1, .resource = kReelRes},
                                        w.VideoOwn({.controller_shown = 1})));
  ASSERT_TRUE(StartTitle(w.Build()));
  CWndVideo& reel = Wnd<CWndVideo>(60);
  ASSERT_NE(reel.Real(), nullptr);
  Pump();  // the control reports the clip's size
  // The 160 x 120 picture plus the control panel's height, because controller_shown is set.
  EXPECT_EQ(reel.ClientRect(), platform::Rect::FromSize(0, 0, 160, 120 + CRealAudio::kControlPanelHeight));
  // The control is asked for both the picture and the control panel.
  EXPECT_EQ(reel.Real()->Controls(), u"ImageWindow,ControlPanel");
  EXPECT_TRUE(reel.Play());
  EXPECT_TRUE(reel.IsPlaying());
  EXPECT_TRUE(reel.Stop());
  EXPECT_FALSE(reel.IsPlaying());
}

TEST_F(MediaWindowTest, SizeToAtOnceLaysEveryVideoBackEndOutAtTheNewSizeAndKeepsTheObjectsOwn) {
  constexpr std::int32_t kQuickTimeVideo = 60, kRealVideo = 61, kMciVideo = 62, kReelRes = 407;
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kMovieRes, .kind = 3, .name = u"movie", .path = u"movie.mov"},
               {.id = kReelRes, .kind = 3, .name = u"reel", .path = u"reel.rm"},
               {.id = kFilmRes, .kind = 3, .name = u"film", .path = u"film.avi"}});
  w.Plate("TITL", TitleNode(1, u"Media"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10));
  // One video per back-end, side by side, each at 200 x 150 with no bar: .mov, .rm and .avi.
  struct Case {
    std::int32_t id, resource, x;
  } cases[] = {{kQuickTimeVideo, kMovieRes, 10}, {kRealVideo, kReelRes, 220}, {kMciVideo, kFilmRes, 430}};
  for (const Case& c : cases) {
    w.Content(kObjectVideo,
              w.ContentBody(Base(c.id, kPage), {.x = c.x, .y = 10, .width = 200, .height = 150, .resource = c.resource},
                            w.VideoOwn({.controller_shown = 0})));
  }
  ASSERT_TRUE(StartTitle(w.Build()));
  Pump();
  for (const Case& c : cases) {
    CActionItem size;
    size.action_type = kActionSizeTo;
    size.target = app_->TitleData().FindObjectById(c.id);
    // Size To 100 x 80 for each video in turn; Pump runs each posted request.
    size.x_number = 100;
    size.y_number = 80;
    ASSERT_TRUE(PostActionRequest(View(), ActionRecord(size), View().GetActivePageWnd()));
    Pump();
  }
  const platform::Rect sized = platform::Rect::FromSize(0, 0, 100, 80);
  CWndVideo& movie = Wnd<CWndVideo>(kQuickTimeVideo);
  ASSERT_NE(movie.QuickTime(), nullptr);
  // Each back-end's own area follows the new size, not only the window.
  EXPECT_EQ(movie.QuickTime()->MovieBox(), sized);
  CWndVideo& reel = Wnd<CWndVideo>(kRealVideo);
  ASSERT_NE(reel.Real(), nullptr);
  EXPECT_EQ(reel.Real()->ClientRect(), sized);
  Advance(100);  // shown again after its re-layout
  EXPECT_TRUE(reel.Real()->IsVisible());
  CWndVideo& film = Wnd<CWndVideo>(kMciVideo);
  ASSERT_NE(film.Mci(), nullptr);
  EXPECT_EQ(film.Mci()->GetSize(), (platform::Size{100, 80}));
  for (const Case& c : cases) {
    CWndVideo& video = Wnd<CWndVideo>(c.id);
    // The window itself is 100 x 80, with no bar.
    EXPECT_EQ(video.ClientRect(), sized) << c.id;
    // A rebuilt page shows the object's own size again.
    auto* model = static_cast<CObjVideo*>(video.GetModelObject());
    EXPECT_EQ(model->GetWidth(), 200) << c.id;
    EXPECT_EQ(model->GetHeight(), 150) << c.id;
  }
}

}  // namespace
}  // namespace shelltest::media_window_test
