#pragma once
// The player's one picture type: a memory device context holding a picture, or a metafile.
// Windows, the page renderer and transitions compose through it. Pictures with transparency
// are either in mask mode (picture on the left half of the bitmap, black where transparent;
// mask on the right half, white where transparent) or carry premultiplied alpha.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/GdiTypes.h"

class CBmp {
 public:
  // The colour that marks transparent pixels of pictures drawn with a transparent colour.
  static constexpr platform::COLORREF kDefaultTransparentColour = 0xFF00FF;

  CBmp();
  virtual ~CBmp();
  CBmp(const CBmp&) = delete;
  CBmp& operator=(const CBmp&) = delete;

  // Frees the picture. Without keep_settings the transparent colour, mask mode and alpha go
  // back to their defaults too.
  void Reset(bool keep_settings = false);
  // A blank picture filled black; negative sizes count as 0.
  bool Create(int width, int height);
  // The same filled white (there is one kind of device here, so the DC only names the intent).
  bool CreateCompatible(platform::DeviceContext& dc, int width, int height);
  // A device-dependent copy: mask mode and size are taken over, alpha is not.
  bool Copy(const CBmp& other);

  bool IsEmpty() const { return !dc_ && !is_metafile_; }
  bool IsMetafile() const { return is_metafile_; }
  bool IsMaskMode() const { return mask_mode_; }
  bool HasAlpha() const { return alpha_; }
  // True when drawing the picture needs what lies behind it.
  bool IsTransparent() const { return mask_mode_ || is_metafile_ || alpha_; }
  // Halves the width when turned on, doubles it when turned off; answers the new width.
  int SetMaskMode(bool on);

  int Width() const { return width_; }
  int Height() const { return height_; }
  platform::COLORREF GetTransparentColour() const { return transparent_colour_; }
  void SetTransparentColour(platform::COLORREF colour) { transparent_colour_ = colour; }

  // The memory device context and its bitmap; null for an empty picture and a metafile.
  platform::DeviceContext* GetDC() const { return dc_.get(); }
  platform::Bitmap* GetBitmap() const { return bitmap_.get(); }

  // The whole picture at (x, y), taken from (src_x, src_y) of the picture.
  void Draw(platform::DeviceContext& dc, int x, int y, int src_x = 0, int src_y = 0) const;
  // A w by h part without stretching.
  void DrawRect(platform::DeviceContext& dc, int x, int y, int w, int h, int src_x = 0, int src_y = 0) const;
  // The source rectangle stretched onto the destination rectangle; a masked picture stretches
  // its mask and picture alike.
  void StretchDraw(platform::DeviceContext& dc, int x, int y, int w, int h, int src_x, int src_y, int src_w,
                   int src_h) const;
  // As StretchDraw, but a masked picture is first laid over a copy of the destination at its own
  // size and the result stretched back, so the mask is never stretched.
  void StretchDrawToDC(platform::DeviceContext& dc, int x, int y, int w, int h, int src_x, int src_y, int src_w,
                       int src_h) const;
  void DrawToDC(platform::DeviceContext& dc, int x, int y, int src_x = 0, int src_y = 0) const {
    Draw(dc, x, y, src_x, src_y);
  }
  void DrawRectToDC(platform::DeviceContext& dc, int x, int y, int w, int h, int src_x = 0, int src_y = 0) const {
    DrawRect(dc, x, y, w, h, src_x, src_y);
  }

  // Loading; each answers true on success and leaves the picture empty on failure. Paths are
  // local file paths (UTF-8).
  // A metafile by extension, else a BMP file (message 32001 when it cannot be opened).
  bool LoadFile(const std::string& path);
  // A bitmap resource of the program by number: the embedded file "bitmaps/<id>.bmp"
  // (message 32003 when missing).
  bool LoadBitmapResource(int id);
  // A picture through the image library, from the file `name` or, when `data` is given, from
  // that memory block (the name then only tells the kind). Message 32014 on failure when
  // show_errors is set.
  bool LoadImage(const std::string& name, const void* data, std::size_t size, bool show_errors);
  // An image resource of the program by number: the embedded file "images/<id>", loaded as a
  // memory block (message 32003 when missing and show_errors is set).
  bool LoadImageResource(int id, bool show_errors);
  // A metafile from the file, or from the memory block when `data` is given.
  bool LoadMetafile(const std::string& name, const void* data, std::size_t size);

  // "wmf" or "emf" for names ending so (any case), else empty.
  static std::string GetMetafileKind(std::string_view name);

  // Whether alpha blending is available: set once at start-up. Without it pictures with alpha
  // are loaded as opaque pictures.
  static void ProbeAlphaBlend();
  static bool HasAlphaBlend();
  static void SetAlphaBlendAvailable(bool available);

 private:
  bool Attach(std::unique_ptr<platform::Bitmap> bitmap);
  bool ReadBmpFile(const std::string& path);
  bool CreateFromDib(std::span<const std::uint8_t> packed_dib);
  bool SetMetafileFromBytes(std::vector<std::uint8_t> bytes, bool placeable);
  void PlayMetafile(platform::DeviceContext& dc, int x, int y, int w, int h) const;
  void DrawPart(platform::DeviceContext& dc, int x, int y, int w, int h, int src_x, int src_y) const;

  // The memory DC is declared after the bitmap so that it goes first.
  std::unique_ptr<platform::Bitmap> bitmap_;
  std::unique_ptr<platform::DeviceContext> dc_;
  std::vector<std::uint8_t> metafile_;
  bool is_metafile_ = false;
  int width_ = 0;
  int height_ = 0;
  platform::COLORREF transparent_colour_ = kDefaultTransparentColour;
  bool mask_mode_ = false;
  bool alpha_ = false;
};
