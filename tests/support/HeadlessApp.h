#pragma once
// The headless harness: one Qt application on the offscreen platform for the whole test
// program, and a fixture that installs the virtual clock and the recording user-interface
// services for each test.

#include "platform/win/VirtualClock.h"
#include "platform/win/WindowPicture.h"
#include "tests/support/UiRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace platform {
class Clock;
class Window;
}  // namespace platform

namespace testsupport {

// Creates the application on first use (offscreen unless QT_QPA_PLATFORM says otherwise).
void EnsureHeadlessApplication();

// Dispatches until nothing is ready: posted messages, input, paints and timers due now.
void PumpUntilIdle();

// The window's picture after the pending paints.
platform::RgbaImage GrabWindow(const platform::Window& window);

// What the window shows after the pending paints: its part of its top-level window's backing
// store, as the paints left it (GrabWindow draws the window anew). Empty where the platform
// keeps no picture of it.
platform::RgbaImage ShownPicture(const platform::Window& window);

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Pump() { PumpUntilIdle(); }
  // Moves the virtual clock on, firing due timers in order with the queue drained between.
  void Advance(std::int64_t ms) { clock_.Advance(ms); }

  platform::VirtualClock clock_;
  UiRecorder ui_;

 private:
  platform::Clock* previous_clock_ = nullptr;
  platform::UiServices* previous_ui_ = nullptr;
};

}  // namespace testsupport
