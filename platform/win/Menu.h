#pragma once
// Menus: a list of command items, separators and popups, shown as a context menu, and the
// system menu of a frame, which Alt+Space opens at the frame's top-left corner and whose
// chosen command comes to the frame as WM_SYSCOMMAND with the item's id.

#include "platform/win/Geometry.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Window;

class Menu {
 public:
  struct Item {
    std::uint32_t id = 0;  // 0 for separators and popups
    std::u16string text;   // an ampersand marks a mnemonic
    bool separator = false;
    bool enabled = true;
    const Menu* popup = nullptr;  // not owned
  };

  void AppendItem(std::uint32_t id, const std::u16string& text);
  void AppendSeparator();
  void AppendPopup(const Menu& popup, const std::u16string& text);
  // False for a bad position.
  bool RemoveAt(int position);
  void RemoveAll();
  // Enables or disables every item with that id (in this menu and its popups).
  void EnableItem(std::uint32_t id, bool enabled);

  int Count() const { return int(items_.size()); }
  const Item& At(int position) const { return items_.at(std::size_t(position)); }
  // The item with that id here or in a popup, or null.
  const Item* Find(std::uint32_t id) const;

 private:
  std::vector<Item> items_;
};

// Shows the menu with its top-left corner at the screen point and waits for a choice; the
// chosen item's id, 0 when the menu was dismissed. Disabled items cannot be chosen.
std::uint32_t TrackPopupMenu(const Menu& menu, Window& owner, Point screen);

// Chooses in place of the learner (tests): gets the menu shown, answers an id or 0. An empty
// handler shows the menu again. Returns the previous handler.
using PopupMenuHandler = std::function<std::uint32_t(const Menu& menu, Window& owner)>;
PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler);

// Gives a frame its system menu: Alt+Space in the frame or any window inside it shows it
// (ShowSystemMenu) instead of reaching the window. Window managers keep Alt+Space for their own
// window menu, so F10, Shift+F10 and the Menu key, which they leave to the program, show it too,
// unless `program_takes_key` answers that the program has a use of its own for the key. The
// menu must outlive the frame's native window; DetachSystemMenu takes it away.
using MenuKeyTaken = std::function<bool(const KeyEvent& key)>;
void AttachSystemMenu(Window& frame, const Menu& menu, MenuKeyTaken program_takes_key = {});
void DetachSystemMenu(Window& frame);
bool HasSystemMenu(const Window& frame);
// Shows the frame's system menu and sends the chosen command as WM_SYSCOMMAND; false when the
// frame has none or nothing was chosen.
bool ShowSystemMenu(Window& frame);
// Whether the key's events belong to the system menu of the frame (its key-down shows it):
// Alt+Space, or F10, Shift+F10 or the Menu key that the program does not take.
bool IsSystemMenuKey(const Window& frame, const KeyEvent& key);

}  // namespace platform
