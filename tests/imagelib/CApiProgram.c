/* A C11 program that uses the image library through its public header only: it is built
 * with -std=c11 -pedantic against the build tree and against an installed copy. */
#include <imagelib.h>

#include <stdio.h>
#include <string.h>

static int failures;

static void check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "imagelib from C: %s\n", what);
    ++failures;
  }
}

static void put16(uint8_t* p, uint32_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}

static void put32(uint8_t* p, uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

int main(void) {
  /* A 2 x 2 BMP of 24 bits: rows of 6 bytes padded to 8, bottom-up. */
  enum { kHeader = 54, kRowBytes = 8, kFileSize = kHeader + 2 * kRowBytes };
  uint8_t bmp[kFileSize];
  memset(bmp, 0, sizeof bmp);
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(bmp + 2, kFileSize);
  put32(bmp + 10, kHeader);
  put32(bmp + 14, 40);
  put32(bmp + 18, 2);
  put32(bmp + 22, 2);
  put16(bmp + 26, 1);
  put16(bmp + 28, 24);
  /* Bottom-left pixel: blue 0x10, green 0x20, red 0x30. */
  bmp[kHeader + 0] = 0x10;
  bmp[kHeader + 1] = 0x20;
  bmp[kHeader + 2] = 0x30;

  HGLOBAL dib = NULL;
  HGLOBAL palette = NULL;
  uint32_t options = 0;
  check(ImageLoadFile(NULL, bmp, sizeof bmp, &dib, &palette, &options) == IMAGE_FINISHED, "the BMP does not load");
  const uint8_t* block = ImageGlobalLock(dib);
  check(block != NULL, "no DIB");
  if (block) {
    BITMAPINFOHEADER header;
    memcpy(&header, block, sizeof header);
    check(header.biWidth == 2 && header.biHeight == 2 && header.biBitCount == 24, "wrong DIB header");
    const uint8_t* bits = block + IMAGELIB_DIB_BITS_OFFSET;
    check(bits[0] == 0x10 && bits[1] == 0x20 && bits[2] == 0x30, "wrong first pixel");
    ImageGlobalUnlock(dib);
  }
  check(ImageLoadCleanup(&dib, &palette) == IMAGE_OK && dib == NULL && palette == NULL, "cleanup fails");

  /* UTF-16 names cross the interface as char16_t. */
  check(ValidImageFile(u"photo.JPEG") == 1, "a JPEG name is not taken");
  check(ValidImageFile(u"noextension") == 0, "a name without extension is taken");
  if (failures == 0) puts("imagelib from C: ok");
  return failures == 0 ? 0 : 1;
}
