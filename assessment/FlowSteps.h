#pragma once
// Inside the submission flows: the step being run and the flows of each family, with the
// helpers they share (keyed texts, follow-up requests).

#include <cstdint>
#include <string>

class CActionItem;
class CBaseObject;
class CTitleData;
class CWndPage;
class IActionView;

struct FlowContext {
  IActionView& view;
  CTitleData& title;
  // The request's page window, else the view's active one; may be null.
  CWndPage* page_window;
  const CActionItem& item;
};

// Forms and variables (FormFlows.cpp).
void RunSubmitVariables(FlowContext& context);
void RunSubmitForm(FlowContext& context);
void RunResetForm(FlowContext& context);

// Tests (TestFlows.cpp).
void RunSubmitTest(FlowContext& context);
void RunCancelTest(FlowContext& context);
void RunResetTest(FlowContext& context);

// Questions (QuestionFlows.cpp).
void RunProcessQuestion(FlowContext& context);
void RunResetQuestion(FlowContext& context);
// Resets one question: its answer, and its choices' layout or its form elements' values.
void ResetQuestion(FlowContext& context, CBaseObject& question);
// Gives each form element among the object's members, and among the members of its radio
// groups, its reset value through its window.
void ResetFormElements(FlowContext& context, CBaseObject& holder);

// The title's override of a keyed text, else the string table's default.
std::u16string KeyedText(CTitleData& title, std::uint32_t string_id);
// The application's title, for messages.
std::u16string ApplicationTitle();
// Posts a request for a copy of the item, marked as the test machinery's, to the view for the
// page window.
void PostFollowUp(IActionView& view, CWndPage* page_window, const CActionItem& item, CBaseObject* origin);
