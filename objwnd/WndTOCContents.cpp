/*
 * Builds and draws the contents shared by the table window and its render path. MakeTocStyle turns
 * the model, zoom and page into a font, row height, colours and icon size. TocKindOf and
 * TocControlIdOf map the model's display kind to a control kind and id. FillTocControl collects
 * rows from the title in order and adds them to a control. DrawTocListEntry paints one row,
 * indented by depth, with an optional icon.
 */
#include "objwnd/WndTOCContents.h"

#include <algorithm>
#include <vector>

#include "model/ObjTOC.h"
#include "model/Plate.h"
#include "model/TitleData.h"
#include "model/TitleServices.h"
#include "objwnd/ObjectFont.h"
#include "objwnd/WndTOC.h"
#include "objwnd/WndTOCIcons.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"

using platform::COLORREF;
using platform::DeviceContext;
using platform::Rect;

namespace {

constexpr std::uint32_t kTestFlagSurvey = 0x100;

// Tests whose flags carry kTestFlagSurvey get the survey icon; any tag not listed gets
// kTocImageNone.
int ImageOf(const CPlate& node) {
  const ObjectTag tag = node.GetTag();
  if (tag == tags::CHAP) return kTocImageChapter;
  if (tag == tags::SECT) return kTocImageSection;
  if (tag == tags::PAGE) return kTocImagePage;
  if (tag == tags::TEST)
    return (TitleRuntimeHooks().GetTestFlags(node) & kTestFlagSurvey) ? kTocImageSurvey : kTocImageTest;
  if (tag == tags::ASSU) return kTocImageUnit;
  if (tag == tags::TSEC) return kTocImageTestSection;
  return kTocImageNone;
}

// Levels between the node and the first title, frame or unit above it.
int DepthOf(const CPlate& node) {
  int depth = 0;
  for (const CBaseObject* up = node.GetParent(); up; up = up->GetParent()) {
    const ObjectTag tag = up->GetTag();
    // Example: for a page in a section in a chapter under the title, the section and the chapter
    // count, giving depth 2.
    if (tag == tags::TITL || tag == tags::FRAM || tag == tags::ASSU) break;
    ++depth;
  }
  return depth;
}

struct TocRow {
  CPlate* node;
  int image;
};

// The entries in order: a test part before the page that opens it, then every listed node
// (pages only when the table includes pages).
std::vector<TocRow> CollectRows(CTitleData& title, const CObjTOC& toc, CPlate* root) {
  std::vector<CPlate*> candidates;
  // The candidates are the nodes NumberPages gathers under root, in its order.
  title.NumberPages(root, &candidates, 0, true);
  std::vector<TocRow> rows;
  rows.reserve(candidates.size());
  for (CPlate* node : candidates) {
    CPlate* part = FindEnclosingTestPart(node);
    // A test part is added once, before its first page, and only when it is listed and is not the
    // scope root itself.
    if (part && part != root && part->IsListedInTOC() && part->GetFirstPage() == node) {
      rows.push_back({part, kTocImageTestSection});
    }
    // Listed pages are skipped unless the table includes pages; other listed nodes always appear.
    if (node->IsListedInTOC() && (toc.include_pages || node->GetTag() != tags::PAGE)) {
      rows.push_back({node, ImageOf(*node)});
    }
  }
  return rows;
}

}  // namespace

TocStyle MakeTocStyle(const CObjTOC& toc, int zoom, const CPlate* page) {
  TocStyle style;
  style.zoom = zoom;
  style.control.font = ZoomedPlatformFont(toc.font, zoom);
  {
    // A 1 x 1 bitmap gives a device context in which to measure the zoomed font.
    platform::Bitmap probe(1, 1);
    DeviceContext dc(probe);
    dc.SelectFont(style.control.font);
    const platform::TextMetrics metrics = dc.GetTextMetrics();
    // The row is at least 20% of the zoom: at zoom 100, a 16-pixel font with 2 pixels of leading
    // gives 18, which is raised to 20.
    style.item_height = std::max(metrics.height + metrics.external_leading, zoom * 20 / 100);
  }
  // A background of -1 takes the page's colour, else that of the plate enclosing the table, else
  // white; every colour is masked to its low 24 bits.
  if (toc.background_color != -1) {
    style.background = COLORREF(toc.background_color) & 0xFFFFFF;
  } else {
    const CPlate* node = page ? page : FindEnclosingPlate(&toc);
    style.background = node ? COLORREF(node->GetBackgroundColor()) & 0xFFFFFF : 0xFFFFFF;
  }
  style.text = COLORREF(toc.text_color) & 0xFFFFFF;
  style.icons = toc.show_icons != 0;
  style.control.row_height = style.item_height;
  style.control.text_colour = style.text;
  style.control.back_colour = style.background;
  style.control.icons = style.icons;
  style.control.icon_size = zoom * 16 / 100;
  style.control.border = toc.no_border == 0;
  return style;
}

TocControlKind TocKindOf(const CObjTOC& toc) {
  // Any display kind that is neither list nor drop-down becomes a tree.
  if (toc.display_kind == kTocList) return TocControlKind::List;
  if (toc.display_kind == kTocDropDown) return TocControlKind::DropDown;
  return TocControlKind::Tree;
}

int TocControlIdOf(const CObjTOC& toc) {
  switch (TocKindOf(toc)) {
    case TocControlKind::List: return CWndTOC::kListId;
    case TocControlKind::DropDown: return CWndTOC::kDropDownId;
    default: return CWndTOC::kTreeId;
  }
}

int FillTocControl(CTOCControl& control, const CObjTOC& toc, const CPlate* current_page) {
  CTitleData& title = toc.GetTitle();
  CPlate* root = toc.GetScopeRoot(title);
  const bool tree = control.ControlKind() == TocControlKind::Tree;
  int current = -1;
  for (const TocRow& row : CollectRows(title, toc, root)) {
    // Only a tree looks up the parent's entry; list and drop-down entries are flat.
    const int parent = tree ? control.FindItem(dynamic_cast<const CPlate*>(row.node->GetParent())) : -1;
    // Non-tree entries get a single space as their text, and their names are painted by
    // DrawTocListEntry.
    const int entry = control.AddEntry(row.node, tree ? row.node->GetName() : u" ", row.image, parent);
    // The first row matching the current page wins, even if that node appears again.
    if (current < 0 && row.node == current_page) current = entry;
  }
  // When nothing is listed, the root alone is added, so a control with a root is never empty.
  if (control.Entries().empty() && root) {
    const int entry = control.AddEntry(root, tree ? root->GetName() : u" ", ImageOf(*root));
    if (root == current_page) current = entry;
  }
  return current;
}

void DrawTocListEntry(DeviceContext& dc, const Rect& rect, const TocEntry& entry, const TocStyle& style,
                      bool selected) {
  if (!entry.node) return;
  const int z = style.zoom;
  // Selection inverts colours by XOR: a white background becomes black and black text becomes
  // white.
  dc.FillRect(rect, selected ? (style.background ^ 0xFFFFFF) : style.background);
  dc.SetTextColor(selected ? (style.text ^ 0xFFFFFF) : style.text);
  dc.SetBkMode(platform::TRANSPARENT);
  // At zoom 100 and depth 2 the indent is 4 + 40 = 44; icons add 21, so the text starts 65 pixels
  // in.
  int indent = z * 4 / 100 + z * 20 * DepthOf(*entry.node) / 100;
  if (style.icons) {
    DrawTocIcon(dc, entry.image, rect.left + indent, rect.top + z * 2 / 100, z * 16 / 100);
    indent += z * 21 / 100;
  }
  Rect text{rect.left + indent, rect.top, rect.right, rect.bottom};
  dc.DrawText(entry.node->GetName(), text, platform::DT_VCENTER | platform::DT_SINGLELINE | platform::DT_NOPREFIX);
}
