// Colour reduction to the display's palette, palette fitting, and the fixed palettes.
#pragma once

#include "SerialImageContext.h"

namespace imagelib {

// The palettes (red first). The cube has 224 colours, entries 224 to 255 grey 128.
IMAGELIB_INTERNAL const Rgb* CubePalette();
IMAGELIB_INTERNAL const Rgb* StandardPalette16();
IMAGELIB_INTERNAL const Rgb* FixedPalette256();
// The caller's 256 colours of the GIF writers; starts equal to FixedPalette256.
const Rgb* CallerPalette();

// Nearest colour by squared distance; the earlier of two equal entries wins.
IMAGELIB_INTERNAL int Nearest16(int red, int green, int blue, uint32_t options);
IMAGELIB_INTERNAL int Nearest256(int red, int green, int blue, uint32_t options);
IMAGELIB_INTERNAL int NearestCaller(int red, int green, int blue);
// The cube index of the nearest level of each channel.
IMAGELIB_INTERNAL int NearestCubeIndex(int red, int green, int blue);

// Palette writers; with `snap` each of the palette's own entries becomes its nearest fixed colour.
void MakeCubePalette(Rgb* palette);
void Make16Palette(Rgb* palette, bool snap);
void MakeFixed256Palette(Rgb* palette, bool snap);
// With `store` the given palette becomes the caller's palette, else the caller's palette is copied into it.
void SetCallerPalette(Rgb* palette, bool store);

// One row reducer: reads blue, green, red pixels of `source` (changed: errors are added to it),
// writes indices of `target_bits` into `destination`; `error_row` has (width + 1) x 3 entries.
using RowReducer = void (*)(uint8_t* source, uint8_t* destination, int16_t* error_row, int32_t width, uint32_t options);
IMAGELIB_INTERNAL void DiffuseRowCube(uint8_t* source, uint8_t* destination, int16_t* error_row, int32_t width,
                                      uint32_t options);
IMAGELIB_INTERNAL void DiffuseRow16(uint8_t* source, uint8_t* destination, int16_t* error_row, int32_t width,
                                    uint32_t options);
void DiffuseRowFixed256(uint8_t* source, uint8_t* destination, int16_t* error_row, int32_t width, uint32_t options);
void DiffuseRowCaller256(uint8_t* source, uint8_t* destination, int16_t* error_row, int32_t width, uint32_t options);

// The load states LoadReducing and LoadPalette.
int32_t ReduceColoursStep(SerialImageContext& load, bool final);
int32_t FitPaletteToDisplay(SerialImageContext& load);
// Expands the pixel area into a separate 24-bit work buffer; false when it cannot be allocated.
bool ExpandTo24Bits(SerialImageContext& load);
// Expands to 24 bits and makes every pixel of the right (mask) half pure black or white.
bool CleanMaskTo24Bits(SerialImageContext& load);
int32_t ReduceRow(SerialImageContext& load, int target_bits, bool final, RowReducer reducer);
// Frees a separate work buffer.
void FreeWorkBuffer(SerialImageContext& load);

}  // namespace imagelib
