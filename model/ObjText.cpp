/*
 * Loads and maintains a text block and answers layout questions about it. The stored text is cut
 * to its outermost RTF group on load, and fill, references, link items, border and margin fields
 * then follow in a fixed order. ResolveObjectIds must run afterwards to turn link keywords into
 * items and resolve the linked object. Border, outline and margin together form the inset that the
 * text rectangle, wrapping and clipping all measure against.
 */
#include "model/ObjText.h"

#include <algorithm>

#include "model/Saturate.h"
#include "model/TitleData.h"
#include "platform/richtext/RtfReader.h"
#include "platform/win/DeviceContext.h"

CObjText::CObjText(CTitleData& title, CBaseObject* parent, std::u16string name)
    : CCWObject(title, parent, kObjectText, {}, std::move(name)) {}

std::string CObjText::TrimRtf(std::string_view stored) {
  if (stored.substr(0, 5) != "{\\rtf") return std::string(stored);
  // Depth counts the opening brace at index 0, so the scan starts at 1. A stored {\rtf1 a}
  // followed by CR, LF and further bytes keeps the group and the CR LF and drops the rest; an
  // unclosed group is returned whole.
  int depth = 1;
  for (std::size_t i = 1; i < stored.size(); ++i) {
    const char ch = stored[i];
    if (ch != '{' && ch != '}') continue;
    // A brace after an odd run of backslashes is escaped; after an even run (\\ pairs) it is real.
    std::size_t run = 0;
    while (run < i && stored[i - 1 - run] == '\\') ++run;
    if (run % 2) continue;
    depth += ch == '{' ? 1 : -1;
    if (depth != 0) continue;
    std::size_t end = i + 1;
    if (end < stored.size() && stored[end] == '\r') ++end;
    if (end < stored.size() && stored[end] == '\n') ++end;
    return std::string(stored.substr(0, end));
  }
  return std::string(stored);
}

ReadCount CObjText::LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  [&] {
    if (!in.Nested([&] { return ReadStreamByteString(stream, text); })) return;
    text.SetBytes(TrimRtf(text.View()));
    if (!in.Int(fill_color)) return;
    std::int32_t n = 0;
    if (!in.Int(n)) return;
    references.clear();
    // A negative count reads nothing, and the loop also stops when the reader has no more data.
    for (std::int32_t i = 0; i < n && in.More(); ++i) {
      CReference reference(title);
      in.Nested([&] { return reference.Load(stream); });
      references.push_back(std::move(reference));
    }
    if (!in.Int(n)) return;
    link_items.clear();
    for (std::int32_t i = 0; i < n && in.More(); ++i) {
      auto item = std::make_unique<CActionItem>();
      in.Nested([&] { return item->Load(title, stream); });
      link_items.push_back(std::move(item));
    }
    std::int32_t word = 0;
    if (!in.Int(draw_as_image) || !in.Int(border_color) || !in.UInt(text_flags) || !in.UInt(border_width) ||
        !in.Int(outline_color) || !in.Int(outline_flag) || !in.Int(word)) {
      return;
    }
    // Read as a signed word and kept as the same bits unsigned.
    inner_margin = std::uint32_t(word);
    in.Int(linked_object_id);
  }();
  return in.Count();
}

void CObjText::ResolveObjectIds(CTitleData& title) {
  // Old keywords are converted first so that validation sees them as fields and items.
  ConvertOldTextLinks(title);
  ValidateTextLinks(title);
  const std::int32_t version = title.GetFileVersion();
  // The linked object is resolved only for file version 0 or above 8; otherwise it stays null.
  if (linked_object_id != 0 && linked_object_id != -1 && (version == 0 || version > 8)) {
    linked_object = title.FindObjectById(linked_object_id);
  }
}

void CObjText::StampIfReferring(std::int32_t time, const CBaseObject* object) {
  for (const auto& item : link_items) {
    if (item->RefersTo(object) && GetTimeStamp() < time) Touch(time);
  }
}

void CObjText::DropResource(const CRes& resource) {
  CCWObject::DropResource(resource);
  for (const auto& item : link_items) item->DropResource(resource);
}

void CObjText::CollectActionItems(std::vector<CActionItem*>& items, std::vector<CBaseObject*>& owners) {
  CCWObject::CollectActionItems(items, owners);
  for (const auto& item : link_items) {
    items.push_back(item.get());
    owners.push_back(this);
  }
}

std::int32_t CObjText::ReplaceEmbeddedMarker(std::int32_t old_id, std::int32_t new_id) {
  // The marker ends with the following picture group so that id 5 does not also match inside id
  // 55; going from 5 to 12 rewrites sscharaux5 as sscharaux12 ahead of that group.
  const std::string marker = "sscharaux" + std::to_string(old_id) + "{\\pict\\sswindow";
  const std::string replacement = "sscharaux" + std::to_string(new_id) + "{\\pict\\sswindow";
  text.Replace(marker.c_str(), replacement.c_str());
  return 0;
}

std::int32_t CObjText::GetInset() const {
  // Summed in 64 bits and saturated so a huge margin cannot wrap; outline on, border 2 and margin
  // 3 give 6.
  return SaturateToInt32((outline_flag ? 1 : 0) + std::int64_t(border_width) + std::int64_t(inner_margin));
}

ObjectRect CObjText::GetTextRect() const {
  const std::int32_t inset = GetInset();
  // In the object's own coordinates: width 100 and inset 6 give left 6 and right 94.
  return {inset, inset, SaturateToInt32(std::int64_t(GetWidth()) - inset),
          SaturateToInt32(std::int64_t(GetHeight()) - inset)};
}

std::vector<CObjText::WrapFrame> CObjText::WrapAroundObjects(const std::vector<CBaseObject*>& page_objects,
                                                             const CBaseObject* page) const {
  std::vector<WrapFrame> frames;
  if ((text_flags & kTextWrapsAroundObjects) == 0) return frames;
  const ObjectRect outer = GetRect(page);
  const std::int32_t inset = GetInset();
  const ObjectRect inner{outer.left + inset, outer.top + inset, outer.right - inset, outer.bottom - inset};
  const bool text_on_top = IsOnTop();
  bool after_text = false;
  for (CBaseObject* entry : page_objects) {
    if (entry == this) {
      after_text = true;
      continue;
    }
    auto* object = dynamic_cast<CCWObject*>(entry);
    if (!object || dynamic_cast<const CCWObject*>(object->GetParent())) continue;
    const ObjectTag tag = object->GetTag();
    if (tag == tags::TRQG || tag == tags::FORM || tag == tags::OGRP || tag == tags::RGRP || tag == tags::OQST) continue;
    // Being on top outranks list order. A later object is above unless only the text is on top; an
    // earlier one is above only when it is on top and the text is not.
    const bool above = after_text ? (!text_on_top || object->IsOnTop()) : (!text_on_top && object->IsOnTop());
    if (!above) continue;
    const ObjectRect r = object->GetRect(page);
    if (r.left >= inner.right || inner.left >= r.right || r.top >= inner.bottom || inner.top >= r.bottom) continue;
    // Made relative to the inner top-left: inner left 110 and object left 150 give 40.
    frames.push_back({object, {r.left - inner.left, r.top - inner.top, r.right - inner.left, r.bottom - inner.top}});
  }
  return frames;
}

bool CObjText::ClipToTextArea(platform::DeviceContext& dc, int x, int y, const CCWObject& object,
                              const CBaseObject* page) const {
  return ClipToTextArea(dc, x, y, object.GetRect(page), page);
}

bool CObjText::ClipToTextArea(platform::DeviceContext& dc, int x, int y, const ObjectRect& r,
                              const CBaseObject* page) const {
  const ObjectRect outer = GetRect(page);
  const std::int32_t inset = GetInset();
  const ObjectRect clip{std::max(r.left, outer.left + inset), std::max(r.top, outer.top + inset),
                        std::min(r.right, outer.right - inset), std::min(r.bottom, outer.bottom - inset)};
  // An object wholly inside the inner area leaves the device context untouched.
  if (clip.left == r.left && clip.top == r.top && clip.right == r.right && clip.bottom == r.bottom) return false;
  // The offset turns page coordinates into drawing coordinates: with r.left 50 drawn at x 0, a
  // clip left of 60 becomes 10.
  const int dx = x - r.left, dy = y - r.top;
  // std::max keeps the rectangle from inverting when there is no overlap, and RGN_AND intersects
  // it with the clip already set.
  dc.SelectClipRect(platform::Rect{clip.left + dx, clip.top + dy, std::max(clip.left, clip.right) + dx,
                                   std::max(clip.top, clip.bottom) + dy},
                    platform::RGN_AND);
  return true;
}

CActionItem* CObjText::FindLinkItem(std::uint32_t link_id) {
  for (const auto& item : link_items) {
    if (item->link_id == link_id) return item.get();
  }
  return nullptr;
}

CReference* CObjText::FindReference(std::int32_t id) {
  for (CReference& reference : references) {
    if (reference.GetId() == id) return &reference;
  }
  return nullptr;
}

std::u16string CObjText::GetPlainText() const {
  std::u16string plain = platform::richtext::ConvertRtfToText(text.View());
  static constexpr std::u16string_view kActionCode = u"##Action ";
  // Each pass searches from the start again and erases from the nearest brace before the code (or
  // the start) through the next closing brace, so see {##Action 3} here becomes see  here.
  for (std::size_t at = plain.find(kActionCode); at != std::u16string::npos; at = plain.find(kActionCode)) {
    const std::size_t open = plain.rfind(u'{', at);
    const std::size_t from = open == std::u16string::npos ? 0 : open;
    const std::size_t close = plain.find(u'}', at);
    plain.erase(from, close == std::u16string::npos ? std::u16string::npos : close + 1 - from);
  }
  // Every U+0018 character is dropped as well.
  std::erase(plain, char16_t(0x18));
  return plain;
}
