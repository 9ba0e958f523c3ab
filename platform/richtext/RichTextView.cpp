/*
 * Implements RichTextView, a read-only rich-text page. It holds a RichDocument, a selection in
 * character positions, zoom, size, scroll and a set of object frames, and builds a TextLayout only
 * when a query needs one. Positions count each paragraph break as one character. Locate turns a
 * position into a paragraph and offset, and Replace and Slice edit or copy by splitting runs
 * there. Every change that affects layout calls Invalidate; the next call through L() rebuilds the
 * layout and reports height changes and moved inline windows. Layout coordinates run from the
 * document's top: view methods subtract the scroll and mouse input adds it back.
 */
#include "platform/richtext/RichTextView.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>

#include "platform/richtext/CodePages.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/TextLayout.h"

namespace platform::richtext {
namespace {

// Twips per pixel at 100 percent zoom, used to turn window sizes in pixels into object sizes in
// twips.
constexpr double kTwipsPerPixel = 15.0;

// A position resolved to a paragraph index and a character offset inside that paragraph.
struct Location {
  std::size_t para = 0;
  int offset = 0;
};

int Length(const Paragraph& para) {
  int n = 0;
  for (const Run& run : para.runs) n += static_cast<int>(run.text.size());
  return n;
}

// Splits runs at a character offset; an object is never split because it is one character.
std::pair<std::vector<Run>, std::vector<Run>> SplitRuns(const std::vector<Run>& runs, int offset) {
  // Runs wholly before the offset go first, runs from it on go second, and a run straddling it is
  // copied into both with its text cut. For example, runs "ab","cd" at offset 3 give "ab","c" and
  // "d". An offset of 0, or one past the end, leaves one side empty.
  std::vector<Run> before, after;
  int pos = 0;
  for (const Run& run : runs) {
    const int len = static_cast<int>(run.text.size());
    if (pos + len <= offset) {
      before.push_back(run);
    } else if (pos >= offset) {
      after.push_back(run);
    } else {
      Run head = run, tail = run;
      head.text = run.text.substr(0, offset - pos);
      tail.text = run.text.substr(offset - pos);
      before.push_back(std::move(head));
      after.push_back(std::move(tail));
    }
    pos += len;
  }
  return {std::move(before), std::move(after)};
}

// Breaks at CR, LF or CR LF. The result is never empty, and a trailing break yields a trailing
// empty line: "a\r\nb\r" gives "a", "b", "".
std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

}  // namespace

// Everything behind the view. Any change that can move text calls Invalidate, and the next query
// rebuilds the layout through L().
struct RichTextView::Impl {
  struct Frame {
    int id = 0;
    Rect rect;
    // InvalidateObjFrames clears this flag and PlaceObjFrame sets it again; frames still unset are
    // dropped by RemoveUnusedObjFrames.
    bool used = true;
  };

  RichDocument doc;
  CharFormat default_format;
  Callbacks callbacks;
  ClipboardWriter clipboard;
  int width = 0, height = 0, zoom = 100, scroll = 0;
  bool modified = false;
  int sel_start = 0, sel_end = 0;
  int anchor = -1;
  bool dragged = false;
  std::vector<Frame> frames;
  // Mutable so that const queries can build and cache the layout. last_height and last_places
  // remember what was last reported, so callbacks fire only on change.
  mutable std::unique_ptr<TextLayout> layout;
  mutable int last_height = -1;
  mutable std::map<int, Point> last_places;

  // Starts with one paragraph, as Locate and Replace rely on at least one being present.
  Impl() { doc.paragraphs.emplace_back(); }

  void Invalidate() { layout.reset(); }

  // Builds a layout only when none is cached, from the current width, zoom and frame rectangles.
  const TextLayout& L() const {
    if (layout) return *layout;
    LayoutRequest request;
    request.document = &doc;
    request.default_format = default_format;
    request.width = width;
    request.zoom = zoom;
    for (const Frame& f : frames) request.frames.push_back(f.rect);
    layout = std::make_unique<TextLayout>(request);
    // Reports go out after the layout is in place, so handlers may query it.
    const int new_height = layout->Height();
    // There is no height report after the very first layout, only when a later rebuild changes the
    // height.
    const bool height_changed = last_height >= 0 && new_height != last_height;
    last_height = new_height;
    std::vector<std::pair<int, Point>> moved;
    for (const auto& [id, place] : layout->WindowPlaces()) {
      const auto it = last_places.find(id);
      // A window is reported when it is new or its place differs from the last report. Ids missing
      // from a new layout stay in last_places.
      if (it == last_places.end() || !(it->second == place)) moved.emplace_back(id, place);
      last_places[id] = place;
    }
    if (height_changed && callbacks.height_changed) callbacks.height_changed(new_height);
    if (callbacks.inline_placed) {
      // Places are reported in view coordinates: the layout's y minus the scroll.
      for (const auto& [id, place] : moved) callbacks.inline_placed(id, Point{place.x, place.y - scroll});
    }
    return *layout;
  }

  // Counts one character per paragraph break: paragraphs of 3 and 2 characters give 3+1+2 = 6, and
  // one empty paragraph gives 0.
  int TotalLength() const {
    int n = 0;
    for (const Paragraph& p : doc.paragraphs) n += Length(p) + 1;
    return std::max(0, n - 1);
  }

  // The position is clamped first, and a position at a paragraph's end stays in that paragraph.
  // With paragraphs of 3 and 2 characters, position 3 is {0,3} and position 4 is {1,0}.
  Location Locate(int position) const {
    position = std::clamp(position, 0, TotalLength());
    int first = 0;
    for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) {
      const int len = Length(doc.paragraphs[i]);
      if (position <= first + len) return {i, position - first};
      first += len + 1;
    }
    return {doc.paragraphs.size() - 1, Length(doc.paragraphs.back())};
  }

  // The format of the character at a position, or of the one before it at a paragraph end.
  CharFormat FormatAt(int position) const {
    const Location loc = Locate(position);
    const Paragraph& para = doc.paragraphs[loc.para];
    int pos = 0;
    const Run* last = nullptr;
    for (const Run& run : para.runs) {
      last = &run;
      pos += static_cast<int>(run.text.size());
      // offset < pos picks the run that holds the character. At the paragraph's end no run matches
      // and the last run's format is used; an empty paragraph gives the default format.
      if (loc.offset < pos) return run.format;
    }
    return last ? last->format : default_format;
  }

  CharFormat FirstFormat() const {
    for (const Paragraph& para : doc.paragraphs) {
      if (!para.runs.empty()) return para.runs.front().format;
    }
    return default_format;
  }

  // Replaces [start, end) with plain text in one format.
  void Replace(int start, int end, std::u16string_view text, const CharFormat& format) {
    // A reversed range is accepted by swapping its ends.
    if (start > end) std::swap(start, end);
    const Location a = Locate(start), b = Locate(end);
    // head is the start paragraph's text before start, and tail is the end paragraph's text from
    // end. The paragraphs from a.para through b.para are rebuilt from head, the new lines and
    // tail.
    auto head = SplitRuns(doc.paragraphs[a.para].runs, a.offset).first;
    auto tail = SplitRuns(doc.paragraphs[b.para].runs, b.offset).second;
    const ParaFormat first_format = doc.paragraphs[a.para].format;
    const Paragraph last_para = doc.paragraphs[b.para];
    // Erases a.para+1 through b.para. a.para itself is overwritten below, so the vector never
    // becomes empty.
    doc.paragraphs.erase(doc.paragraphs.begin() + static_cast<std::ptrdiff_t>(a.para) + 1,
                         doc.paragraphs.begin() + static_cast<std::ptrdiff_t>(b.para) + 1);
    const std::vector<std::u16string> lines = SplitLines(text);
    std::vector<Paragraph> inserted(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The first new paragraph keeps the start paragraph's format and table cell; later ones take
      // the end paragraph's. For example, replacing [1,5) of paragraphs "abc","de" with "X" gives
      // head "a" and tail "e", leaving one paragraph "aXe" with the caret at 2.
      inserted[i].format = i == 0 ? first_format : last_para.format;
      inserted[i].table_row = i == 0 ? doc.paragraphs[a.para].table_row : last_para.table_row;
      inserted[i].cell = i == 0 ? doc.paragraphs[a.para].cell : last_para.cell;
      // Empty lines get no run, so a paragraph made from one may have no runs at all.
      if (!lines[i].empty()) inserted[i].runs.push_back(Run{lines[i], format, -1, -1});
    }
    inserted.front().runs.insert(inserted.front().runs.begin(), head.begin(), head.end());
    inserted.back().runs.insert(inserted.back().runs.end(), tail.begin(), tail.end());
    doc.paragraphs[a.para] = std::move(inserted.front());
    doc.paragraphs.insert(doc.paragraphs.begin() + static_cast<std::ptrdiff_t>(a.para) + 1,
                          std::make_move_iterator(inserted.begin() + 1), std::make_move_iterator(inserted.end()));
    modified = true;
    sel_start = sel_end = start + static_cast<int>(text.size());
    Invalidate();
  }

  RichDocument Slice(int start, int end) const {
    // Copies the whole document so that fields, objects and rows keep the indices the sliced runs
    // refer to; only the paragraphs are cut.
    RichDocument part = doc;
    const Location a = Locate(start), b = Locate(end);
    part.paragraphs.assign(doc.paragraphs.begin() + static_cast<std::ptrdiff_t>(a.para),
                           doc.paragraphs.begin() + static_cast<std::ptrdiff_t>(b.para) + 1);
    const auto& original_a = doc.paragraphs[a.para].runs;
    const auto& original_b = doc.paragraphs[b.para].runs;
    if (a.para == b.para) {
      // Within one paragraph it cuts at end first and then at start, because both offsets are
      // relative to the original runs.
      part.paragraphs.front().runs = SplitRuns(SplitRuns(original_a, b.offset).first, a.offset).second;
    } else {
      part.paragraphs.front().runs = SplitRuns(original_a, a.offset).second;
      part.paragraphs.back().runs = SplitRuns(original_b, b.offset).first;
    }
    return part;
  }

  void FireBefore(InputEvent event, int value, int* answer = nullptr) {
    // With no before_input handler the answer is 0.
    const int result = callbacks.before_input ? callbacks.before_input(event, value) : 0;
    if (answer) *answer = result;
  }
  void FireAfter(InputEvent event, int value) {
    if (callbacks.after_input) callbacks.after_input(event, value);
  }
};

RichTextView::RichTextView() : impl_(std::make_unique<Impl>()) {}
RichTextView::~RichTextView() = default;

void RichTextView::SetCallbacks(Callbacks callbacks) { impl_->callbacks = std::move(callbacks); }
void RichTextView::SetClipboard(ClipboardWriter writer) { impl_->clipboard = std::move(writer); }

void RichTextView::SetDefaultFont(const CharFormat& format) {
  impl_->default_format = format;
  impl_->Invalidate();
}
const CharFormat& RichTextView::DefaultFont() const { return impl_->default_format; }

void RichTextView::SetBuffer(std::string_view bytes) {
  // Bytes that are not RTF are read as Windows-1252 plain text in the default font.
  SetDocument(IsRtf(bytes) ? ReadRtf(bytes) : PlainDocument(DecodeBytes(bytes, 1252), impl_->default_format));
}

void RichTextView::SetDocument(RichDocument document) {
  // Restores the one-paragraph rule that Locate and Replace depend on.
  if (document.paragraphs.empty()) document.paragraphs.emplace_back();
  impl_->doc = std::move(document);
  // A new document resets the selection and the modified flag, but not the scroll position.
  impl_->sel_start = impl_->sel_end = 0;
  impl_->modified = false;
  impl_->Invalidate();
}

const RichDocument& RichTextView::Document() const { return impl_->doc; }
std::string RichTextView::GetBuffer() const { return WriteRtf(impl_->doc); }
std::u16string RichTextView::Text() const { return impl_->doc.PlainText(); }

void RichTextView::InsertText(std::u16string_view text, int position) {
  // A negative position appends at the end, and a larger one is clamped to it.
  const int at = position < 0 ? impl_->TotalLength() : std::min(position, impl_->TotalLength());
  // Inserted text takes the format of the character before it, or the document's first format at
  // position 0.
  const CharFormat format = at > 0 ? impl_->FormatAt(at - 1) : impl_->FirstFormat();
  impl_->Replace(at, at, text, format);
}

void RichTextView::SetModified(bool modified) { impl_->modified = modified; }
bool RichTextView::IsModified() const { return impl_->modified; }

CharFormat RichTextView::FirstCharFormat() const { return impl_->FirstFormat(); }

void RichTextView::ReplaceSelection(std::u16string_view text) {
  const auto [a, b] = Selection();
  // Takes the format of the first selected character, or of the one before it at a paragraph end.
  impl_->Replace(a, b, text, impl_->FormatAt(a));
}

void RichTextView::ReplaceAllText(std::u16string_view text) {
  const CharFormat format = impl_->FirstFormat();
  // Keeps only the first character and paragraph formats and the default tab. Fields, objects and
  // rows go with the old document.
  const ParaFormat para_format = impl_->doc.paragraphs.front().format;
  RichDocument document = PlainDocument(text, format);
  for (Paragraph& para : document.paragraphs) para.format = para_format;
  document.default_tab = impl_->doc.default_tab;
  impl_->doc = std::move(document);
  impl_->sel_start = impl_->sel_end = 0;
  impl_->modified = true;
  impl_->Invalidate();
}

void RichTextView::Select(int start, int end) {
  const int total = impl_->TotalLength();
  // An end below 0 means the end of the text. The stored range is always ordered and lies inside
  // the text.
  if (end < 0) end = total;
  start = std::clamp(start, 0, total);
  end = std::clamp(end, 0, total);
  impl_->sel_start = std::min(start, end);
  impl_->sel_end = std::max(start, end);
}
void RichTextView::SelectAll() { Select(0, -1); }
void RichTextView::Deselect() { impl_->sel_start = impl_->sel_end; }
bool RichTextView::HasSelection() const { return impl_->sel_start != impl_->sel_end; }
std::pair<int, int> RichTextView::Selection() const { return {impl_->sel_start, impl_->sel_end}; }

std::u16string RichTextView::SelectedText() const {
  if (!HasSelection()) return {};
  return impl_->Slice(impl_->sel_start, impl_->sel_end).PlainText();
}

std::string RichTextView::SelectedRtf() const {
  if (!HasSelection()) return {};
  return WriteRtf(impl_->Slice(impl_->sel_start, impl_->sel_end));
}

bool RichTextView::Copy() {
  if (!HasSelection() || !impl_->clipboard) return false;
  impl_->clipboard(SelectedRtf(), SelectedText());
  return true;
}

void RichTextView::SetSize(int width, int height) {
  // Only a width change invalidates, because the layout is requested with the width but not the
  // height. The scroll is then clamped again to the new page height.
  if (width != impl_->width) impl_->Invalidate();
  impl_->width = std::max(0, width);
  impl_->height = std::max(0, height);
  SetScrollY(impl_->scroll);
}
int RichTextView::Width() const { return impl_->width; }
int RichTextView::Height() const { return impl_->height; }

void RichTextView::SetZoom(int percent) {
  // Zoom outside 1-1000 percent is clamped; the scroll is not clamped again here.
  percent = std::clamp(percent, 1, 1000);
  if (percent != impl_->zoom) impl_->Invalidate();
  impl_->zoom = percent;
}
int RichTextView::Zoom() const { return impl_->zoom; }

void RichTextView::SetScrollY(int y) {
  // The largest scroll shows the content's last page, and content shorter than the page allows
  // only 0.
  const int limit = std::max(0, ContentHeight() - impl_->height);
  impl_->scroll = std::clamp(y, 0, limit);
}
int RichTextView::ScrollY() const { return impl_->scroll; }
int RichTextView::ContentHeight() const { return impl_->L().Height(); }

// Lays out a separate copy, without object frames, that leaves the cache alone and fires no
// callbacks. The width returned lies between 1 and the width given.
Point RichTextView::OptimalSize(int width) const {
  LayoutRequest request;
  request.document = &impl_->doc;
  request.default_format = impl_->default_format;
  request.width = std::max(1, width);
  request.zoom = impl_->zoom;
  const TextLayout layout(request);
  return Point{std::clamp(layout.NaturalWidth(), 1, std::max(1, width)), layout.Height()};
}

std::vector<LineInfo> RichTextView::Lines() const {
  std::vector<LineInfo> lines = impl_->L().Lines();
  for (LineInfo& line : lines) {
    // Shifts from layout to view coordinates.
    line.rect.top -= impl_->scroll;
    line.rect.bottom -= impl_->scroll;
  }
  return lines;
}

// Frames are updated in one pass: InvalidateObjFrames, then PlaceObjFrame for each frame still
// present, then RemoveUnusedObjFrames to drop the rest. The layout is rebuilt only if a rectangle
// changed or a frame came or went.
void RichTextView::InvalidateObjFrames() {
  for (Impl::Frame& frame : impl_->frames) frame.used = false;
}

void RichTextView::PlaceObjFrame(int id, const Rect& rect) {
  for (Impl::Frame& frame : impl_->frames) {
    if (frame.id == id) {
      if (!(frame.rect == rect)) impl_->Invalidate();
      frame.rect = rect;
      frame.used = true;
      return;
    }
  }
  impl_->frames.push_back({id, rect, true});
  impl_->Invalidate();
}

void RichTextView::RemoveUnusedObjFrames() {
  const auto removed = std::erase_if(impl_->frames, [](const Impl::Frame& f) { return !f.used; });
  if (removed > 0) impl_->Invalidate();
}

std::vector<Rect> RichTextView::ObjFrames() const {
  std::vector<Rect> rects;
  for (const Impl::Frame& frame : impl_->frames) rects.push_back(frame.rect);
  return rects;
}

bool RichTextView::InsertWindow(int id, int width, int height) {
  RichDocument& doc = impl_->doc;
  // Pixels become twips at the current zoom. At 100 percent the factor is 15, so 20 pixels give
  // 300 twips; at 200 percent it is 7.5, giving 150.
  const double to_twips = kTwipsPerPixel * 100.0 / impl_->zoom;
  for (Object& object : doc.objects) {
    // An id that is already present is only resized.
    if (object.kind == ObjectKind::Window && object.window_id == id) {
      object.width = static_cast<int>(width * to_twips);
      object.height = static_cast<int>(height * to_twips);
      impl_->Invalidate();
      return true;
    }
  }
  Object object;
  object.kind = ObjectKind::Window;
  object.window_id = id;
  object.width = static_cast<int>(width * to_twips);
  object.height = static_cast<int>(height * to_twips);
  doc.objects.push_back(object);
  const int index = static_cast<int>(doc.objects.size()) - 1;
  // A new window is appended as one object character at the end of the last paragraph, in the
  // format of the text before it.
  doc.paragraphs.back().runs.push_back(
      Run{std::u16string(1, u'\uFFFC'), impl_->FormatAt(impl_->TotalLength()), -1, index});
  impl_->Invalidate();
  return true;
}

bool RichTextView::SetWindowSize(int id, int width, int height) {
  for (const Object& object : impl_->doc.objects) {
    // Only windows already inserted are resized; an unknown id returns false.
    if (object.kind == ObjectKind::Window && object.window_id == id) return InsertWindow(id, width, height);
  }
  return false;
}

std::optional<Point> RichTextView::WindowPos(int id) const {
  for (const auto& [window, place] : impl_->L().WindowPlaces()) {
    if (window == id) return Point{place.x, place.y - impl_->scroll};
  }
  return std::nullopt;
}

std::optional<LinkHit> RichTextView::LinkAt(int x, int y) const {
  for (const LinkArea& area : impl_->L().Links()) {
    for (const Rect& r : area.rects) {
      // View y plus the scroll gives layout y. The first link whose rectangle contains the point
      // wins.
      if (r.Contains(x, y + impl_->scroll)) return area.link;
    }
  }
  return std::nullopt;
}

std::vector<LinkArea> RichTextView::Links() const {
  std::vector<LinkArea> links = impl_->L().Links();
  for (LinkArea& area : links) {
    for (Rect& r : area.rects) {
      r.top -= impl_->scroll;
      r.bottom -= impl_->scroll;
    }
  }
  return links;
}

int RichTextView::PositionAt(int x, int y) const { return impl_->L().PositionAt(x, y + impl_->scroll); }

Cursor RichTextView::CursorAt(int x, int y) const { return LinkAt(x, y) ? Cursor::Hand : Cursor::Arrow; }

Cursor RichTextView::SetCursorAt(int x, int y) {
  int answer = 0;
  // A nonzero answer from the before-input handler means it set the cursor itself.
  impl_->FireBefore(InputEvent::SetCursor, PackPoint(x, y), &answer);
  return answer != 0 ? Cursor::Kept : CursorAt(x, y);
}

void RichTextView::MouseDown(int x, int y) {
  impl_->FireBefore(InputEvent::LButtonDown, PackPoint(x, y));
  // A press starts a possible drag: the anchor is the position under the mouse, and the selection
  // collapses there.
  impl_->anchor = PositionAt(x, y);
  impl_->dragged = false;
  impl_->sel_start = impl_->sel_end = impl_->anchor;
  impl_->FireAfter(InputEvent::LButtonDown, PackPoint(x, y));
}

void RichTextView::MouseMove(int x, int y, bool button_down) {
  impl_->FireBefore(InputEvent::MouseMove, PackPoint(x, y));
  if (button_down && impl_->anchor >= 0) {
    const int position = PositionAt(x, y);
    // Any move to another position marks a drag, so the release is not taken as a link click even
    // if the mouse comes back.
    if (position != impl_->anchor) impl_->dragged = true;
    Select(impl_->anchor, position);
  }
  impl_->FireAfter(InputEvent::MouseMove, PackPoint(x, y));
}

void RichTextView::MouseUp(int x, int y) {
  impl_->FireBefore(InputEvent::LButtonUp, PackPoint(x, y));
  // Only a press and release with no drag counts as a click. Setting anchor to -1 ends the drag.
  const bool click = impl_->anchor >= 0 && !impl_->dragged;
  impl_->anchor = -1;
  if (click) {
    if (const auto link = LinkAt(x, y); link && impl_->callbacks.link_clicked) impl_->callbacks.link_clicked(*link);
  }
  impl_->FireAfter(InputEvent::LButtonUp, PackPoint(x, y));
}

void RichTextView::Command(int id) {
  impl_->FireBefore(InputEvent::Command, id);
  // The learner cannot edit, so cut only copies.
  if (id == kCommandCopy || id == kCommandCut) Copy();
  impl_->FireAfter(InputEvent::Command, id);
}

void ViewPainter::Paint(const RichTextView& view, QPainter& painter, int x, int y) {
  const RichTextView::Impl& impl = *view.impl_;
  const Rect clip{x, y, x + impl.width, y + impl.height};
  // The clip is the view's page placed at (x, y). The layout is shifted up by the scroll so that
  // the visible part lands inside it.
  impl.L().Paint(painter, x, y - impl.scroll, clip, view.Selection());
}

Image RichTextView::RenderToImage(int width, int height) const {
  Image result;
  result.width = std::max(0, width);
  result.height = std::max(0, height);
  // Zero-filled pixels start fully transparent in premultiplied ARGB. A zero width or height
  // returns an empty image without laying out.
  result.pixels.assign(static_cast<std::size_t>(result.width) * result.height, 0);
  if (result.pixels.empty()) return result;
  const TextLayout& layout = impl_->L();
  // The QImage wraps result.pixels without copying, so painting writes straight into the returned
  // buffer at four bytes a pixel.
  QImage image(reinterpret_cast<uchar*>(result.pixels.data()), result.width, result.height, result.width * 4,
               QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  QPainter painter(&image);
  // Clips to the view's own size where it is set, otherwise to the image's size.
  const Rect clip{0, 0, impl_->width > 0 ? impl_->width : width, impl_->height > 0 ? impl_->height : height};
  layout.Paint(painter, 0, -impl_->scroll, clip, Selection());
  return result;
}

}  // namespace platform::richtext
