#pragma once
// The laid-out form of a document (internal to the kit): lines placed around the frames the
// text flows around, links' rectangles, objects' places, and the painting. Qt stays inside
// TextLayout.cpp; only QPainter is named here, for the two drawing entries.

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/richtext/RichTextView.h"

class QPainter;

namespace platform::richtext {

struct LayoutRequest {
  const RichDocument* document = nullptr;
  CharFormat default_format;
  int width = 0;
  int zoom = 100;
  std::vector<Rect> frames;
};

class TextLayout {
 public:
  explicit TextLayout(const LayoutRequest& request);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  int Height() const;
  int NaturalWidth() const;
  std::vector<LineInfo> Lines() const;
  std::vector<LinkArea> Links() const;
  int PositionAt(double x, double y) const;
  int TextLength() const;
  // Places of inline windows, by object id, in content coordinates.
  std::vector<std::pair<int, Point>> WindowPlaces() const;
  // Paints with the content's origin at (x, y), clipped to `clip` when it is not empty.
  void Paint(QPainter& painter, double x, double y, const Rect& clip, std::pair<int, int> selection) const;

 private:
  struct Data;
  std::unique_ptr<Data> d_;
};

// Paints a view's text with its area's top-left corner at (x, y) of the painter.
struct ViewPainter {
  static void Paint(const RichTextView& view, QPainter& painter, int x, int y);
};

// Makes sure a Qt application object exists for fonts and text layout.
void EnsureGuiApplication();

}  // namespace platform::richtext
