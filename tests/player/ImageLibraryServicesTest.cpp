/*
 * Checks the media kind reported for a GIF path: files with several pictures count as animations,
 * while single-picture or missing files count as images. The stored-path case shows the lookup
 * ignores backslashes and letter case. With no GIF frame counter set, even an animated file
 * reports as an image.
 */
#include "player/ImageLibraryServices.h"

#include <gtest/gtest.h>

#include <string>

#include "model/CodePage.h"
#include "model/Res.h"

namespace image_library_services_test {

namespace {

std::u16string Fixture(const char* name) {
  return Utf8ToWide(std::string(MARIVEL_TEST_FIXTURES) + "/imagelib/gif/" + name);
}

TEST(ImageLibraryServices, GifsWithSeveralPicturesAreAnimations) {
  // Runs before the lookups; the last check shows the answers depend on the frame counter this
  // installs.
  InstallImageLibraryServices();
  const struct {
    const char* file;
    std::int32_t kind;
  } cases[] = {
      {"anim_local.gif", kMediaAnimation},
      {"anim_interlaced.gif", kMediaAnimation},
      {"mono.gif", kMediaImage},
      {"missing.gif", kMediaImage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(GetMediaKindFromExtension(Fixture(c.file)), c.kind);
  }
  // A stored path: backslashes, and a name in another letter case.
  std::u16string stored = Fixture("ANIM_LOCAL.GIF");
  for (char16_t& ch : stored)
    if (ch == u'/') ch = u'\\';
  EXPECT_EQ(GetMediaKindFromExtension(stored), kMediaAnimation);
  // With the counter cleared, the same animated file falls back to a plain image.
  SetGifFrameCounter(nullptr);
  EXPECT_EQ(GetMediaKindFromExtension(Fixture("anim_local.gif")), kMediaImage);
}

}  // namespace

}  // namespace image_library_services_test
