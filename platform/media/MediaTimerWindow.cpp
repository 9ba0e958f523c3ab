/*
 * Creates the hidden 1x1 popup under the given class name and makes each of its timers one-shot:
 * OnTimer kills the timer that fired before passing its id to the callback.
 */
#include "platform/media/MediaTimerWindow.h"

#include <utility>

namespace platform {

MediaTimerWindow::MediaTimerWindow(const std::u16string& class_name, std::function<void(int id)> fired)
    : fired_(std::move(fired)) {
  WindowParams params;
  params.kind = WindowKind::Popup;
  params.class_name = class_name;
  params.rect = Rect::FromSize(0, 0, 1, 1);
  Create(params);
}

MediaTimerWindow::~MediaTimerWindow() { Destroy(); }

void MediaTimerWindow::OnTimer(TimerSpace, int id) {
  KillTimer(TimerSpace::Fixed, id);
  fired_(id);
}

}  // namespace platform
