#pragma once
// The hidden 1x1 popup that carries a media player's timers on the platform clock. Its timers
// fire once: each is killed as it fires, then `fired` is told its id. The class name tells the
// players' windows apart for FindTopLevelWindow.

#include <functional>
#include <string>

#include "platform/win/Window.h"

namespace platform {

class MediaTimerWindow : public Window {
 public:
  MediaTimerWindow(const std::u16string& class_name, std::function<void(int id)> fired);
  ~MediaTimerWindow() override;

 protected:
  void OnTimer(TimerSpace space, int id) override;

 private:
  std::function<void(int)> fired_;
};

}  // namespace platform
