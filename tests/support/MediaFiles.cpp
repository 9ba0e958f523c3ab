/*
 * Makes media files for tests. It either writes the bytes itself (a short MIDI file, or a silent
 * WAV) or runs a gst-launch-1.0 pipeline built from test sources, encoders and a file sink.
 * MakeMediaFile returns an empty string on success, or a reason naming the missing tool or
 * element, or the write that failed. Run starts the GStreamer command-line tools with their output
 * sent to /dev/null and waits for their exit status.
 */
#include "tests/support/MediaFiles.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

// The current environment, passed to posix_spawnp so that children see the same variables.
extern char** environ;

namespace testsupport {
namespace {

// Returns the exit code, or -1 when the program cannot be spawned or waited for, or does not exit
// normally (for example, when a signal kills it).
int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  // Standard output and standard error go to /dev/null, so the tools' messages stay out of the
  // test's own output.
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// gst-inspect-1.0 --exists exits with 0 only when the element is installed.
bool HasElement(const std::string& element) { return Run({"gst-inspect-1.0", "--exists", element}) == 0; }

// Failures to open or write the file are not reported here.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A standard MIDI file, format 0: middle C for a second (960 ticks of 480 a quarter at 120 bpm).
void WriteMidi(const std::string& path) {
  const std::vector<std::uint8_t> track{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo 500000 us
                                        0x00, 0x90, 60,   100,                     // note on
                                        0x87, 0x40, 0x80, 60,   0,                 // 960 ticks later: off
                                        0x00, 0xFF, 0x2F, 0x00};                   // end of track
  // The track length is written in its last byte only. The track is 20 bytes, so it fits.
  std::vector<std::uint8_t> bytes{'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                                  1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, std::uint8_t(track.size())};
  bytes.insert(bytes.end(), track.begin(), track.end());
  WriteBytes(path, bytes);
}

}  // namespace

std::string MakeMediaFile(MediaFileKind kind, const std::string& path, int seconds) {
  // The MIDI file is written directly. The elements are only checked so that a test can tell
  // whether the file could be played.
  if (kind == MediaFileKind::Mid) {
    for (const char* element : {"midiparse", "fluiddec"})
      if (!HasElement(element))
        return std::string("the GStreamer element ") + element + " is not installed (gstreamer1.0-plugins-bad)";
    WriteMidi(path);
    return {};
  }
  // If the launcher itself is missing, the element checks below would all fail, so that is
  // reported first.
  if (Run({"gst-launch-1.0", "--version"}) != 0) return "gst-launch-1.0 is not installed (gstreamer1.0-tools)";
  // 15 pictures a second of 160 x 120 in blue; 43 buffers of 1024 samples a second of a tone.
  const std::string frames = "num-buffers=" + std::to_string(15 * seconds);
  // For a given number of seconds, both counts scale with it. Two seconds gives 30 pictures and 86
  // audio buffers.
  const std::string buffers = "num-buffers=" + std::to_string(43 * seconds);
  std::vector<std::string> args{"gst-launch-1.0", "-q"};
  std::vector<std::string> needed;
  // Adds the video source and its caps, ending in "!", so the tail continues the pipeline. Each
  // video kind then supplies only its encoder and muxer.
  auto video = [&](std::vector<std::string> tail) {
    args.insert(args.end(),
                {"videotestsrc", frames, "pattern=blue", "!", "video/x-raw,width=160,height=120,framerate=15/1", "!"});
    args.insert(args.end(), tail.begin(), tail.end());
  };
  switch (kind) {
    case MediaFileKind::Wav:
      needed = {"wavenc"};
      args.insert(args.end(), {"audiotestsrc", buffers, "!", "audioconvert", "!", "wavenc"});
      break;
    case MediaFileKind::Mp3:
      needed = {"lamemp3enc"};
      args.insert(args.end(), {"audiotestsrc", buffers, "!", "audioconvert", "!", "lamemp3enc"});
      break;
    case MediaFileKind::Avi:
      needed = {"jpegenc", "avimux"};
      video({"jpegenc", "!", "avimux"});
      break;
    case MediaFileKind::Mp4:
      needed = {"x264enc", "mp4mux"};
      video({"videoconvert", "!", "x264enc", "!", "mp4mux"});
      break;
    case MediaFileKind::Mov:
      needed = {"x264enc", "qtmux"};
      video({"videoconvert", "!", "x264enc", "!", "qtmux"});
      break;
    case MediaFileKind::Flv:
      needed = {"x264enc", "flvmux"};
      video({"videoconvert", "!", "x264enc", "!", "flvmux"});
      break;
    // Mid has already returned above, and has a case here only so that the switch covers every
    // kind.
    case MediaFileKind::Mid: break;
  }
  // Every element is checked before running, so the reason names the first missing one instead of
  // reporting a failed run.
  for (const std::string& element : needed)
    if (!HasElement(element)) return "the GStreamer element " + element + " is not installed";
  // Every pipeline built above ends in an encoder or muxer, and the file sink is linked to it
  // last.
  args.insert(args.end(), {"!", "filesink", "location=" + path});
  // Both a zero exit status and an existing file are required.
  if (Run(args) != 0 || !std::filesystem::exists(path)) return "gst-launch-1.0 could not write " + path;
  return {};
}

// Writes a 44-byte RIFF/WAVE header for 8000 Hz mono 16-bit PCM, followed by zero samples, which
// are silence.
void WriteSilentWav(const std::string& path, int milliseconds) {
  const std::uint32_t rate = 8000;
  // Two bytes per sample. 250 ms gives 8000 × 250 / 1000 × 2 = 4000 bytes. 8000 × milliseconds
  // must fit in 32 bits, so the length can be at most 536870 ms.
  const std::uint32_t data = rate * std::uint32_t(milliseconds) / 1000 * 2;
  std::vector<std::uint8_t> bytes;
  auto text = [&](const char* s) { bytes.insert(bytes.end(), s, s + 4); };
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    bytes.push_back(std::uint8_t(v));
    bytes.push_back(std::uint8_t(v >> 8));
  };
  text("RIFF");
  // The RIFF size counts everything after its own eight bytes: 36 header bytes plus the data.
  u32(36 + data);
  text("WAVE");
  text("fmt ");
  // This is a 16-byte fmt chunk: format 1 (PCM), one channel, the rate, a byte rate of rate × 2, a
  // block align of 2, and 16 bits per sample.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  text("data");
  u32(data);
  // Zero-filled samples are silence in 16-bit PCM.
  bytes.resize(bytes.size() + data, 0);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace testsupport
