// The media players: the fake keeps time by the platform clock as a real player keeps it by
// the wall, reports its end and failures when they happen, and the Qt Multimedia player plays
// a real file to its end without a sound card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaControlBar.h"
#include "platform/media/MediaPlugin.h"
#include "platform/win/Clock.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/RealTimeLoop.h"

namespace media_player_test {

namespace {

using platform::kMediaPaused;
using platform::kMediaPlaying;
using platform::kMediaStopped;

// Fixture for the fake player: it registers three fake media files, then records each mode reached
// and counts failures. The fake's position follows `Advance`, so `Advance(750)` after `Play` gives
// `PositionMs() == 750`.
class FakeMediaPlayerTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // A 2000 ms sound with no picture, a 1000 ms 64×48 video whose frames are all 0x00FF00, and a
    // file that opens but cannot be decoded.
    platform::AddFakeMedia("tone.wav", {.length_ms = 2000});
    platform::AddFakeMedia("film.avi",
                           {.length_ms = 1000, .video_width = 64, .video_height = 48, .frame_colour = 0x00FF00});
    platform::AddFakeMedia("broken.mp3", {.decodable = false});
    player_ = platform::CreateFakeMediaPlayer();
    // The mode callback reads `Mode()` when it is notified, so `modes_` holds the mode reached
    // after each change. No frame callback is set.
    player_->SetNotifications({.mode_changed = [this] { modes_.push_back(player_->Mode()); },
                               .frame_changed = {},
                               .failed = [this] { ++failures_; }});
  }
  void TearDown() override {
    // The player is destroyed before the fake media it may still hold are cleared.
    player_.reset();
    platform::ClearFakeMedia();
    HeadlessTest::TearDown();
  }

  std::unique_ptr<platform::MediaPlayer> player_;
  std::vector<platform::MediaMode> modes_;
  int failures_ = 0;
};

// 750 + 1250 = 2000 ms reaches the length exactly, and that is enough to stop. `modes_` holds only
// Playing then Stopped, so `Open` sends no mode notification.
TEST_F(FakeMediaPlayerTest, PlaysOnTheClockAndStopsAtTheEndWithANotification) {
  ASSERT_TRUE(player_->Open("tone.wav"));
  EXPECT_EQ(player_->Mode(), kMediaStopped);
  EXPECT_EQ(player_->LengthMs(), 2000);
  ASSERT_TRUE(player_->Play());
  Advance(750);
  EXPECT_EQ(player_->PositionMs(), 750);
  EXPECT_EQ(player_->Mode(), kMediaPlaying);
  Advance(1250);
  EXPECT_EQ(player_->Mode(), kMediaStopped);
  EXPECT_TRUE(player_->AtEnd());
  EXPECT_EQ(player_->PositionMs(), 2000);
  EXPECT_EQ(modes_, (std::vector{kMediaPlaying, kMediaStopped}));
  // Playing at the end starts from the beginning.
  ASSERT_TRUE(player_->Play());
  // After `Play` at the end, 100 ms of play gives position 100 rather than 2100 or 2000.
  Advance(100);
  EXPECT_EQ(player_->PositionMs(), 100);
  EXPECT_FALSE(player_->AtEnd());
}

TEST_F(FakeMediaPlayerTest, PauseKeepsThePlaceAndStopRewinds) {
  ASSERT_TRUE(player_->Open("tone.wav"));
  player_->Play();
  Advance(600);
  player_->Pause();
  // 5000 ms is more than the whole 2000 ms track, yet the paused position stays at 600. After
  // resuming, 600 + 400 = 1000.
  Advance(5000);  // no end while paused
  EXPECT_EQ(player_->Mode(), kMediaPaused);
  EXPECT_EQ(player_->PositionMs(), 600);
  player_->Play();
  Advance(400);
  EXPECT_EQ(player_->PositionMs(), 1000);
  // Unlike `Pause`, `Stop` puts the position back to 0 and clears the end flag.
  player_->Stop();
  EXPECT_EQ(player_->Mode(), kMediaStopped);
  EXPECT_EQ(player_->PositionMs(), 0);
  EXPECT_FALSE(player_->AtEnd());
}

TEST_F(FakeMediaPlayerTest, ALoopingPlayerWrapsWithoutStopping) {
  ASSERT_TRUE(player_->Open("tone.wav"));
  player_->SetLooping(true);
  player_->Play();
  // 4500 ms on a 2000 ms track wraps twice: 4500 − 2 × 2000 = 500. No Stopped notification comes
  // at either wrap.
  Advance(4500);
  EXPECT_EQ(player_->Mode(), kMediaPlaying);
  EXPECT_EQ(player_->PositionMs(), 500);
  EXPECT_EQ(modes_, (std::vector{kMediaPlaying}));
}

TEST_F(FakeMediaPlayerTest, AVideoHasItsPictureAndSize) {
  ASSERT_TRUE(player_->Open("film.avi"));
  // Opening a sound after the video resets the size to 0×0 and drops the frame, so nothing from
  // the earlier file carries over.
  EXPECT_EQ(player_->VideoSize(), (platform::Size{64, 48}));
  ASSERT_NE(player_->CurrentFrame(), nullptr);
  EXPECT_EQ(player_->CurrentFrame()->PixelColor(10, 10), 0x00FF00u);
  ASSERT_TRUE(player_->Open("tone.wav"));
  EXPECT_EQ(player_->VideoSize(), (platform::Size{0, 0}));
  EXPECT_EQ(player_->CurrentFrame(), nullptr);
}

TEST_F(FakeMediaPlayerTest, MissingAndUndecodableFiles) {
  // A name that was never registered fails `Open` at once. With nothing open, `Play` also fails.
  EXPECT_FALSE(player_->Open("nowhere.wav"));
  EXPECT_FALSE(player_->Play());
  // An undecodable file still opens. Its failure is reported only when `Pump` runs, and afterwards
  // the player is NotReady and refuses `Play`.
  ASSERT_TRUE(player_->Open("broken.mp3"));  // known only once the back-end has looked
  EXPECT_EQ(failures_, 0);
  Pump();
  EXPECT_EQ(failures_, 1);
  EXPECT_TRUE(player_->HasFailed());
  EXPECT_EQ(player_->Mode(), platform::kMediaNotReady);
  EXPECT_FALSE(player_->Play());
}

TEST(MediaControlBar, ButtonsAndTrack) {
  // The bar starts at y 100 and is 300 wide. x 5 hits play/pause, x 30 hits stop, x 200 hits the
  // track, and y 99, one pixel above the top, hits nothing.
  const platform::Rect bar{0, 100, 300, 100 + platform::kMediaControlBarHeight};
  struct Case {
    platform::Point point;
    platform::MediaBarPart part;
  } cases[] = {
      {{5, 110}, platform::MediaBarPart::PlayPause},
      {{30, 110}, platform::MediaBarPart::Stop},
      {{200, 110}, platform::MediaBarPart::Track},
      {{200, 99}, platform::MediaBarPart::None},  // above the bar
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::HitMediaControlBar(bar, c.point), c.part) << c.point.x << "," << c.point.y;
}

// The real player, on the real clock: no sound card is needed (GStreamer falls back to a
// sink that plays in real time).
class QtMediaPlayerTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Clearing the clock puts the player on the real clock instead of the test's, which
    // `RunRealTimeUntil` relies on. The files go into a folder under HOME.
    platform::SetClock(nullptr);
    folder_ = std::string(std::getenv("HOME")) + "/qt-media";
    std::filesystem::create_directories(folder_);
  }
  std::string folder_;
};

TEST_F(QtMediaPlayerTest, PlaysAWavFileToItsEnd) {
  const std::string path = folder_ + "/silence.wav";
  // A 400 ms silent WAV. The length check only asks for at least 350 ms, and the mode check asks
  // for at least two changes (playing, then stopped).
  testsupport::WriteSilentWav(path, 400);
  auto player = platform::CreateQtMediaPlayer();
  ASSERT_TRUE(player->IsAvailable());
  int mode_changes = 0;
  player->SetNotifications({.mode_changed = [&] { ++mode_changes; }, .frame_changed = {}, .failed = {}});
  ASSERT_TRUE(player->Open(path));
  ASSERT_TRUE(player->Play());
  EXPECT_EQ(player->Mode(), kMediaPlaying);
  // Waits in real time, up to 15000 ms, for the end. The file does not loop, so it stops at the
  // end.
  ASSERT_TRUE(testsupport::RunRealTimeUntil([&] { return player->AtEnd(); }, 15000));
  EXPECT_EQ(player->Mode(), kMediaStopped);
  EXPECT_GE(player->LengthMs(), 350);
  EXPECT_GE(mode_changes, 2);
  // `Stop` after the end rewinds to 0 here too.
  player->Stop();
  EXPECT_EQ(player->PositionMs(), 0);
}

TEST_F(QtMediaPlayerTest, AMissingFileIsRefusedAndGarbageFails) {
  auto player = platform::CreateQtMediaPlayer();
  // A missing path is refused by `Open` itself. A file with text in it opens, and its failure
  // arrives only later, while real time runs.
  EXPECT_FALSE(player->Open(folder_ + "/nowhere.wav"));
  const std::string garbage = folder_ + "/garbage.wav";
  std::ofstream(garbage) << "this is not a sound";
  bool failed = false;
  player->SetNotifications({.mode_changed = {}, .frame_changed = {}, .failed = [&] { failed = true; }});
  ASSERT_TRUE(player->Open(garbage));
  player->Play();
  ASSERT_TRUE(testsupport::RunRealTimeUntil([&] { return failed; }, 15000));
  EXPECT_EQ(player->Mode(), platform::kMediaNotReady);
}

// A plug-in that cannot be opened, or that is not the media plug-in, gives players that play
// nothing; the reason, naming the file, is written once.
TEST_F(QtMediaPlayerTest, WithoutItsPluginAPlayerPlaysNothingAndSaysWhyOnce) {
  const std::string path = folder_ + "/silence.wav";
  testsupport::WriteSilentWav(path, 400);
  // Each case pairs a plug-in file with the exact stderr text. One file does not exist; the other
  // is a real library that lacks the media entry point.
  const struct {
    std::string file;
    std::string said;
  } cases[] = {
      {"libmarivel-missing.so",
       "Sound and video cannot play: libmarivel-missing.so: cannot open shared object file: No such file or "
       "directory\n"},
      {MARIVEL_FAKE_IPIX, "Sound and video cannot play: " MARIVEL_FAKE_IPIX
                          ": the plug-in lacks its entry point marivel_create_media_engine\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    testing::internal::CaptureStderr();
    auto player = platform::CreatePluginMediaPlayer(c.file);
    // Two players are made from the same file, but the captured text must contain the message only
    // once.
    auto second = platform::CreatePluginMediaPlayer(c.file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    // A player without its plug-in reports unavailable, refuses to open or play, stays NotReady
    // and has no frame.
    EXPECT_FALSE(player->IsAvailable());
    EXPECT_FALSE(player->Open(path));
    EXPECT_FALSE(player->Play());
    EXPECT_EQ(player->Mode(), platform::kMediaNotReady);
    EXPECT_EQ(player->CurrentFrame(), nullptr);
  }
}

}  // namespace

}  // namespace media_player_test
