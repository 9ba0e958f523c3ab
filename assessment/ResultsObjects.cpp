#include "assessment/ResultsObjects.h"

#include <algorithm>
#include <string>

#include "model/ObjText.h"
#include "model/Plate.h"
#include "model/Saturate.h"
#include "platform/system/Utf.h"
#include "player/AppCommon.h"

namespace {

// Stands in for the template of a text object that has no rich text of its own.
constexpr std::string_view kDefaultRichText = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 \\par}";

bool IsRichText(std::string_view bytes) { return bytes.starts_with("{\\rtf"); }

void Unite(ObjectRect& into, const ObjectRect& rect, bool& any) {
  if (!any) {
    into = rect;
    any = true;
    return;
  }
  into.left = std::min(into.left, rect.left);
  into.top = std::min(into.top, rect.top);
  into.right = std::max(into.right, rect.right);
  into.bottom = std::max(into.bottom, rect.bottom);
}

}  // namespace

void FillResultsText(CBaseObject* object, CUString& rich_template, std::u16string_view text, bool insert) {
  auto* block = dynamic_cast<CObjText*>(object);
  if (!block) return;
  if (rich_template.IsEmpty()) rich_template = block->text;
  if (!HasAppCommon()) return;
  const std::string_view source = IsRichText(rich_template.View()) ? rich_template.View() : kDefaultRichText;
  std::string filled = platform::WideToUtf8(text);
  platform::Rect rect{0, 0, std::max(1, block->GetWidth()), std::max(1, block->GetHeight())};
  AppCommon().ReplaceRichText(source, filled, rect, insert);
  block->text.SetBytes(filled);
  block->wide_text = block->text.GetText();
  block->SetWidth(std::max(block->GetWidth(), rect.Width()));
  block->SetHeight(std::max(block->GetHeight(), rect.Height()));
}

bool ObjectExtent(const CBaseObject& object, ObjectPoint page_size, ObjectRect& rect) {
  if (const auto* content = dynamic_cast<const CCWObject*>(&object)) {
    rect = {content->GetStoredX(), content->GetStoredY(), 0, 0};
    // Positions and sizes come from the title: sums stop at the 32-bit limit.
    if (content->GetContentFlags() & kContentRightAnchored)
      rect.left = SaturateToInt32(std::int64_t(page_size.x) - content->GetStoredX());
    if (content->GetContentFlags() & kContentBottomAnchored)
      rect.top = SaturateToInt32(std::int64_t(page_size.y) - content->GetStoredY());
    rect.right = SaturateToInt32(std::int64_t(rect.left) + content->GetWidth());
    rect.bottom = SaturateToInt32(std::int64_t(rect.top) + content->GetHeight());
    return true;
  }
  if (!IsGroupTag(object.GetTag())) return false;
  bool any = false;
  for (const auto& member : object.Children()) {
    ObjectRect part;
    if (ObjectExtent(*member, page_size, part)) Unite(rect, part, any);
  }
  return any;
}

void ForEachContentObject(CBaseObject& object, const std::function<void(CCWObject&)>& visit) {
  if (auto* content = dynamic_cast<CCWObject*>(&object)) {
    visit(*content);
    return;
  }
  if (!IsGroupTag(object.GetTag())) return;
  for (const auto& member : object.Children()) ForEachContentObject(*member, visit);
}
