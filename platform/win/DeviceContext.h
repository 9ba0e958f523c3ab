#pragma once
// A device context: drawing onto a Bitmap, onto a window while it paints, or onto a printer's
// page, with the semantics of the desktop platform's GDI for the operations the player uses.
// Coordinates are logical units; they equal device pixels unless an isotropic mapping is set.

#include "platform/win/Bitmap.h"
#include "platform/win/GdiTypes.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class DeviceContext {
 public:
  // A memory device context drawing on the bitmap. The bitmap must outlive it and cannot be
  // replaced or resized while it exists. A second device context on the same bitmap draws
  // nothing (it may still be the source of copies).
  explicit DeviceContext(Bitmap& bitmap);
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // The drawing surface in device pixels (for a printer, the printable area).
  int DeviceWidth() const;
  int DeviceHeight() const;
  // Device pixels per inch (96 for screens and bitmaps, the resolution for printers).
  int LogPixelsX() const;
  int LogPixelsY() const;
  bool IsPrinter() const;
  // The bitmap drawn on, or nullptr for windows and printers.
  Bitmap* TargetBitmap() const;

  // Maps a logical page of logical_width x logical_height units onto a viewport of the given
  // device size from the device origin, with equal units in both directions (the smaller scale).
  void SetIsotropicMapping(int logical_width, int logical_height, int viewport_width, int viewport_height);
  // Logical units are device pixels again.
  void ResetMapping();

  // Fills with an opaque colour.
  void FillRect(const Rect& rect, COLORREF colour);

  // Copies a w by h block from `source` (a bitmap context, or any context drawing into an
  // image) at (sx, sy) to (x, y), combining with the raster operation. The colour channels are
  // combined bit by bit; SRCCOPY copies alpha, SRCPAINT combines it as well, and the other
  // operations make the pixels touched opaque. Where the block reaches outside the source's
  // picture, the destination is left as it is, also within one picture.
  // False when the source cannot be read or the operation is not one of RasterOp.
  bool BitBlt(int x, int y, int w, int h, DeviceContext& source, int sx, int sy, std::uint32_t rop);
  // As BitBlt, stretching the source rectangle onto the destination rectangle; HALFTONE
  // smooths, the other stretch modes take the nearest pixel.
  bool StretchBlt(int x, int y, int w, int h, DeviceContext& source, int sx, int sy, int sw, int sh, std::uint32_t rop);
  int SetStretchMode(int mode);  // returns the previous mode
  int GetStretchMode() const;
  // Blends premultiplied source pixels over the destination, scaled by constant_alpha
  // (0 to 255): with source_alpha, dst = src * ca + dst * (1 - srcA * ca); without, the source is
  // taken as opaque.
  bool AlphaBlend(int x, int y, int w, int h, DeviceContext& source, int sx, int sy, int sw, int sh,
                  std::uint8_t constant_alpha, bool source_alpha = true);
  // Copies the source except its pixels of the transparent colour (stretching by nearest pixel).
  bool TransparentBlt(int x, int y, int w, int h, DeviceContext& source, int sx, int sy, int sw, int sh,
                      COLORREF transparent);
  // Copies many blocks with SRCCOPY: each rectangle of the source lands offset by (dx, dy), as
  // one BitBlt per rectangle would, in one call (transitions reveal thousands of pixels a step).
  bool CopyRects(DeviceContext& source, std::span<const Rect> rects, int dx, int dy);

  // Clipping, in logical coordinates. Each combines a rectangle or an ellipse (inscribed in the
  // rectangle) with the current clip (none means everything) and reports what remains.
  int SelectClipRect(const Rect& rect, int mode = RGN_COPY);
  int SelectClipEllipse(const Rect& bounds, int mode = RGN_COPY);
  void RemoveClip();
  // Whether a logical point lies inside the clip.
  bool PtVisible(int x, int y) const;

  // Saves the clip, mapping, font, colours and modes; returns the new depth (1 for the first).
  int SaveDC();
  // Restores a saved state: a positive level returns to the state saved at that level, -1 to the
  // last one. False when there is no such state.
  bool RestoreDC(int level);

  // Pens: lines from the current position (its end point excluded, as LineTo) and rectangle
  // outlines, in the pen's colour mixed by the ROP2 mode.
  int SetROP2(int mode);  // R2_COPYPEN, R2_XORPEN, R2_NOT; returns the previous mode
  void SetPen(COLORREF colour, int width = 1);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // The outline of the rectangle, inside it (right and bottom excluded).
  void FrameRectangle(const Rect& rect);

  // Fonts. Face names of the desktop platform resolve to installed fonts with the same metrics.
  // Text needs the application object; pictures do not.
  void SelectFont(const LogFont& font);
  const LogFont& CurrentFont() const;
  // The family actually used for the selected font.
  std::u16string FontFamilyInUse() const;

  COLORREF SetTextColor(COLORREF colour);  // each returns the previous value
  COLORREF SetBkColor(COLORREF colour);
  int SetBkMode(int mode);

  // Text with its top-left corner at (x, y); an opaque background fills the text's cell first.
  void TextOut(int x, int y, std::u16string_view text);
  Size GetTextExtent(std::u16string_view text) const;
  TextMetrics GetTextMetrics() const;
  // Formats text in the rectangle (DT_ flags). With DT_CALCRECT nothing is drawn; the
  // rectangle's right and bottom become those of the text. Returns the text's height, or with
  // DT_VCENTER or DT_BOTTOM the offset from the rectangle's top to the bottom of the text.
  int DrawText(std::u16string_view text, Rect& rect, std::uint32_t format);

  struct Impl;
  // Used by the platform's own factories (windows, printers).
  explicit DeviceContext(std::unique_ptr<Impl> impl);
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Resolves a face name as fonts are chosen: "Arial" gives "Liberation Sans".
std::u16string ResolveFontFamily(const LogFont& font);
// The installed font with the metrics of a face of the desktop platform ("Times Roman" gives
// "Liberation Serif"), or an empty text for any other face. Plain and rich text both use it.
std::u16string SubstituteFontFace(std::u16string_view face);

}  // namespace platform
