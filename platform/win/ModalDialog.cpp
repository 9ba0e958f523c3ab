/*
 * Runs a dialog in order: it centres and creates the frame, calls OnInitDialog, disables the
 * owner, shows the frame and runs the modal loop, then re-enables the owner and destroys the
 * frame. The ended_ flag lets an EndDialog call made during OnInitDialog skip the loop and keep
 * its result.
 */
#include "platform/win/ModalDialog.h"

namespace platform {

int ModalDialog::DoModal(Window* owner, const std::u16string& caption, Size size) {
  const Rect area = owner && owner->IsCreated()
                        ? Rect::FromSize(owner->ClientToScreen({0, 0}).x, owner->ClientToScreen({0, 0}).y,
                                         owner->ClientRect().Width(), owner->ClientRect().Height())
                        : ScreenWorkArea();
  WindowParams params;
  params.kind = WindowKind::Frame;
  params.parent = owner;
  params.class_name = kDialogClassName;
  params.caption = caption;
  params.style = WS_SYSMENU_CLOSE | WS_MODAL_WINDOW;
  // Example: an 800x600 area at (0,0) with a dialog size of 400x300 gives a top-left corner of
  // (200,150).
  params.rect = Rect::FromSize(area.left + (area.Width() - size.cx) / 2, area.top + (area.Height() - size.cy) / 2,
                               size.cx, size.cy);
  ended_ = false;
  result_ = -1;
  if (!Create(params)) return -1;
  OnInitDialog();
  const bool owner_enabled = owner && owner->IsEnabled();
  if (owner_enabled) owner->Enable(false);
  if (!ended_ && IsCreated()) {
    Show(true);
    Activate();
    const int loop_result = RunModalLoop();
    // The loop's value is used only when EndDialog did not already set the result.
    if (!ended_) result_ = loop_result;
  }
  // The owner is re-enabled only if this call disabled it and the owner still exists.
  if (owner_enabled && owner->IsCreated()) {
    owner->Enable(true);
    owner->Activate();
  }
  Destroy();
  return result_;
}

void ModalDialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
  EndModalLoop(result);
}

void ModalDialog::OnKeyDown(const KeyEvent& key) {
  if (key.key == VK_RETURN)
    OnOK();
  else if (key.key == VK_ESCAPE)
    OnCancel();
}

}  // namespace platform
