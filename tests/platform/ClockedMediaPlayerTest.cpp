// Media on a virtual clock: the player's mode, position and end follow the clock, while the
// real player under it stays paused at the clock's position and only shows the picture there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/ClockedMediaPlayer.h"
#include "platform/media/FakeMediaPlayer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/RealTimeLoop.h"

namespace clocked_media_player_test {

namespace {

using platform::kMediaPaused;
using platform::kMediaPlaying;
using platform::kMediaStopped;

class ClockedMediaPlayerTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    platform::AddFakeMedia("film.avi", {.length_ms = 1000, .video_width = 64, .video_height = 48});
    auto real = platform::CreateFakeMediaPlayer();
    real_ = real.get();
    player_ = platform::MakeClockedPlayer(std::move(real));
    player_->SetNotifications({.mode_changed = [this] { modes_.push_back(player_->Mode()); },
                               .frame_changed = [this] { ++frames_; },
                               .failed = {}});
  }
  void TearDown() override {
    player_.reset();
    platform::ClearFakeMedia();
    HeadlessTest::TearDown();
  }

  platform::MediaPlayer* real_ = nullptr;
  std::unique_ptr<platform::MediaPlayer> player_;
  std::vector<platform::MediaMode> modes_;
  int frames_ = 0;
};

TEST_F(ClockedMediaPlayerTest, PlaysOnTheClockWhileTheRealPlayerOnlyShowsThePicture) {
  ASSERT_TRUE(player_->Open("film.avi"));
  Pump();
  EXPECT_EQ(player_->Mode(), kMediaStopped);
  EXPECT_NE(real_->Mode(), kMediaPlaying);
  EXPECT_EQ(frames_, 1);

  ASSERT_TRUE(player_->Play());
  Advance(300);
  EXPECT_EQ(player_->PositionMs(), 300);
  EXPECT_NE(real_->Mode(), kMediaPlaying);
  ASSERT_NE(player_->CurrentFrame(), nullptr);
  EXPECT_EQ(real_->PositionMs(), 300);  // the picture drawn is the one at the clock's position

  Advance(700);
  EXPECT_EQ(player_->Mode(), kMediaStopped);
  EXPECT_TRUE(player_->AtEnd());
  EXPECT_EQ(modes_, (std::vector{kMediaPlaying, kMediaStopped}));

  // Again from the start; a pause keeps the place, a stop goes back to the start.
  ASSERT_TRUE(player_->Play());
  Advance(200);
  ASSERT_TRUE(player_->Pause());
  Advance(500);
  EXPECT_EQ(player_->PositionMs(), 200);
  ASSERT_TRUE(player_->Stop());
  EXPECT_EQ(player_->PositionMs(), 0);
  player_->CurrentFrame();
  EXPECT_EQ(real_->PositionMs(), 0);
  EXPECT_NE(real_->Mode(), kMediaPlaying);
}

TEST_F(ClockedMediaPlayerTest, ALoopingPlayerWrapsWithoutAnEnd) {
  ASSERT_TRUE(player_->Open("film.avi"));
  player_->SetLooping(true);
  ASSERT_TRUE(player_->Play());
  Advance(2500);
  EXPECT_EQ(player_->Mode(), kMediaPlaying);
  EXPECT_EQ(player_->PositionMs(), 500);
  EXPECT_EQ(modes_, (std::vector{kMediaPlaying}));
}

// The real player on a virtual clock: the program's players play on it, and the picture at the
// clock's position arrives from the media framework in real time.
class ClockedQtMediaTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    folder_ = std::string(std::getenv("HOME")) + "/clocked-media";
    std::filesystem::create_directories(folder_);
  }
  static bool Loaded() {
    return testsupport::RunRealTimeUntil([] { return !platform::ClockedMediaLoading(); }, 15000);
  }
  std::string folder_;
};

TEST_F(ClockedQtMediaTest, AVideoShowsThePictureAtTheClocksPosition) {
  const std::string path = folder_ + "/film.avi";
  const std::string why = testsupport::MakeMediaFile(testsupport::MediaFileKind::Avi, path, 2);
  if (!why.empty()) GTEST_SKIP() << why;
  auto player = platform::CreateMediaPlayer();
  ASSERT_TRUE(player->Open(path));
  ASSERT_TRUE(player->Play());
  EXPECT_TRUE(platform::ClockedMediaLoading());
  ASSERT_TRUE(Loaded());
  platform::Bitmap* frame = player->CurrentFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Width(), 160);
  EXPECT_EQ(player->Mode(), kMediaPlaying);
  EXPECT_EQ(player->PositionMs(), 0);  // the clock stood still while the file loaded
  EXPECT_GE(player->LengthMs(), 1900);

  Advance(1500);
  EXPECT_EQ(player->PositionMs(), 1500);
  EXPECT_TRUE(platform::ClockedMediaLoading());  // the picture there is on its way
  ASSERT_TRUE(Loaded());
  EXPECT_NE(player->CurrentFrame(), nullptr);
  EXPECT_EQ(player->Mode(), kMediaPlaying);
}

TEST_F(ClockedQtMediaTest, AFileThatCannotBeDecodedIsNotWaitedFor) {
  const std::string path = folder_ + "/garbage.avi";
  std::ofstream(path) << "this is not a video";
  auto player = platform::CreateMediaPlayer();
  ASSERT_TRUE(player->Open(path));
  player->Play();
  ASSERT_TRUE(Loaded());
  EXPECT_TRUE(player->HasFailed());
  EXPECT_EQ(player->Mode(), platform::kMediaNotReady);
}

// Opening a file takes no time on the clock: what the file holds, or that it cannot be played,
// is known before the clock moves on, as a page's timers need it.
TEST_F(ClockedQtMediaTest, TheClockWaitsForFilesToOpen) {
  const std::string sound = folder_ + "/tone.wav";
  testsupport::WriteSilentWav(sound, 1500);
  const std::string text = folder_ + "/notes.mp3";
  std::ofstream(text) << "These are notes, not a sound.\n";
  auto playable = platform::CreateMediaPlayer();
  auto unplayable = platform::CreateMediaPlayer();
  int failures = 0;
  unplayable->SetNotifications({.mode_changed = {}, .frame_changed = {}, .failed = [&failures] { ++failures; }});
  ASSERT_TRUE(playable->Open(sound));
  ASSERT_TRUE(unplayable->Open(text));
  playable->Play();
  unplayable->Play();

  Advance(100);
  EXPECT_GE(playable->LengthMs(), 1400);
  EXPECT_EQ(playable->PositionMs(), 100);
  EXPECT_EQ(playable->Mode(), kMediaPlaying);
  EXPECT_TRUE(unplayable->HasFailed());
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(unplayable->Mode(), platform::kMediaNotReady);

  // The end comes on the clock, at the length the file told.
  Advance(playable->LengthMs());
  EXPECT_TRUE(playable->AtEnd());
}

}  // namespace

}  // namespace clocked_media_player_test
