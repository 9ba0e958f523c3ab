#include "objwnd/WndFormCommon.h"

#include "model/ObjForm.h"
#include "model/Plate.h"
#include "player/PageServices.h"
#include "player/WndObject.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

CBaseObject* EnclosingQuestion(const CBaseObject& element) {
  for (CBaseObject* up = element.GetParent(); up; up = up->GetParent()) {
    if (up->GetTag() == tags::OQST) return up;
  }
  return nullptr;
}

CObjFormRadioGroup* EnclosingRadioGroup(const CBaseObject& element) {
  return dynamic_cast<CObjFormRadioGroup*>(element.GetParent());
}

platform::LogFont FormFont(const CPlate* page, int zoom, platform::COLORREF& text_colour) {
  LogFont stored;
  std::int32_t colour = 0;
  if (page) page->GetFont(stored, colour);
  text_colour = platform::COLORREF(colour);
  platform::LogFont font;
  font.height = stored.height * zoom / 100;
  font.width = stored.width;
  font.escapement = stored.escapement;
  font.orientation = stored.orientation;
  font.weight = stored.weight;
  font.italic = stored.italic != 0;
  font.underline = stored.underline != 0;
  font.strike_out = stored.strike_out != 0;
  font.charset = stored.char_set;
  font.pitch_and_family = stored.pitch_and_family;
  font.face_name = stored.FaceName();
  return font;
}

void MakeTextReadable(platform::COLORREF& text_colour, std::int32_t back_colour) {
  if (text_colour == 0xFFFFFF && (back_colour == -1 || back_colour == 0xFFFFFF)) text_colour = 0;
}

CWndPage* PageWindowOf(const CWndObject& window) {
  return window.GetPage() ? dynamic_cast<CWndPage*>(&window.GetPage()->PageWindow()) : nullptr;
}

void QuestionAnswered(CWndObject& window, CBaseObject& question, bool feedback) {
  IPageQuestions& questions = PageQuestions();
  questions.AccumulateTime(question);
  if (feedback) {
    if (CWndPage* page = PageWindowOf(window)) questions.ShowQuestionFeedback(*page, question);
  }
  questions.ClearProcessed(question);
}

CTemporaryControlHost::CTemporaryControlHost(platform::Size size) {
  platform::WindowParams params;
  params.kind = platform::WindowKind::Popup;
  params.rect = platform::Rect::FromSize(0, 0, size.cx, size.cy);
  Create(params);
}
