#pragma once
// The full-screen window: a borderless, screen-sized top-level window that takes the main view
// while the main frame stays hidden.

#include "platform/win/Window.h"

class CPreviewWnd : public platform::Window {
 public:
  CPreviewWnd() = default;
  ~CPreviewWnd() override { Destroy(); }

  // Creates it visible over the whole screen with the main frame's caption; false (message
  // 32324 shown) on failure.
  bool Create(const std::u16string& caption);

 protected:
  void OnSetFocus(platform::Window* previous) override;
  void OnMouseWheel(const platform::MouseEvent& event) override;
  void OnClose() override;
  void OnPaint(platform::DeviceContext& dc) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;
};
