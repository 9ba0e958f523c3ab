/*
 * Keeps each menu as a flat vector of items whose popups point to other menus without owning them.
 * TrackPopupMenu either asks a test handler registered with SetPopupMenuHandler or copies the menu
 * recursively into a QMenu and runs it. Each item id is stored in its QAction, so the chosen
 * action yields the id back. System menus live in a global map keyed by the frame's address. The
 * functions that show them and match Alt+Space or F10 look the frame up there, and entries stay
 * until DetachSystemMenu removes them.
 */
#include "platform/win/Menu.h"

#include "platform/win/Dispatcher.h"
#include "platform/win/Window.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QVariant>

#include <map>
#include <utility>

namespace platform {

// Ids are not checked for duplicates; Find returns the first match.
void Menu::AppendItem(std::uint32_t id, const std::u16string& text) {
  items_.push_back({id, text, false, true, nullptr});
}

void Menu::AppendSeparator() { items_.push_back({0, {}, true, true, nullptr}); }

void Menu::AppendPopup(const Menu& popup, const std::u16string& text) {
  items_.push_back({0, text, false, true, &popup});
}

bool Menu::RemoveAt(int position) {
  if (position < 0 || position >= Count()) return false;
  items_.erase(items_.begin() + position);
  return true;
}

void Menu::RemoveAll() { items_.clear(); }

// Walks only this menu's own vector. Separator and popup entries are skipped, so calling it with
// id 0 changes nothing.
void Menu::EnableItem(std::uint32_t id, bool enabled) {
  for (Item& item : items_) {
    if (!item.separator && !item.popup && item.id == id) item.enabled = enabled;
  }
}

// Searches depth-first in item order, looking inside each popup at the popup's own position; the
// first match wins.
const Menu::Item* Menu::Find(std::uint32_t id) const {
  for (const Item& item : items_) {
    if (item.popup) {
      if (const Item* inner = item.popup->Find(id)) return inner;
    } else if (!item.separator && item.id == id) {
      return &item;
    }
  }
  return nullptr;
}

namespace {

// Starts empty, and an empty handler means the real menu is shown.
PopupMenuHandler& Handler() {
  static PopupMenuHandler handler;
  return handler;
}

struct SystemMenu {
  const Menu* menu = nullptr;
  MenuKeyTaken program_takes_key;
};

std::map<const Window*, SystemMenu>& SystemMenus() {
  static std::map<const Window*, SystemMenu> menus;
  return menus;
}

// Popups deeper than eight levels are left out entirely, because addMenu is called only inside the
// depth check.
void Fill(QMenu& target, const Menu& menu, int depth) {
  for (int i = 0; i < menu.Count(); ++i) {
    const Menu::Item& item = menu.At(i);
    const QString text = QString::fromStdU16String(item.text);
    if (item.separator) {
      target.addSeparator();
    } else if (item.popup) {
      // Menus never hold themselves; the depth guards against a cycle all the same.
      if (depth < 8) Fill(*target.addMenu(text), *item.popup, depth + 1);
    } else {
      QAction* action = target.addAction(text);
      action->setData(QVariant::fromValue<uint>(item.id));
      action->setEnabled(item.enabled);
    }
  }
}

}  // namespace

std::uint32_t TrackPopupMenu(const Menu& menu, Window& owner, Point screen) {
  // Checks the handler's answer the way a real menu would: an unknown id or a disabled item
  // becomes 0.
  if (const PopupMenuHandler& handler = Handler()) {
    const std::uint32_t id = handler(menu, owner);
    const Menu::Item* item = id ? menu.Find(id) : nullptr;
    return item && item->enabled ? id : 0;
  }
  QMenu popup(detail::WindowAccess::Widget(owner));
  Fill(popup, menu, 0);
  // exec blocks until a choice is made or the menu is dismissed, returning null in the latter
  // case.
  QAction* chosen = popup.exec(QPoint(screen.x, screen.y));
  return chosen ? chosen->data().toUInt() : 0;
}

// Returns the old handler so a test can restore it.
PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler) { return std::exchange(Handler(), std::move(handler)); }

void AttachSystemMenu(Window& frame, const Menu& menu, MenuKeyTaken program_takes_key) {
  // Attaching again replaces both the menu and the key callback.
  SystemMenus()[&frame] = {&menu, std::move(program_takes_key)};
}

void DetachSystemMenu(Window& frame) { SystemMenus().erase(&frame); }

bool HasSystemMenu(const Window& frame) { return SystemMenus().count(&frame) != 0; }

bool ShowSystemMenu(Window& frame) {
  auto found = SystemMenus().find(&frame);
  if (found == SystemMenus().end() || !frame.IsCreated()) return false;
  // The menu is shown at the frame's client origin, converted to screen coordinates.
  const std::uint32_t id = TrackPopupMenu(*found->second.menu, frame, frame.ClientToScreen({0, 0}));
  if (id == 0) return false;
  frame.Send(WM_SYSCOMMAND, id);
  return true;
}

bool IsSystemMenuKey(const Window& frame, const KeyEvent& key) {
  auto found = SystemMenus().find(&frame);
  if (found == SystemMenus().end()) return false;
  const unsigned held = key.modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT);
  // Alt+Space, matched by key code or by character, is claimed whatever the callback says. Shift
  // may be held, but Control prevents it.
  if ((key.key == VK_SPACE || key.ch == u' ') && (held & MOD_ALT) && !(held & MOD_CONTROL)) return true;
  // F10 counts only when no modifier or Shift alone is held; the Menu key also counts with Shift.
  const bool menu_key = (key.key == VK_F10 && (held == 0 || held == MOD_SHIFT)) ||
                        (key.key == VK_APPS && !(held & (MOD_ALT | MOD_CONTROL)));
  if (!menu_key) return false;
  const MenuKeyTaken& taken = found->second.program_takes_key;
  // With no callback the key always belongs to the menu.
  return !(taken && taken(key));
}

}  // namespace platform
