#pragma once
// Inside the action executor: the step being run and the handlers of each action family.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/ActionItem.h"
#include "player/ActionRecord.h"

class CTitleData;
class CWndPage;
class IActionView;

struct ActionContext {
  IActionView& view;
  CTitleData& title;
  // The record's page window; without one, the view's active page window (may be null).
  CWndPage* page_window;
  ActionRecord& record;
  // The step chosen: the main item, or the else item when the main item's conditions fail.
  CActionItem& item;
};

using ActionStep = void (*)(ActionContext&);

// Runs the chosen step by its action type.
void DispatchAction(ActionContext& context);

// Navigation, programs and closing (ActionExecutorNavigation.cpp).
void RunGoTo(ActionContext& context);
void RunMailTo(ActionContext& context);
void RunLaunch(ActionContext& context);
void RunExit(ActionContext& context);

// Variables and messages (ActionExecutorVariables.cpp).
void RunModifyVariable(ActionContext& context);
void RunResetAllVariables(ActionContext& context);
void RunDisplayMessage(ActionContext& context);

// The text, or the value of the variable when the text is "VAR(name)" naming one.
std::u16string TextOrVariableValue(CTitleData& title, const std::u16string& text);
// Whether the reference names a listed variable; a stale one is marked -1 in the item copy.
CVariable* ListedVariable(CTitleData& title, CVariableRef& reference);
// The number a text starts with, by its leading decimal digits (0 when it has none).
std::int32_t LeadingNumber(std::u16string_view text);
// The number a value takes: the listed variable's value, else the expression's draw when the
// expression is not empty, else the stored number.
std::int32_t NumberFrom(CTitleData& title, CVariableRef& variable, const std::u16string& expression,
                        std::int32_t number);

// Object commands (ObjectCommands.cpp).
void RunPlay(ActionContext& context);
void RunStop(ActionContext& context);
void RunPause(ActionContext& context);
void RunTogglePlay(ActionContext& context);
void RunShow(ActionContext& context);
void RunHide(ActionContext& context);
void RunToggleShow(ActionContext& context);
void RunShowTransition(ActionContext& context);
void RunHideTransition(ActionContext& context);
void RunStepProgress(ActionContext& context);
void RunSetProgress(ActionContext& context);

// Contents and Flash (ActionExecutorContents.cpp).
void RunChangeContents(ActionContext& context);
void RunFlashCommand(ActionContext& context);

// Geometry (ActionExecutorGeometry.cpp).
void RunMoveTo(ActionContext& context);
void RunSizeTo(ActionContext& context);
