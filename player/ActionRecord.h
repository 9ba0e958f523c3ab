#pragma once
// One action request: copies of the step to run and of the step that runs instead when the
// first step's conditions fail, what posted it, the view it was sent or posted to and the
// page window on whose behalf it runs. Requests reach a view as message 9789.

#include <cstdint>
#include <optional>

#include "model/ActionItem.h"
#include "platform/win/Messages.h"

class CAction;
class CBaseObject;

namespace platform {
class Window;
}

// Message 9789: wParam is the ticket of a posted request (see PostActionRequest), lParam 0.
inline constexpr std::uint32_t kMsgActionRequest = 9789;

struct ActionRecord {
  ActionRecord() = default;
  // A request for the item alone, without an else item.
  explicit ActionRecord(const CActionItem& item, CBaseObject* from = nullptr) : main_item(item), origin(from) {}

  std::optional<CActionItem> main_item;
  std::optional<CActionItem> else_item;
  // The action whose items were copied, or the object that posted an item of its own.
  CBaseObject* origin = nullptr;
  // Filled in when the request is sent or posted: the view it runs in, and the page window it
  // runs for (0 for none). A request whose view or page window is gone by its turn is dropped.
  platform::WindowHandle view = 0;
  platform::WindowHandle page_window = 0;
};

// The request of an action: its main item, and its else item when the action has one and
// `else_only_when_typed` does not rule it out (an else item of type none is then left out).
ActionRecord MakeActionRecord(const CAction& action, bool else_only_when_typed);

// A request with no item: the page window's resume request.
ActionRecord MakeResumeRecord();

// Posts the request to the view as message 9789. The record waits in the shared queue's
// posted set until the view takes it; it is freed when the view goes first. False when the
// view is not a live window.
bool PostActionRequest(platform::Window& view, ActionRecord record, const platform::Window* page_window);
// Sends it instead: it runs at once unless the executor is busy, when it waits its turn.
bool SendActionRequest(platform::Window& view, ActionRecord record, const platform::Window* page_window);
