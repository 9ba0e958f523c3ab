/*
 * Runs a radio button or check box element as a live button and draws it into page pictures. With
 * the title's custom glyph option and a current glyph set, the button is owner-drawn. DrawItem
 * then paints the copied page background, the glyph and the label, which is why the window keeps
 * its own copy of the page behind it. Clicks go through OnClicked, which changes checked_, writes
 * bound variables or the group's variable, and unchecks sibling radios. It also answers the
 * question and fires the change actions on a real change. SetChecked, ShowVariable and ResetValue
 * change the state without firing actions.
 */
#include "objwnd/WndFormRadio.h"

#include "model/ObjForm.h"
#include "model/ObjFormElements.h"
#include "model/Plate.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "objwnd/ObjectPicture.h"
#include "objwnd/WndFormCommon.h"
#include "platform/win/DeviceContext.h"
#include "player/FormGlyphPictures.h"
#include "player/PageServices.h"
#include "player/PlayerMessages.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::COLORREF;
using platform::DeviceContext;
using platform::Rect;

namespace {

constexpr std::uint32_t kOnString = 32383;

bool IsRadioTag(const CCWObject& model) { return model.GetElementTag() == tags::RADO; }

bool TitleHasCustomGlyphs(const CCWObject& model) {
  // Radios and check boxes are switched on by separate title options, and both also need a current
  // glyph set.
  const std::uint32_t bit = IsRadioTag(model) ? kGlobalsRadioImages : kGlobalsCheckBoxImages;
  return (model.GetTitle().GetOptions() & bit) != 0 && CFormGlyphPictures::Current();
}

const CBmp& Glyph(const CCWObject& model, bool checked) {
  const FormGlyph glyph = IsRadioTag(model) ? (checked ? FormGlyph::RadioOn : FormGlyph::RadioOff)
                                            : (checked ? FormGlyph::CheckOn : FormGlyph::CheckOff);
  // Both callers reach this only after TitleHasCustomGlyphs, which checked that a current glyph
  // set exists.
  return CFormGlyphPictures::Current()->Picture(glyph);
}

// "&" marks a mnemonic in a caption; the label's own ampersands are doubled to show.
std::u16string CaptionOf(const std::u16string& label) {
  // e.g. "Q&A" becomes "Q&&A", which the button shows as "Q&A" with no underlined letter.
  std::u16string caption;
  for (char16_t ch : label) {
    caption += ch;
    if (ch == u'&') caption += u'&';
  }
  return caption;
}

std::uint32_t ButtonStyle(const CObjFormRadio& radio, bool custom) {
  // Owner drawing overrides the radio or check box style; the text-left option applies in every
  // case.
  std::uint32_t style = custom              ? platform::BS_OWNERDRAW
                        : IsRadioTag(radio) ? platform::BS_RADIOBUTTON
                                            : platform::BS_CHECKBOX;
  if (radio.options & kFormRadioTextLeft) style |= platform::BS_LEFTTEXT;
  return style;
}

// The glyph at the left of `item` (at its right with the text on the left), the page behind it
// from `background` first, and the label beside it.
void DrawGlyphAndLabel(DeviceContext& dc, const Rect& item, const CBmp& glyph, const CBmp* background,
                       const std::u16string& label, bool text_left, int zoom, const platform::LogFont& font,
                       COLORREF text_colour) {
  // The glyph's size follows the zoom: a 13-pixel glyph at zoom 150 becomes 19 pixels.
  const int width = zoom * glyph.Width() / 100;
  const int height = zoom * glyph.Height() / 100;
  // With the text on the left the glyph sits at the right edge; it is centred vertically in either
  // case.
  const int left = text_left ? item.right - width : item.left;
  const int top = item.top + (item.Height() - height) / 2;
  // The glyph's square is first repainted from the same place in background; without a background
  // the glyph is drawn straight over what dc holds.
  if (background && !background->IsEmpty()) background->DrawRect(dc, left, top, width, height, left, top);
  if (!glyph.IsEmpty()) {
    if (zoom == 100) {
      glyph.Draw(dc, left, top);
    } else {
      glyph.StretchDrawToDC(dc, left, top, width, height, 0, 0, glyph.Width(), glyph.Height());
    }
  }
  // The 7-pixel gap scales too, e.g. to 10 at zoom 150.
  const int gap = zoom * 7 / 100;
  dc.SelectFont(font);
  dc.SetTextColor(text_colour);
  dc.SetBkMode(platform::TRANSPARENT);
  // DT_NOPREFIX draws the raw label, so its ampersands show as typed; the control's caption
  // doubles them instead.
  std::uint32_t format = platform::DT_VCENTER | platform::DT_SINGLELINE | platform::DT_NOPREFIX;
  Rect text{left + width + gap, item.top, item.right, item.bottom};
  if (text_left) {
    text = Rect{item.left, item.top, left - gap, item.bottom};
    format |= platform::DT_RIGHT;
  }
  dc.DrawText(label, text, format);
}

}  // namespace

std::unique_ptr<CWndObject> CWndFormRadio::Make(CCWObject& /*model*/) { return std::make_unique<CWndFormRadio>(); }

CObjFormRadio& CWndFormRadio::Radio() const { return static_cast<CObjFormRadio&>(*GetModelObject()); }

bool CWndFormRadio::IsRadio() const { return IsRadioTag(Radio()); }

void CWndFormRadio::OnCreate() {
  CObjFormRadio& radio = Radio();
  font_ = FormFont(GetPage() ? GetPage()->GetCurrentPage() : nullptr, PageZoom(*this), text_colour_);
  custom_glyphs_ = TitleHasCustomGlyphs(radio);
  // The page picture still shows the page before while the windows are made: the page behind
  // the button is taken when the new page is composed (Draw).
  SetBackgroundStale(true);
  if (!button_.Create(*this, ClientRect(), kFormControlId, ButtonStyle(radio, custom_glyphs_),
                      CaptionOf(radio.label))) {
    return;
  }
  button_.SetFont(font_);
  button_.SetColors(text_colour_, COLORREF(-1));
  // checked_ mirrors the button, and DrawItem and the change test read it.
  checked_ = InitialState();
  button_.SetCheck(checked_);
}

bool CWndFormRadio::InitialState() {
  CObjFormRadio& radio = Radio();
  // A group member follows the group's variable, which holds the chosen radio's name; the member's
  // own variable and its question are not consulted.
  if (CObjFormRadioGroup* group = EnclosingRadioGroup(radio)) {
    // e.g. the group value "yes" turns on only the member named "yes".
    if (const CVariable* variable = group->variable.Get()) return variable->GetValue() == radio.GetName();
    return (radio.options & kFormRadioInitiallyOn) != 0;
  }
  if (CBaseObject* object = EnclosingQuestion(radio)) {
    const IQuestion& question = PageQuestions().Question(*object);
    return question.AnswerVariable() && question.IsControlSelected(radio);
  }
  // A bound variable counts as on when its value is not empty.
  if (const CVariable* bound = radio.variable.Get()) return !bound->GetValue().empty();
  return (radio.options & kFormRadioInitiallyOn) != 0;
}

void CWndFormRadio::GrabBackground() {
  CWndObject::GrabBackground();
  if (!GetPage()) return;
  const Rect place = PageRectOnPage();
  const int w = place.Width(), h = place.Height();
  if (w <= 0 || h <= 0) return;
  // The copy is made again only when the size changed; otherwise it is overwritten in place.
  if (background_.Width() != w || background_.Height() != h) {
    background_.Reset();
    if (!background_.Create(w, h)) return;
  }
  CBmp& page = GetPage()->GetPageBuffer();
  if (page.IsEmpty() || !background_.GetDC()) return;
  // The page buffer's pixels at the window's place go into the copy at 0,0.
  page.DrawRect(*background_.GetDC(), 0, 0, w, h, place.left, place.top);
}

void CWndFormRadio::PaintContent(DeviceContext& dc) {
  // A stale copy is refreshed before painting, so the first paint after the page is composed shows
  // the new page.
  if (IsBackgroundStale()) GrabBackground();
  if (!background_.IsEmpty()) background_.Draw(dc, 0, 0);
}

void CWndFormRadio::WriteBound(bool checked) {
  // On is written as the text of string resource kOnString and off as empty; ShowVariable reads
  // any non-empty value as on.
  if (CVariable* bound = Radio().variable.Get()) bound->SetValue(checked ? LoadStringResource(kOnString) : u"");
}

void CWndFormRadio::RefreshGlyph() {
  // Only owner-drawn buttons need a repaint here; the platform draws its own buttons.
  if (custom_glyphs_) button_.Invalidate();
}

void CWndFormRadio::OnClicked() {
  // guard_ is set only while OnSetFocus moves focus to the button, so a click reported during that
  // move is ignored.
  if (guard_) return;
  CObjFormRadio& radio = Radio();
  const bool old = checked_;
  CBaseObject* question = EnclosingQuestion(radio);
  if (IsRadio()) {
    // A click can only turn a radio on; clicking a radio that is already on keeps it on and fires
    // nothing.
    checked_ = true;
    button_.SetCheck(true);
    // Turns off the holder's other radios through their windows. A sibling without a window stays
    // as it is; each sibling's own variable is written by its SetChecked.
    const auto uncheck_others = [this](CBaseObject& holder) {
      for (const auto& member : holder.Children()) {
        const auto* other = dynamic_cast<const CCWObject*>(member.get());
        if (!other || other == &Radio() || other->GetObjectKind() != kObjectFormElement || !IsRadioTag(*other))
          continue;
        if (auto* window = dynamic_cast<CWndFormRadio*>(GetPage()->FindObjectWnd(other))) window->SetChecked(false);
      }
    };
    // A radio's own variable comes first. Only a radio without one sets the group's variable to
    // its name and clears the group's other radios.
    if (radio.variable.Get()) {
      WriteBound(true);
    } else if (CObjFormRadioGroup* group = EnclosingRadioGroup(radio)) {
      if (CVariable* variable = group->variable.Get()) variable->SetValue(radio.GetName());
      if (GetPage()) uncheck_others(*group);
    }
    // Inside a question the question's other radios are cleared, and this radio alone becomes the
    // answer.
    if (question && GetPage()) {
      uncheck_others(*question);
      IQuestion& answered = PageQuestions().Question(*question);
      answered.SetAnswerFromControls({&radio});
      QuestionAnswered(*this, answered, true);
    }
  } else {
    // A check box toggles on every click.
    checked_ = !checked_;
    button_.SetCheck(checked_);
    WriteBound(checked_);
    if (question && GetPage()) {
      std::vector<const CBaseObject*> chosen;
      // The answer is every checked check box of the question, in child order, as their windows
      // show it; a box without a window counts as unchecked.
      for (const auto& member : question->Children()) {
        const auto* box = dynamic_cast<const CCWObject*>(member.get());
        if (!box || box->GetObjectKind() != kObjectFormElement || box->GetElementTag() != tags::CHKB) continue;
        auto* window = dynamic_cast<CWndFormRadio*>(GetPage()->FindObjectWnd(box));
        if (window && window->IsChecked()) chosen.push_back(box);
      }
      IQuestion& answered = PageQuestions().Question(*question);
      answered.SetAnswerFromControls(chosen);
      QuestionAnswered(*this, answered, true);
    }
  }
  // Change actions fire only on a real change: for a radio that was off, and on every click of a
  // check box.
  if (checked_ != old) FireChangeActions();
  RefreshGlyph();
}

void CWndFormRadio::SetChecked(bool checked) {
  // Changes the state without change actions or question updates.
  button_.SetCheck(checked);
  checked_ = checked;
  WriteBound(checked);
  RefreshGlyph();
}

void CWndFormRadio::ShowVariable(CVariable* variable) {
  // Any non-empty value means on.
  if (variable) SetChecked(!variable->GetValue().empty());
}

void CWndFormRadio::ResetValue() {
  CObjFormRadio& radio = Radio();
  // Returns to the element's initial option. A radio that is on writes its name to the group's
  // variable, one that is off leaves it as it is, and siblings are not cleared.
  const bool on = (radio.options & kFormRadioInitiallyOn) != 0;
  checked_ = on;
  button_.SetCheck(on);
  if (radio.variable.Get()) {
    WriteBound(on);
  } else if (CObjFormRadioGroup* group = on ? EnclosingRadioGroup(radio) : nullptr) {
    if (CVariable* variable = group->variable.Get()) variable->SetValue(radio.GetName());
  }
  RefreshGlyph();
}

void CWndFormRadio::OnSetFocus(platform::Window* previous) {
  CWndObject::OnSetFocus(previous);
  guard_ = true;
  if (button_.IsCreated()) button_.SetFocus();
  guard_ = false;
}

platform::LRESULT CWndFormRadio::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  switch (message) {
    case platform::WM_COMMAND:
      if (platform::CommandId(wparam) == kFormControlId && platform::CommandCode(wparam) == platform::BN_CLICKED) {
        OnClicked();
      }
      return 0;
    case platform::WM_DRAWITEM:
      // Paints only when the button is owner-drawn; the handler returns 1 in either case.
      if (custom_glyphs_ && lparam) DrawItem(*reinterpret_cast<const platform::DrawItemInfo*>(lparam));
      return 1;
    case kMsgFormTab:
      if (IWndObjectPage* page = GetPage()) page->FocusNextFormField(this, wparam != 0);
      return 0;
    default: return CWndObject::OnMessage(message, wparam, lparam);
  }
}

void CWndFormRadio::DrawItem(const platform::DrawItemInfo& item) {
  CObjFormRadio& radio = Radio();
  // Draws the current state, with the window's own background copy behind the glyph.
  DrawGlyphAndLabel(*item.dc, item.item, Glyph(radio, checked_), &background_, radio.label,
                    (radio.options & kFormRadioTextLeft) != 0, PageZoom(*this), font_, text_colour_);
}

void CWndFormRadio::Draw(DeviceContext& dc, int x, int y, bool force) {
  if (!CanDrawInto(force)) return;
  // The page behind is taken once the page picture is composed, before the button prints itself.
  if (IsBackgroundStale()) GrabBackground();
  button_.Print(dc, x, y);
}

void CWndFormRadio::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                                 int y) {
  auto& radio = static_cast<CObjFormRadio&>(model);
  const int w = radio.GetWidth(), h = radio.GetHeight();
  const int left = x + radio.GetLeft(), top = y + radio.GetTop();
  CBmp picture;
  if (w <= 0 || h <= 0 || !picture.Create(w, h) || !picture.GetDC()) return;
  DeviceContext& work = *picture.GetDC();
  // The picture starts as a copy of what dc holds at the element's place, so the button is drawn
  // over the page rather than over a fill.
  work.BitBlt(0, 0, w, h, dc, left, top, platform::SRCCOPY);
  const bool text_left = (radio.options & kFormRadioTextLeft) != 0;
  // Without a window the custom glyph shows the element's initial option, not its variable or
  // question state.
  const bool on = (radio.options & kFormRadioInitiallyOn) != 0;
  auto* window = page ? dynamic_cast<CWndFormRadio*>(page->FindObjectWnd(&model)) : nullptr;
  COLORREF text_colour = 0;
  const int zoom = page ? page->GetZoom() : 100;
  const platform::LogFont font = FormFont(&node, zoom, text_colour);
  if (window) {
    window->Draw(work, 0, 0, true);
  } else if (TitleHasCustomGlyphs(radio)) {
    DrawGlyphAndLabel(work, Rect{0, 0, w, h}, Glyph(radio, on), nullptr, radio.label, text_left, zoom, font,
                      text_colour);
  } else {
    // The platform's own button, unchecked, on a control made for this drawing only.
    CTemporaryControlHost host({w, h});
    CTabNotifyButton button;
    if (host.IsCreated() &&
        button.Create(host, Rect{0, 0, w, h}, kFormControlId, ButtonStyle(radio, false), CaptionOf(radio.label))) {
      button.SetFont(font);
      button.SetColors(text_colour, COLORREF(-1));
      button.Print(work, 0, 0);
    }
  }
  // The finished picture goes back over the same place on dc.
  picture.Draw(dc, left, top);
}
