#pragma once
// The movie that the Flash runtime's tests play, written with SwfBytes: a 400 x 300 stage on a
// background of kMovieBackground, with a red square that moves right by a step a frame over
// kMovieFrames frames at 8 frames a second (looping). Frame 1 (labelled "start") registers the
// ExternalInterface callback "echo" (returns "got:" and its argument) and sends
// fscommand("hello", "world"); the last frame calls ExternalInterface "pageFunction" with
// "from movie".
//
// Beside it, a pair of movies for loading one movie into another: a loader on the same stage and
// background that loads a movie into level 1, and a child that covers most of that stage with
// kChildColour.
//
// And colour-coded movies: one colour a frame, so that one grab of the screen tells which frame
// of which movie shows.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/SwfBytes.h"

namespace platform {
class FlashPlayer;
}

namespace swfbytes {

inline constexpr std::uint32_t kMovieBackground = 0x2266AA;
inline constexpr std::uint32_t kMovieSquare = 0xFF0000;
inline constexpr int kMovieFrames = 8;
inline constexpr std::uint32_t kChildColour = 0xFFDD00;

// With `lzma`, the same movie as a "ZWS" file; with `padding`, that many bytes more in its
// first frame (data that shows nowhere), for a large movie.
Bytes RuntimeTestMovie(bool lzma = false, std::size_t padding = 0);
// One frame that calls loadMovieNum(url, 1) and stops.
Bytes LevelLoaderMovie(const std::string& url);
// One frame showing a rectangle of kChildColour over all but a 10 px border of the stage (no
// background of its own), and stopping.
Bytes LevelChildMovie();
// A colour-coded movie: a 400 x 300 stage of `stage` with a 200 x 150 rectangle in its middle that
// shows frames[0] in frame 1, frames[1] in frame 2 and so on, looping (each frame places its own
// rectangle over the last; going back to frame 1 takes them away). 4 frames a second: a watcher
// grabbing the screen on a busy machine sees every frame.
inline constexpr int kColourFrames = 8;
struct ColourCoding {
  std::uint32_t stage;
  std::uint32_t frames[kColourFrames];
};
inline constexpr ColourCoding kColourCodings[] = {
    {0x304050, {0xFF0000, 0x00C000, 0x0000FF, 0xFFC000, 0xC000C0, 0x00C0C0, 0xFF6000, 0x6000FF}},
    {0x503040, {0x800000, 0x006000, 0x000080, 0x806000, 0x600060, 0x006060, 0x803000, 0x300080}},
};
Bytes ColourCodedMovie(const ColourCoding& coding);

// Writes `bytes` as the file `file`, making its folders.
void WriteMovie(const std::filesystem::path& file, const Bytes& bytes);

// Writes RuntimeTestMovie() as "movie.swf" into a new folder named `prefix` and this process's id
// in the temporary folder; answers the folder (the caller removes it) and sets `movie` to the file.
std::filesystem::path WriteRuntimeTestMovie(const std::string& prefix, std::string& movie);

// Whether the control's picture (DrawControl, `width` x `height`) shows RuntimeTestMovie(): its
// background and its red square.
bool ShowsRuntimeTestMovie(platform::FlashPlayer& control, int width, int height);

}  // namespace swfbytes
