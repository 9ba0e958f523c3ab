/*
 * Builds the SWF movies described in FlashTestMovie.h from SwfBytes tags, writes them to files,
 * and checks a drawn picture of the runtime movie by counting pixels. Each builder joins one run
 * of tags per frame and passes the frames to WriteSwf with an 8000 x 6000 twip stage (400 x 300 px
 * at 20 twips a pixel). The rate is an 8.8 fixed-point value, so 8 << 8 is 8 frames a second.
 */
#include "tests/support/FlashTestMovie.h"

#include <unistd.h>

#include <fstream>
#include <optional>

#include "platform/media/FlashPlayer.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"

namespace swfbytes {

Bytes RuntimeTestMovie(bool lzma, std::size_t padding) {
  std::vector<Bytes> frames;
  for (int i = 0; i < kMovieFrames; ++i) {
    std::vector<Bytes> tags;
    // Twips: frame 1 puts the square at 400 (20 px) and frame 8 at 4600 (230 px), a 30 px step.
    const std::int32_t x = 400 + i * 600;
    if (i == 0) {
      tags.push_back(FileAttributesTag());
      // The padding goes before the square's definition under its own id, 2, and is never placed.
      if (padding > 0) tags.push_back(BinaryDataTag(2, padding));
      tags.push_back(DefineRectTag(1, 2000, 2000, kMovieSquare));
      tags.push_back(PlaceTag(1, 1, x, 2000));
      tags.push_back(FrameLabelTag("start"));
      tags.push_back(DoActionTag(Actions().AddEchoCallback("echo", "got:").FsCommand("hello", "world").Take()));
    } else {
      // Later frames pass std::nullopt and only a new x, so the square placed in frame 1 is moved
      // rather than defined again.
      tags.push_back(PlaceTag(1, std::nullopt, x, 2000));
    }
    // On the last frame (i == 7) the call comes after that frame's move.
    if (i == kMovieFrames - 1) tags.push_back(DoActionTag(Actions().ExternalCall("pageFunction", "from movie").Take()));
    frames.push_back(Join(tags));
  }
  return WriteSwf({.lzma = lzma,
                   .x_max = 8000,
                   .y_max = 6000,
                   .rate = 8 << 8,
                   .frame_count = kMovieFrames,
                   .background = kMovieBackground,
                   .frames = frames});
}

Bytes LevelLoaderMovie(const std::string& url) {
  return WriteSwf({.x_max = 8000,
                   .y_max = 6000,
                   .rate = 8 << 8,
                   .frame_count = 1,
                   .background = kMovieBackground,
                   .frames = {Join({FileAttributesTag(), DoActionTag(Actions().LoadMovieNum(url, 1).Stop().Take())})}});
}

Bytes LevelChildMovie() {
  return WriteSwf({.x_max = 8000,
                   .y_max = 6000,
                   .rate = 8 << 8,
                   .frame_count = 1,
                   .frames = {Join({FileAttributesTag(), DefineRectTag(1, 7600, 5600, kChildColour),
                                    PlaceTag(1, 1, 200, 200), DoActionTag(Actions().Stop().Take())})}});
}

Bytes ColourCodedMovie(const ColourCoding& coding) {
  std::vector<Bytes> frames;
  for (int i = 0; i < kColourFrames; ++i) {
    // Each frame defines a new rectangle and places it at a depth equal to its id, so frame 2's
    // rectangle lies over frame 1's.
    const auto id = std::uint16_t(i + 1);
    std::vector<Bytes> tags;
    if (i == 0) tags.push_back(FileAttributesTag());
    tags.push_back(DefineRectTag(id, 4000, 3000, coding.frames[i]));
    tags.push_back(PlaceTag(id, id, 2000, 1500));
    frames.push_back(Join(tags));
  }
  // 4 << 8 is 4 frames a second.
  return WriteSwf({.x_max = 8000,
                   .y_max = 6000,
                   .rate = 4 << 8,
                   .frame_count = kColourFrames,
                   .background = coding.stage,
                   .frames = frames});
}

void WriteMovie(const std::filesystem::path& file, const Bytes& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::filesystem::path WriteRuntimeTestMovie(const std::string& prefix, std::string& movie) {
  // The process id keeps parallel test processes from sharing a folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
  movie = (folder / "movie.swf").string();
  WriteMovie(movie, RuntimeTestMovie());
  return folder;
}

bool ShowsRuntimeTestMovie(platform::FlashPlayer& control, int width, int height) {
  platform::Bitmap bitmap(width, height);
  {
    platform::DeviceContext dc(bitmap);
    control.DrawControl(dc, platform::Rect::FromSize(0, 0, width, height));
  }
  int background = 0, square = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Compares only the RGB bits; the top byte is masked off.
      const std::uint32_t rgb = bitmap.Pixel(x, y) & 0xFFFFFF;
      background += rgb == kMovieBackground ? 1 : 0;
      square += rgb == kMovieSquare ? 1 : 0;
    }
  // The thresholds are well below the full counts (the square alone is 100 x 100 px at stage
  // size), which leaves room for a control drawn smaller than the stage.
  return background > 1000 && square > 100;
}

}  // namespace swfbytes
