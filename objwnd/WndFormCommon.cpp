/*
 * Holds the helpers that the form element windows share. It walks up the model tree to find an
 * element's question or radio group. It builds the control font from the page's stored font,
 * scaled by the zoom, and turns unreadable white text black. It closes out a question after an
 * answer, and makes a hidden popup window that hosts a control for one drawing.
 */
#include "objwnd/WndFormCommon.h"

#include "model/ObjForm.h"
#include "model/Plate.h"
#include "model/PlatformFont.h"
#include "player/PageServices.h"
#include "player/WndObject.h"
#include "player/WndObjectPage.h"

// Starts at the parent, so an element that is itself a question is not returned; the nearest OQST
// ancestor wins.
CBaseObject* EnclosingQuestion(const CBaseObject& element) {
  for (CBaseObject* up = element.GetParent(); up; up = up->GetParent()) {
    if (up->GetTag() == tags::OQST) return up;
  }
  return nullptr;
}

CObjFormRadioGroup* EnclosingRadioGroup(const CBaseObject& element) {
  // Only the direct parent is checked: a radio nested deeper inside a group gets null.
  return dynamic_cast<CObjFormRadioGroup*>(element.GetParent());
}

platform::LogFont FormFont(const CPlate* page, int zoom, platform::COLORREF& text_colour) {
  LogFont stored;
  std::int32_t colour = 0;
  if (page) page->GetFont(stored, colour);
  text_colour = platform::COLORREF(colour);
  // Only the height follows the zoom: the width stays as stored.
  platform::LogFont font = ToPlatformFont(stored);
  // The product is taken in 64 bits so it cannot overflow int; e.g. a stored height of 20 at zoom
  // 150 gives 30.
  font.height = int(std::int64_t(stored.height) * zoom / 100);
  return font;
}

void MakeTextReadable(platform::COLORREF& text_colour, std::int32_t back_colour) {
  // A back colour of -1 (none) counts as white here.
  if (text_colour == 0xFFFFFF && (back_colour == -1 || back_colour == 0xFFFFFF)) text_colour = 0;
}

void QuestionAnswered(CWndObject& window, IQuestion& question, bool feedback) {
  question.AccumulateTime();
  if (feedback) {
    if (IWndObjectPage* page = window.GetPage()) page->ShowQuestionFeedback(question);
  }
  question.ClearProcessed();
}

CTemporaryControlHost::CTemporaryControlHost(platform::Size size) {
  platform::WindowParams params;
  params.kind = platform::WindowKind::Popup;
  params.rect = platform::Rect::FromSize(0, 0, size.cx, size.cy);
  Create(params);
}
