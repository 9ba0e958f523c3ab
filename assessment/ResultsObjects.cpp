/*
 * Fills text objects of a results page from a rich-text template through the app's rich-text
 * replacement. It also measures or visits the content objects under a node by walking the object
 * tree. ObjectExtent keeps a stack of open groups. Each group's members are united before the
 * group's rectangle is added to the group enclosing it, and the outermost rectangle becomes the
 * result.
 */
#include "assessment/ResultsObjects.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/ObjText.h"
#include "model/Plate.h"
#include "model/Saturate.h"
#include "model/TreeWalk.h"
#include "platform/system/Utf.h"
#include "player/AppCommon.h"

namespace {

// Stands in for the template of a text object that has no rich text of its own.
constexpr std::string_view kDefaultRichText = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 \\par}";

// Only bytes starting with "{\rtf" count as rich text. Any other template gives way to the
// default.
bool IsRichText(std::string_view bytes) { return bytes.starts_with("{\\rtf"); }

// The first rectangle is copied whole, so an uninitialised `into` never stretches the union.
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
  // The template is captured on the first fill only. Later fills reuse it even though block->text
  // has since been overwritten with filled text.
  if (rich_template.IsEmpty()) rich_template = block->text;
  // Without the app, the template is still captured, but nothing is filled.
  if (!HasAppCommon()) return;
  const std::string_view source = IsRichText(rich_template.View()) ? rich_template.View() : kDefaultRichText;
  std::string filled = platform::WideToUtf8(text);
  // The rectangle is at least 1 by 1. It comes back holding the size the filled text needs.
  platform::Rect rect{0, 0, std::max(1, block->GetWidth()), std::max(1, block->GetHeight())};
  AppCommon().ReplaceRichText(source, filled, rect, insert);
  block->text.SetBytes(filled);
  block->wide_text = block->text.GetText();
  // The object only grows. A width of 200 stays 200 when the text needs 150, and becomes 260 when
  // it needs 260.
  block->SetWidth(std::max(block->GetWidth(), rect.Width()));
  block->SetHeight(std::max(block->GetHeight(), rect.Height()));
}

bool ObjectExtent(const CBaseObject& root, ObjectPoint page_size, ObjectRect& rect) {
  // The groups being walked, innermost last, each uniting the extents of its members.
  struct Open {
    ObjectRect rect;
    bool any = false;
  };
  std::vector<Open> groups;
  bool found = false;
  const auto add = [&](const ObjectRect& part) {
    if (groups.empty()) {
      rect = part;
      found = true;
    } else {
      Unite(groups.back().rect, part, groups.back().any);
    }
  };
  const auto is_group = [](const CBaseObject& object) {
    // A content object is never treated as a group, whatever its tag.
    return !dynamic_cast<const CCWObject*>(&object) && IsGroupTag(object.GetTag());
  };
  WalkTree(
      root,
      [&](const CBaseObject& object) {
        if (const auto* content = dynamic_cast<const CCWObject*>(&object)) {
          ObjectRect own{content->GetStoredX(), content->GetStoredY(), 0, 0};
          // Positions and sizes come from the title: sums stop at the 32-bit limit.
          if (content->GetContentFlags() & kContentRightAnchored)
            own.left = SaturateToInt32(std::int64_t(page_size.x) - content->GetStoredX());
          if (content->GetContentFlags() & kContentBottomAnchored)
            own.top = SaturateToInt32(std::int64_t(page_size.y) - content->GetStoredY());
          own.right = SaturateToInt32(std::int64_t(own.left) + content->GetWidth());
          own.bottom = SaturateToInt32(std::int64_t(own.top) + content->GetHeight());
          add(own);
          // Returning false keeps the walk out of a content object's children. Returning true
          // enters a group, which the exit callback closes.
          return false;
        }
        if (!is_group(object)) return false;
        groups.emplace_back();
        return true;
      },
      [&](const CBaseObject& object) {
        if (!is_group(object)) return;
        const Open done = groups.back();
        groups.pop_back();
        // A group that covered nothing adds nothing to its parent.
        if (done.any) add(done.rect);
      });
  return found;
}

void ForEachContentObject(CBaseObject& root, const std::function<void(CCWObject&)>& visit) {
  WalkTree(root, [&](CBaseObject& object) {
    if (auto* content = dynamic_cast<CCWObject*>(&object)) {
      visit(*content);
      return false;
    }
    // Only group tags are descended into. Other objects are skipped along with their children.
    return IsGroupTag(object.GetTag());
  });
}
