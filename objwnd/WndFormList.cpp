/*
 * Runs a list box or drop-down list element as a live control and draws it into page pictures.
 * OnCreate makes one of the two controls and fills it from the element's items with their preset
 * selection. SelectFromVariable then overrides that selection from the question or the bound
 * variable and reads it back. Learner changes arrive as LBN_SELCHANGE (OnSelChange) or
 * CBN_SELENDOK (OnSelEndOk); these write the value to the variable or the question's answer and
 * fire the change actions. The drop-downs of an ordinal question also keep their ranks unique
 * through OrdinalChoice. The COMB tag and the multi-select option, checked on every call, decide
 * which control and which path are used.
 */
#include "objwnd/WndFormList.h"

#include "model/NumberText.h"
#include "model/ObjFormElements.h"
#include "model/Plate.h"
#include "objwnd/ObjectPicture.h"
#include "objwnd/WndFormCommon.h"
#include "platform/win/DeviceContext.h"
#include "player/Bmp.h"
#include "player/PageServices.h"
#include "player/PartPicture.h"
#include "player/PlayerMessages.h"
#include "player/Question.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

using platform::COLORREF;
using platform::DeviceContext;
using platform::Rect;

namespace {

COLORREF BackColour(const CObjFormList& list) { return list.background == -1 ? 0xFFFFFF : COLORREF(list.background); }

bool IsComboTag(const CCWObject& object) {
  // The kind is tested before the tag, so only a form element with the COMB tag counts.
  return object.GetObjectKind() == kObjectFormElement && object.GetElementTag() == tags::COMB;
}

// A multiple selection is written at line breaks when the value holds any, else at commas.
std::vector<std::u16string> SplitValue(const std::u16string& value) {
  // e.g. "a,b\r\nc" splits into "a,b" and "c", while "a,b,c" gives three pieces; empty pieces are
  // dropped, so "a,,b" gives "a" and "b".
  const bool lines = value.find_first_of(u"\r\n") != std::u16string::npos;
  const std::u16string separators = lines ? u"\r\n" : u",";
  std::vector<std::u16string> pieces;
  std::size_t start = 0;
  // The bound is <= so that a value ending in a separator still gets one more scan; the loop ends
  // at the break once no separator is left.
  while (start <= value.size()) {
    const std::size_t end = value.find_first_of(separators, start);
    const std::size_t stop = end == std::u16string::npos ? value.size() : end;
    if (stop > start) pieces.push_back(value.substr(start, stop - start));
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return pieces;
}

}  // namespace

std::unique_ptr<CWndObject> CWndFormList::Make(CCWObject& /*model*/) { return std::make_unique<CWndFormList>(); }

CObjFormList& CWndFormList::ListModel() const { return static_cast<CObjFormList&>(*GetModelObject()); }

bool CWndFormList::IsDropDown() const { return GetModelObject()->GetElementTag() == tags::COMB; }

// A COMB element never counts as multi-select, even with the option set.
bool CWndFormList::MultiSelect() const { return !IsDropDown() && (ListModel().options & kFormListMultiSelect); }

void CWndFormList::OnCreate() {
  CObjFormList& model = ListModel();
  font_ = FormFont(GetPage() ? GetPage()->GetCurrentPage() : nullptr, PageZoom(*this), text_colour_);
  MakeTextReadable(text_colour_, model.background);
  back_colour_ = BackColour(model);
  platform::Control* control = nullptr;
  if (IsDropDown()) {
    // A drop-down uses kFormComboId and a list box kFormControlId; OnMessage tells their
    // notifications apart by these ids.
    if (!combo_.Create(*this, ClientRect(), kFormComboId, platform::CBS_DROPDOWNLIST)) return;
    control = &combo_;
  } else {
    const std::uint32_t style = MultiSelect() ? platform::LBS_MULTIPLESEL | platform::LBS_EXTENDEDSEL : 0;
    if (!list_.Create(*this, ClientRect(), kFormControlId, style)) return;
    control = &list_;
  }
  control->SetFont(font_);
  control->SetColors(text_colour_, back_colour_);
  // Fill must run before SelectFromVariable, which looks up items by their text.
  Fill();
  SelectFromVariable();
}

void CWndFormList::Fill() {
  const CObjFormList& model = ListModel();
  if (IsDropDown()) {
    combo_.ResetContent();
    for (const CCheckListItem& item : model.items) {
      const int index = combo_.AddString(item.text);
      // When several items are marked selected, the last one stays selected in a drop-down; a
      // single-select list behaves the same below.
      if (item.selected) combo_.SetCurSel(index);
    }
    return;
  }
  list_.ResetContent();
  for (const CCheckListItem& item : model.items) {
    const int index = list_.AddString(item.text);
    if (!item.selected) continue;
    if (MultiSelect()) {
      list_.SetSel(index, true);
    } else {
      list_.SetCurSel(index);
    }
  }
}

// With neither a question nor a variable, the items' preset selection stays and is still read
// back.
void CWndFormList::SelectFromVariable() {
  CObjFormList& model = ListModel();
  bool from_value = false;
  if (CBaseObject* question = EnclosingQuestion(model)) {
    // Inside a question the question decides what this element shows, even when the element has
    // its own variable.
    SelectValue(PageQuestions().Question(*question).ControlValue(model));
    from_value = true;
  } else if (const CVariable* bound = model.variable.Get()) {
    SelectValue(bound->GetValue());
    from_value = true;
  }
  // The shown state is read back as the learner's choice would be, so the variable and the change
  // actions follow it. A multiple selection taken from a value already wrote the value back in
  // the value's own order, which the read-back (in list order) would undo.
  if (IsDropDown()) {
    // A drop-down is always read back, also when its value came from a variable.
    OnSelEndOk();
  } else if (!(MultiSelect() && from_value)) {
    OnSelChange();
  }
}

std::u16string CWndFormList::SelectValue(const std::u16string& value) {
  CObjFormList& model = ListModel();
  std::u16string result;
  // The old selection is cleared first, so a value that names no item leaves nothing selected and
  // returns an empty string.
  if (IsDropDown()) {
    combo_.SetCurSel(-1);
  } else if (MultiSelect()) {
    list_.SetSel(-1, false);
  } else {
    list_.SetCurSel(-1);
  }
  if (!value.empty()) {
    if (MultiSelect()) {
      // e.g. the value "b\r\nz\r\na" with items a, b and c selects b and a and returns "b,a": the
      // unknown z is dropped, and the order follows the value.
      for (const std::u16string& piece : SplitValue(value)) {
        const int index = list_.FindStringExact(0, piece);
        if (index < 0) continue;
        list_.SetSel(index, true);
        if (!result.empty()) result += u',';
        result += piece;
      }
    } else {
      // A single selection needs the whole value to match one item exactly, so "a,b" selects
      // nothing in a single list.
      const int index = IsDropDown() ? combo_.FindStringExact(0, value) : list_.FindStringExact(0, value);
      if (index >= 0) {
        if (IsDropDown()) {
          combo_.SetCurSel(index);
        } else {
          list_.SetCurSel(index);
        }
        result = value;
      }
    }
  }
  // Only an element outside a question writes the normalised value back, e.g. "b,a" replaces
  // "b\r\nz\r\na".
  if (!EnclosingQuestion(model)) {
    if (CVariable* bound = model.variable.Get()) bound->SetValue(result);
  }
  return result;
}

std::u16string CWndFormList::SelectedTexts() const {
  std::u16string value;
  // Gives the selected texts in list order, joined by ","; the result is empty when nothing is
  // selected. A single-select list inside a question is read this way too.
  for (int i = 0; i < list_.GetCount(); ++i) {
    if (!list_.GetSel(i)) continue;
    if (!value.empty()) value += u',';
    value += list_.GetText(i);
  }
  return value;
}

void CWndFormList::OnSelChange() {
  CObjFormList& model = ListModel();
  // A question's list feeds the answer variable and shows feedback, and leaves its own bound
  // variable alone.
  if (CBaseObject* object = EnclosingQuestion(model)) {
    IQuestion& question = PageQuestions().Question(*object);
    const std::u16string value = SelectedTexts();
    if (CVariable* answer = question.AnswerVariable()) answer->SetValue(value);
    QuestionAnswered(*this, question, true);
    // Inside a question the change actions fire whenever something is selected, not only when the
    // value differs.
    if (!value.empty()) FireChangeActions();
    return;
  }
  CVariable* bound = model.variable.Get();
  const std::u16string old = bound ? bound->GetValue() : std::u16string();
  const std::u16string value = MultiSelect() ? SelectedTexts() : list_.GetText(list_.GetCurSel());
  if (bound) bound->SetValue(value);
  // Outside a question the actions fire only on a difference, so picking the already shown item
  // fires nothing.
  if (value != old) FireChangeActions();
}

void CWndFormList::OnSelEndOk() {
  CObjFormList& model = ListModel();
  CBaseObject* object = EnclosingQuestion(model);
  IQuestion* question = object ? &PageQuestions().Question(*object) : nullptr;
  // kQuestionInvalid stands for no question, so neither question branch below runs.
  const std::int32_t type = question ? question->GetQuestionType() : kQuestionInvalid;
  CVariable* bound = model.variable.Get();
  std::u16string old;
  // old is the value before this change, taken per case: the element's current rank as a number,
  // the question's answer, or the bound variable. Any other question type leaves old empty.
  if (question && type == kQuestionOrdinal) {
    const std::int32_t rank = question->GetOrdinalRank(model);
    if (rank >= 1) old = FormatInteger(rank);
  } else if (question && type == kQuestionMultipleChoice) {
    if (const CVariable* answer = question->AnswerVariable()) old = answer->GetValue();
  } else if (!question && bound) {
    old = bound->GetValue();
  }
  std::u16string value;
  // An ordinal drop-down reports its rank as text; any other reports the chosen item's text.
  if (question && type == kQuestionOrdinal) {
    value = OrdinalChoice(*object, *question);
  } else {
    value = combo_.GetText(combo_.GetCurSel());
    if (question && type == kQuestionMultipleChoice) {
      if (CVariable* answer = question->AnswerVariable()) answer->SetValue(value);
      QuestionAnswered(*this, *question, true);
    }
  }
  // An unchanged value writes nothing and fires nothing. Past this point the bound variable is
  // written whether or not there is a question.
  if (value == old) return;
  if (bound) bound->SetValue(value);
  FireChangeActions();
}

// Ranks of an ordinal question's drop-down lists: the rank chosen here is taken from any other
// list that showed it, and the question stores the order of its members.
std::u16string CWndFormList::OrdinalChoice(const CBaseObject& object, IQuestion& question) {
  const int chosen = combo_.GetCurSel();
  // Item index 0 is rank 1; no selection gives rank 0, which no other list can match.
  const int rank = chosen >= 0 ? chosen + 1 : 0;
  const std::int32_t choices = question.ChoiceCount();
  // order[k-1] holds the element ranked k, and a slot stays null where no list claims that rank. A
  // negative choice count gives an empty order.
  std::vector<const CBaseObject*> order(std::size_t(std::max(0, choices)), nullptr);
  std::u16string value;
  for (const auto& member : object.Children()) {
    const auto* element = dynamic_cast<const CCWObject*>(member.get());
    if (!element || !IsComboTag(*element)) continue;
    auto* window = GetPage() ? dynamic_cast<CWndFormList*>(GetPage()->FindObjectWnd(element)) : nullptr;
    // A member without a window ends the scan, so later lists are not looked at.
    if (!window) break;
    const int selected = window->GetComboSelection();
    if (selected < 0) continue;
    const int k = selected + 1;
    if (window == this) value = FormatInteger(k);
    // A rank above the question's choice count is still reported for this list but is not stored
    // in the order.
    if (k > choices) continue;
    // e.g. this list picks rank 2 while another list showed 2: the other list's selection is
    // cleared without notice and this list keeps slot 2. Two other lists that share a rank both
    // write the slot, and the later one stays.
    if (window != this && k == rank) {
      window->ClearComboSelection();
    } else {
      order[std::size_t(k - 1)] = element;
    }
  }
  // The question gets the order and the time spent, and is marked to be processed again; no
  // feedback is shown on this path.
  question.SetAnswerFromOrder(order);
  question.AccumulateTime();
  question.ClearProcessed();
  return value;
}

void CWndFormList::ShowVariable(CVariable* variable) {
  // Selects from the variable's value and, outside a question, writes the normalised value to the
  // element's variable; no change actions fire.
  if (variable) SelectValue(variable->GetValue());
}

void CWndFormList::ResetValue() {
  // Returns to the items' preset selection, then reads it back as if the learner chose it, so
  // variables and change actions follow.
  Fill();
  if (IsDropDown()) {
    OnSelEndOk();
  } else {
    OnSelChange();
  }
}

void CWndFormList::OnSetFocus(platform::Window* previous) {
  CWndObject::OnSetFocus(previous);
  // Focus goes to whichever of the two controls the element uses.
  platform::Control& control = IsDropDown() ? static_cast<platform::Control&>(combo_) : list_;
  if (control.IsCreated()) control.SetFocus();
}

platform::LRESULT CWndFormList::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  switch (message) {
    case platform::WM_COMMAND: {
      const int id = platform::CommandId(wparam);
      const std::uint32_t code = platform::CommandCode(wparam);
      if (id == kFormControlId && code == platform::LBN_SELCHANGE) OnSelChange();
      if (id == kFormComboId && code == platform::CBN_SELENDOK) OnSelEndOk();
      return 0;
    }
    case kMsgFormTab:
      if (IWndObjectPage* page = GetPage()) page->FocusNextFormField(this, wparam != 0);
      return 0;
    default: return CWndObject::OnMessage(message, wparam, lparam);
  }
}

void CWndFormList::Draw(DeviceContext& dc, int x, int y, bool force) {
  if (!CanDrawInto(force)) return;
  const Rect client = ClientRect();
  // Only the list box is laid on the back colour; the drop-down prints over what dc already holds.
  if (!IsDropDown()) dc.FillRect(client.Offset(x, y), back_colour_);
  if (IsDropDown()) {
    combo_.Print(dc, x, y);
  } else {
    list_.Print(dc, x, y);
  }
}

void CWndFormList::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  auto& list = static_cast<CObjFormList&>(model);
  const int w = list.GetWidth(), h = list.GetHeight();
  // The offsets are added in 64 bits, as in the entry's drawing.
  const std::int64_t left = std::int64_t(x) + list.GetLeft(), top = std::int64_t(y) + list.GetTop();
  CPartPicture picture;
  if (w <= 0 || h <= 0 || !picture.Create(dc, left, top, w, h)) return;
  DeviceContext& work = picture.DC();
  work.FillRect(Rect::FromSize(picture.X(), picture.Y(), w, h), BackColour(list));
  auto* window = page ? dynamic_cast<CWndFormList*>(page->FindObjectWnd(&model)) : nullptr;
  if (window) {
    window->Draw(work, picture.X(), picture.Y(), true);
  } else {
    // The control as the window would make it (with its initial selection), on a window made for
    // this drawing only.
    COLORREF text_colour = 0;
    const platform::LogFont font = FormFont(&node, page ? page->GetZoom() : 100, text_colour);
    MakeTextReadable(text_colour, list.background);
    CTemporaryControlHost host({w, h});
    // The tag is tested directly because there is no window to ask.
    const bool drop_down = list.GetElementTag() == tags::COMB;
    CTabNotifyListbox box;
    CTabNotifyCombo combo;
    const bool multiple = (list.options & kFormListMultiSelect) != 0;
    platform::Control* control = nullptr;
    // Builds the control as OnCreate would, with the items' preset selection only; no variable or
    // question value is applied.
    if (host.IsCreated() && drop_down &&
        combo.Create(host, Rect{0, 0, w, h}, kFormComboId, platform::CBS_DROPDOWNLIST)) {
      for (const CCheckListItem& item : list.items) {
        const int index = combo.AddString(item.text);
        if (item.selected) combo.SetCurSel(index);
      }
      control = &combo;
    } else if (host.IsCreated() && !drop_down &&
               box.Create(host, Rect{0, 0, w, h}, kFormControlId,
                          multiple ? platform::LBS_MULTIPLESEL | platform::LBS_EXTENDEDSEL : 0)) {
      for (const CCheckListItem& item : list.items) {
        const int index = box.AddString(item.text);
        if (!item.selected) continue;
        if (multiple) {
          box.SetSel(index, true);
        } else {
          box.SetCurSel(index);
        }
      }
      control = &box;
    }
    // If the host or the control could not be made, only the back colour is drawn.
    if (control) {
      control->SetFont(font);
      control->SetColors(text_colour, BackColour(list));
      control->Print(work, picture.X(), picture.Y());
    }
  }
  picture.DrawOut(dc, left, top);
}
