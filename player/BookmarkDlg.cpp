/*
 * Two modal dialogs edit a caller's bookmark vector. The list dialog shows each bookmark in a list
 * box, with the bookmark's address as the item's data. Its move, rename and delete buttons change
 * only the list box. OK then rebuilds the vector from the list's order and texts, so Cancel keeps
 * the old order and names. The rename dialog edits a copy of one name, which the list dialog reads
 * back through GetName after OK.
 */
#include "player/BookmarkDlg.h"

#include "platform/win/UiServices.h"
#include "player/KeyedText.h"

namespace {

using platform::Rect;

// Keys for KeyedText, giving the texts of the buttons and the list dialog's caption.
constexpr std::uint32_t kOkText = 32465;
constexpr std::uint32_t kCancelText = 32467;
constexpr std::uint32_t kEditBookmarksText = 32476;
constexpr std::uint32_t kMoveUpText = 32478;
constexpr std::uint32_t kMoveDownText = 32479;
constexpr std::uint32_t kRenameText = 32480;
constexpr std::uint32_t kDeleteText = 32481;
constexpr char16_t kRenameCaption[] = u"Rename Bookmark";

void WarningBeep() { platform::Ui().Beep(platform::BEEP_WARNING); }

}  // namespace

// Rename Bookmark.

int CEditBookmarkNameDlg::DoModal(platform::Window* owner) {
  return ModalDialog::DoModal(owner, kRenameCaption, {300, 84});
}

void CEditBookmarkNameDlg::OnInitDialog() {
  edit_.Create(*this, Rect::FromSize(10, 10, 280, 24), kEditId, platform::ES_AUTOHSCROLL);
  ok_.Create(*this, Rect::FromSize(120, 48, 80, 26), platform::IDOK, platform::BS_DEFPUSHBUTTON, KeyedText(kOkText));
  cancel_.Create(*this, Rect::FromSize(210, 48, 80, 26), platform::IDCANCEL, platform::BS_PUSHBUTTON,
                 KeyedText(kCancelText));
  edit_.SetText(name_);
  edit_.SetSel(0, -1);
  edit_.SetFocus();
}

void CEditBookmarkNameDlg::OnOK() {
  const std::u16string text = edit_.GetText();
  // An empty name is refused: it beeps, restores and selects the old name, and the dialog stays
  // open.
  if (text.empty()) {
    WarningBeep();
    edit_.SetText(name_);
    edit_.SetSel(0, -1);
    edit_.SetFocus();
    return;
  }
  name_ = text;
  EndDialog(platform::IDOK);
}

platform::LRESULT CEditBookmarkNameDlg::OnMessage(std::uint32_t message, platform::WPARAM wparam,
                                                  platform::LPARAM lparam) {
  // Clicks of OK and Cancel act; clicks from any other control are consumed.
  if (message == platform::WM_COMMAND && platform::CommandCode(wparam) == platform::BN_CLICKED) {
    if (platform::CommandId(wparam) == platform::IDOK) OnOK();
    if (platform::CommandId(wparam) == platform::IDCANCEL) OnCancel();
    return 0;
  }
  if (message == platform::WM_COMMAND && platform::CommandId(wparam) == kEditId) return 0;
  return ModalDialog::OnMessage(message, wparam, lparam);
}

// Edit Bookmarks.

int CEditBookmarksDlg::DoModal(platform::Window* owner) {
  return ModalDialog::DoModal(owner, KeyedText(kEditBookmarksText), {340, 222});
}

void CEditBookmarksDlg::OnInitDialog() {
  // The drag-reorder style lets entries be moved with the mouse, which is reported as
  // LBN_DRAGMOVED.
  items_.Create(*this, Rect::FromSize(10, 10, 220, 202), kListId, platform::LBS_DRAGREORDER);
  const auto button = [this](platform::ButtonControl& control, int id, int top, std::uint32_t text,
                             std::uint32_t style = platform::BS_PUSHBUTTON) {
    control.Create(*this, Rect::FromSize(240, top, 90, 26), id, style, KeyedText(text));
  };
  button(move_up_, kMoveUpId, 10, kMoveUpText);
  button(move_down_, kMoveDownId, 42, kMoveDownText);
  button(rename_, kRenameId, 74, kRenameText);
  button(delete_, kDeleteId, 106, kDeleteText);
  button(ok_, platform::IDOK, 154, kOkText, platform::BS_DEFPUSHBUTTON);
  button(cancel_, platform::IDCANCEL, 186, kCancelText);
  for (const auto& bookmark : list_) {
    // Deletion flags set during an earlier opening are cleared, so every opening starts with none.
    bookmark->SetDeleted(false);
    const int index = items_.AddString(bookmark->GetName());
    // The list box only refers to the bookmark: the vector still owns it, and OnOK matches this
    // pointer back to its owner.
    items_.SetItemData(index, reinterpret_cast<std::intptr_t>(bookmark.get()));
  }
  changed_ = false;
  UpdateButtons();
  items_.SetFocus();
}

void CEditBookmarksDlg::UpdateButtons() {
  const int selection = items_.GetCurSel();
  const int count = items_.GetCount();
  delete_.Enable(selection >= 0);
  rename_.Enable(selection >= 0);
  // With 3 entries, selection 0 disables Move Up, selection 2 disables Move Down, and no selection
  // (-1) disables all four editing buttons.
  move_up_.Enable(selection >= 1);
  move_down_.Enable(selection >= 0 && selection < count - 1);
  ok_.Enable(changed_);
}

void CEditBookmarksDlg::Changed() {
  changed_ = true;
  UpdateButtons();
}

void CEditBookmarksDlg::PutItem(int from, int to) {
  const std::u16string text = items_.GetText(from);
  const std::intptr_t data = items_.GetItemData(from);
  items_.DeleteString(from);
  items_.InsertString(to, text);
  items_.SetItemData(to, data);
}

void CEditBookmarksDlg::MoveUp() {
  const int selection = items_.GetCurSel();
  if (selection < 1) {
    WarningBeep();
    return;
  }
  // With selection 2, entry 1 is moved to 2, so the selected bookmark is now entry 1 and stays
  // selected.
  PutItem(selection - 1, selection);
  items_.SetCurSel(selection - 1);
  Changed();
}

void CEditBookmarksDlg::MoveDown() {
  const int selection = items_.GetCurSel();
  if (selection < 0 || selection >= items_.GetCount() - 1) {
    WarningBeep();
    return;
  }
  PutItem(selection + 1, selection);
  items_.SetCurSel(selection + 1);
  Changed();
}

void CEditBookmarksDlg::Rename() {
  const int selection = items_.GetCurSel();
  if (selection < 0) return;
  CEditBookmarkNameDlg name(items_.GetText(selection));
  if (name.DoModal(this) != platform::IDOK) return;
  const std::intptr_t data = items_.GetItemData(selection);
  // The entry is replaced by a delete and an insert at the same index, carrying its data along so
  // OnOK still finds the bookmark.
  items_.DeleteString(selection);
  items_.InsertString(selection, name.GetName());
  items_.SetItemData(selection, data);
  items_.SetCurSel(selection);
  Changed();
}

void CEditBookmarksDlg::Delete() {
  const int selection = items_.GetCurSel();
  if (selection < 0) {
    WarningBeep();
    return;
  }
  // The bookmark is only flagged here; it stays owned by the vector until OnOK drops it.
  reinterpret_cast<CBookmark*>(items_.GetItemData(selection))->SetDeleted(true);
  items_.DeleteString(selection);
  Changed();
}

void CEditBookmarksDlg::OnOK() {
  // Enter does nothing until something has changed, as the disabled OK button says.
  if (!changed_) return;
  // Owners are moved into `kept` in list-box order, each taking its shown name; moved-from entries
  // of list_ are null and never match again.
  std::vector<std::unique_ptr<CBookmark>> kept;
  for (int i = 0; i < items_.GetCount(); ++i) {
    auto* bookmark = reinterpret_cast<CBookmark*>(items_.GetItemData(i));
    for (auto& owned : list_) {
      if (owned.get() != bookmark) continue;
      owned->SetName(items_.GetText(i));
      kept.push_back(std::move(owned));
      break;
    }
  }
  // What is left in the list was deleted.
  list_ = std::move(kept);
  EndDialog(platform::IDOK);
}

platform::LRESULT CEditBookmarksDlg::OnMessage(std::uint32_t message, platform::WPARAM wparam,
                                               platform::LPARAM lparam) {
  if (message != platform::WM_COMMAND) return ModalDialog::OnMessage(message, wparam, lparam);
  const int id = platform::CommandId(wparam);
  const std::uint32_t code = platform::CommandCode(wparam);
  if (id == kListId) {
    // A drag reorders the entries itself, so only the flag and the buttons need updating.
    if (code == platform::LBN_DRAGMOVED) Changed();
    if (code == platform::LBN_SELCHANGE) UpdateButtons();
    return 0;
  }
  if (code != platform::BN_CLICKED) return 0;
  switch (id) {
    case kMoveUpId: MoveUp(); break;
    case kMoveDownId: MoveDown(); break;
    case kRenameId: Rename(); break;
    case kDeleteId: Delete(); break;
    case platform::IDOK: OnOK(); break;
    case platform::IDCANCEL: OnCancel(); break;
    default: break;
  }
  return 0;
}
