// Writes a title whose first page plays a sound that cannot be opened, and goes to its second
// page when the sound is done playing; prints the title's path. The kinds of sound:
//   garbage  "garbage.wav", bytes that are no sound
//   text     "notes.mp3", a text file
//   empty    "empty.mp3", an empty file
//   missing  "missing.wav", named by the title but not there
// The first page is RGB 4682B4, the second RGB DAA520: a player that shows the second page has
// ended the sound.
// With --timer the first page stays: the sound's end sets a variable, and a timer of the page,
// every 100 ms, shows a block of RGB DAA520 (600 x 400 at 100, 100) once the variable is set.
// A player that shows the block ended the sound while the page's timers ran on.
//
//   unplayable_sound_title FOLDER KIND [--timer]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/ConditionList.h"
#include "model/ObjMedia.h"
#include "tests/support/TitleWriter.h"

namespace {

using namespace titlewriter;

Bytes SoundTitle(const std::u16string& file, bool timer) {
  constexpr std::int32_t kFirst = 11, kSecond = 12, kSound = 60, kBlock = 70, kEnded = 400, kSoundRes = 300;
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kSoundRes, .kind = 4, .name = u"sound", .path = file}});
  if (timer) w.Variables({{.id = kEnded, .name = u"ended", .initial = u"0"}});
  w.Plate("TITL", TitleNode(1, u"Unplayable sound"));
  PlateFields first = Node(kFirst, 1, u"Playing");
  first.background = 0xB48246;  // RGB 4682B4
  w.Plate("PAGE", first);
  w.Content(kObjectAudio, w.ContentBody(Base(kSound, kFirst), {.x = 10, .y = 10, .resource = kSoundRes},
                                        w.AudioOwn({.controller = kAudioControllerIcon, .autostart = 1})));
  if (timer) {
    w.Content(0, w.ContentBody(Base(kBlock, kFirst), {.x = 100, .y = 100, .width = 600, .height = 400, .visible = 0},
                               w.TextOwn({.text = "", .fill = 0x20A5DA})));
    w.Action({.base = Base(61, kSound),
              .trigger = kTriggerDonePlaying,
              .main = {.type = kActionModifyVariable, .text = u"1", .variable = kEnded}});
    w.Action({.base = Base(62, kFirst),
              .trigger = kTriggerTimer,
              .main = {.type = kActionShow,
                       .target_kind = 0,
                       .target = kBlock,
                       .conditions = {.flags = kConditionsEnabled,
                                      .items = {{.variable = kEnded, .literal = u"1", .op = kConditionEqual}}}},
              .delay = 100,
              .period = 100});
  } else {
    w.Action({.base = Base(61, kSound),
              .trigger = kTriggerDonePlaying,
              .main = {.type = kActionGoTo, .target_kind = kGoToNode, .target = kSecond}});
  }
  PlateFields second = Node(kSecond, 1, u"Done");
  second.background = 0x20A5DA;  // RGB DAA520
  w.Plate("PAGE", second);
  return w.Build();
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc >= 3 ? argv[2] : "";
  const bool timer = argc == 4 && std::string(argv[3]) == "--timer";
  if ((kind != "garbage" && kind != "text" && kind != "empty" && kind != "missing") || (argc == 4 && !timer) ||
      argc > 4) {
    std::fprintf(stderr, "usage: unplayable_sound_title FOLDER garbage|text|empty|missing [--timer]\n");
    return 1;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  std::u16string file;
  if (kind == "garbage") {
    file = u"garbage.wav";
    Bytes noise(4096);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = std::uint8_t((i * 131 + 7) % 251);
    WriteBytes(folder + "/garbage.wav", noise);
  } else if (kind == "text") {
    file = u"notes.mp3";
    const std::string text = "These are notes, not a sound.\n";
    WriteBytes(folder + "/notes.mp3", Bytes(text.begin(), text.end()));
  } else if (kind == "empty") {
    file = u"empty.mp3";
    WriteBytes(folder + "/empty.mp3", {});
  } else {
    file = u"missing.wav";
    std::filesystem::remove(folder + "/missing.wav");
  }
  const std::string title = folder + "/" + kind + (timer ? "-timer" : "") + ".qzt";
  WriteBytes(title, SoundTitle(file, timer));
  std::printf("%s\n", title.c_str());
  return 0;
}
