// The JPEG reader on libjpeg: a source over the in-memory stream, the output colour space and
// quantisation chosen by the display depth, scaling by the load options, and rows decoded
// straight into the bottom-up DIB.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "FormatTable.h"
#include "JpegErrorGuard.h"
#include "LibrarySettings.h"

namespace imagelib {
namespace {

enum : int32_t { kJpegFileEmpty = 1800 };

const JOCTET kEndOfImage[2] = {0xFF, 0xD9};

// The source hands out the whole stream at once; once it is used up it supplies end-of-image
// markers, so that a file cut short still finishes.
struct JpegMemorySource {
  jpeg_source_mgr pub;
  ImageMemStream* stream;
};

void InitJpegSource(j_decompress_ptr cinfo) {
  cinfo->src->next_input_byte = nullptr;
  cinfo->src->bytes_in_buffer = 0;
}

boolean FillJpegSource(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<JpegMemorySource*>(cinfo->src);
  ImageMemStream* stream = source->stream;
  if (stream->position < stream->size) {
    source->pub.next_input_byte = stream->base + stream->position;
    source->pub.bytes_in_buffer = stream->size - stream->position;
    stream->position = stream->size;
  } else {
    source->pub.next_input_byte = kEndOfImage;
    source->pub.bytes_in_buffer = sizeof kEndOfImage;
  }
  return TRUE;
}

void SkipJpegSource(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = cinfo->src;
  auto left = static_cast<size_t>(count);
  while (left > source->bytes_in_buffer) {
    left -= source->bytes_in_buffer;
    FillJpegSource(cinfo);
  }
  source->next_input_byte += left;
  source->bytes_in_buffer -= left;
}

void TermJpegSource(j_decompress_ptr) {}

struct JpegProgressMonitor {
  jpeg_progress_mgr pub;
  ImageInfo* info;
};

// Kept as the library always reported it: nothing until a pass has completed, so a
// single-pass decode reports no progress until the load is finished.
void JpegProgress(j_common_ptr cinfo) {
  auto* monitor = reinterpret_cast<JpegProgressMonitor*>(cinfo->progress);
  const jpeg_progress_mgr& p = monitor->pub;
  if (p.completed_passes == 0) return;
  const int64_t divisor = static_cast<int64_t>(p.total_passes - 1) * p.pass_limit;
  int64_t percent = 100;
  if (divisor != 0)
    percent = std::min<int64_t>(
        100, (static_cast<int64_t>(p.completed_passes - 1) * p.pass_limit + p.pass_counter) * 100 / divisor);
  monitor->info->percent = static_cast<int32_t>(percent);
}

struct JpegState final : ImageReaderState {
  JpegErrorManager errors{};
  jpeg_decompress_struct cinfo{};
  JpegMemorySource source{};
  JpegProgressMonitor progress{};
  bool created = false;
  bool first_step = true;
  int32_t output_row = 0;  // the DIB row libjpeg writes next; those above it are decoded
  uint64_t stride = 0;
  uint64_t row_bytes = 0;
  JDIMENSION rows_per_read = 1;
  bool palette_built = false;

  ~JpegState() override { Destroy(); }
  void Destroy() {
    if (created) jpeg_destroy_decompress(&cinfo);
    created = false;
  }
};

JpegState& StateOf(ImageInfo& info) { return static_cast<JpegState&>(*info.reader); }

// The 15 colours of a 16-colour display (the 16th, silver, is left to the system).
void MakeJpeg15ColourMap(j_decompress_ptr cinfo) {
  static const uint8_t kColours[15][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},    {128, 128, 0},
                                          {0, 0, 128},   {128, 0, 128}, {0, 128, 128},  {128, 128, 128},
                                          {255, 0, 0},   {0, 255, 0},   {255, 255, 0},  {0, 0, 255},
                                          {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  cinfo->colormap = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, 15, 3);
  for (int i = 0; i < 15; ++i)
    for (int c = 0; c < 3; ++c) cinfo->colormap[c][i] = kColours[i][c];
  cinfo->actual_number_of_colors = 15;
}

// The colours given with SetImagePalette, each once.
void MakeCallerColourMap(j_decompress_ptr cinfo, const CallerJpegPalette& palette) {
  cinfo->colormap = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, 256, 3);
  int count = 0;
  for (int i = 0; i < palette.count && count < 256; ++i) {
    const uint8_t* rgb = palette.rgb[i];
    bool known = false;
    for (int j = 0; j < count && !known; ++j)
      known = cinfo->colormap[0][j] == rgb[0] && cinfo->colormap[1][j] == rgb[1] && cinfo->colormap[2][j] == rgb[2];
    if (known) continue;
    for (int c = 0; c < 3; ++c) cinfo->colormap[c][count] = rgb[c];
    ++count;
  }
  cinfo->actual_number_of_colors = count;
}

int ScaleDenominator(uint32_t options, JDIMENSION width, JDIMENSION height) {
  if (options & IMAGE_OPT_JPEG_HALF) return 2;
  if (options & IMAGE_OPT_JPEG_QUARTER) return 4;
  if (options & IMAGE_OPT_JPEG_EIGHTH) return 8;
  if (options & IMAGE_OPT_JPEG_THUMBNAIL) {
    if (width <= 200 && height <= 150) return 2;
    if (width <= 400 && height <= 300) return 4;
    if (width <= 800 && height <= 600) return 8;
  }
  return 1;
}

// The memory libjpeg keeps for a multi-scan image: every coefficient of every component.
uint64_t CoefficientBytes(const jpeg_decompress_struct& cinfo) {
  uint64_t bytes = 0;
  for (int i = 0; i < cinfo.num_components; ++i) {
    const jpeg_component_info& component = cinfo.comp_info[i];
    bytes += uint64_t{component.width_in_blocks} * component.height_in_blocks * sizeof(JBLOCK);
  }
  return bytes;
}

struct HeaderStep {
  JpegState* state;
  ImageMemStream* stream;
  ImageInfo* info;
  uint32_t options;
  int32_t answer;
};

void ReadHeaderStep(void* context) {
  auto& step = *static_cast<HeaderStep*>(context);
  JpegState& state = *step.state;
  j_decompress_ptr cinfo = &state.cinfo;
  state.created = true;
  jpeg_create_decompress(cinfo);
  state.progress.pub.progress_monitor = JpegProgress;
  state.progress.info = step.info;
  cinfo->progress = &state.progress.pub;
  state.source.pub = jpeg_source_mgr{
      nullptr, 0, InitJpegSource, FillJpegSource, SkipJpegSource, jpeg_resync_to_restart, TermJpegSource};
  state.source.stream = step.stream;
  cinfo->src = &state.source.pub;
  cinfo->mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(MaxImageBytes(), LONG_MAX));
  jpeg_read_header(cinfo, TRUE);

  const bool grey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
  const int32_t depth = step.info->display_depth;
  if (grey) {
    cinfo->out_color_space = JCS_GRAYSCALE;
    cinfo->quantize_colors = TRUE;
  } else if (cinfo->jpeg_color_space == JCS_RGB || cinfo->jpeg_color_space == JCS_YCbCr) {
    cinfo->out_color_space = JCS_RGB;
    cinfo->quantize_colors = depth <= 8 ? TRUE : FALSE;
  } else {
    step.answer = IMAGE_UNSUPPORTED;
    return;
  }
  cinfo->two_pass_quantize = FALSE;
  if (depth <= 4) {
    cinfo->desired_number_of_colors = 15;
    cinfo->quantize_colors = TRUE;
    MakeJpeg15ColourMap(cinfo);
  } else {
    cinfo->desired_number_of_colors = depth <= 8 ? 240 : 256;
  }
  // Grey on a true-colour display is delivered as decoded, with the grey ramp as its palette:
  // libjpeg's quantiser, asked for 256 greys, would only darken each pixel by one level and
  // dither the difference, at four times the cost of the decoding.
  if (grey && cinfo->desired_number_of_colors == 256) cinfo->quantize_colors = FALSE;
  cinfo->scale_num = 1;
  cinfo->scale_denom = static_cast<unsigned>(ScaleDenominator(step.options, cinfo->image_width, cinfo->image_height));
  const CallerJpegPalette& caller_palette = JpegCallerPalette();
  if ((step.options & IMAGE_OPT_JPEG_CALLER_PALETTE) && !cinfo->colormap && caller_palette.count > 0)
    MakeCallerColourMap(cinfo, caller_palette);

  // Decoded rows go straight into the DIB: blue, green, red for 24 bits, as the DIB keeps them.
  const bool one_per_pixel = grey || cinfo->quantize_colors;
  if (!one_per_pixel) cinfo->out_color_space = JCS_EXT_BGR;
  jpeg_calc_output_dimensions(cinfo);
  const uint64_t stride = DibStride(cinfo->output_width, one_per_pixel ? 8 : 24);
  if (stride * cinfo->output_height > MaxImageBytes() ||
      (jpeg_has_multiple_scans(cinfo) && CoefficientBytes(*cinfo) > MaxImageBytes())) {
    step.answer = IMAGE_NO_MEMORY;
    return;
  }
  state.stride = stride;
  state.row_bytes = uint64_t{cinfo->output_width} * (one_per_pixel ? 1 : 3);
  state.rows_per_read = (cinfo->output_height + 99) / 100;
  jpeg_start_decompress(cinfo);
  step.info->width = static_cast<int32_t>(cinfo->output_width);
  step.info->height = static_cast<int32_t>(cinfo->output_height);
  step.info->bits_per_pixel = one_per_pixel ? 8 : 24;
  step.info->writes_every_row = true;
  step.answer = 0;
}

// The answer for data libjpeg rejected while reading the header.
int32_t HeaderFailure(int code) {
  switch (code) {
    case JERR_NO_SOI: return IMAGE_CANNOT_OPEN;
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
    case JERR_WIDTH_OVERFLOW: return IMAGE_NO_MEMORY;
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NOT_COMPILED: return IMAGE_UNSUPPORTED;
    default: return IMAGE_READ_ERROR;
  }
}

void GetJpegInfo(ImageFormatInfo& info) { GetFormatInfo(FormatJpeg, info); }

int32_t ReadJpegHeader(const char16_t*, ImageMemStream* stream, ImageInfo& info, uint32_t options) {
  auto owned = std::make_unique<JpegState>();
  JpegState* state = owned.get();
  info.reader = std::move(owned);
  StreamSeek(stream, 0, 0);
  state->cinfo.err = InstallJpegErrors(state->errors);
  HeaderStep step{state, stream, &info, options, IMAGE_READ_ERROR};
  if (!RunJpegGuarded(state->errors, ReadHeaderStep, &step)) step.answer = HeaderFailure(state->errors.last_error_code);
  if (step.answer != 0) state->Destroy();
  return step.answer;
}

// The palette is made from libjpeg's colour map once decoding has begun.
int32_t ReadJpegPalette(ImageMemStream*, ImageInfo&, Rgb*) { return 0; }

void BuildJpegPalette(const jpeg_decompress_struct& cinfo, Rgb palette[256]) {
  int count = 0;
  if (cinfo.quantize_colors && cinfo.colormap) {
    count = std::clamp(cinfo.actual_number_of_colors, 0, 256);
    for (int i = 0; i < count; ++i) {
      if (cinfo.out_color_components == 3)
        palette[i] = Rgb{cinfo.colormap[0][i], cinfo.colormap[1][i], cinfo.colormap[2][i]};
      else
        palette[i] = Rgb{cinfo.colormap[0][i], cinfo.colormap[0][i], cinfo.colormap[0][i]};
    }
  } else {
    count = 256;
    for (int i = 0; i < 256; ++i) palette[i] = Rgb{uint8_t(i), uint8_t(i), uint8_t(i)};
  }
  for (int i = count; i < 256; ++i) palette[i] = Rgb{0, 0, 0};
}

// The result block is not zeroed beforehand: the rows libjpeg did not finish (the DIB is
// bottom-up, so those from the row it was writing down) are zeroed when the load ends.
void ZeroRowsNotDecoded(const JpegState& state, SerialImageContext& load) {
  const auto rows = static_cast<uint64_t>(std::max(state.output_row + 1, 0));
  std::memset(load.pixels, 0, static_cast<size_t>(rows * state.stride));
}

struct DataStep {
  JpegState* state;
  SerialImageContext* load;
  int32_t answer;
};

void ReadDataStep(void* context) {
  auto& step = *static_cast<DataStep*>(context);
  JpegState& state = *step.state;
  SerialImageContext& load = *step.load;
  j_decompress_ptr cinfo = &state.cinfo;
  bool stalled = false;
  for (int32_t read = 0; read < load.lines_per_step && cinfo->output_scanline < cinfo->output_height && !stalled;
       ++read) {
    const JDIMENSION wanted = std::min(state.rows_per_read, cinfo->output_height - cinfo->output_scanline);
    // One row per call, so that a failure leaves every row either decoded or for zeroing.
    for (JDIMENSION i = 0; i < wanted; ++i) {
      JSAMPROW row = load.pixels + static_cast<uint64_t>(state.output_row) * state.stride;
      if ((stalled = jpeg_read_scanlines(cinfo, &row, 1) == 0)) break;
      std::memset(row + state.row_bytes, 0, static_cast<size_t>(state.stride - state.row_bytes));
      --state.output_row;
    }
  }
  if (cinfo->output_scanline < cinfo->output_height && !stalled) {
    step.answer = IMAGE_STEP_DONE;
    return;
  }
  ZeroRowsNotDecoded(state, load);
  if (cinfo->quantize_colors || cinfo->out_color_space == JCS_GRAYSCALE) BuildJpegPalette(*cinfo, load.palette);
  state.palette_built = true;
  if (!stalled) jpeg_finish_decompress(cinfo);
  step.answer = IMAGE_FINISHED;
}

int32_t ReadJpegData(SerialImageContext& load, bool final) {
  JpegState& state = StateOf(load.info);
  if (final || !state.created) {
    state.Destroy();
    return IMAGE_FINISHED;
  }
  if (state.first_step) {
    state.first_step = false;
    state.output_row = load.info.height - 1;
  }
  DataStep step{&state, &load, IMAGE_FINISHED};
  if (!RunJpegGuarded(state.errors, ReadDataStep, &step)) {
    // The load keeps the rows decoded so far, with the colours they were decoded to.
    ZeroRowsNotDecoded(state, load);
    if (!state.palette_built && (state.cinfo.quantize_colors || state.cinfo.out_color_space == JCS_GRAYSCALE))
      BuildJpegPalette(state.cinfo, load.palette);
    state.Destroy();
    return IMAGE_FINISHED;
  }
  return step.answer;
}

const char16_t* JpegErrorText(int32_t code) { return code == kJpegFileEmpty ? u"JPEG file is empty" : nullptr; }

}  // namespace

const ImageFormatHandler kJpegHandler = {GetJpegInfo, ReadJpegHeader, ReadJpegPalette, ReadJpegData, JpegErrorText};

}  // namespace imagelib
