// Writes a title laid out in frames, one page of its own colour in each frame, and prints for
// each frame a point of the layout inside its pane and the colour expected there
// ("X Y RRGGBB").
//
//   framed_title LAYOUT OUT.qzt [--borders]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tests/support/FramedTitle.h"

int main(int argc, char** argv) {
  const bool borders = argc == 4 && std::strcmp(argv[3], "--borders") == 0;
  if (argc != 3 && !borders) {
    std::fprintf(stderr, "usage: framed_title LAYOUT OUT.qzt [--borders]\n");
    return 1;
  }
  const titlewriter::FramedTitleSpec spec = titlewriter::StandardFramedTitle(std::atoi(argv[1]), borders);
  const titlewriter::Bytes bytes = titlewriter::BuildFramedTitle(spec);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) return 2;
  for (const titlewriter::FrameSpec& frame : spec.frames) {
    const unsigned colour = unsigned(frame.colour);
    std::printf("%d %d %02X%02X%02X\n", frame.probe_x, frame.probe_y, colour & 0xFF, (colour >> 8) & 0xFF,
                (colour >> 16) & 0xFF);
  }
  return 0;
}
