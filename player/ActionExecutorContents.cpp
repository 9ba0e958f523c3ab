/*
 * Carries out two steps: Change Contents and Flash Command. Change Contents either swaps an
 * object's resource or shows a variable's value. With frames, the variable first takes the value
 * stored for the current frame. A radio group checks the button whose name matches and writes the
 * result to its answer variable. Flash Command sends one numbered command to the target's window,
 * taking its value from a variable, a random expression or the item's own default.
 */
#include "model/CWObject.h"
#include "model/ObjForm.h"
#include "model/Plate.h"
#include "model/TitleData.h"
#include "model/Variable.h"
#include "player/ActionExecutorSteps.h"
#include "player/ActionExecutorView.h"
#include "player/ObjectCommands.h"
#include "player/WndObject.h"
#include "player/WndPage.h"

namespace {

// The numbers stored in the item's command. RunFlashCommand treats -1 as no command, and any
// number outside 0 to 9 does nothing.
enum FlashCommand : std::int32_t {
  kFlashGotoFrame = 0,
  kFlashForward = 1,
  kFlashBack = 2,
  kFlashGotoLabel = 3,
  kFlashSetVariable = 4,
  kFlashGetVariable = 5,
  kFlashPlay = 6,
  kFlashStop = 7,
  kFlashPause = 8,
  kFlashCallFunction = 9,
};

// The holder starts as the context's page window; FindObjectWindow may change it, but the change
// is dropped here. A null object gives null.
CWndObject* WindowOf(ActionContext& c, CBaseObject* object) {
  CWndPage* holder = c.page_window;
  return object ? c.view.FindObjectWindow(object, &holder) : nullptr;
}

// The frame, assignable unit or title a page belongs to.
const CBaseObject* FrameNodeOf(const CBaseObject* node) {
  // The walk starts at the node itself. For example, a page under a frame returns that frame, and
  // a page with no such ancestor returns nullptr.
  for (; node; node = node->GetParent()) {
    const ObjectTag tag = node->GetTag();
    if (tag == tags::TITL || tag == tags::FRAM || tag == tags::ASSU) return node;
  }
  return nullptr;
}

void UpdateComputed(CTitleData& title, CVariable& variable) {
  // Only variables with the computed-time flag are worked out again before they are read.
  if (variable.GetFlags() & kVarComputedTime) variable.UpdateComputedValue(title);
}

void CheckRadioButtons(ActionContext& c, CObjFormRadioGroup& group, CVariable& variable) {
  UpdateComputed(c.title, variable);
  const std::u16string value = variable.GetValue();
  bool checked = false;
  for (const auto& member : group.Children()) {
    auto* radio = dynamic_cast<CCWObject*>(member.get());
    // Children that are not radio elements, and radios with no window, are skipped.
    if (!radio || radio->GetObjectKind() != kObjectFormElement || radio->GetElementTag() != tags::RADO) continue;
    auto* button = dynamic_cast<IRadioControl*>(WindowOf(c, radio));
    if (!button) continue;
    // Only the first radio whose name equals the value is checked; a later radio with the same
    // name is unchecked.
    const bool match = !checked && radio->GetName() == value;
    button->SetChecked(match);
    checked = checked || match;
  }
  // The answer variable gets the value only when a button matched; otherwise it is cleared.
  if (CVariable* answer = ListedVariable(c.title, group.variable)) answer->SetValue(checked ? value : std::u16string());
}

}  // namespace

void RunChangeContents(ActionContext& c) {
  CBaseObject* target = c.item.target;
  if (!target) return;
  // A resource takes precedence: when one is set, the variable is never looked at.
  if (CRes* resource = c.item.resource.Get()) {
    if (CWndObject* window = WindowOf(c, target)) window->ChangeContents(resource);
    return;
  }
  CVariable* variable = ListedVariable(c.title, c.item.variable);
  if (!variable) return;
  // For example, if the variable holds a value for the frame that the current page belongs to,
  // that value becomes the current value before it is shown.
  if (c.title.UsesFrames() && variable->HasFrameValues() && c.page_window) {
    if (const CBaseObject* frame = FrameNodeOf(c.page_window->GetCurrentPage())) {
      if (const std::u16string* value = variable->FindFrameValue(frame->GetId())) variable->SetValue(*value);
    }
  }
  auto* content = dynamic_cast<CCWObject*>(target);
  // Targets other than text, form elements and radio groups are left unchanged.
  if (content && (content->GetObjectKind() == kObjectText || content->GetObjectKind() == kObjectFormElement)) {
    UpdateComputed(c.title, *variable);
    if (CWndObject* window = WindowOf(c, target)) window->ShowVariable(variable);
  } else if (auto* group = dynamic_cast<CObjFormRadioGroup*>(target)) {
    CheckRadioButtons(c, *group, *variable);
  }
}

void RunFlashCommand(ActionContext& c) {
  const CActionItem& item = c.item;
  CWndObject* window = WindowOf(c, item.target);
  if (!window || item.command == -1) return;
  // The value: the variable's, else the expression's draw, else the command's own default.
  std::optional<std::u16string> value;
  if (CVariable* variable = ListedVariable(c.title, c.item.variable)) {
    value = variable->GetValue();
  } else if (!item.x_expression.empty()) {
    value = EvaluateRand(item.x_expression);
  }
  switch (item.command) {
    // The frame is the leading number of the value or the Flash name; for example, "12b" goes to
    // frame 12 and "b12" to frame 0.
    case kFlashGotoFrame: window->GotoFrame(LeadingNumber(value.value_or(item.flash_name))); break;
    case kFlashForward: window->Forward(); break;
    case kFlashBack: window->Back(); break;
    case kFlashGotoLabel: window->TGotoLabel(u"/", item.flash_name); break;
    case kFlashSetVariable: window->SetVariable(item.flash_name, value.value_or(item.flash_value)); break;
    case kFlashGetVariable: {
      CVariable result(c.title);
      // The window fills a temporary variable. The listed variable then takes the read value
      // through the item's operation, and with no listed variable the value is dropped.
      window->GetVariable(item.flash_name, &result);
      if (CVariable* variable = ListedVariable(c.title, c.item.variable)) {
        const CBaseObject* page = c.page_window ? c.page_window->GetCurrentPage() : nullptr;
        variable->ModifyValue(c.title, static_cast<VariableOperation>(item.variable_operation), nullptr, page,
                              result.GetValue());
      }
      break;
    }
    case kFlashPlay: window->Play(); break;
    case kFlashStop: window->Stop(); break;
    case kFlashPause: window->Pause(); break;
    case kFlashCallFunction: {
      CVariable result(c.title);
      window->CallFunction(item.flash_name, value.value_or(item.flash_value), &result);
      // The function's result goes to the second variable, when that one is listed.
      if (CVariable* receiver = ListedVariable(c.title, c.item.second_variable)) receiver->SetValue(result.GetValue());
      break;
    }
    default: break;
  }
}
