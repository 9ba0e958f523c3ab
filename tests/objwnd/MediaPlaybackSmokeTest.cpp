// Real playback in the headless player: short files made by GStreamer play through Qt
// Multimedia on the real clock (no sound card needed), reach their end and fire trigger 6;
// a video's first picture reaches the window and sizes it; MIDI plays through the fluidsynth
// element. A machine without the tool or an encoder skips with the reason.
#include <gtest/gtest.h>

#include <string>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/ObjMedia.h"
#include "objwnd/MediaSupport.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndAudio.h"
#include "objwnd/WndVideo.h"
#include "platform/media/MediaPlayer.h"
#include "platform/system/Utf.h"
#include "platform/win/Clock.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/RealTimeLoop.h"

namespace shelltest::media_playback_smoke_test {
namespace {

using namespace titlewriter;
using testsupport::MediaFileKind;

// Plays generated WAV, MP3, AVI, MP4, MOV and MIDI files through the real media back-end on the
// real clock, one parameterised case per file. Each case writes its file with MakeMediaFile and
// skips with the returned reason when that fails. It then builds a one-page title with an
// autostarting audio or video object and a done-playing message, and waits at most kLimitMs for
// that message.
constexpr std::int32_t kObject = 60, kRes = 400, kPage = 11;
// Upper bound in real milliseconds for each wait, so a stalled pipeline fails the test instead of
// hanging it.
constexpr int kLimitMs = 20000;

// name names the test instance, file is the name written into the title folder, and video chooses
// a video object over an audio icon.
struct SmokeCase {
  const char* name;
  MediaFileKind kind;
  const char* file;
  bool video;
};

// Lets gtest print a case by its file name.
void PrintTo(const SmokeCase& c, std::ostream* out) { *out << c.file; }

Bytes SmokeTitle(const SmokeCase& c) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  // Resource kind 3 holds the video clips and kind 4 the sounds.
  w.Resources({{.id = kRes, .kind = c.video ? 3 : 4, .name = u"clip", .path = platform::Utf8ToWide(c.file)}});
  w.Plate("TITL", TitleNode(1, u"Smoke"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10));
  if (c.video) {
    // Position -1, -1 with no size, so the window takes the clip's size once its first picture
    // arrives.
    w.Content(kObjectVideo, w.ContentBody(Base(kObject, kPage), {.x = -1, .y = -1, .resource = kRes},
                                          w.VideoOwn({.controller_shown = 0, .autostart = 1})));
  } else {
    w.Content(kObjectAudio, w.ContentBody(Base(kObject, kPage), {.x = 10, .y = 10, .resource = kRes},
                                          w.AudioOwn({.controller = kAudioControllerIcon, .autostart = 1})));
  }
  // The done-playing trigger shows "done", the text that Done looks for.
  w.Action({.base = Base(70, kObject),
            .trigger = kTriggerDonePlaying,
            .main = {.type = kActionDisplayMessage, .text = u"done"}});
  return w.Build();
}

class MediaPlaybackSmokeTest : public ShellTest, public ::testing::WithParamInterface<SmokeCase> {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // No virtual clock, so timers run on real time, which RunRealTimeUntil waits on.
    platform::SetClock(nullptr);
    RegisterObjectWindows();
    // Media support state is reset on both sides, so one case's probing does not carry into the
    // next.
    ResetMediaSupport();
  }
  void TearDown() override {
    ShellTest::TearDown();
    ResetMediaSupport();
  }
  bool Done() const {
    for (const auto& box : ui_.message_boxes)
      if (box.text == u"done") return true;
    return false;
  }
  CWndObject* Window() {
    CWndPage* page = View().GetActivePageWnd();
    return page ? page->FindObjectWnd(app_->TitleData().FindObjectById(kObject)) : nullptr;
  }
};

TEST_P(MediaPlaybackSmokeTest, PlaysToTheEndAndFiresDonePlaying) {
  const SmokeCase& c = GetParam();
  // An empty reason means the file was made.
  const std::string why = testsupport::MakeMediaFile(c.kind, folder_ + "/" + c.file);
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(Start(AddTitle("smoke.qzt", SmokeTitle(c))));
  CWndObject* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsPlaying());
  if (c.video) {
    // The first picture sizes the window to the clip and shows in it: the test source is blue.
    ASSERT_TRUE(testsupport::RunRealTimeUntil([&] { return window->ClientRect().Width() == 160; }, kLimitMs));
    EXPECT_EQ(window->ClientRect().Height(), 120);
    const platform::RgbaImage picture = testsupport::GrabWindow(*window);
    const std::uint32_t rgba = picture.At(80, 60);
    // The top byte is red, then green: low red and green with high blue reads as blue, with room
    // left for codec error.
    EXPECT_LT(rgba >> 24, 0x40u) << std::hex << rgba;
    EXPECT_LT((rgba >> 16) & 0xFF, 0x40u) << std::hex << rgba;
    EXPECT_GT((rgba >> 8) & 0xFF, 0xC0u) << std::hex << rgba;
  }
  ASSERT_TRUE(testsupport::RunRealTimeUntil([&] { return Done(); }, kLimitMs));
  EXPECT_FALSE(window->IsPlaying());
  EXPECT_EQ(ui_.message_boxes.size(), 1u);  // trigger 6 once, no error
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Files, MediaPlaybackSmokeTest,
                         ::testing::Values(SmokeCase{"Wav", MediaFileKind::Wav, "tone.wav", false},
                                           SmokeCase{"Mp3", MediaFileKind::Mp3, "tone.mp3", false},
                                           SmokeCase{"Avi", MediaFileKind::Avi, "film.avi", true},
                                           SmokeCase{"Mp4", MediaFileKind::Mp4, "film.mp4", true},
                                           SmokeCase{"Mov", MediaFileKind::Mov, "film.mov", true},
                                           SmokeCase{"Midi", MediaFileKind::Mid, "tune.mid", false}),
                         [](const ::testing::TestParamInfo<SmokeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace shelltest::media_playback_smoke_test
