#pragma once
// A picture in a borderless window sized to it: the intro and outro pictures (from files,
// modeless, for a while or until clicked) and the About box (a built-in picture with the
// version text, a modal dialog until clicked, Enter or Esc).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/Window.h"
#include "player/Bmp.h"

class CSplashDlg : public platform::Window {
 public:
  // From a built-in picture: modal, with the version text, until clicked.
  CSplashDlg(std::uint32_t bitmap_id, platform::Window* owner);
  // From a picture file (UTF-8 path): modal, without the version text.
  CSplashDlg(std::string file_name, platform::Window* owner);
  ~CSplashDlg() override;

  // Modeless for `duration_ms` (0: until clicked); false (message 32015 shown) on failure.
  // When it ends it posts message 9790 to its owner, which deletes it.
  bool Create(std::uint32_t duration_ms);
  // Modal: shows the picture until clicked or Enter (IDOK), or Esc or the desktop's close
  // (IDCANCEL); -1 when it could not be shown.
  int DoModal();

  bool IsPainted() const { return painted_; }
  const CBmp* Picture() const { return picture_.get(); }
  // The version text drawn on built-in pictures.
  static std::u16string VersionText();

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  void OnKeyDown(const platform::KeyEvent& key) override;
  void OnClose() override;
  void OnTimer(platform::TimerSpace space, int id) override;
  void OnDestroy() override;

 private:
  // Loads the picture, draws the version text, places and shows the window.
  bool InitDialog();
  bool LoadPicture();
  void DrawVersionText();
  void End(int result);

  std::unique_ptr<CBmp> picture_;
  bool painted_ = false;
  std::uint32_t bitmap_id_ = 0;
  std::string file_name_;
  std::uint32_t duration_ms_ = 0;
  bool modal_ = true;
  platform::Window* owner_ = nullptr;
  bool no_version_text_ = false;
  bool ended_ = false;
};
