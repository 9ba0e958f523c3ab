#ifndef IMAGELIB_H
#define IMAGELIB_H
/* The image library's exported C interface.
 *
 * Loads BMP, JPEG, GIF, TIFF and PNG images into packed device-independent bitmaps,
 * step by step or in one call, and writes GIF and JPEG files. Results travel as two
 * moveable memory handles of this library: a packed DIB (header at offset 0, room for
 * 256 colours, pixel rows bottom-up from offset 1064) and a LOGPALETTE. Both are freed
 * with ImageLoadCleanup.
 *
 * The library runs on the caller's thread and keeps process-wide state without locks;
 * call it from one thread at a time. The header compiles as C11 and as C++.
 *
 * Exports:
 *   memory blocks      ImageGlobalAlloc, ImageGlobalLock, ImageGlobalUnlock, ImageGlobalFree,
 *                      ImageGlobalFlags, ImageGlobalSize
 *   host and settings  ImageSetBitmapCallbacks, ImageSetDisplayDepth, ImageGetDisplayDepth,
 *                      ImageSeedRandom, ImageRegisterResource, SetImagePalette,
 *                      ImageSetMessageCallback
 *   step-by-step load  SerialImageFileFirst, SerialImageResourceFirst, SerialImageNext,
 *                      SerialImagePercentComplete, SerialImageCleanup
 *   one-call load      ImageLoadFile, ImageLoadFileTransIndex, ImageLoadResource,
 *                      ImageLoadResourceTransIndex, ImageLoadGIFAnimation, ImageLoadCleanup
 *   file checks        ImageCountGIFFrames, ValidImageFile
 *   writers            ImageWriteGifFile, ImageWriteAnimGifFile, CreateGIFButtonFromBitmaps,
 *                      CreateGIFFromBitmap, ImageSplitWebImage, ImageConvertWebImage,
 *                      ImageWriteJpegFile, CreateJPEGFromBitmap, ImageWritePngFile
 *   bitmaps            ConvertBitmapImage, ConvertBitmapBits, CreateAnimationMaskImage,
 *                      CreateRotatedImage */

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(__GNUC__)
#define IMAGELIB_API __attribute__((visibility("default")))
#else
#define IMAGELIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Windows-compatible structures, laid out as the file formats and callers expect. */
#pragma pack(push, 1)
typedef struct tagBITMAPINFOHEADER {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD {
  uint8_t rgbBlue;
  uint8_t rgbGreen;
  uint8_t rgbRed;
  uint8_t rgbReserved;
} RGBQUAD;

/* The library always reads and writes the header with room for 256 colours (1064 bytes). */
typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
} BITMAPINFO;

typedef struct tagPALETTEENTRY {
  uint8_t peRed;
  uint8_t peGreen;
  uint8_t peBlue;
  uint8_t peFlags;
} PALETTEENTRY;

typedef struct tagLOGPALETTE {
  uint16_t palVersion;
  uint16_t palNumEntries;
  PALETTEENTRY palPalEntry[256];
} LOGPALETTE;
#pragma pack(pop)

/* Offset of the pixel rows in every DIB this library hands out. */
#define IMAGELIB_DIB_BITS_OFFSET 1064
/* Size of every LOGPALETTE block this library hands out. */
#define IMAGELIB_PALETTE_BLOCK_SIZE 1032

/* Opaque handles. HGLOBAL is a moveable memory block of this library (see ImageGlobal*);
 * bitmaps, device contexts and palettes belong to the host, which reaches them through
 * the callbacks below. */
typedef struct ImageGlobalBlock_* HGLOBAL;
typedef struct ImageHostBitmap_* HBITMAP;
typedef struct ImageHostDC_* HDC;
typedef struct ImageHostPalette_* HPALETTE;
typedef void* HMODULE;

/* Result codes. A load that succeeds answers IMAGE_FINISHED (69), not IMAGE_OK: the one-call
 * loaders (ImageLoad*) and the last SerialImageNext of a load, while SerialImageFileFirst,
 * SerialImageResourceFirst and SerialImageNext answer IMAGE_STEP_DONE (68) as long as steps
 * remain. IMAGE_OK (0) is the success of the cleanup functions, of ImageCountGIFFrames and of
 * the writers of files (ImageWrite*, CreateGIF*, CreateJPEGFromBitmap). Any other value is a
 * failure: the codes below, or a code of the format's reader (BMP from 300, TIFF from 800, PNG
 * from 1900). ImageSplitWebImage and ImageConvertWebImage answer 1 on success and 0 on failure. */
enum {
  IMAGE_OK = 0,
  IMAGE_NO_MEMORY = 1,
  IMAGE_UNSUPPORTED = 2,
  IMAGE_CANNOT_OPEN = 3,
  IMAGE_BAD_SIGNATURE = 5,
  IMAGE_BMP_ZERO_SIZE = 6,
  IMAGE_READ_ERROR = 7,
  IMAGE_WRITE_ERROR = 8,
  IMAGE_STEP_DONE = 68,
  IMAGE_FINISHED = 69
};

/* Option bits of the options word (passed by address; updated as a load goes). */
enum {
  IMAGE_OPT_FIT_PALETTE = 0x10,
  IMAGE_OPT_REDUCE = 0x20,
  IMAGE_OPT_NO_ENTRY0 = 0x40,
  IMAGE_OPT_NO_GREY_PENALTY = 0x80,
  IMAGE_OPT_JPEG_THUMBNAIL = 0x100,
  IMAGE_OPT_JPEG_HALF = 0x200,
  IMAGE_OPT_JPEG_QUARTER = 0x400,
  IMAGE_OPT_JPEG_EIGHTH = 0x800,
  IMAGE_OPT_JPEG_CALLER_PALETTE = 0x1000,
  IMAGE_OPT_TRANSPARENCY_MASK = 0x2000,
  IMAGE_OPT_GIF_FIRST_IMAGE_ONLY = 0x4000,
  IMAGE_OPT_REPORT_TRANSPARENT = 0x8000,
  IMAGE_OPT_FORCE_8_BITS = 0x10000,
  IMAGE_OPT_PNG_ALPHA = 0x20000,
  IMAGE_OPT_GIF_ANIMATION = 0x100000,
  IMAGE_OPT_SYNCHRONOUS = 0x200000,
  IMAGE_OPT_NEAREST_ONLY = 0x400000,
  IMAGE_OPT_CLEAN_MASK_24 = 0x800000
};

/* One record of the array ImageLoadGIFAnimation returns (ended by kind 0), also the frame
 * description of ImageWriteAnimGifFile. The field order is fixed; the four handle fields
 * are pointer-sized, so the record's size is GIF_BLOCK_RECORD_SIZE, not 68. */
typedef struct GifBlockRecord {
  int32_t kind; /* 105 screen, 249 graphic control, 255 loop, 44 image, 0 end */
  int32_t width;
  int32_t height;
  int32_t left;
  int32_t top;
  int32_t delay; /* hundredths of a second */
  int32_t loopCount;
  int32_t transparent;
  int32_t transparentIndex;
  uint32_t background; /* COLORREF: red in the low byte */
  int32_t restoreToBackground;
  int32_t userInput;
  int32_t leaveInPlace;
  HBITMAP bitmap;
  HPALETTE palette;
  HGLOBAL dib;
  HGLOBAL logPalette;
} GifBlockRecord;
#define GIF_BLOCK_RECORD_SIZE (sizeof(GifBlockRecord))

/* Moveable memory blocks: results of the loaders, freed by ImageLoadCleanup or
 * ImageGlobalFree. Blocks always start zero-filled; the flags are accepted for familiarity.
 * Every call on a handle that is not a live block fails harmlessly. */
#define IMAGE_GMEM_MOVEABLE 0x0002
#define IMAGE_GMEM_ZEROINIT 0x0040
IMAGELIB_API HGLOBAL ImageGlobalAlloc(uint32_t flags, size_t bytes);
IMAGELIB_API void* ImageGlobalLock(HGLOBAL block);
/* Answers nonzero while the block stays locked, 0 when the lock count reaches 0. */
IMAGELIB_API int32_t ImageGlobalUnlock(HGLOBAL block);
/* Answers 0 on success, the handle itself when it is not a live block. */
IMAGELIB_API HGLOBAL ImageGlobalFree(HGLOBAL block);
/* The lock count in the low byte; 0x8000 (IMAGE_GMEM_INVALID_HANDLE) for a dead handle. */
#define IMAGE_GMEM_INVALID_HANDLE 0x8000
IMAGELIB_API uint32_t ImageGlobalFlags(HGLOBAL block);
IMAGELIB_API size_t ImageGlobalSize(HGLOBAL block);

/* The host's bitmap services. Without them the functions that take bitmaps or device
 * contexts answer failure. Every entry must be set; size must be sizeof(ImageBitmapCallbacks). */
typedef struct ImageBitmapCallbacks {
  uint32_t size;
  /* Width, height, bits per pixel and bytes per row of a bitmap; nonzero on success. */
  int32_t (*QueryBitmapSize)(HBITMAP bitmap, int32_t* width, int32_t* height, int32_t* bits_per_pixel,
                             int32_t* row_bytes);
  /* Copies `lines` rows, from row `start` counted from the bottom, into `bits` in the layout that
   * `info` describes (bottom-up, rows padded to 4 bytes), resolving colours through `palette`
   * when one is given; answers the rows copied. */
  int32_t (*ReadBitmapBits)(HDC dc, HBITMAP bitmap, HPALETTE palette, uint32_t start, uint32_t lines, void* bits,
                            const BITMAPINFO* info);
  /* Makes a device bitmap from a packed DIB (header, colours, bottom-up bits). */
  HBITMAP (*CreateBitmapFromDib)(HDC dc, const BITMAPINFO* info, const void* bits);
  /* Makes a bitmap of width x height with the given bits per pixel (1 for masks), zero-filled. */
  HBITMAP (*CreateBitmap)(int32_t width, int32_t height, int32_t bits_per_pixel);
  /* Sets a bitmap's bits from top-down rows of its own row size; answers the bytes set. */
  int32_t (*SetBitmapBits)(HBITMAP bitmap, size_t bytes, const void* bits);
  void (*DeleteBitmap)(HBITMAP bitmap);
} ImageBitmapCallbacks;

/* Installs (or, with NULL, removes) the host's bitmap services; the table is copied. */
IMAGELIB_API void ImageSetBitmapCallbacks(const ImageBitmapCallbacks* callbacks);

/* The display depth the pipeline reduces and fits palettes to: 4, 8 or 16 (the default). */
IMAGELIB_API void ImageSetDisplayDepth(int32_t depth);
IMAGELIB_API int32_t ImageGetDisplayDepth(void);

/* Seeds the generator behind the error diffusion of colour reduction. */
IMAGELIB_API void ImageSeedRandom(uint32_t seed);

/* The embedded resources the resource loaders read. `name` and `type` are UTF-16 texts compared
 * without regard to ASCII case, or integer identifiers below 0x10000 cast to pointers. The data are
 * not copied and must stay valid until the entry is replaced or removed (data NULL removes it). */
IMAGELIB_API void ImageRegisterResource(const char16_t* name, const char16_t* type, const void* data, size_t size);

/* Loaders. File names are UTF-16. The resource loaders ignore the module handle: they read the
 * registry above and answer 3 for a name it does not hold. */
IMAGELIB_API int32_t SerialImageFileFirst(const char16_t* file_name, const void* data, uint32_t size, HGLOBAL* dib,
                                          HGLOBAL* palette, uint32_t* options);
IMAGELIB_API int32_t SerialImageResourceFirst(HMODULE module, const char16_t* name, const char16_t* type, HGLOBAL* dib,
                                              HGLOBAL* palette, uint32_t* options);
IMAGELIB_API int32_t SerialImageNext(HGLOBAL* dib, HGLOBAL* palette, uint32_t* options, int32_t* transparent_index);
IMAGELIB_API int32_t SerialImagePercentComplete(HGLOBAL* dib, HGLOBAL* palette);
IMAGELIB_API int32_t SerialImageCleanup(HGLOBAL* dib, HGLOBAL* palette);
IMAGELIB_API int32_t ImageLoadCleanup(HGLOBAL* dib, HGLOBAL* palette);
IMAGELIB_API int32_t ImageLoadFile(const char16_t* file_name, const void* data, uint32_t size, HGLOBAL* dib,
                                   HGLOBAL* palette, uint32_t* options);
IMAGELIB_API int32_t ImageLoadFileTransIndex(const char16_t* file_name, const void* data, uint32_t size, HGLOBAL* dib,
                                             HGLOBAL* palette, uint32_t* options, int32_t* transparent_index);
IMAGELIB_API int32_t ImageLoadResource(HMODULE module, const char16_t* name, const char16_t* type, HGLOBAL* dib,
                                       HGLOBAL* palette, uint32_t* options);
IMAGELIB_API int32_t ImageLoadResourceTransIndex(HMODULE module, const char16_t* name, const char16_t* type,
                                                 HGLOBAL* dib, HGLOBAL* palette, uint32_t* options,
                                                 int32_t* transparent_index);
IMAGELIB_API int32_t ImageLoadGIFAnimation(const char16_t* file_name, const void* data, uint32_t size, HGLOBAL* dib,
                                           HGLOBAL* palette, HGLOBAL* block_list, uint32_t* options);
IMAGELIB_API int32_t ImageCountGIFFrames(const char16_t* file_name, int32_t* count);
/* Answers 1 when the name's extension is one the loaders know (BMP, VGA, BGA, RLE, DIB, RL4,
 * RL8, JPG, JPEG, GIF, TIF or PNG, in any case), else 0. It looks at the name only: the file
 * need not exist, and its contents are not read. */
IMAGELIB_API int32_t ValidImageFile(const char16_t* file_name);

/* Writers. */
IMAGELIB_API int32_t ImageWriteGifFile(const char16_t* file_name, int32_t image_count, const void* const* bits,
                                       const BITMAPINFO* info, int32_t transparent_index);
IMAGELIB_API int32_t ImageWriteAnimGifFile(const char16_t* file_name, int32_t frame_count, int32_t loop_count,
                                           const GifBlockRecord* frames, const RGBQUAD* palette);
IMAGELIB_API int32_t CreateGIFButtonFromBitmaps(HBITMAP normal, HBITMAP pressed, HBITMAP rollover, HPALETTE palette,
                                                const char16_t* file_name, const uint8_t* transparent_colour,
                                                const RGBQUAD* colours);
IMAGELIB_API int32_t CreateGIFFromBitmap(HBITMAP bitmap, HPALETTE palette, const char16_t* file_name,
                                         const uint8_t* transparent_colour, const RGBQUAD* colours);
IMAGELIB_API int32_t ImageSplitWebImage(const char16_t* gif_file_name, const char16_t* base_name, int32_t* count,
                                        int32_t images_wanted);
/* baseName is a buffer of bufferChars UTF-16 units; the written file's extension is appended in it. */
IMAGELIB_API int32_t ImageConvertWebImage(const char16_t* image_file_name, char16_t* base_name, size_t buffer_chars,
                                          int32_t write, int32_t jpeg_quality);
/* Writes bottom-up 24-bit rows (blue, green, red, each row padded to 4 bytes) as a JPEG file;
 * quality 0 is the JPEG library's default. The bits are left as they are. Answers 0, 2 for
 * another depth or an impossible size, 3 when the file cannot be created, 8 when writing fails. */
IMAGELIB_API int32_t ImageWriteJpegFile(const char16_t* file_name, int32_t quality, const void* bits,
                                        const BITMAPINFOHEADER* header, int32_t packed_rows);
IMAGELIB_API int32_t CreateJPEGFromBitmap(HBITMAP bitmap, HPALETTE palette, const char16_t* file_name, int32_t quality);
IMAGELIB_API int32_t ImageWritePngFile(const char16_t* file_name, const void* bits, const BITMAPINFO* info,
                                       int32_t width, int32_t height);

/* Bitmap functions. The first three load a caller's DIB (a full 1064-byte BITMAPINFO and its
 * bits) through the load pipeline with the caller's options. ConvertBitmapImage answers a device
 * bitmap of the result, or NULL. ConvertBitmapBits answers 1 when the load ran, the variables then
 * holding the results (or NULL when the load failed), and 0 when it could not start.
 * CreateAnimationMaskImage makes the image and a 1-bit mask (set where transparent: the pixels of
 * the transparent index, or with -1 of the bottom-left pixel's colour, which turn black in the
 * image); draw the mask with SRCAND, then the image with SRCPAINT. CreateRotatedImage turns a
 * bitmap clockwise by any angle into a 24-bit one, its sides rounded up to multiples of 4; with
 * `grow` it is large enough for the whole turned picture. */
IMAGELIB_API HBITMAP ConvertBitmapImage(HDC dc, const BITMAPINFO* info, const void* bits, uint32_t* options);
IMAGELIB_API int32_t ConvertBitmapBits(void* unused, const BITMAPINFO* info, const void* bits, uint32_t* options,
                                       HGLOBAL* dib, HGLOBAL* palette);
IMAGELIB_API int32_t CreateAnimationMaskImage(HBITMAP* image, HBITMAP* mask, int32_t transparent_index, HDC dc,
                                              const BITMAPINFO* info, const void* bits, uint32_t* options);
IMAGELIB_API HBITMAP CreateRotatedImage(HDC dc, HBITMAP bitmap, int32_t degrees, int32_t grow);

/* The colours JPEG decoding maps to with option 0x1000: count triples of 32-bit red, green, blue. */
IMAGELIB_API void SetImagePalette(int32_t count, const int32_t* rgb_triples);

/* Where the library's messages go: the JPEG library's warnings and fatal errors (with the
 * caption "JPEG Library Error") and what the PNG reader found wrong in a file (with the caption
 * "PNG Library Error"). Without a callback (NULL, the default) they are dropped: the library
 * never writes to the standard streams, and every failure is also told by its result code. */
typedef void (*ImageMessageCallback)(const char16_t* caption, const char16_t* text);
IMAGELIB_API void ImageSetMessageCallback(ImageMessageCallback callback);

#ifdef __cplusplus
}
#endif

#endif /* IMAGELIB_H */
