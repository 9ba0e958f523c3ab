/*
 * Renders a page without live windows: the page's objects, with members and question objects and
 * without excluded ones, are drawn into a compatible bitmap over the page background, objects not
 * on top in the first pass and on-top objects in the second. The bitmap is then copied to the
 * target in one blit, or in 128-pixel tiles when that fails.
 */
#include "player/PageRender.h"

#include <algorithm>
#include <vector>

#include "model/CWObject.h"
#include "model/Plate.h"
#include "platform/win/DeviceContext.h"
#include "player/Bmp.h"
#include "player/ObjectFactory.h"
#include "player/PageBackground.h"
#include "player/WndObject.h"
#include "player/WndPage.h"

namespace {

constexpr int kTileSide = 128;

bool IsHidden(CCWObject& object, CWndPage* page_window, bool offscreen) {
  if (offscreen) {
    // Off-screen, objects with an in transition or not initially visible are skipped.
    return object.GetTransitionType(TransitionDirection::In) != kTransitionNone || !object.IsInitiallyVisible();
  }
  // On screen, a live window decides visibility; an object without one falls back to its initial
  // visibility.
  if (CWndObject* window = page_window ? page_window->FindObjectWnd(&object) : nullptr) return !window->IsVisible();
  return !object.IsInitiallyVisible();
}

// Copies the picture to the destination, tile by tile when it refuses the whole copy.
void CopyOut(const CBmp& picture, platform::DeviceContext& dc, int x, int y) {
  platform::DeviceContext& source = *picture.GetDC();
  const int width = picture.Width(), height = picture.Height();
  // Tiling example: a 300 x 200 picture is copied in columns at 0, 128 and 256 with widths 128,
  // 128 and 44, and rows at 0 and 128 with heights 128 and 72. The result of each tile's copy is
  // not checked.
  if (dc.BitBlt(x, y, width, height, source, 0, 0, platform::SRCCOPY)) return;
  for (int top = 0; top < height; top += kTileSide) {
    for (int left = 0; left < width; left += kTileSide) {
      dc.BitBlt(x + left, y + top, std::min(kTileSide, width - left), std::min(kTileSide, height - top), source, left,
                top, platform::SRCCOPY);
    }
  }
}

}  // namespace

void RenderPageToBitmap(platform::DeviceContext& dc, CWndPage* page_window, CPlate& page, int width, int height, int x,
                        int y, bool offscreen) {
  std::vector<CBaseObject*> objects;
  CollectPageObjects(page, objects, kCollectMembers | kCollectQuestionObjects);
  RemoveExcludedInherited(page, objects);
  // Either side being -1 takes both sides from the page size, e.g. width 500 with height -1 uses
  // the full page size.
  if (width == -1 || height == -1) {
    std::int32_t page_width = 0, page_height = 0;
    page.GetPageSize(page_width, page_height);
    width = page_width;
    height = page_height;
  }
  // A zero or negative size draws nothing, as does a bitmap that cannot be created.
  if (width <= 0 || height <= 0) return;
  CBmp picture;
  if (!picture.CreateCompatible(dc, width, height) || !picture.GetDC()) return;
  platform::DeviceContext& canvas = *picture.GetDC();
  CBmp background;
  CRes* image = page.GetBackgroundImage();
  // Load errors are not shown; a picture that fails to load leaves only the colour.
  const bool has_background = image && LoadBackgroundPicture(*image, background, false);
  PaintPageBackground(canvas, platform::Rect::FromSize(0, 0, width, height),
                      platform::COLORREF(page.GetBackgroundColor()), has_background ? &background : nullptr);
  for (int pass = 0; pass < 2; ++pass) {
    for (CBaseObject* entry : objects) {
      auto* object = dynamic_cast<CCWObject*>(entry);
      if (!object || (object->IsOnTop() ? 1 : 0) != pass) continue;
      if (IsHidden(*object, page_window, offscreen)) continue;
      // Objects are drawn with offset (0, 0) on the bitmap, each at its own rect; the whole bitmap
      // is placed at (x, y) afterwards.
      RenderObject(page_window, canvas, *object, page, 0, 0);
    }
  }
  CopyOut(picture, dc, x, y);
}

bool DrawLiveObjectWindow(CWndPage* page_window, platform::DeviceContext& dc, CCWObject& model, const CPlate& node,
                          int x, int y) {
  CWndObject* live = page_window ? page_window->FindObjectWnd(&model) : nullptr;
  if (!live) return false;
  const ObjectRect r = model.GetRect(&node);
  // The offset and the object's position are added in 64 bits before EdgeWithinReach, so the sum
  // itself cannot overflow int.
  live->Draw(dc, EdgeWithinReach(std::int64_t(x) + r.left), EdgeWithinReach(std::int64_t(y) + r.top), true);
  return true;
}
