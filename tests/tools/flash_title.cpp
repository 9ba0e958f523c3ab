// Writes a title whose first page plays the Flash runtime's test movie
// (tests/support/FlashTestMovie.h) at 560,40 in 200 x 150, and the same movie with WMode
// transparent and BGColor FF00FF at 560,240, into a folder, and prints the title's path. Every second from 2 s on, the
// page calls the movie's ExternalInterface callback "echo" with "x" into the variable "answer" (a Flash Command action)
// and asks the movie for its variable "score" (which the runtime cannot give: the step does nothing). A key goes to the
// second page (RGB 33CC33) when "answer" holds "got:x"; that page comes in with a slow wipe from
// the left, the first page (the movie near its right edge) staying meanwhile as the learner saw
// it last. The page's own background is RGB E0E0E0.
//
//   flash_title FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/ConditionList.h"
#include "tests/support/FlashTestMovie.h"
#include "tests/support/TitleWriter.h"

namespace {

using namespace titlewriter;

constexpr std::int32_t kFirstPage = 11, kSecondPage = 12, kMovie = 60, kTransparentMovie = 61, kMovieRes = 300;
constexpr std::int32_t kAnswerVar = 401, kScoreVar = 402;
// Flash Command action commands.
constexpr std::int32_t kGetVariable = 5, kCallFunction = 9;
constexpr std::int32_t kWipe = 7;

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

ActionFields EverySecond(std::int32_t id, ActionItemFields item) {
  return {
      .base = Base(id, kFirstPage), .trigger = kTriggerTimer, .main = std::move(item), .delay = 2000, .period = 1000};
}

Bytes FlashTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Variables({{.id = kAnswerVar, .name = u"answer", .initial = u"none"},
               {.id = kScoreVar, .name = u"score", .initial = u"none"}});
  w.Resources({{.id = kMovieRes, .kind = 1, .name = u"movie", .path = u"movie.swf"}});
  w.Plate("TITL", TitleNode(1, u"Flash"));
  w.Plate("CHAP", Node(10, 1));
  PlateFields first = Node(kFirstPage, 10, u"Movie");
  first.background = 0xE0E0E0;
  w.Plate("PAGE", first);
  w.Content(kObjectAnimImage,
            w.ContentBody(Base(kMovie, kFirstPage),
                          {.x = 560, .y = 40, .width = 200, .height = 150, .resource = kMovieRes}, w.AnimImageOwn({})));
  // Only its square shows over the page: the colour never does.
  w.Content(kObjectAnimImage,
            w.ContentBody(Base(kTransparentMovie, kFirstPage),
                          {.x = 560, .y = 240, .width = 200, .height = 150, .resource = kMovieRes},
                          w.AnimImageOwn({.names = {u"wmode", u"bgcolor"}, .values = {u"transparent", u"#FF00FF"}})));
  w.Action(EverySecond(20, {.type = kActionFlashCommand,
                            .target = kMovie,
                            .second = kAnswerVar,
                            .speed_or_command = kCallFunction,
                            .flash_name = u"echo",
                            .flash_value = u"x"}));
  w.Action(EverySecond(21, {.type = kActionFlashCommand,
                            .target = kMovie,
                            .variable = kScoreVar,
                            .speed_or_command = kGetVariable,
                            .flash_name = u"score"}));
  w.Action({.base = Base(22, kFirstPage),
            .trigger = kTriggerAnyKey,
            .main = {.type = kActionGoTo,
                     .target_kind = kGoToNextPage,
                     .conditions = {.flags = kConditionsEnabled,
                                    .items = {{.variable = kAnswerVar, .literal = u"got:x", .op = kConditionEqual}}}}});
  PlateFields second = Node(kSecondPage, 10, u"Answered");
  second.background = 0x33CC33;
  second.transition = TransitionFields{.in_effect = kWipe, .in_speed = 1};
  w.Plate("PAGE", second);
  return w.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: flash_title FOLDER\n");
    return 1;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  WriteBytes(folder + "/movie.swf", swfbytes::RuntimeTestMovie());
  const std::string title = folder + "/flash.qzt";
  WriteBytes(title, FlashTitle());
  std::printf("%s\n", title.c_str());
  return 0;
}
