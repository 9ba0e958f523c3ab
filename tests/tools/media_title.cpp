// Writes a title with video and sound objects and the clips they play, made by GStreamer, into
// a folder, to watch them in the live player (the Flash clip's cue point at 1 s shows a
// message); prints the title's path.
//
//   media_title FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "tests/support/FlvBytes.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/SwfBytes.h"
#include "tests/support/TitleWriter.h"

namespace {

using namespace titlewriter;

// Opens the file in binary mode so the bytes are written unchanged, replacing any file already at
// that path.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The resource paths name the clips that main writes beside the title, so the title must be saved
// in the same folder as them.
Bytes MediaTitle() {
  constexpr std::int32_t kPage = 11, kFlvRes = 300, kAviRes = 301, kMp4Res = 302, kWavRes = 303;
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kFlvRes, .kind = 3, .name = u"flv", .path = u"film.flv"},
               {.id = kAviRes, .kind = 3, .name = u"avi", .path = u"film.avi"},
               {.id = kMp4Res, .kind = 3, .name = u"mp4", .path = u"film.mp4"},
               {.id = kWavRes, .kind = 4, .name = u"wav", .path = u"tone.wav"}});
  w.Plate("TITL", TitleNode(1, u"Media"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10, u"Clips"));
  // The event name "intro" matches the cue point that main appends to film.flv, so reaching that
  // cue point runs the message action.
  w.Content(
      kObjectVideo,
      w.ContentBody(Base(60, kPage), {.x = 10, .y = 10, .width = 160, .height = 140, .resource = kFlvRes},
                    w.VideoOwn({.controller_shown = 1,
                                .loop = 1,
                                .autostart = 1,
                                .events = {{.name = u"intro",
                                            .item = {.type = kActionDisplayMessage, .text = u"cue point intro"}}}})));
  w.Content(kObjectVideo,
            w.ContentBody(Base(61, kPage), {.x = 200, .y = 10, .width = 160, .height = 120, .resource = kAviRes},
                          w.VideoOwn({.controller_shown = 0, .loop = 1, .autostart = 1})));
  w.Content(kObjectVideo,
            w.ContentBody(Base(62, kPage), {.x = 400, .y = 10, .width = 160, .height = 120, .resource = kMp4Res},
                          w.VideoOwn({.controller_shown = 1, .loop = 1, .autostart = 1})));
  // The sound object is given a position but no width or height, unlike the three video objects.
  w.Content(kObjectAudio, w.ContentBody(Base(63, kPage), {.x = 10, .y = 200, .resource = kWavRes},
                                        w.AudioOwn({.controller = 1, .loop = 1, .autostart = 1})));
  return w.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: media_title FOLDER\n");
    return 1;
  }
  const std::string folder = argv[1];
  // create_directories also makes the folder itself, so a single call prepares both the folder and
  // its media subfolder.
  std::filesystem::create_directories(folder + "/media");
  WriteBytes(folder + "/media/player.swf", swfbytes::WriteSwf({}));
  using testsupport::MediaFileKind;
  // A clip that cannot be made yields a non-empty reason, which is printed; the loop still goes
  // on, so the title is written even when some clips are missing.
  for (const auto& [kind, name] :
       {std::pair{MediaFileKind::Flv, "film.flv"}, std::pair{MediaFileKind::Avi, "film.avi"},
        std::pair{MediaFileKind::Mp4, "film.mp4"}, std::pair{MediaFileKind::Wav, "tone.wav"}}) {
    const std::string why = testsupport::MakeMediaFile(kind, folder + "/" + name, 5);
    if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
  }
  // The clip's cue point, after its pictures.
  const flvbytes::Bytes cue = flvbytes::WriteTags({flvbytes::CuePoint("intro", 1000)});
  // Append mode places the cue tag after everything MakeMediaFile wrote; if film.flv was never
  // made, this creates a file holding only the cue tag.
  std::ofstream(folder + "/film.flv", std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(cue.data()), std::streamsize(cue.size()));
  // The path printed here is the tool's only output on stdout.
  const std::string title = folder + "/media.qzt";
  WriteBytes(title, MediaTitle());
  std::printf("%s\n", title.c_str());
  return 0;
}
