#include "platform/media/FlashFirstFrames.h"

#include <list>
#include <utility>

namespace platform {
namespace {

// A title shows a few movies at a time: the pictures of the ones seen last are kept, about 8 MB
// for movies of 640 x 400.
constexpr std::size_t kKept = 8;

struct Kept {
  std::string key;
  Bitmap picture;
};

// The picture used last first.
std::list<Kept>& Frames() {
  static std::list<Kept> frames;
  return frames;
}

}  // namespace

void RememberFlashFirstFrame(const std::string& key, Bitmap picture) {
  if (picture.IsEmpty()) return;
  std::list<Kept>& frames = Frames();
  frames.remove_if([&](const Kept& kept) { return kept.key == key; });
  frames.push_front({key, std::move(picture)});
  if (frames.size() > kKept) frames.pop_back();
}

Bitmap* FlashFirstFrame(const std::string& key) {
  std::list<Kept>& frames = Frames();
  for (auto it = frames.begin(); it != frames.end(); ++it) {
    if (it->key != key) continue;
    frames.splice(frames.begin(), frames, it);
    return &frames.front().picture;
  }
  return nullptr;
}

void ForgetFlashFirstFrames() { Frames().clear(); }

}  // namespace platform
