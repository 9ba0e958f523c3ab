/*
 * Reads one question-choice record from a title stream and turns its stored object ids into object
 * pointers. It also supplies the choice's answer value and its on-page rectangle. Load fills the
 * private ids, and ResolveObjectIds must run after it because it reads those ids. Reset then
 * clears the three partner pointers and copies the value text from the resolved item text object.
 * Value and GetBounds read only the resolved pointers, so before resolution they see no objects
 * and fall back to the stored value text and a bare 2-unit margin.
 */
#include "assessment/QuestionChoice.h"

#include <algorithm>

#include "model/CWObject.h"
#include "model/LimitedReader.h"
#include "model/ObjText.h"
#include "model/TitleData.h"

namespace {

// Ids 0 and -1 both mean "no object", so the lookup is skipped for them; any other id goes to
// FindObjectById.
CBaseObject* Resolve(CTitleData& title, std::int32_t id) {
  return id == 0 || id == -1 ? nullptr : title.FindObjectById(id);
}

}  // namespace

ReadCount CQuestionChoice::Load(CTitleData&, CRecordStream& stream) {
  const std::uint64_t start = stream.GetPosition();
  const std::uint32_t length = stream.ReadUInt32();
  // The 4 accounts for the length word just read, because the record length counts itself.
  LimitedReader in(stream, length, 4);
  // Each read stops the lambda at the first field that fails, so a shorter record leaves every
  // later field at its default; the last field, stored_value, is read only when all before it
  // succeeded.
  [&] {
    if (!in.UInt(flags) || !in.String(feedback_text) || !in.Int(item_text_id_) || !in.Int(item_id_) ||
        !in.Int(control_id_) || !in.Nested([&] { return ReadStreamPair(stream, drop_x, drop_y); })) {
      return;
    }
    if (!in.Int(right_text_id_) || !in.Int(right_id_) || !in.String(value_text) || !in.Int(feedback_page_id_) ||
        !in.Int(pairing_role) || !in.Int(stored_words[0]) || !in.Int(stored_words[1])) {
      return;
    }
    in.String(stored_value);
  }();
  ReadCount count = in.Count();
  // Fields of later versions are passed over.
  if (count < ReadCount(length)) {
    stream.Seek(start + length);
    count = length;
  }
  return count;
}

void CQuestionChoice::ResolveObjectIds(CTitleData& title, std::int32_t question_type) {
  item_text_object = Resolve(title, item_text_id_);
  item_object = Resolve(title, item_id_);
  const std::int32_t version = title.GetFileVersion();
  // For question type 7 in file versions 1 to 7 the drop point is shifted by half the item's size,
  // e.g. drop (10,10) with a 40×20 item becomes (30,20).
  if (question_type == 7 && version >= 1 && version <= 7) {
    if (const auto* item = dynamic_cast<const CCWObject*>(item_object)) {
      drop_x += item->GetWidth() / 2;
      drop_y += item->GetHeight() / 2;
    }
  }
  control_object = Resolve(title, control_id_);
  // For types 1, 2, 9, 10 and 11 in versions 1 to 8, a text item is linked to the choice's control
  // object, with id 0 when there is no control.
  if (version >= 1 && version <= 8 &&
      (question_type == 1 || question_type == 2 || question_type == 9 || question_type == 10 || question_type == 11)) {
    if (auto* text = dynamic_cast<CObjText*>(item_text_object)) {
      text->linked_object = control_object;
      text->linked_object_id = control_object ? control_object->GetId() : 0;
    }
  }
  right_text_object = Resolve(title, right_text_id_);
  right_object = Resolve(title, right_id_);
  feedback_page = Resolve(title, feedback_page_id_);
}

void CQuestionChoice::Reset() {
  // All three partner links are cleared together, so no choice keeps a half-made or finished
  // pairing after a reset.
  partner = reverse_partner = pending_partner = nullptr;
  if (const auto* text = dynamic_cast<const CObjText*>(item_text_object)) {
    value_text = text->GetPlainText();
  } else if (!item_text_object && !stored_value.empty()) {
    value_text = stored_value;
  }
}

std::u16string CQuestionChoice::Value() const {
  // The name is used only when the value text is empty and the item is a CCWObject.
  if (value_text.empty() && dynamic_cast<const CCWObject*>(item_object)) return item_object->GetName();
  return value_text;
}

ObjectRect CQuestionChoice::GetBounds(bool right_side, const CPlate* page) const {
  // The right side collects two parts and the item side three; parts that are null or not
  // CCWObject are skipped.
  const CBaseObject* parts[3] = {nullptr, nullptr, nullptr};
  if (right_side) {
    parts[0] = right_text_object;
    parts[1] = right_object;
  } else {
    parts[0] = item_text_object;
    parts[1] = item_object;
    parts[2] = control_object;
  }
  ObjectRect bounds;
  bool any = false;
  for (const CBaseObject* part : parts) {
    const auto* object = dynamic_cast<const CCWObject*>(part);
    if (!object) continue;
    const ObjectRect rect = object->GetRect(page);
    // The first found rectangle seeds the bounds and each later one widens them to the union.
    if (!any) {
      bounds = rect;
      any = true;
    } else {
      bounds.left = std::min(bounds.left, rect.left);
      bounds.top = std::min(bounds.top, rect.top);
      bounds.right = std::max(bounds.right, rect.right);
      bounds.bottom = std::max(bounds.bottom, rect.bottom);
    }
  }
  // The 2-unit margin is added even when no part was found.
  bounds.left -= 2;
  bounds.top -= 2;
  bounds.right += 2;
  bounds.bottom += 2;
  return bounds;
}
