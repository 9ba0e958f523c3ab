// The rich-text kit on a text block of 300 words in three fonts and colours with five links:
// the first layout of freshly loaded RTF, and re-rendering once the layout is cached.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/richtext/RichTextView.h"

using namespace platform::richtext;

namespace {

// Builds an RTF block with three fonts (f0 to f2) and a colour table whose first entry is empty,
// so \cf0 is the default colour and \cf1 to \cf3 are red, green and blue; it emits 300 words, five
// of them as hyperlink fields.
std::string Block() {
  static const char* const kWords[] = {"learning", "module", "the",     "answer",  "of", "question",
                                       "page",     "and",    "results", "chapter", "a",  "review"};
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New "
      "Roman;}{\\f2\\fmodern\\fcharset0 Courier New;}}{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green128\\blue0;"
      "\\red0\\green0\\blue255;}\r\n\\pard\\plain\\f0\\fs20 ";
  int links = 0;
  for (int i = 0; i < 300; ++i) {
    // At words 0, 100 and 200 the font and size reset: for example, i = 100 gives "\plain\f1\fs22
    // ", i.e. font 1 at 11 points, since \fs counts half-points.
    if (i % 100 == 0) rtf += "\\plain\\f" + std::to_string(i / 100) + "\\fs" + std::to_string(20 + 2 * (i / 100)) + " ";
    // Colour runs start at i % 40 == 10 and end at 25: i = 50 gives \cf2, i = 90 gives \cf1.
    if (i % 40 == 10) rtf += "\\cf" + std::to_string(1 + (i / 40) % 3) + " ";
    if (i % 40 == 25) rtf += "\\cf0 ";
    // Links fall on i = 30, 90, 150, 210 and 270, exactly five, so the guard never stops one; each
    // takes its word's place, and the continue skips the word and its separator.
    if (i % 60 == 30 && links < 5) {
      rtf += "{\\field{\\*\\fldinst{HYPERLINK \"##Action " + std::to_string(++links) + "\"}}{\\fldrslt{\\ul\\cf3 " +
             kWords[i % 12] + "}}} ";
      continue;
    }
    rtf += kWords[i % 12];
    // Paragraph breaks follow words 74, 149, 224 and 299.
    rtf += i % 75 == 74 ? "\\par\r\n" : " ";
  }
  rtf += "\\par\r\n}\r\n";
  return rtf;
}

void BM_FirstLayout(benchmark::State& state) {
  const std::string rtf = Block();
  for (auto _ : state) {
    // A new view per iteration, so every layout starts from nothing.
    RichTextView view;
    view.SetBuffer(rtf);
    view.SetSize(400, 600);
    benchmark::DoNotOptimize(view.ContentHeight());
  }
}
BENCHMARK(BM_FirstLayout)->Unit(benchmark::kMillisecond);

void BM_CachedRerender(benchmark::State& state) {
  RichTextView view;
  view.SetBuffer(Block());
  view.SetSize(400, 600);
  if (view.Links().size() != 5) state.SkipWithError("the block should hold five links");
  for (auto _ : state) {
    const Image image = view.RenderToImage(400, 600);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(BM_CachedRerender)->Unit(benchmark::kMillisecond);

// Like BM_FirstLayout but without SetSize, so only reading the RTF is timed.
void BM_ReadRtf(benchmark::State& state) {
  const std::string rtf = Block();
  for (auto _ : state) {
    RichTextView view;
    view.SetBuffer(rtf);
    benchmark::DoNotOptimize(view.Document().paragraphs.size());
  }
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

}  // namespace
