/*
 * Supports the steps that work on variables. A text that names a variable stands for that
 * variable's value. A number comes from a listed variable first, then from a random expression,
 * then from the literal. The modify, reset-all and message steps each read their item from the
 * action context.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include "model/NumberText.h"
#include "model/TitleData.h"
#include "model/Variable.h"
#include "platform/win/UiServices.h"
#include "player/ActionExecutorSteps.h"
#include "player/WndPage.h"

std::u16string TextOrVariableValue(CTitleData& title, const std::u16string& text) {
  // When the text refers to a variable, the variable's current value is used; otherwise the text
  // itself is returned unchanged.
  if (std::shared_ptr<CVariable> variable = ResolveVarReference(title, text)) return variable->GetValue();
  return text;
}

CVariable* ListedVariable(CTitleData& title, CVariableRef& reference) {
  // A reference to a variable the title does not list gives null, so callers skip the step or fall
  // back to another source.
  return title.IsVariableListed(reference, true) ? reference.Get() : nullptr;
}

std::int32_t LeadingNumber(std::u16string_view text) {
  const std::int64_t value = ParseLeadingInteger(text);
  // The 64-bit result is clamped into int32: for example, a leading 5000000000 gives 2147483647,
  // and anything below INT32_MIN gives INT32_MIN.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::int32_t NumberFrom(CTitleData& title, CVariableRef& variable, const std::u16string& expression,
                        std::int32_t number) {
  // The listed variable wins over the expression, and the expression wins over `number`, which is
  // used only when both are absent.
  if (CVariable* listed = ListedVariable(title, variable)) return LeadingNumber(listed->GetValue());
  if (!expression.empty()) return LeadingNumber(EvaluateRand(expression));
  return number;
}

void RunModifyVariable(ActionContext& c) {
  CVariable* variable = ListedVariable(c.title, c.item.variable);
  if (!variable) return;
  CVariable* source = ListedVariable(c.title, c.item.second_variable);
  std::u16string text = c.item.text;
  // The random expression is evaluated once here, so the operation gets its result rather than the
  // expression text.
  if (CTitleData::IsRandExpression(text)) text = EvaluateRand(text);
  const CBaseObject* page = c.page_window ? c.page_window->GetCurrentPage() : nullptr;
  variable->ModifyValue(c.title, static_cast<VariableOperation>(c.item.variable_operation), source, page, text);
}

void RunResetAllVariables(ActionContext& c) {
  for (const std::shared_ptr<CVariable>& variable : c.title.Variables()) {
    // Variables with either the kVarAicc or the kVarServerLms flag keep their values; every other
    // variable is reset.
    if (!(variable->GetFlags() & (kVarAicc | kVarServerLms))) variable->Reset();
  }
}

void RunDisplayMessage(ActionContext& c) {
  platform::ShowMessage(TextOrVariableValue(c.title, c.item.text), platform::MB_ICONINFORMATION | platform::MB_TOPMOST);
}
