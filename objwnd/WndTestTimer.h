#pragma once
// The window of a test timer: counts down the seconds left of its test once a second, shows
// them as hours, minutes and seconds, and asks for the test to be submitted when they run out.
// In a test without a time limit it counts and shows the time spent instead; the timers of a
// submitted attempt stay stopped.

#include <memory>
#include <optional>

#include "model/AssessmentQueries.h"
#include "platform/win/GdiTypes.h"
#include "player/Bmp.h"
#include "player/ObjectCommands.h"
#include "player/WndObject.h"

class CObjTestTimer;

class CWndTestTimer : public CWndObject, public ITestTimerControl {
 public:
  static constexpr int kCountTimer = 99;

  ~CWndTestTimer() override;

  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // "1:02 05" for 1 hour, 2 minutes and 5 seconds.
  static std::u16string FormatTimeLeft(std::int32_t seconds);

  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void GrabBackground() override;
  void StopTimer() override;

 protected:
  void OnCreate() override;
  void OnTimer(platform::TimerSpace space, int id) override;
  void PaintContent(platform::DeviceContext& dc) override;

 private:
  CObjTestTimer& Timer() const;
  // The clock of the test around the timer; none outside a test.
  std::optional<IAssessmentQueries::TestClock> Clock() const;

  platform::LogFont font_;
  // What lies behind the part of the window that pictures of it hold (background_part_).
  CBmp background_;
  platform::Rect background_part_;
};
