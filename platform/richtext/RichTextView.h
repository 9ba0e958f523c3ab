#pragma once
// One rich-text area of the kit: a document laid out to a width, drawn without a background
// over whatever is under it, with hyperlink fields, a selection the learner can copy but not
// edit, room for inline windows and rectangles the text flows around.
//
// Coordinates are pixels at 96 dpi in the area's own space (0, 0 is its top-left corner; a
// scrolled area subtracts its scroll offset). Character positions count every character of
// a paragraph and one for each paragraph end.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/richtext/RichDocument.h"

namespace platform {
class DeviceContext;
}

namespace platform::richtext {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool Intersects(const Rect& r) const { return left < r.right && r.left < right && top < r.bottom && r.top < bottom; }
  bool operator==(const Rect&) const = default;
};

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// A hyperlink field: its code (the quoted argument of the instruction), shown text and the
// character range [start, end).
struct LinkHit {
  std::u16string code;
  std::u16string text;
  int start = 0;
  int end = 0;
};

struct LinkArea {
  LinkHit link;
  std::vector<Rect> rects;  // one per line the link occupies
};

struct LineInfo {
  int start = 0;   // character position of the line's first character
  int length = 0;  // characters on the line, the trailing blank included
  Rect rect;       // the line's box (its width is the natural width of the text)
};

enum class Cursor { Arrow, Hand, Kept };

// The input events a text area reports before and after it handles them, with the numbers
// the text window's hooks expect.
enum class InputEvent : int {
  Command = 1,
  LButtonDown = 5,
  LButtonUp = 7,
  MouseMove = 14,
  SetCursor = 18,
};
inline constexpr int kCommandCopy = 57634;
inline constexpr int kCommandCut = 57635;
// The value of a mouse event: x in the low, y in the high 16 bits.
inline int PackPoint(int x, int y) { return static_cast<int>((static_cast<unsigned>(y) << 16) | (x & 0xFFFF)); }

struct Callbacks {
  std::function<void(const LinkHit&)> link_clicked;
  // Before an input event is handled; the answer matters only for SetCursor, where non-zero
  // means the window set a cursor itself.
  std::function<int(InputEvent, int value)> before_input;
  std::function<void(InputEvent, int value)> after_input;
  // An inline window's place changed after a layout (area coordinates).
  std::function<void(int id, Point place)> inline_placed;
  std::function<void(int height)> height_changed;
};

// Copy hands the selection to the clipboard service through this.
using ClipboardWriter = std::function<void(const std::string& rtf, const std::u16string& text)>;

// A 32-bit premultiplied ARGB picture (0xAARRGGBB), rows top to bottom. Untouched pixels
// stay 0: transparent.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class RichTextView {
 public:
  RichTextView();
  ~RichTextView();
  RichTextView(const RichTextView&) = delete;
  RichTextView& operator=(const RichTextView&) = delete;

  void SetCallbacks(Callbacks callbacks);
  void SetClipboard(ClipboardWriter writer);

  // Content. The default format is the one plain text takes and the one RTF starts with.
  void SetDefaultFont(const CharFormat& format);
  const CharFormat& DefaultFont() const;
  // RTF when the bytes begin with "{\rtf", else Windows-1252 plain text in the default font.
  void SetBuffer(std::string_view bytes);
  void SetDocument(RichDocument document);
  const RichDocument& Document() const;
  std::string GetBuffer() const;  // the content as RTF
  std::u16string Text() const;    // the plain text, CR LF between paragraphs
  // Inserts plain text at a position (-1: at the end) in the format of the character before it.
  void InsertText(std::u16string_view text, int position = -1);
  void SetModified(bool modified);
  bool IsModified() const;

  // The format of the first character (the default font for an empty text).
  CharFormat FirstCharFormat() const;
  // Replaces the selection with plain text in the format of the selection's first character.
  void ReplaceSelection(std::u16string_view text);
  // Replaces the whole text with plain text in the format of the first character; fields and
  // objects go, the first paragraph's format stays.
  void ReplaceAllText(std::u16string_view text);

  // Selection.
  void Select(int start, int end);  // end -1: to the end
  void SelectAll();
  void Deselect();
  bool HasSelection() const;
  std::pair<int, int> Selection() const;
  std::u16string SelectedText() const;
  std::string SelectedRtf() const;
  // Puts the selection on the clipboard as RTF and plain text; false when nothing is selected
  // or no clipboard is set.
  bool Copy();

  // Geometry.
  void SetSize(int width, int height);
  int Width() const;
  int Height() const;
  void SetZoom(int percent);  // 100 on screen; kept as a factor for printing
  int Zoom() const;
  void SetScrollY(int y);  // clamped to the content
  int ScrollY() const;
  int ContentHeight() const;
  // The smallest size that shows the whole text when lines wrap at `width`.
  Point OptimalSize(int width) const;
  std::vector<LineInfo> Lines() const;

  // Rectangles the text flows around, by object id, in the coordinates of the unscrolled
  // text. Invalidate marks them all; placing one keeps it; RemoveUnused drops those not
  // placed since.
  void InvalidateObjFrames();
  void PlaceObjFrame(int id, const Rect& rect);
  void RemoveUnusedObjFrames();
  std::vector<Rect> ObjFrames() const;

  // Inline windows: room reserved in the text, at the end unless the text already holds a
  // placeholder for the id.
  bool InsertWindow(int id, int width, int height);
  bool SetWindowSize(int id, int width, int height);
  std::optional<Point> WindowPos(int id) const;

  // Links and the pointer.
  std::optional<LinkHit> LinkAt(int x, int y) const;
  std::vector<LinkArea> Links() const;
  int PositionAt(int x, int y) const;
  Cursor CursorAt(int x, int y) const;
  // The cursor for the pointer at (x, y) after asking the owner (Kept when it set its own).
  Cursor SetCursorAt(int x, int y);

  // Input forwarded by the owning window.
  void MouseDown(int x, int y);
  void MouseMove(int x, int y, bool button_down);
  void MouseUp(int x, int y);
  void Command(int id);

  // Draws the text at (x, y) of a device context (screen, picture or printer); paints no
  // background. Implemented by the bridge to the platform's drawing layer.
  void Render(platform::DeviceContext& dc, int x, int y) const;
  // Draws onto a transparent picture of the given size.
  Image RenderToImage(int width, int height) const;

  struct Impl;

 private:
  friend struct ViewPainter;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::richtext
