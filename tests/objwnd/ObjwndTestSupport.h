#pragma once
// Shared pieces of the image and button window tests: picture files and pixel counts.
#include <cstdint>
#include <string>

#include "model/BaseObject.h"
#include "platform/win/Geometry.h"
#include "platform/win/WindowPicture.h"
#include "player/PageServices.h"
#include "tests/support/PictureBytes.h"

namespace objwndtest {

// An opaque GIF of w x h made of one colour per frame.
inline picturebytes::Bytes SolidFramesGif(int w, int h, const std::vector<std::uint32_t>& colours,
                                          std::optional<int> loop = std::nullopt, int delay = 0) {
  picturebytes::GifFile gif;
  gif.width = w;
  gif.height = h;
  gif.palette = {0};
  gif.loop = loop;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    gif.palette.push_back(colours[i]);
    picturebytes::GifFrame frame;
    frame.width = w;
    frame.height = h;
    frame.pixels.assign(std::size_t(w * h), std::uint8_t(i + 1));
    frame.delay = delay;
    gif.frames.push_back(frame);
  }
  return picturebytes::WriteGif(gif);
}

inline int CountPixels(const platform::RgbaImage& image, platform::Rect r, std::uint32_t colour) {
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += image.At(x, y) == colour;
  return count;
}

// Pairs one object with a drop point, as a restored drag-and-drop answer does.
class DropPoints : public IPageQuestions {
 public:
  DropPoints(std::int32_t item, platform::Point centre) : item_(item), centre_(centre) {}
  bool PairedDropPoint(CWndPage&, const CBaseObject& object, platform::Point& centre) override {
    if (object.GetId() != item_) return false;
    centre = centre_;
    return true;
  }

 private:
  std::int32_t item_;
  platform::Point centre_;
};

}  // namespace objwndtest
