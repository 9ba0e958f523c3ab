#include "tests/support/MediaFiles.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HasElement(const std::string& element) { return Run({"gst-inspect-1.0", "--exists", element}) == 0; }

}  // namespace

std::string MakeMediaFile(MediaFileKind kind, const std::string& path, int seconds) {
  if (Run({"gst-launch-1.0", "--version"}) != 0) return "gst-launch-1.0 is not installed (gstreamer1.0-tools)";
  // 15 pictures a second of 160 x 120 in blue; 43 buffers of 1024 samples a second of a tone.
  const std::string frames = "num-buffers=" + std::to_string(15 * seconds);
  const std::string buffers = "num-buffers=" + std::to_string(43 * seconds);
  std::vector<std::string> args{"gst-launch-1.0", "-q"};
  std::vector<std::string> needed;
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
  }
  for (const std::string& element : needed)
    if (!HasElement(element)) return "the GStreamer element " + element + " is not installed";
  args.insert(args.end(), {"!", "filesink", "location=" + path});
  if (Run(args) != 0 || !std::filesystem::exists(path)) return "gst-launch-1.0 could not write " + path;
  return {};
}

void WriteSilentWav(const std::string& path, int milliseconds) {
  const std::uint32_t rate = 8000;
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
  u32(36 + data);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  text("data");
  u32(data);
  bytes.resize(bytes.size() + data, 0);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace testsupport
