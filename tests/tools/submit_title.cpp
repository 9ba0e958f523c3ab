// Writes a title whose one test page sends its results by HTTP POST to the given address when
// Enter is pressed; passing or failing leads to a page of its own. For the end-to-end test of a
// submission to a server that fails or never answers. An ADDRESS "mailto:MAILBOX" makes the
// test send its results to MAILBOX by e-mail instead.
//
//   submit_title ADDRESS OUT.qzt [TITLE NAME]   (the name "Submit test" unless given, UTF-8)
#include <cstdio>
#include <fstream>

#include "model/CodePage.h"
#include "tests/support/TitleWriter.h"

using namespace titlewriter;

namespace {

constexpr std::int32_t kTitle = 1, kTest = 10, kQuestionPage = 11, kPassed = 2, kFailed = 3;

Bytes SubmitTitle(std::u16string address, const std::u16string& name) {
  constexpr std::u16string_view kMailto = u"mailto:";
  const bool by_mail = address.starts_with(kMailto);
  if (by_mail) address.erase(0, kMailto.size());
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 1000});
  w.Variables(
      {{.id = 905, .name = u"Answer", .initial = u"True", .flags = 0x10000000 | 0x1000000 | 0x8000000, .bound = 60}});
  PlateFields root = TitleNode(kTitle, name);
  root.background = 0xFFF0E0;
  w.Plate("TITL", root);
  w.Test({.plate = Node(kTest, kTitle, u"Quiz"),
          .address = address,
          .method = by_mail ? 1 : 3,
          .graded = 1,
          .pass = {.type = 0, .target_kind = 6, .target = kPassed},
          .fail = {.type = 0, .target_kind = 6, .target = kFailed},
          .answer_all = 0,
          .ask_name = 0});
  w.Plate("PAGE", Node(kQuestionPage, kTest, u"Question"));
  w.Question({.base = Base(60, kQuestionPage, u"Question"),
              .type = 1,
              .variable = 905,
              .choices = {{.flags = 0x2, .value = u"True"}, {.value = u"False"}}});
  // Enter submits the test.
  w.Action({.base = Base(70, kQuestionPage), .trigger = 4, .main = {.type = 15}, .key = 184});
  w.Plate("PAGE", Node(kPassed, kTitle, u"Passed"));
  w.Plate("PAGE", Node(kFailed, kTitle, u"Failed"));
  return w.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: submit_title ADDRESS OUT.qzt [TITLE NAME]\n");
    return 1;
  }
  const Bytes bytes = SubmitTitle(Utf8ToWide(argv[1]), argc == 4 ? Utf8ToWide(argv[3]) : u"Submit test");
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return out ? 0 : 2;
}
