#pragma once
// The window of a test timer: counts down the seconds left of its test once a second, shows
// them as hours, minutes and seconds, and asks for the test to be submitted when they run out.

#include <memory>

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
  // The seconds left of the test around the timer; null outside a test.
  std::int32_t* SecondsLeft() const;

  platform::LogFont font_;
  CBmp background_;
};
