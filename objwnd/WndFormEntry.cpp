/*
 * Runs a text entry element as a live edit control and draws it into page pictures. OnCreate
 * styles the edit from the element's options and the page font and colours. It then fills the edit
 * from the question's answer, the bound variable or the default text. Each EN_CHANGE goes through
 * OnTextChanged, which writes the text back and fires the change actions. Draw and RenderObject
 * paint the entry: single-line entries through DrawSingleLineEntry, and multi-line ones by
 * printing an edit control, either the window's or one made on a temporary host.
 */
#include "objwnd/WndFormEntry.h"

#include "model/ObjFormElements.h"
#include "model/Plate.h"
#include "objwnd/ObjectPicture.h"
#include "objwnd/WndFormCommon.h"
#include "platform/win/DeviceContext.h"
#include "player/Bmp.h"
#include "player/PageServices.h"
#include "player/PartPicture.h"
#include "player/PlayerMessages.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::COLORREF;
using platform::DeviceContext;
using platform::Rect;

namespace {

COLORREF BackColour(const CObjFormEntry& entry) {
  // -1 means no back colour, and such an entry is filled white.
  return entry.background == -1 ? 0xFFFFFF : COLORREF(entry.background);
}

std::uint32_t EditStyle(std::uint32_t options) {
  // A multi-line entry wraps and takes Enter as a new line; a single-line one scrolls sideways
  // instead.
  std::uint32_t style =
      (options & kFormEntryMultiLine) ? platform::ES_MULTILINE | platform::ES_WANTRETURN : platform::ES_AUTOHSCROLL;
  if (options & kFormEntryReadOnly) style |= platform::ES_READONLY;
  if (options & kFormEntryPassword) style |= platform::ES_PASSWORD;
  return style;
}

// What the entry shows when it is made: a question's answer, else the bound variable's value,
// else the default text.
std::u16string InitialText(CObjFormEntry& entry) {
  // A question's entry ignores its own variable and default text, and starts empty when the
  // question has no answer variable.
  if (CBaseObject* question = EnclosingQuestion(entry)) {
    const CVariable* answer = PageQuestions().Question(*question).AnswerVariable();
    return answer ? answer->GetValue() : std::u16string();
  }
  if (const CVariable* bound = entry.variable.Get()) return bound->GetValue();
  return entry.default_text;
}

}  // namespace

std::unique_ptr<CWndObject> CWndFormEntry::Make(CCWObject& /*model*/) { return std::make_unique<CWndFormEntry>(); }

CObjFormEntry& CWndFormEntry::Entry() const { return static_cast<CObjFormEntry&>(*GetModelObject()); }

void CWndFormEntry::OnCreate() {
  CObjFormEntry& entry = Entry();
  // The font and colours are kept in members so that Draw can paint the single-line look without
  // the control.
  font_ = FormFont(GetPage() ? GetPage()->GetCurrentPage() : nullptr, PageZoom(*this), text_colour_);
  MakeTextReadable(text_colour_, entry.background);
  back_colour_ = BackColour(entry);
  // If the edit cannot be made, the window stays without a control and no font, limit or text is
  // set.
  if (!edit_.Create(*this, ClientRect(), kFormControlId, EditStyle(entry.options))) return;
  edit_.SetFont(font_);
  edit_.SetColors(text_colour_, back_colour_);
  CBaseObject* question = EnclosingQuestion(entry);
  // Inside a question the limit comes from the question, which is given the element's max_length.
  edit_.SetLimitText(question ? PageQuestions().Question(*question).MaxEntryLength(entry.max_length)
                              : entry.max_length);
  edit_.SetText(InitialText(entry));
  if (question) edit_.SetOwnerFormWindow(this);
}

void CWndFormEntry::OnTextChanged() {
  CObjFormEntry& entry = Entry();
  const std::u16string text = edit_.GetText();
  // old stays empty unless a variable was written, so the change actions fire only when a stored
  // value was replaced by different text.
  std::optional<std::u16string> old;
  // A bound variable takes precedence; the question's answer is fed only by an entry without its
  // own variable.
  if (CVariable* bound = entry.variable.Get()) {
    old = bound->GetValue();
    bound->SetValue(text);
  } else if (CBaseObject* object = EnclosingQuestion(entry)) {
    IQuestion& question = PageQuestions().Question(*object);
    if (CVariable* answer = question.AnswerVariable()) {
      old = answer->GetValue();
      answer->SetValue(text);
    }
    // The question's bookkeeping runs even when it has no answer variable to write.
    question.AccumulateTime();
    question.ClearProcessed();
  }
  // e.g. retyping "ab" over "ab" writes the variable again but fires nothing.
  if (old && *old != text) FireChangeActions();
}

void CWndFormEntry::ShowVariable(CVariable* variable) {
  if (!variable) return;
  const std::u16string value = variable->GetValue();
  edit_.SetText(value);
  // The shown value is also copied into the entry's own bound variable, which matters when that is
  // a different variable.
  if (CVariable* bound = Entry().variable.Get()) bound->SetValue(value);
}

void CWndFormEntry::ResetValue() {
  edit_.SetText(Entry().default_text);
  // OnTextChanged is called directly, so the default text reaches the variable and may fire the
  // change actions.
  OnTextChanged();
}

void CWndFormEntry::OnSetFocus(platform::Window* previous) {
  CWndObject::OnSetFocus(previous);
  // Focus given to the object window is passed on to its edit, so typing lands in the control.
  if (edit_.IsCreated()) edit_.SetFocus();
}

platform::LRESULT CWndFormEntry::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  switch (message) {
    case platform::WM_COMMAND:
      // Only changes reported by this window's own edit, with id kFormControlId, count.
      if (platform::CommandId(wparam) == kFormControlId && platform::CommandCode(wparam) == platform::EN_CHANGE) {
        OnTextChanged();
      }
      return 0;
    case kMsgFormTab:
      if (IWndObjectPage* page = GetPage()) page->FocusNextFormField(this, wparam != 0);
      return 0;
    case kMsgFormLostFocus:
      // Leaving an entry of a question shows that question's feedback; an entry outside a question
      // does nothing here.
      if (CBaseObject* question = EnclosingQuestion(Entry())) {
        if (IWndObjectPage* page = GetPage()) page->ShowQuestionFeedback(PageQuestions().Question(*question));
      }
      return 0;
    default: return CWndObject::OnMessage(message, wparam, lparam);
  }
}

void CWndFormEntry::Draw(DeviceContext& dc, int x, int y, bool force) {
  if (!CanDrawInto(force)) return;
  CObjFormEntry& entry = Entry();
  if (entry.options & kFormEntryMultiLine) {
    // Multi-line text is printed by the edit control itself, so it wraps as the control does.
    edit_.Print(dc, x, y);
    return;
  }
  // An entry without a variable shows what its control holds (its default text until typed over).
  const CVariable* bound = entry.variable.Get();
  const Rect client = ClientRect();
  DrawSingleLineEntry(dc, client.Offset(x, y), bound ? bound->GetValue() : edit_.GetText(),
                      (entry.options & kFormEntryPassword) != 0, font_, text_colour_, back_colour_);
}

void DrawSingleLineEntry(DeviceContext& dc, const Rect& box, const std::u16string& text, bool password,
                         const platform::LogFont& font, COLORREF text_colour, COLORREF back_colour, bool multi_line) {
  // The box is filled first and framed, then the text is drawn inside the inner rectangle. The
  // frame is drawn a second time after the text, so the border stays on top of any glyph that
  // reaches it.
  dc.FillRect(box, back_colour);
  dc.SetPen(platform::RGB(0, 0, 0));
  dc.FrameRectangle(box);
  // The edit's formatting rectangle: inside the border, with the platform's small margins.
  Rect inner{box.left + 3, box.top + 1, box.right - 3, box.bottom - 1};
  dc.SelectFont(font);
  dc.SetTextColor(text_colour);
  dc.SetBkColor(back_colour);
  dc.SetBkMode(platform::TRANSPARENT);
  // A password is never drawn in the clear, not even in page pictures.
  const std::u16string shown = password ? std::u16string(text.size(), u'\u25CF') : text;
  dc.DrawText(shown, inner, multi_line ? platform::DT_WORDBREAK : platform::DT_VCENTER | platform::DT_SINGLELINE);
  dc.SetPen(platform::RGB(4, 0, 0));
  dc.FrameRectangle(box);
}

void CWndFormEntry::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                                 int y) {
  auto& entry = static_cast<CObjFormEntry&>(model);
  const int w = entry.GetWidth(), h = entry.GetHeight();
  // Page coordinates are added in 64 bits before they reach the picture, so large offsets cannot
  // overflow int.
  const std::int64_t left = std::int64_t(x) + entry.GetLeft(), top = std::int64_t(y) + entry.GetTop();
  CPartPicture picture;
  // An empty or negative size, or a picture that cannot be made, draws nothing at all.
  if (w <= 0 || h <= 0 || !picture.Create(dc, left, top, w, h)) return;
  DeviceContext& work = picture.DC();
  // The part picture has its own origin (X, Y), so drawing into it uses that origin and not left
  // and top.
  const Rect box = Rect::FromSize(picture.X(), picture.Y(), w, h);
  work.FillRect(box, BackColour(entry));
  auto* window = page ? dynamic_cast<CWndFormEntry*>(page->FindObjectWnd(&model)) : nullptr;
  if (window) {
    // A live window draws its current text, not the initial text.
    window->Draw(work, picture.X(), picture.Y(), true);
  } else {
    COLORREF text_colour = 0;
    // Without a page the zoom is 100, so the font is not scaled.
    const platform::LogFont font = FormFont(&node, page ? page->GetZoom() : 100, text_colour);
    MakeTextReadable(text_colour, entry.background);
    // Without a window the entry shows the text its window would start with.
    if (!(entry.options & kFormEntryMultiLine)) {
      DrawSingleLineEntry(work, box, InitialText(entry), (entry.options & kFormEntryPassword) != 0, font, text_colour,
                          BackColour(entry));
    } else {
      // A multi-line entry needs a real edit control to wrap as the window would; the host and
      // edit exist only for this drawing.
      CTemporaryControlHost host({w, h});
      CTabNotifyEdit edit;
      if (host.IsCreated() && edit.Create(host, Rect{0, 0, w, h}, kFormControlId, platform::ES_MULTILINE)) {
        edit.SetFont(font);
        edit.SetColors(text_colour, BackColour(entry));
        edit.SetText(InitialText(entry));
        edit.Print(work, picture.X(), picture.Y());
      }
    }
  }
  // The work picture is copied onto dc at the element's place. When no control could draw, this
  // leaves just the back colour.
  picture.DrawOut(dc, left, top);
}
