// Password-protected titles, written by the fixture writer and read through the real password
// dialog (typed by a scripted user interface) and the real cipher.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "model/CodePage.h"
#include "model/Plate.h"
#include "model/TitleCipher.h"
#include "tests/model/TitleReaderTestSupport.h"
#include "tests/support/RecordingUi.h"

namespace title_password_test {

using namespace readertest;

namespace {

constexpr std::uint32_t kCorrupted = 32005;
constexpr std::uint32_t kIncorrectPassword = 32376;
const std::u16string kPassword = u"Cl\u00e9 secr\u00e8te";

// A title with a resource, variables and a small tree; `pages` pages under one chapter.
Bytes SampleTitle(const std::string& signature, const std::u16string* password, int pages = 2) {
  TitleWriter writer(signature, 10);
  if (password) writer.Protect(*password);
  writer.Glbl({.next_id = 900, .options = 0x10, .lms_mode = 1});
  writer.Resources({{.id = 7, .kind = 2, .name = u"Picture", .path = u"pic.png", .offset = 1000, .size = 10}});
  writer.Variables({{.id = 3, .name = u"Score", .initial = u"12"},
                    {.id = 4, .name = u"Nom", .initial = u"\u00e9t\u00e9", .flags = 1}});
  writer.Plate("TITL", TitleNode(1, u"Protected"));
  writer.Plate("CHAP", Node(2, 1, u"Chapter"));
  for (int i = 0; i < pages; ++i) {
    PlateFields page = Node(10 + 2 * i, 2, u"Page " + std::u16string(1, char16_t(u'A' + i % 26)));
    page.picture = 7;
    writer.Plate("PAGE", page);
    writer.Content(5, writer.ContentBody(Base(11 + 2 * i, 10 + 2 * i, u"Button")));
  }
  return writer.Build();
}

// What a load produced, in a form that compares whole: the tree depth-first, the resources
// and the variables.
std::vector<std::string> Snapshot(const CTitleData& title) {
  std::vector<std::string> lines;
  const std::function<void(const CBaseObject&, int)> walk = [&](const CBaseObject& node, int depth) {
    std::string line = std::string(std::size_t(depth), ' ') + std::to_string(node.GetTag()) + " " +
                       std::to_string(node.GetId()) + " " + WideToUtf8(node.GetName());
    if (const auto* plate = dynamic_cast<const CPlate*>(&node)) {
      const CRes* picture = plate->GetBackgroundImage();
      line += " picture " + std::to_string(picture ? picture->GetId() : 0);
    }
    lines.push_back(line);
    for (const auto& child : node.Children()) walk(*child, depth + 1);
  };
  if (title.GetRoot()) walk(*title.GetRoot(), 0);
  for (const auto& resource : title.Resources()) {
    lines.push_back("res " + std::to_string(resource->GetId()) + " " + WideToUtf8(resource->GetName()));
  }
  for (const auto& variable : title.Variables()) {
    lines.push_back("var " + std::to_string(variable->GetId()) + " " + WideToUtf8(variable->GetName()) + "=" +
                    WideToUtf8(variable->GetValue()) + " flags " + std::to_string(variable->GetFlags()));
  }
  lines.push_back("next id " + std::to_string(title.GetNextId()) + ", lms " + std::to_string(title.GetLmsMode()));
  return lines;
}

struct TypedLoad {
  bool ok = false;
  std::vector<std::uint32_t> messages;
  std::vector<std::uint32_t> beeps;
  std::size_t prompts_left = 0;
};

// Loads `bytes` with `typed` entered into the password prompt, one text per OK; the learner
// cancels once the texts run out.
TypedLoad LoadTyping(CTitleData& title, const Bytes& bytes, std::deque<std::u16string> typed) {
  RecordingUi ui;
  ui.prompt_texts = std::move(typed);
  TypedLoad result;
  result.ok = title.ReadTitleData(u"", &bytes);
  result.messages = ui.MessageIds();
  result.beeps = ui.beeps;
  result.prompts_left = ui.prompt_texts.size();
  return result;
}

// Where the enciphered buffer starts: after the signature, the version and the GLBL chunk.
std::size_t EncipheredStart(const Bytes& file) {
  const std::uint32_t length = file[11] | file[12] << 8 | file[13] << 16 | std::uint32_t(file[14]) << 24;
  return 15 + length;
}

TEST(TitlePassword, WriterEnciphersEverythingAfterTheGlobals) {
  for (const std::string signature : {"QZT", "QZU"}) {
    const Bytes plain = SampleTitle(signature, nullptr);
    const Bytes file = SampleTitle(signature, &kPassword);
    const std::size_t start = EncipheredStart(file);
    ASSERT_LT(start + 2, file.size()) << signature;
    EXPECT_EQ(file[start], 'K') << signature;
    EXPECT_EQ(file[start + 1], 'V') << signature;
    const std::size_t plain_start = EncipheredStart(plain);
    const std::vector<std::uint8_t> rest(file.begin() + std::ptrdiff_t(start), file.end());
    EXPECT_EQ(DecryptTitleBody(rest, kPassword, signature == "QZU"),
              Bytes(plain.begin() + std::ptrdiff_t(plain_start), plain.end()))
        << signature;
  }
}

TEST(TitlePassword, PasswordDialogDecidesWhetherTheTitleOpens) {
  struct Case {
    const char* name;
    std::deque<std::u16string> typed;
    bool ok;
    std::vector<std::uint32_t> messages;
    std::size_t beeps;
  };
  const Case cases[] = {
      {"right password", {kPassword}, true, {}, 0},
      {"wrong, then right", {u"cle secrete", kPassword}, true, {kIncorrectPassword}, 1},
      {"empty, wrong twice, then right",
       {u"", u"x", kPassword.substr(1), kPassword},
       true,
       {kIncorrectPassword, kIncorrectPassword},
       3},
      {"cancel", {}, false, {}, 0},
      {"wrong, then cancel", {u"guess"}, false, {kIncorrectPassword}, 1},
  };
  for (const std::string signature : {"QZT", "QZU"}) {
    CTitleData clear;
    ASSERT_TRUE(LoadTyping(clear, SampleTitle(signature, nullptr), {}).ok);
    const std::vector<std::string> expected = Snapshot(clear);
    ASSERT_NE(clear.GetRoot(), nullptr);

    const Bytes file = SampleTitle(signature, &kPassword);
    for (const Case& c : cases) {
      const std::string name = signature + ", " + c.name;
      CTitleData title;
      const TypedLoad result = LoadTyping(title, file, c.typed);
      EXPECT_EQ(result.ok, c.ok) << name;
      EXPECT_EQ(result.messages, c.messages) << name;
      EXPECT_EQ(result.beeps.size(), c.beeps) << name;
      EXPECT_EQ(result.prompts_left, 0u) << name;
      if (c.ok) {
        EXPECT_EQ(Snapshot(title), expected) << name;
        EXPECT_EQ(title.GetPassword(), kPassword) << name;
        ASSERT_NE(title.GetVerifier(), nullptr) << name;
        EXPECT_TRUE(CheckTitlePassword(*title.GetVerifier(), kPassword, signature == "QZU")) << name;
      } else {
        EXPECT_EQ(title.GetRoot(), nullptr) << name;
        EXPECT_TRUE(title.GetPassword().empty()) << name;
      }
    }
  }
}

// The same password keys a "QZU" title by two bytes a character and others by one, so a
// verifier made under the other keying never accepts it.
TEST(TitlePassword, KeyingFollowsTheSignature) {
  for (const bool unicode : {false, true}) {
    TitleWriter writer(unicode ? "QZU" : "QZT", 10);
    writer.Glbl({.options = 0x04, .verifier = MakePasswordVerifier(u"plain", !unicode)});
    writer.Plate("TITL", TitleNode(1));
    CTitleData title;
    const TypedLoad result = LoadTyping(title, writer.Build(), {u"plain"});
    EXPECT_FALSE(result.ok) << unicode;
    EXPECT_EQ(result.messages, std::vector<std::uint32_t>{kIncorrectPassword}) << unicode;
  }
}

// A title cut inside its enciphered chunks keeps what deciphered before the cut and says once
// that it is damaged; so does one cut before anything deciphers.
TEST(TitlePassword, EncipheredChunksCutShortShowTheCorruptionMessage) {
  for (const std::string signature : {"QZT", "QZU"}) {
    // Enough pages for the enciphered buffer to hold several blocks.
    const Bytes whole = SampleTitle(signature, &kPassword, 150);
    CTitleData complete;
    ASSERT_TRUE(LoadTyping(complete, whole, {kPassword}).messages.empty());
    const std::size_t all_lines = Snapshot(complete).size();
    const std::size_t start = EncipheredStart(whole);
    const std::size_t body = whole.size() - start;
    ASSERT_GT(body, 30000u);
    struct Cut {
      const char* name;
      std::size_t kept;  // bytes of the enciphered buffer kept
      bool some_objects;
    };
    const Cut cuts[] = {
        {"inside the header", 3, false},        {"header only", 6, false},
        {"inside the first block", 500, false}, {"inside a middle block", body / 2, true},
        {"last byte missing", body - 1, true},
    };
    for (const Cut& cut : cuts) {
      const std::string name = signature + ", " + cut.name;
      const Bytes file(whole.begin(), whole.begin() + std::ptrdiff_t(start + cut.kept));
      CTitleData title;
      const TypedLoad result = LoadTyping(title, file, {kPassword});
      EXPECT_TRUE(result.ok) << name;
      if (std::string(cut.name) == "header only") {
        // An enciphered empty buffer is a title that ends at its globals.
        EXPECT_TRUE(result.messages.empty()) << name;
      } else {
        EXPECT_EQ(result.messages, std::vector<std::uint32_t>{kCorrupted}) << name;
      }
      EXPECT_EQ(title.GetRoot() != nullptr, cut.some_objects) << name;
      if (cut.some_objects) {
        EXPECT_LT(Snapshot(title).size(), all_lines) << name;
      }
    }
  }
}

}  // namespace

}  // namespace title_password_test
