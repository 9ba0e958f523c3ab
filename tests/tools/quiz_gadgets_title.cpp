// Writes a title with a timed, graded test whose first page holds a test timer, a page progress
// bar over the test, a reference list of the whole title, a picture with a reference and a
// true/false question; Enter on that page submits the test and shows the results dialog. To
// look at with pageshot or the player; prints the title's path.
//
//   quiz_gadgets_title FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "model/CWObject.h"
#include "tests/support/TitleWriter.h"

using namespace titlewriter;

namespace {

constexpr std::int32_t kTitle = 1, kWelcome = 2, kTest = 10, kFirst = 11, kSecond = 12, kThird = 13;

Bytes GadgetsTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  w.Variables({{.id = 905, .name = u"Answer", .flags = 0x10000000 | 0x1000000 | 0x8000000, .bound = 60}});
  PlateFields root = TitleNode(kTitle, u"Gadgets");
  root.background = 0xFFF0E0;
  w.Plate("TITL", root);
  w.Test({.plate = Node(kTest, kTitle, u"Quiz"), .graded = 1, .results_display = 10, .time_limit = 2, .ask_name = 0});
  for (std::int32_t page : {kFirst, kSecond, kThird}) w.Plate("PAGE", Node(page, kTest));
  w.Plate("PAGE", Node(kWelcome, kTitle, u"After the quiz"));
  w.Content(kObjectTestTimer,
            w.ContentBody(Base(50, kFirst), {.x = 20, .y = 20, .width = 160, .height = 40},
                          w.TestTimerOwn({.background = 0xFFFFFF, .text_color = 0x000080, .font = {.height = -24}})));
  w.Content(kObjectProgressBar, w.ContentBody(Base(51, kFirst), {.x = 220, .y = 20, .width = 302, .height = 28},
                                              w.ProgressBarOwn({.style = 0x46, .scope = "TEST"})));
  w.Content(kObjectProgressBar, w.ContentBody(Base(54, kFirst), {.x = 700, .y = 20, .width = 28, .height = 202},
                                              w.ProgressBarOwn({.style = 0x47, .scope = "TEST"})));
  w.Content(
      kObjectImage,
      w.ContentBody(
          Base(52, kFirst), {.x = 20, .y = 80, .width = 40, .height = 40},
          w.ImageOwn({.reference = {.id = 1, .kind = 1, .texts = {u"Smith", u"Trees", u"Forest Press", u"1999"}}})));
  w.Content(kObjectReferenceList, w.ContentBody(Base(53, kFirst), {.x = 20, .y = 140, .width = 400, .height = 120},
                                                w.ReferenceListOwn("TITL")));
  w.Question({.base = Base(60, kFirst, u"Question"),
              .type = 1,
              .variable = 905,
              .choices = {{.flags = 0x2, .control = 62, .value = u"True"}, {.control = 63, .value = u"False"}}});
  for (std::int32_t i = 0; i < 2; ++i) {
    const char16_t* label = i == 0 ? u"True" : u"False";
    w.FormElement("RADO",
                  w.FormElementBody(Base(62 + i, 60, label), {.x = 460, .y = 100 + 36 * i, .width = 200, .height = 26},
                                    {}, w.FormRadioOwn(label)));
  }
  // Enter submits the test.
  w.Action({.base = Base(70, kFirst), .trigger = 4, .main = {.type = 15}, .key = 184});
  return w.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quiz_gadgets_title FOLDER\n");
    return 1;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  const std::filesystem::path path = std::filesystem::path(argv[1]) / "gadgets.qzt";
  const Bytes bytes = GadgetsTitle();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::printf("%s\n", path.c_str());
  return 0;
}
