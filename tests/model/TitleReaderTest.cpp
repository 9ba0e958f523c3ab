/*
 * Tests the title reader by building title files in memory with TitleWriter, loading them through
 * Load and checking the tree, resources, variables, globals and message ids that result. Most
 * tests cover damaged input: a bad length, count or order takes one path, where Load still reports
 * ok, shows message 32005 once, stops reading and keeps the objects read so far. Only a file too
 * short for its header, a refused signature or version, a refused password or an unopenable path
 * makes ReadTitleData return false. XorDecryptor stands in for the password step and
 * RecordingServices records the hooks the reader calls after parsing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "model/CWObject.h"
#include "model/GroupObject.h"
#include "model/StringResource.h"
#include "tests/model/TitleReaderTestSupport.h"
#include "tests/model/VariableTestSupport.h"

namespace title_reader_test {

using namespace readertest;

namespace {

// A small title that touches every chunk and every object family.
Bytes SmallTitle(const std::string& signature = "QZT") {
  TitleWriter writer(signature, 10);
  writer.Glbl({.next_id = 500, .options = 0x10, .lms_mode = 1});
  writer.Resources({{.id = 7, .kind = 2, .name = u"Picture", .path = u"pic.png", .offset = 1000, .size = 10}});
  writer.Variables({{.id = 3, .name = u"Score", .initial = u"0"}});
  writer.Plate("TITL", TitleNode(1));
  // Each object names its parent by id, and every parent is written before its children, as the
  // reader requires: root 1, chapter 2 under it, page 3 under 2, then button 4 and group 5 on the
  // page, entry 6 inside group 5 and action 7 on button 4.
  writer.Plate("CHAP", Node(2, 1, u"Chapter"));
  PlateFields page = Node(3, 2, u"Page");
  // Id 7 matches the resource written above, and resources come before the objects, so the page
  // links to it on load.
  page.picture = 7;
  writer.Plate("PAGE", page);
  writer.Content(5, writer.ContentBody(Base(4, 3, u"Button")));
  writer.Group("OGRP", Base(5, 3, u"Group"));
  writer.FormElement("ENTY", writer.FormElementBody(Base(6, 5, u"Entry")));
  writer.Action(Base(7, 4, u"Click"));
  return writer.Build();
}

// The title's own variables, without the built-ins the services add.
std::vector<CVariable*> OwnVariables(const CTitleData& title) {
  std::vector<CVariable*> own;
  for (const auto& variable : title.Variables()) {
    // Variables flagged kVarSystem are the services' built-ins, so filtering them leaves only what
    // the VARD chunk declared.
    if (!(variable->GetFlags() & kVarSystem)) own.push_back(variable.get());
  }
  return own;
}

TEST(TitleReader, ReadsEveryChunkOfASmallTitle) {
  CTitleData title;
  const LoadResult result = Load(title, SmallTitle());
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(result.messages.empty());
  EXPECT_EQ(title.GetNextId(), 500);
  EXPECT_EQ(title.GetOptions(), 0x10u);
  EXPECT_EQ(title.GetLmsMode(), 1);
  ASSERT_EQ(title.Resources().size(), 1u);
  EXPECT_EQ(title.Resources()[0]->GetName(), u"Picture");
  const auto own = OwnVariables(title);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0]->GetValue(), u"0");
  CPlate* root = title.GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetTag(), tags::TITL);
  EXPECT_EQ(ChildNames(*root), std::vector<std::u16string>{u"Chapter"});
  CBaseObject* page = title.FindObjectById(3);
  ASSERT_NE(page, nullptr);
  // Children keep the order their records were written in: content 4 before group 5.
  EXPECT_EQ(ChildNames(*page), (std::vector<std::u16string>{u"Button", u"Group"}));
  auto* button = dynamic_cast<CCWObject*>(title.FindObjectById(4));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetObjectKind(), kObjectButton);
  EXPECT_EQ(ChildNames(*button), std::vector<std::u16string>{u"Click"});
  auto* entry = dynamic_cast<CCWObject*>(title.FindObjectById(6));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetObjectKind(), kObjectFormElement);
  EXPECT_EQ(entry->GetElementTag(), tags::ENTY);
  // The entry's parent id is 5, so it hangs under the group rather than under the page.
  EXPECT_EQ(entry->GetParent(), title.FindObjectById(5));
  EXPECT_EQ(static_cast<CPlate*>(page)->GetBackgroundImage(), title.Resources()[0].get());
  // Linking an object to a resource marks the resource kInUse.
  EXPECT_TRUE(title.Resources()[0]->GetFlags() & CRes::kInUse);
}

TEST(TitleReader, SignaturesAndVersions) {
  struct Case {
    std::string signature;
    std::int32_t version;
    bool ok;
    std::vector<std::uint32_t> messages;
    bool unicode;
  };
  // Signatures are compared case-sensitively ("qzt" fails), an unknown signature gets 32005, an
  // unsupported version gets 32006, and only "QZU" makes a Unicode title.
  const Case cases[] = {
      {"QZT", 10, true, {}, false},       {"KZT", 1, true, {}, false},        {"QZU", 10, true, {}, true},
      {"QZT", 11, false, {32006}, false}, {"QZX", 10, false, {32005}, false}, {"qzt", 10, false, {32005}, false},
  };
  for (const Case& c : cases) {
    CTitleData title;
    const LoadResult result = Load(title, TitleWriter(c.signature, c.version).Build());
    EXPECT_EQ(result.ok, c.ok) << c.signature << c.version;
    EXPECT_EQ(result.messages, c.messages) << c.signature << c.version;
    EXPECT_EQ(title.IsUnicodeTitle(), c.unicode) << c.signature;
    // A file of only a signature and a version is an empty title.
    EXPECT_EQ(title.GetRoot(), nullptr);
    // Clear resets the Unicode flag, so a CTitleData can be reused for a title of the other kind.
    title.Clear();
    EXPECT_FALSE(title.IsUnicodeTitle());
  }
}

TEST(TitleReader, KztReadsLikeQzt) {
  Bytes qzt = SmallTitle("QZT"), kzt = SmallTitle("KZT");
  CTitleData a, b;
  Load(a, qzt);
  Load(b, kzt);
  ASSERT_NE(b.GetRoot(), nullptr);
  // A "KZT" file yields the same tree as a "QZT" one.
  EXPECT_EQ(a.GetRoot()->GetTreeSize(), b.GetRoot()->GetTreeSize());
  EXPECT_EQ(b.FindObjectById(6)->GetName(), u"Entry");
}

TEST(TitleReader, FileThatCannotBeOpenedIsRefusedSilently) {
  testsupport::ScopedUiRecorder ui;
  CTitleData title;
  EXPECT_FALSE(title.ReadTitleData(u"/nonexistent/title.qzt"));
  // A directory path fails like a missing file, and neither case shows a message box.
  EXPECT_FALSE(title.ReadTitleData(u"/tmp"));
  EXPECT_TRUE(ui.message_boxes.empty());
}

TEST(TitleReader, ReadsATitleFileAndKeepsItsPath) {
  const std::string path = std::string(std::getenv("HOME")) + "/small.qzt";
  {
    std::ofstream out(path, std::ios::binary);
    const Bytes bytes = SmallTitle();
    // The title is written to disk so ReadTitleData reads by path rather than from a buffer.
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  testsupport::ScopedUiRecorder ui;
  CTitleData title;
  const std::u16string wide_path(path.begin(), path.end());
  ASSERT_TRUE(title.ReadTitleData(wide_path));
  EXPECT_EQ(title.GetTitlePath(), wide_path);
  EXPECT_NE(title.GetRoot(), nullptr);
}

TEST(TitleReader, GlobalFieldsDependOnTheRecordLength) {
  struct Case {
    const char* name;
    Record record;
    std::uint32_t options;
    std::int32_t lms;
    bool verifier;
    bool block;
  };
  // Builds a bare GLBL body from 32-bit words, so each case's record length is four bytes per
  // word.
  auto record = [](std::initializer_list<std::uint32_t> words) {
    Record r(false);
    for (std::uint32_t w : words) r.UInt(w);
    return r;
  };
  // The words are next id, options, lms mode, then a size used for the verifier when option 0x04
  // is set or for the block when 0x08 is set. A 16-byte record with 0x04 and size 0 clears the
  // bit; 0x08 with size 4 but no bytes after it clears 0x08; with 0x64636261 after it, the
  // little-endian bytes a, b, c, d become the block. Size 77 is ignored under option 0x01 alone.
  const Case cases[] = {
      {"length 4", record({9}), 0, 0, false, false},
      {"length 8", record({9, 0x11}), 0x11, 0, false, false},
      {"length 12 keeps the verifier bit", record({9, 0x04, 2}), 0x04, 2, false, false},
      {"length 16 clears the verifier bit", record({9, 0x04, 2, 0}), 0, 2, false, false},
      {"block count with nothing after it", record({9, 0x08, 0, 4}), 0, 0, false, false},
      {"block kept", record({9, 0x08, 0, 4, 0x64636261}), 0x08, 0, false, true},
      {"unused trailing word", record({9, 0x01, 0, 77}), 0x01, 0, false, false},
  };
  for (const Case& c : cases) {
    CTitleData title;
    TitleWriter writer;
    writer.Chunk("GLBL", c.record);
    const LoadResult result = Load(title, writer.Build());
    EXPECT_TRUE(result.ok) << c.name;
    EXPECT_TRUE(result.messages.empty()) << c.name;
    EXPECT_EQ(title.GetNextId(), 9) << c.name;
    EXPECT_EQ(title.GetOptions(), c.options) << c.name;
    EXPECT_EQ(title.GetLmsMode(), c.lms) << c.name;
    EXPECT_EQ(title.GetVerifier() != nullptr, c.verifier) << c.name;
    EXPECT_EQ(title.GetSecondBlock() != nullptr, c.block) << c.name;
    if (c.block) {
      EXPECT_EQ(*title.GetSecondBlock(), (Bytes{'a', 'b', 'c', 'd'}));
    }
  }
}

TEST(TitleReader, UnreadGlobalBytesAreSkipped) {
  TitleWriter writer;
  Record glbl = writer.GlblBody({.next_id = 40});
  // Twelve bytes beyond the fields the reader knows are skipped by the chunk length, so the title
  // record after the globals is still found.
  glbl.Raw(std::string(12, 'z'));
  writer.Chunk("GLBL", glbl);
  writer.Plate("TITL", TitleNode(1));
  CTitleData title;
  const LoadResult result = Load(title, writer.Build());
  EXPECT_TRUE(result.messages.empty());
  EXPECT_NE(title.GetRoot(), nullptr);
}

TEST(TitleReader, GlobalMessageTextsOverrideTheKeyedTexts) {
  CMessageTexts texts;
  CTitleData title;
  title.SetMessageTexts(&texts);
  // This text is changed before loading to show that the load resets every text to its default
  // first.
  texts.SetMessageText(32182, u"changed before loading");
  TitleWriter writer;
  // Option 0x20 makes the globals carry a message table; id 99999 matches no text and is ignored
  // without a corruption message.
  writer.Glbl({.options = 0x20, .messages = {{32181, u"Ihre Antwort"}, {99999, u"unknown id"}}});
  ASSERT_TRUE(Load(title, writer.Build()).ok);
  std::u16string text;
  ASSERT_TRUE(texts.GetMessageText(32181, text));
  EXPECT_EQ(text, u"Ihre Antwort");
  // Every text returned to its default before the overrides.
  ASSERT_TRUE(texts.GetMessageText(32182, text));
  // 32182 had no override in the file, so after loading it holds its default resource string
  // again.
  EXPECT_EQ(text, LoadStringResource(32182));
}

TEST(TitleReader, GlobalSizesBeyondTheRecordStopReading) {
  struct Case {
    const char* name;
    Record record;
  };
  Record verifier(false);
  // Option 0x04 with a verifier size of 0x7FFFFFFF, far more than the one word left in the record.
  verifier.UInt(9).UInt(0x04).UInt(0).UInt(0x7FFFFFFF).UInt(1);
  Record block(false);
  // Option 0x08 with a block size of 100 where only four bytes remain.
  block.UInt(9).UInt(0x08).UInt(0).UInt(100).UInt(1);
  const Case cases[] = {{"verifier", verifier}, {"block", block}};
  for (const Case& c : cases) {
    TitleWriter writer;
    writer.Chunk("GLBL", c.record);
    writer.Plate("TITL", TitleNode(1));
    CTitleData title;
    const LoadResult result = Load(title, writer.Build());
    EXPECT_TRUE(result.ok) << c.name;
    EXPECT_EQ(result.messages, std::vector<std::uint32_t>{32005}) << c.name;
    // Reading stops at the globals, so the TITL record after them is never reached.
    EXPECT_EQ(title.GetRoot(), nullptr) << c.name;
  }
}

// Deciphers by XOR with one byte, and records what it was asked.
class XorDecryptor : public ITitleDecryptor {
 public:
  // Records the verifier the reader passes and always answers "secret"; returning false acts as a
  // cancelled prompt.
  bool AskPassword(CTitleData&, const std::vector<std::uint8_t>& verifier, std::u16string& password) override {
    seen_verifier = verifier;
    password = u"secret";
    return accept;
  }
  std::vector<std::uint8_t> Decipher(const CTitleData&, const std::u16string& password,
                                     const std::vector<std::uint8_t>& bytes) override {
    EXPECT_EQ(password, u"secret");
    std::vector<std::uint8_t> plain = bytes;
    // XOR with 0x5A is its own inverse, so this undoes the encoding in ProtectedTitle.
    for (auto& b : plain) b ^= 0x5A;
    return plain;
  }
  bool accept = true;
  std::vector<std::uint8_t> seen_verifier;
};

Bytes ProtectedTitle() {
  TitleWriter plain;
  plain.Plate("TITL", TitleNode(1, u"Hidden"));
  Bytes rest = plain.Build();
  // A built file starts with 3 signature bytes and 4 version bytes; the chunks after them are what
  // the reader deciphers.
  rest.erase(rest.begin(), rest.begin() + 7);  // the chunks without signature and version
  for (auto& b : rest) b ^= 0x5A;
  TitleWriter writer;
  // Option 0x04 marks the title protected and carries the verifier {1, 2, 3} that AskPassword must
  // receive.
  writer.Glbl({.options = 0x04, .verifier = {1, 2, 3}});
  Bytes file = writer.Build();
  // The enciphered chunks follow the plain GLBL chunk directly, so the reader continues from the
  // deciphered bytes.
  file.insert(file.end(), rest.begin(), rest.end());
  return file;
}

TEST(TitleReader, ProtectedTitleContinuesInTheDecipheredBytes) {
  XorDecryptor decryptor;
  CTitleData title;
  title.SetDecryptor(&decryptor);
  const LoadResult result = Load(title, ProtectedTitle());
  ASSERT_TRUE(result.ok);
  EXPECT_TRUE(result.messages.empty());
  EXPECT_EQ(decryptor.seen_verifier, (Bytes{1, 2, 3}));
  // An accepted password is kept on the title.
  EXPECT_EQ(title.GetPassword(), u"secret");
  ASSERT_NE(title.GetRoot(), nullptr);
  EXPECT_EQ(title.GetRoot()->GetName(), u"Hidden");
}

TEST(TitleReader, ProtectedTitleIsRefusedWithoutAPassword) {
  for (bool stand_in : {true, false}) {
    XorDecryptor decryptor;
    // With accept false this decryptor refuses; the other choice is the decryptor
    // StandInTitleDecryptor returns.
    decryptor.accept = false;
    CTitleData title;
    title.SetDecryptor(stand_in ? &StandInTitleDecryptor() : &decryptor);
    const LoadResult result = Load(title, ProtectedTitle());
    EXPECT_FALSE(result.ok);
    // A refused password fails the load without any message, unlike damaged data, which succeeds
    // with 32005.
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(title.GetRoot(), nullptr);
  }
}

TEST(TitleReader, ResourcesAreLookedUpOnlyWhenReadBeforeTheObjects) {
  for (bool resources_first : {true, false}) {
    TitleWriter writer;
    const std::vector<ResFields> resources = {{.id = 7, .path = u"a.png", .offset = 10}};
    // Picture ids are resolved against the resources read so far, so resources written after
    // EndObjects are never linked.
    if (resources_first) writer.Resources(resources);
    writer.Plate("TITL", TitleNode(1));
    PlateFields page = Node(2, 1);
    page.picture = 7;
    writer.Plate("PAGE", page);
    writer.EndObjects();
    if (!resources_first) writer.Resources(resources);
    CTitleData title;
    ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
    auto* node = static_cast<CPlate*>(title.FindObjectById(2));
    EXPECT_EQ(node->GetBackgroundImage() != nullptr, resources_first);
  }
}

TEST(TitleReader, ParentMustBeReadBeforeItsChildren) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1, u"First"));
  // Orphan names parent 4, which is not read yet; this stops reading with 32005, so Later and the
  // variables are never read.
  writer.Plate("PAGE", Node(3, 4, u"Orphan"));
  writer.Plate("PAGE", Node(4, 1, u"Later"));
  writer.Variables({{.id = 1, .name = u"NeverRead"}});
  CTitleData title;
  const LoadResult result = Load(title, writer.Build());
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.messages, std::vector<std::uint32_t>{32005});
  EXPECT_EQ(ChildNames(*title.GetRoot()), std::vector<std::u16string>{u"First"});
  // The load still reports ok, keeping only the root and First.
  EXPECT_TRUE(OwnVariables(title).empty());
}

TEST(TitleReader, ObjectBeforeTheTitleRecordStopsReading) {
  TitleWriter writer;
  // A page before any TITL record has no tree to join, so nothing is kept and 32005 is shown.
  writer.Plate("PAGE", Node(2, 1));
  writer.Plate("TITL", TitleNode(1));
  CTitleData title;
  const LoadResult result = Load(title, writer.Build());
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.messages, std::vector<std::uint32_t>{32005});
  EXPECT_EQ(title.GetRoot(), nullptr);
}

TEST(TitleReader, UnknownRecordsAreSkippedWhole) {
  TitleWriter writer;
  // An unknown chunk tag, an unknown object tag and content kinds 11 and "WHAT" are all skipped by
  // their declared lengths without any message.
  writer.Chunk("ZZZZ", Record(false).Raw(std::string(10, 'q')));
  writer.Plate("TITL", TitleNode(1));
  writer.Object("XXXX", Record(false).Raw(std::string(6, 'q')));
  writer.Content(11, writer.ContentBody(Base(2, 1, u"Eleven")));
  writer.Content(KindWord("WHAT"), writer.ContentBody(Base(3, 1, u"Unknown")));
  writer.Content(0, writer.ContentBody(Base(4, 1, u"Text")));
  CTitleData title;
  const LoadResult result = Load(title, writer.Build());
  EXPECT_TRUE(result.messages.empty());
  // Only kind 0 becomes an object here; the skipped records leave no children.
  EXPECT_EQ(ChildNames(*title.GetRoot()), std::vector<std::u16string>{u"Text"});
}

TEST(TitleReader, RecordReadPastItsLengthIsMovedBackToItsEnd) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  // The page's length ends two bytes into its background colour, which its reader still
  // reads whole; the next record must be found at the declared end.
  Record base(false);
  Base(2, 1, u"Short").WriteTo(base);
  Record page(false);
  // The page record's declared length covers the base plus only two bytes.
  page.Part(base).Byte(0xAA).Byte(0xBB);
  writer.Object("PAGE", page);
  writer.Plate("PAGE", Node(3, 1, u"Next"));
  CTitleData title;
  const LoadResult result = Load(title, writer.Build());
  EXPECT_TRUE(result.messages.empty());
  EXPECT_EQ(ChildNames(*title.GetRoot()), (std::vector<std::u16string>{u"Short", u"Next"}));
}

TEST(TitleReader, LongerRecordsKeepTheirUnknownFieldsUnread) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  Record page = writer.PlateBody(Node(2, 1, u"Newer"));
  // Twenty bytes beyond the page fields the reader knows; the reader jumps to the declared end and
  // finds the next record.
  page.Raw(std::string(20, 'n'));
  writer.Object("PAGE", page);
  // Forty unknown bytes in the content record's last part are skipped the same way, and the
  // content still lands under page 2.
  writer.Content(6, writer.ContentBody(Base(3, 2, u"Contents"), {}, Record(false).Raw(std::string(40, 'i'))));
  writer.Plate("PAGE", Node(4, 1, u"After"));
  CTitleData title;
  EXPECT_TRUE(Load(title, writer.Build()).messages.empty());
  EXPECT_EQ(ChildNames(*title.GetRoot()), (std::vector<std::u16string>{u"Newer", u"After"}));
  EXPECT_EQ(ChildNames(*title.FindObjectById(2)), std::vector<std::u16string>{u"Contents"});
}

// Every count and length taken from the file is checked against what remains.
TEST(TitleReader, CorruptLengthsTakeTheCorruptedDataPath) {
  struct Case {
    const char* name;
    std::function<void(TitleWriter&)> build;
    bool root_kept;
  };
  // The cases that corrupt a chunk before any TITL record lose the tree; the others corrupt data
  // after the root and keep it.
  const Case cases[] = {
      {"resource count", [](TitleWriter& w) { w.Chunk("RSRC", Record(false).UInt(0).UInt(0x40000000)); }, false},
      {"resource length", [](TitleWriter& w) { w.Chunk("RSRC", Record(false).UInt(0).UInt(1).UInt(5000).UInt(1)); },
       false},
      {"variable count", [](TitleWriter& w) { w.Chunk("VARD", Record(false).UInt(0).UInt(0x7FFFFFFF).UInt(4)); },
       false},
      {"object chunk length",
       [](TitleWriter& w) {
         w.Plate("TITL", TitleNode(1));
         // The object chunk declares 0x10000 bytes, far more than follow.
         w.EndObjects(0x10000);
       },
       true},
      {"object record length",
       [](TitleWriter& w) {
         w.Plate("TITL", TitleNode(1));
         w.Object("PAGE", w.PlateBody(Node(2, 1)), 0x7FFFFFFF);
       },
       true},
      {"content record shorter than its kind word",
       [](TitleWriter& w) {
         w.Plate("TITL", TitleNode(1));
         // A two-byte content record cannot hold the four-byte kind word that selects its type.
         w.Object("CWOB", Record(false).Raw("ab"), 2);
       },
       true},
      {"name longer than the data",
       [](TitleWriter& w) {
         w.Plate("TITL", TitleNode(1));
         Record base(false);
         // The name length 0x00FFFFFF is far beyond the four bytes that follow.
         base.Int(2).Int(1).UInt(0x00FFFFFF).Raw("abcd");
         w.Object("PAGE", Record(false).Part(base));
       },
       true},
      {"string list longer than the data",
       [](TitleWriter& w) {
         w.Plate("TITL", TitleNode(1));
         Record base(false);
         // A list count of 0x20000000 inside the base cannot fit the bytes that remain.
         base.Int(2).Int(1).String(u"p").Int(0).Int(1).UInt(0x20000000).Int(0);
         w.Object("PAGE", Record(false).Part(base));
       },
       true},
      {"chunk length beyond the data",
       [](TitleWriter& w) {
         w.Plate("TITL", TitleNode(1));
         // A chunk after the root declares 0x00FFFFFF bytes of which two exist.
         w.Chunk("ZZZZ", Record(false).Raw("ab"), 0x00FFFFFF);
       },
       true},
      {"empty resource path", [](TitleWriter& w) { w.Resources({{.id = 1, .path = u""}}); }, false},
  };
  for (const Case& c : cases) {
    TitleWriter writer;
    c.build(writer);
    CTitleData title;
    const LoadResult result = Load(title, writer.Build());
    // Every case still loads with ok, shows exactly one 32005, and keeps or drops the root as
    // listed.
    EXPECT_TRUE(result.ok) << c.name;
    EXPECT_EQ(result.messages, std::vector<std::uint32_t>{32005}) << c.name;
    EXPECT_EQ(title.GetRoot() != nullptr, c.root_kept) << c.name;
  }
}

TEST(TitleReader, RecordLengthsCannotMakeTheReaderLoopOrWander) {
  // A length of 0 would move the reader back before the record's body; it stays at the
  // body and the remaining count still runs out.
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  Record body = writer.PlateBody(Node(2, 1, u"Zero"));
  // Length 0 would point back before the record body.
  writer.Object("PAGE", body, 0);
  CTitleData title;
  const LoadResult result = Load(title, writer.Build());
  EXPECT_TRUE(result.ok);
  // At most one message is allowed, since the reader may or may not count the record as damaged,
  // but it must finish and keep the root.
  EXPECT_LE(result.messages.size(), 1u);
  EXPECT_NE(title.GetRoot(), nullptr);
}

TEST(TitleReader, SecondTitleRecordOrObjectChunkReplacesTheTree) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1, u"First"));
  writer.Plate("PAGE", Node(2, 1, u"Old page"));
  // A second TITL record in the same object chunk starts a new tree; Old page goes with the first.
  writer.Plate("TITL", TitleNode(10, u"Second"));
  writer.Plate("PAGE", Node(11, 10, u"New page"));
  writer.EndObjects();
  CTitleData title;
  EXPECT_TRUE(Load(title, writer.Build()).messages.empty());
  EXPECT_EQ(title.GetRoot()->GetName(), u"Second");
  // Nothing from the first tree can be found by id once the tree is replaced.
  EXPECT_EQ(title.FindObjectById(2), nullptr);

  TitleWriter two_chunks;
  two_chunks.Plate("TITL", TitleNode(1, u"First"));
  two_chunks.EndObjects();
  // A second object chunk also replaces the tree read by the first.
  two_chunks.Plate("TITL", TitleNode(5, u"Again"));
  CTitleData again;
  EXPECT_TRUE(Load(again, two_chunks.Build()).messages.empty());
  EXPECT_EQ(again.GetRoot()->GetName(), u"Again");
  EXPECT_EQ(again.FindObjectById(1), nullptr);
}

TEST(TitleReader, EveryTruncationKeepsWhatWasRead) {
  const Bytes full = SmallTitle();
  CTitleData complete;
  Load(complete, full);
  const std::int64_t full_size = complete.GetRoot()->GetTreeSize();
  // The test takes the tree size as the object chunk's body length, with that chunk last, so this
  // is where its 8-byte header starts; for example, a 400-byte file with a tree size of 150 gives
  // 242.
  const std::size_t objd = full.size() - std::size_t(full_size) - 8;
  // Skips the object chunk header and the title record's 8-byte header, then adds the low 16 bits
  // of the record length stored at bytes 12 and 13 past the chunk start, giving the end of the
  // title record.
  const std::size_t root_end = objd + 8 + 8 + (full[objd + 12] | full[objd + 13] << 8);
  // Cut exactly between chunks, the title is whole but shorter.
  std::set<std::size_t> chunk_ends;
  // Walks the chunks from offset 7, past signature and version, each being an 8-byte header plus
  // the little-endian length in header bytes 4 to 7; offset 7 itself counts, so a file of only the
  // header ends at a chunk boundary.
  for (std::size_t pos = 7; pos + 8 <= full.size();) {
    chunk_ends.insert(pos);
    pos += 8 + (full[pos + 4] | full[pos + 5] << 8 | full[pos + 6] << 16 | std::size_t(full[pos + 7]) << 24);
  }
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    const Bytes part(full.begin(), full.begin() + std::ptrdiff_t(cut));
    CTitleData title;
    const LoadResult result = Load(title, part);
    // Whatever the cut, at most one message is shown, and only 32005.
    ASSERT_LE(result.messages.size(), 1u) << cut;
    if (!result.messages.empty()) {
      ASSERT_EQ(result.messages[0], 32005u) << cut;
    }
    // Fewer than 7 bytes cannot hold signature and version, so the load fails.
    if (cut < 7) {
      EXPECT_FALSE(result.ok) << cut;
      continue;
    }
    EXPECT_TRUE(result.ok) << cut;
    // A cut on a chunk boundary reads as a complete shorter title with no message; any other cut
    // shows 32005 once.
    EXPECT_EQ(result.messages.size(), chunk_ends.count(cut) ? 0u : 1u) << cut;
    // Once the title record is whole, the tree is kept with every object read before the cut.
    if (cut >= root_end) {
      ASSERT_NE(title.GetRoot(), nullptr) << cut;
      EXPECT_LE(title.GetRoot()->GetTreeSize(), full_size) << cut;
    }
  }
}

TEST(TitleReader, TruncatedObjectRecordsStayInTheTree) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1, u"Cut"));
  Bytes bytes = writer.Build();
  // Forty bytes off the end lands inside the page's own fields, after its base part.
  bytes.resize(bytes.size() - 40);  // inside the page's own fields
  CTitleData title;
  const LoadResult result = Load(title, bytes);
  EXPECT_EQ(result.messages, std::vector<std::uint32_t>{32005});
  ASSERT_NE(title.GetRoot(), nullptr);
  // The page was already added to the tree when its record ran out, so it stays.
  EXPECT_EQ(ChildNames(*title.GetRoot()), std::vector<std::u16string>{u"Cut"});
}

TEST(TitleReader, UnicodeTitlesKeepNonLatinNames) {
  // The "QZU" signature makes every name, path, font face and value read as UTF-16, so non-Latin
  // text survives in each.
  TitleWriter writer("QZU", 10);
  writer.Resources({{.id = 7, .name = u"\u56fe\u7247", .path = u"\u56fe.png", .offset = 5}});
  writer.Variables({{.id = 3, .name = u"\u041e\u0446\u0435\u043d\u043a\u0430", .initial = u"\u03b1\u03b2"}});
  PlateFields root = TitleNode(1, u"\u0423\u0440\u043e\u043a \u65e5\u672c");
  root.font.face = u"\u30e1\u30a4\u30ea\u30aa";
  writer.Plate("TITL", root);
  writer.Content(0, writer.ContentBody(Base(2, 1, u"\u05e9\u05dc\u05d5\u05dd")));
  CTitleData title;
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  EXPECT_TRUE(title.IsUnicodeTitle());
  EXPECT_EQ(title.GetRoot()->GetName(), u"\u0423\u0440\u043e\u043a \u65e5\u672c");
  EXPECT_EQ(title.GetRoot()->font.FaceName(), u"\u30e1\u30a4\u30ea\u30aa");
  EXPECT_EQ(title.FindObjectById(2)->GetName(), u"\u05e9\u05dc\u05d5\u05dd");
  EXPECT_EQ(title.Resources()[0]->GetName(), u"\u56fe\u7247");
  EXPECT_EQ(title.Variables()[0]->GetName(), u"\u041e\u0446\u0435\u043d\u043a\u0430");
  EXPECT_EQ(title.Variables()[0]->GetValue(), u"\u03b1\u03b2");
}

TEST(TitleReader, RepeatedIdsResolveToTheFirstMetDepthFirst) {
  TitleWriter writer;
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("CHAP", Node(10, 1, u"A"));
  // B reuses id 20, and so does the page under A.
  writer.Plate("CHAP", Node(20, 1, u"B"));
  writer.Plate("PAGE", Node(20, 10, u"C under A"));
  writer.Plate("PAGE", Node(30, 20, u"D"));
  CTitleData title;
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  // Lookups search depth-first from the root, so 20 finds C under A, reached through A before B.
  EXPECT_EQ(title.FindObjectById(20)->GetName(), u"C under A");
  // Parent ids are resolved by the same lookup while loading, so D joins C under A, not B.
  EXPECT_EQ(title.FindObjectById(30)->GetParent()->GetName(), u"C under A");
  EXPECT_EQ(title.GetRoot()->FindObjectById(1), title.GetRoot());
}

TEST(TitleReader, PublishDateVariablesAreMerged) {
  TitleWriter writer;
  // Names are matched without regard to case, so the two PublishDate records are merged into one.
  writer.Variables({{.id = 5, .name = u"PublishDate", .initial = u"first"},
                    {.id = -1000, .name = u"publishdate", .initial = u"second"},
                    {.id = 6, .name = u"Other"}});
  CTitleData title;
  Load(title, writer.Build());
  ASSERT_EQ(title.Variables().size(), 2u);
  // The merged variable takes id -1000 and is placed first.
  EXPECT_EQ(title.Variables()[0]->GetId(), -1000);
  // It keeps the value of the first record met.
  EXPECT_EQ(title.Variables()[0]->GetValue(), u"first");
  EXPECT_EQ(title.Variables()[1]->GetName(), u"Other");
}

TEST(TitleReader, VariableRecordsAndLoadTime) {
  // A record of only an id keeps the default name; id -1000 is always PublishDate; a
  // creation time of 0 becomes the load time.
  TitleWriter writer;
  Record body(false);
  // Two records: the first's length of four bytes holds only id 8; the second has id -1000, a name
  // of "x" and creation time 0.
  body.UInt(2).UInt(4).Int(8).Part(writer.VarBody({.id = -1000, .name = u"x", .created = 0}));
  writer.Chunk("VARD", body);
  CTitleData title;
  Load(title, writer.Build());
  ASSERT_EQ(title.Variables().size(), 2u);
  EXPECT_EQ(title.Variables()[0]->GetId(), 8);
  // A record too short for a name gets the string resource 32164 as its name.
  EXPECT_EQ(title.Variables()[0]->GetName(), LoadStringResource(32164));
  // Id -1000 is named PublishDate whatever name its record holds.
  EXPECT_EQ(title.Variables()[1]->GetName(), u"PublishDate");
  EXPECT_NE(title.Variables()[1]->GetCreationTime(), 0);
}

TEST(TitleReader, DroppedAndMissingResourcesLoseTheirReferences) {
  const std::string folder = std::string(std::getenv("HOME")) + "/media";
  std::filesystem::create_directories(folder);
  // Only here.png exists on disk, under the folder the title is loaded from.
  std::ofstream(folder + "/here.png") << "x";
  TitleWriter writer;
  // Resource 1 is found on disk and 5 has an offset, so both are kept; 2 is missing, 3 has kind 5
  // and 4 points outside the title folder, and none of those three is kept.
  writer.Resources({{.id = 1, .kind = 2, .path = u"media\\here.png"},
                    {.id = 2, .kind = 2, .path = u"media\\missing.png"},
                    {.id = 3, .kind = 5, .path = u"dropped.bin", .offset = 40},
                    {.id = 4, .kind = 4, .path = u"C:\\elsewhere\\song.wav"},
                    {.id = 5, .kind = 3, .path = u"packed.mov", .offset = 99}});
  PlateFields root = TitleNode(1);
  root.picture = 2;
  root.sound = 3;
  root.listed = {1, 2, 3};
  writer.Plate("TITL", root);
  CTitleData title;
  // Relative resource paths are checked against this folder.
  title.SetTitleFolder(std::u16string(std::getenv("HOME"), std::getenv("HOME") + std::strlen(std::getenv("HOME"))));
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  std::vector<std::int32_t> kept;
  for (const auto& resource : title.Resources()) kept.push_back(resource->GetId());
  EXPECT_EQ(kept, (std::vector<std::int32_t>{1, 5}));
  // References to resources that are not kept are cleared rather than left dangling.
  EXPECT_EQ(title.GetRoot()->GetBackgroundImage(), nullptr);
  EXPECT_EQ(title.GetRoot()->GetBackgroundSound(), nullptr);
  // Of the listed 1, 2 and 3, only 1 remains.
  ASSERT_EQ(title.GetRoot()->listed_resources.size(), 1u);
  EXPECT_EQ(title.GetRoot()->listed_resources[0].Get()->GetId(), 1);
  // The required players include the .wav of resource 4 even though that resource is not kept.
  EXPECT_EQ(title.GetRequiredPlayers(), std::uint32_t(kPlayerQuickTime | kPlayerMciAudio));
}

TEST(TitleReader, RequiredPlayersFollowKindAndExtension) {
  struct Case {
    std::int32_t kind;
    const char16_t* path;
    std::uint32_t bits;
  };
  const Case cases[] = {
      {3, u"a.MOV", kPlayerQuickTime},
      {3, u"a.mp4", kPlayerQuickTime},
      {3, u"a.flv", kPlayerFlashVideo},
      {3, u"a.avi", kPlayerMci},
      {4, u"a.Mp3", kPlayerMp3},
      {4, u"a.rm", kPlayerRealMedia},
      {4, u"a.rmm", kPlayerRealMedia},
      {4, u"a.wav", kPlayerMciAudio},
      {6, u"a.ipx", kPlayerIpix},
      {1, u"a.swf", kPlayerFlash},
      {1, u"a.gif", 0},
      {2, u"a.swf", 0},
  };
  for (const Case& c : cases) {
    TitleWriter writer;
    writer.Resources({{.id = 1, .kind = c.kind, .path = c.path, .offset = 10}});
    CTitleData title;
    Load(title, writer.Build());
    // Extensions match regardless of case; the same .swf sets Flash with kind 1 but nothing with
    // kind 2.
    EXPECT_EQ(title.GetRequiredPlayers(), c.bits) << c.kind;
  }
}

TEST(TitleReader, DrivePathsKeepTheirFullForm) {
  TitleWriter writer;
  writer.Resources(
      {{.id = 1, .path = u"D:\\media\\b.wav", .offset = 1}, {.id = 2, .path = u"images\\a.jpg", .offset = 1}});
  for (const char16_t* folder : {u"C:\\T", u"C:\\T\\"}) {
    CTitleData title;
    title.SetTitleFolder(folder);
    Load(title, writer.Build());
    // A path with a drive letter is used as it stands, not joined to the title folder.
    EXPECT_EQ(title.Resources()[0]->GetFullPath(), u"D:\\media\\b.wav");
    EXPECT_EQ(title.Resources()[0]->GetStoredPath(), u"dia\\b.wav");
    // A relative path is joined with one separator whether or not the folder already ends with
    // one.
    EXPECT_EQ(title.Resources()[1]->GetFullPath(), u"C:\\T\\images\\a.jpg");
  }
}

// Records the calls the reader makes to the services of later layers.
class RecordingServices : public ITitleLoadServices {
 public:
  // Records whether built-ins are requested during or after the load, and adds one variable during
  // it so its id can be checked.
  void CreateBuiltinVariables(CTitleData& title, bool during_load) override {
    calls.push_back(during_load ? "builtins during load" : "builtins after load");
    if (during_load) title.AddVariable(std::make_shared<CVariable>(title, u"Made", u"", 0, 0));
  }
  void ResolveIdLists(CTitleData&) override { calls.push_back("id lists"); }
  void CheckMediaSupport(CTitleData&) override { calls.push_back("media"); }
  void CheckFlashSupport(CTitleData&) override { calls.push_back("flash"); }
  // Claims every resource file exists so that no resource is dropped.
  bool ResourceFileExists(const CRes&) override { return true; }
  std::vector<std::string> calls;
};

TEST(TitleReader, LaterLayersAreCalledInOrder) {
  struct Case {
    std::int32_t version;
    bool with_root;
    std::vector<std::string> calls;
  };
  // Version 10 with a root gets built-ins during load, then id lists, built-ins after load, media
  // and flash; version 2 skips the in-load built-ins, and without a root only the media and flash
  // checks run.
  const Case cases[] = {
      {10, true, {"builtins during load", "id lists", "builtins after load", "media", "flash"}},
      {2, true, {"id lists", "builtins after load", "media", "flash"}},
      {10, false, {"media", "flash"}},
  };
  for (const Case& c : cases) {
    TitleWriter writer("QZT", c.version);
    if (c.with_root) writer.Plate("TITL", TitleNode(1));
    RecordingServices services;
    CTitleData title;
    title.SetLoadServices(&services);
    Load(title, writer.Build());
    EXPECT_EQ(services.calls, c.calls) << c.version;
    // Objects and variables made during loading take no ids from the counter.
    if (c.version == 10 && c.with_root) {
      // The title has no VARD chunk, so the first variable is the one made during load, and its id
      // stays 0.
      EXPECT_EQ(title.Variables()[0]->GetId(), 0);
    }
  }
}

TEST(TitleReader, TitleRecordFillsUnsetPageSizeAndTimeStamps) {
  TitleWriter writer;
  PlateFields root = TitleNode(1);
  // -1 marks width, height and background as unset.
  root.width = -1;
  root.height = -1;
  root.background = -1;
  root.base.stamp = 0;
  writer.Plate("TITL", root);
  CTitleData title;
  Load(title, writer.Build());
  std::int32_t width = 0, height = 0;
  title.GetRoot()->GetPageSize(width, height);
  // Unset page sizes become 785 by 600 and an unset background becomes 0xFFFFFF.
  EXPECT_EQ(width, 785);
  EXPECT_EQ(height, 600);
  EXPECT_EQ(title.GetRoot()->background_color, 0xFFFFFF);
  // A time stamp of 0 is replaced by the load time.
  EXPECT_NE(title.GetRoot()->GetTimeStamp(), 0);
}

TEST(TitleReader, ClearEmptiesTheTitle) {
  CTitleData title;
  Load(title, SmallTitle("QZU"));
  const std::uint32_t serial = title.GetSerialNumber();
  title.Clear();
  EXPECT_EQ(title.GetRoot(), nullptr);
  EXPECT_TRUE(title.Resources().empty());
  EXPECT_TRUE(title.Variables().empty());
  // Clear restarts the id counter at 1 and the file version at 0.
  EXPECT_EQ(title.GetNextId(), 1);
  EXPECT_EQ(title.GetFileVersion(), 0);
  EXPECT_FALSE(title.IsUnicodeTitle());
  // Clear gives the title a new serial number, so it differs from the loaded one.
  EXPECT_NE(title.GetSerialNumber(), serial);
  EXPECT_EQ(title.FindObjectById(3), nullptr);
}

}  // namespace

// Records without a time stamp or creation time get the load time, from the wall clock.
TEST(TitleReader, LoadTimeComesFromTheWallClock) {
  // Pins the wall clock to variabletest::kMonday for the test's lifetime, so the load time can be
  // compared exactly.
  variabletest::PinnedTime pinned;
  TitleWriter w("QZT", 10);
  w.Variables({{.id = 7, .name = u"Fresh", .created = 0}});
  PlateFields root = TitleNode(1);
  root.base.stamp = 0;
  w.Plate("TITL", root);
  CTitleData title;
  ASSERT_TRUE(Load(title, w.Build()).ok);
  // Both the root's zero time stamp and the variable's zero creation time take the pinned time.
  EXPECT_EQ(title.GetRoot()->GetTimeStamp(), variabletest::kMonday);
  ASSERT_NE(title.FindVariableById(7), nullptr);
  EXPECT_EQ(title.FindVariableById(7)->GetCreationTime(), variabletest::kMonday);
}

}  // namespace title_reader_test
