#pragma once
// The Edit Bookmarks dialog (reorder, rename and delete the bookmarks in a list; the list
// changes only on OK) and the Rename Bookmark dialog it opens.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Controls.h"
#include "platform/win/ModalDialog.h"
#include "player/Bookmark.h"

class CEditBookmarkNameDlg : public platform::ModalDialog {
 public:
  enum : int { kEditId = 1009 };
  explicit CEditBookmarkNameDlg(std::u16string name) : name_(std::move(name)) {}

  int DoModal(platform::Window* owner);
  const std::u16string& GetName() const { return name_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  std::u16string name_;
  platform::EditControl edit_;
  platform::ButtonControl ok_;
  platform::ButtonControl cancel_;
};

class CEditBookmarksDlg : public platform::ModalDialog {
 public:
  enum : int { kListId = 1000, kMoveUpId = 1003, kMoveDownId = 1004, kRenameId = 1005, kDeleteId = 1006 };
  explicit CEditBookmarksDlg(std::vector<std::unique_ptr<CBookmark>>& list) : list_(list) {}

  int DoModal(platform::Window* owner);

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  void MoveUp();
  void MoveDown();
  void Rename();
  void Delete();
  // Takes the item out and puts it back at `to` with its bookmark, selected.
  void PutItem(int from, int to);
  void Changed();
  void UpdateButtons();

  std::vector<std::unique_ptr<CBookmark>>& list_;
  platform::ListBoxControl items_;
  platform::ButtonControl move_up_;
  platform::ButtonControl move_down_;
  platform::ButtonControl rename_;
  platform::ButtonControl delete_;
  platform::ButtonControl ok_;
  platform::ButtonControl cancel_;
  bool changed_ = false;
};
