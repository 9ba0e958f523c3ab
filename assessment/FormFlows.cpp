// Submit Variables, Submit Form and Reset Form.
#include "assessment/FlowSteps.h"
#include "assessment/OfflineFallback.h"
#include "assessment/SubmitResults.h"
#include "model/CWObject.h"
#include "model/ObjForm.h"
#include "model/ObjFormElements.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "platform/win/UiServices.h"
#include "player/ActionExecutorSteps.h"
#include "player/ActionExecutorView.h"
#include "player/PageObjects.h"
#include "player/WndObject.h"

namespace {

// String-table ids. The first is the suffix used for variable submissions. The second is the
// message shown when an invalid form element has no validation text of its own.
constexpr std::uint32_t kVariablesSuffix = 32162;
constexpr std::uint32_t kFormIncorrectText = 32382;
constexpr std::u16string_view kMailPrefix = u"mailto:";

// Compares the first seven characters with "mailto:" after folding ASCII capitals, so "MailTo:x"
// matches; a shorter address never matches.
bool StartsWithMailTo(const std::u16string& address) {
  if (address.size() < kMailPrefix.size()) return false;
  for (std::size_t i = 0; i < kMailPrefix.size(); ++i) {
    char16_t ch = address[i];
    if (ch >= u'A' && ch <= u'Z') ch = char16_t(ch - u'A' + u'a');
    if (ch != kMailPrefix[i]) return false;
  }
  return true;
}

// The lookup starts from the request's page window. It gets a copy's address, so anything it
// writes there leaves the context's page window unchanged.
CWndObject* WindowOf(FlowContext& c, const CBaseObject* object) {
  CWndPage* holder = c.page_window;
  return c.view.FindObjectWindow(object, &holder);
}

// Only content objects of the form-element kind with a tabbed element tag count; any other member
// is skipped when resetting.
bool IsFormElement(const CBaseObject& object) {
  const auto* content = dynamic_cast<const CCWObject*>(&object);
  return content && content->GetObjectKind() == kObjectFormElement && IsTabbedFormTag(content->GetElementTag());
}

void ResetElement(FlowContext& c, const CBaseObject& object) {
  if (!IsFormElement(object)) return;
  if (CWndObject* window = WindowOf(c, &object)) window->ResetValue();
}

// The window that shows where the learner must correct the form: the element's own, or for a
// radio group its first button on the page.
CWndObject* InvalidElementWindow(FlowContext& c, const CBaseObject& element) {
  if (CWndObject* window = WindowOf(c, &element)) return window;
  for (const auto& member : element.Children()) {
    if (CWndObject* window = WindowOf(c, member.get())) return window;
  }
  return nullptr;
}

// Radio groups and single fields carry their own validation text. Any other kind gives an empty
// string, which makes RunSubmitForm fall back to the keyed default.
const std::u16string& ValidationText(const CBaseObject& element) {
  static const std::u16string none;
  if (const auto* group = dynamic_cast<const CObjFormRadioGroup*>(&element)) return group->validation_text;
  if (const auto* field = dynamic_cast<const CObjFormBase*>(&element)) return field->validation_text;
  return none;
}

}  // namespace

// Goes one level deep: direct members, plus the buttons of radio-group members, but nothing nested
// further.
void ResetFormElements(FlowContext& c, CBaseObject& holder) {
  for (const auto& member : holder.Children()) {
    if (member->GetTag() == tags::RGRP) {
      for (const auto& button : member->Children()) ResetElement(c, *button);
    } else {
      ResetElement(c, *member);
    }
  }
}

// The address may be literal or come from a variable. A "mailto:" address, with its prefix
// stripped, gets the variables as plain text by mail. Any other address gets an HTTP POST with the
// XML dump as body and the text dump as the readable copy.
void RunSubmitVariables(FlowContext& c) {
  SubmissionRequest request;
  request.address = TextOrVariableValue(c.title, c.item.text);
  if (StartsWithMailTo(request.address)) {
    request.address.erase(0, kMailPrefix.size());
    c.title.DumpVariablesText(request.body);
    request.submit_type = kSubmitMailText;
  } else {
    c.title.DumpVariablesXml(request.body, false);
    c.title.DumpVariablesText(request.readable);
    request.submit_type = kSubmitHttpPost;
  }
  // An empty dump sends nothing.
  if (request.body.empty()) return;
  const std::u16string suffix = LoadStringResource(kVariablesSuffix);
  request.subject = suffix;
  request.confirm = true;
  request.file_name = u"Variables";
  request.shortcut_suffix = suffix;
  request.shortcut_subject = suffix;
  SendWithFallback(c.title, request);
}

void RunSubmitForm(FlowContext& c) {
  auto* form = dynamic_cast<CObjForm*>(c.item.target);
  if (!form) return;
  // Validation comes first. The first invalid element stops the submission, shows its validation
  // text or the keyed default, and moves focus to its window. The string id goes with the default
  // text only, and 0 goes with the element's own text.
  if (CBaseObject* invalid = form->FindInvalidElement()) {
    std::u16string text = ValidationText(*invalid);
    const std::uint32_t string_id = text.empty() ? kFormIncorrectText : 0;
    if (text.empty()) text = KeyedText(c.title, kFormIncorrectText);
    platform::ShowMessage(text, platform::MB_ICONINFORMATION | platform::MB_TOPMOST, string_id);
    if (CWndObject* window = InvalidElementWindow(c, *invalid)) window->SetFocus();
    return;
  }
  // A form marked for no submission, or one with no address, only validates.
  if ((form->form_flags & kFormNoSubmission) || form->submit_address.empty()) return;

  SubmissionRequest request;
  // Mail sends XML or plain text according to the form's flag; HTTP always sends the XML, by GET
  // or POST. Every type except plain-text mail also gets a plain-text copy in `readable`.
  if (form->form_flags & kFormByMail) {
    if (form->form_flags & kFormXmlByMail) {
      form->BuildXmlPayload(request.body, &c.title);
      request.submit_type = kSubmitMailXml;
    } else {
      form->BuildTextPayload(request.body, &c.title);
      request.submit_type = kSubmitMailText;
    }
  } else {
    form->BuildXmlPayload(request.body, &c.title);
    request.submit_type = (form->form_flags & kFormHttpGet) ? kSubmitHttpGet : kSubmitHttpPost;
  }
  if (request.body.empty()) return;
  if (request.submit_type != kSubmitMailText) form->BuildTextPayload(request.readable, &c.title);
  request.address = TextOrVariableValue(c.title, form->submit_address);
  request.subject = TextOrVariableValue(c.title, form->subject);
  // The server's reply is kept in the form's reply variable only when the form asks for it.
  if (form->form_flags & kFormKeepReply) request.reply_variable = form->reply_variable.Get();
  request.confirm = (form->form_flags & kFormConfirmSuccess) != 0;
  request.file_name = form->GetName();
  request.shortcut_suffix = LoadStringResource(kVariablesSuffix);
  request.shortcut_subject = request.subject;
  SendWithFallback(c.title, request);
}

void RunResetForm(FlowContext& c) {
  auto* form = dynamic_cast<CObjForm*>(c.item.target);
  if (form) ResetFormElements(c, *form);
}
