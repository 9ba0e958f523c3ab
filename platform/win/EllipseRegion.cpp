#include "platform/win/EllipseRegion.h"

#include <QPainterPath>
#include <QPolygon>
#include <QRect>
#include <QRegion>

#include <algorithm>

namespace platform {

QRegion EllipseRegionWithin(const QRect& bounds, const QRect& within) {
  const QRect box = bounds & within;
  if (box.isEmpty()) return {};
  // The outline as Qt's own ellipse region has it: the path's curves flattened and rounded.
  QPainterPath path;
  path.addEllipse(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  const QPolygon outline = path.toSubpathPolygons().value(0).toPolygon();
  if (outline.size() < 3) return {};
  // An odd-even scan fills each row from the edges that cross it, and where an edge crosses a
  // row follows from the edge's own ends alone. So only the edges crossing the rows of `box`
  // are kept; each run of the others, all above those rows or all below them, becomes one
  // edge between the run's ends, which lies on the same side and crosses none of them either.
  const int top = box.top(), bottom = box.top() + box.height();
  const auto crosses = [&](const QPoint& a, const QPoint& b) {
    return std::min(a.y(), b.y()) < bottom && std::max(a.y(), b.y()) > top;
  };
  const qsizetype n = outline.size();
  QPolygon kept;
  for (qsizetype i = 0; i < n; ++i) {
    const QPoint& point = outline[i];
    if (crosses(outline[(i + n - 1) % n], point) || crosses(point, outline[(i + 1) % n])) kept << point;
  }
  if (kept.isEmpty()) return {};
  // Qt takes four points (or five, closed) for an upright rectangle and fills that otherwise:
  // repeated points, edges of no height that the scan skips, keep the general fill.
  while (kept.size() < 6) kept << kept.last();
  return QRegion(kept, Qt::OddEvenFill) & box;
}

}  // namespace platform
