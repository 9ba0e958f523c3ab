// Work held until the first page paints: it waits for a paint on a shown window, then runs in
// order; media players made meanwhile keep what they are asked and hand it to the real player
// afterwards, which then plays as if it had been made at once.
#include "platform/win/FirstPaint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/DeferredMediaPlayer.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/win/Clock.h"
#include "platform/win/Window.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/RealTimeLoop.h"

namespace first_paint_test {

namespace {

using platform::kMediaNotReady;
using platform::kMediaPaused;
using platform::kMediaPlaying;
using platform::kMediaStopped;

class FirstPaintTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    folder_ = std::string(std::getenv("HOME")) + "/first-paint";
    std::filesystem::create_directories(folder_);
    platform::WindowParams params;
    params.kind = platform::WindowKind::Frame;
    params.rect = platform::Rect::FromSize(0, 0, 200, 100);
    frame_.Create(params);
    platform::HoldUntilFirstPaint();
  }
  void TearDown() override {
    // Nothing stays held for the tests that follow.
    Paint();
    frame_.Destroy();
    platform::ClearFakeMedia();
    HeadlessTest::TearDown();
  }
  // The frame appears and paints.
  void Paint() {
    frame_.Show(true);
    Pump();
    platform::NoteFirstPaint(frame_);
    Pump();
  }
  // A readable file that the fake player also knows.
  std::string FakeSound(const std::string& name) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path) << "sound";
    platform::AddFakeMedia(path, {.length_ms = 2000});
    return path;
  }

  std::string folder_;
  platform::Window frame_;
};

TEST_F(FirstPaintTest, HeldWorkRunsInOrderOnlyAfterAPaintOnAShownWindow) {
  std::vector<int> ran;
  platform::RunAfterFirstPaint([&] { ran.push_back(1); });
  platform::RunAfterFirstPaint([&] { ran.push_back(2); });
  Pump();
  platform::NoteFirstPaint(frame_);  // not shown yet: its paint reached no screen
  Pump();
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(platform::IsHoldingUntilFirstPaint());
  Paint();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_FALSE(platform::IsHoldingUntilFirstPaint());
  // From then on work runs at once.
  platform::RunAfterFirstPaint([&] { ran.push_back(3); });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(FirstPaintTest, APlayerKeepsWhatItIsAskedAndTheRealPlayerTakesItOver) {
  const std::string path = FakeSound("tone.wav");
  auto player = platform::MakePlayerAfterFirstPaint(&platform::CreateFakeMediaPlayer);
  std::vector<platform::MediaMode> modes;
  player->SetNotifications(
      {.mode_changed = [&] { modes.push_back(player->Mode()); }, .frame_changed = {}, .failed = {}});
  EXPECT_EQ(player->Mode(), kMediaNotReady);
  EXPECT_FALSE(player->Open(folder_ + "/missing.wav"));
  EXPECT_FALSE(player->Play());
  ASSERT_TRUE(player->Open(path));
  EXPECT_EQ(player->Mode(), kMediaStopped);
  player->SetLooping(true);
  ASSERT_TRUE(player->Play());
  EXPECT_EQ(player->Mode(), kMediaPlaying);
  EXPECT_EQ(player->PositionMs(), 0);
  EXPECT_EQ(player->LengthMs(), 0);
  EXPECT_EQ(platform::LiveFakeMediaPlayers(), 0);  // nothing set up before the paint
  Paint();
  ASSERT_EQ(platform::LiveFakeMediaPlayers(), 1);
  EXPECT_EQ(platform::PlayingFakeMediaPlayers(), 1);
  EXPECT_EQ(player->LengthMs(), 2000);
  EXPECT_FALSE(modes.empty());  // the real player's notifications come through
  // Looping was handed over: the end does not stop it.
  Advance(2500);
  Pump();
  EXPECT_EQ(player->Mode(), kMediaPlaying);
  ASSERT_TRUE(player->Pause());
  EXPECT_EQ(player->Mode(), kMediaPaused);
}

TEST_F(FirstPaintTest, APlayerGoneBeforeThePaintLeavesNothingBehind) {
  const std::string path = FakeSound("gone.wav");
  {
    auto player = platform::MakePlayerAfterFirstPaint(&platform::CreateFakeMediaPlayer);
    ASSERT_TRUE(player->Open(path));
    player->Play();
  }
  Paint();
  EXPECT_EQ(platform::LiveFakeMediaPlayers(), 0);
}

TEST_F(FirstPaintTest, AskingWhetherMediaCanPlaySetsThePlayerUpAtOnce) {
  auto player = platform::MakePlayerAfterFirstPaint(&platform::CreateFakeMediaPlayer);
  EXPECT_TRUE(player->IsAvailable());
  EXPECT_EQ(platform::LiveFakeMediaPlayers(), 1);
}

// The real player, on the real clock, made while the start-up holds it back.
TEST_F(FirstPaintTest, TheProgramsPlayerPlaysASoundAskedForBeforeThePaint) {
  platform::SetClock(nullptr);
  const std::string path = folder_ + "/silence.wav";
  testsupport::WriteSilentWav(path, 400);
  auto player = platform::CreateMediaPlayer();
  ASSERT_TRUE(player->Open(path));
  ASSERT_TRUE(player->Play());
  Paint();
  ASSERT_TRUE(testsupport::RunRealTimeUntil([&] { return player->AtEnd(); }, 15000));
  EXPECT_GE(player->LengthMs(), 350);
}

}  // namespace

}  // namespace first_paint_test
