#pragma once
// The learner's bookmarks of the open title: kept in the profile under a section per title
// file and title name, listed in the Bookmarks popup of the main frame's system menu, added,
// gone to and edited (order, names, deletion) through the menu's commands.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Menu.h"
#include "player/Bookmark.h"

class CApp;
class CMainFrame;

class CBookmarks {
 public:
  CBookmarks(CApp& app, CMainFrame& frame);
  ~CBookmarks();
  CBookmarks(const CBookmarks&) = delete;
  CBookmarks& operator=(const CBookmarks&) = delete;

  // The frame's system menu (with Close) as it is when the frame is made; the Bookmarks popup
  // and the About entry are added to it.
  platform::Menu& SystemMenu() { return system_menu_; }
  const platform::Menu& Popup() const { return popup_; }

  // Message 9810: reads the bookmarks of the open title and rebuilds the popup and the
  // system menu.
  void Rebuild();
  // Commands 2000 (Add Bookmark), 2001 (Edit Bookmarks) and 2002 + n (go to bookmark n).
  void OnCommand(std::uint32_t command);

  void AddBookmark();
  void GoToBookmark(int index);
  // Shows the Edit Bookmarks dialog; on OK the changes are written and the popup rebuilt.
  void EditBookmarks();
  // Writes the list to the profile, removing the entries of bookmarks that are gone.
  void WriteBookmarks();

  const std::vector<std::unique_ptr<CBookmark>>& List() const { return list_; }
  std::vector<std::unique_ptr<CBookmark>>& MutableList() { return list_; }

  // The profile section of a title: the file name of its document (empty without one) and
  // the title's name.
  static std::u16string SectionName(const std::u16string& document_path, const std::u16string& title_name);

 private:
  std::u16string Section() const;
  bool HasTitle() const;
  void ReadBookmarks();
  void UpdateSystemMenu();
  void UpdateCommandStates();

  CApp& app_;
  CMainFrame& frame_;
  platform::Menu system_menu_;
  platform::Menu popup_;
  int system_menu_count_ = 0;
  std::vector<std::unique_ptr<CBookmark>> list_;
};
