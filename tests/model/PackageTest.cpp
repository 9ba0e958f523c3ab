/*
 * Tests the packaging path end to end: titlepackager writes a copy of this test program with a
 * package and an embedded marker. The fixture then points the extractor at that copy with
 * SetPackageExecutablePath. ExtractPackage reads the copy back into a CTitleData, the glyph sink
 * and the temporary folder. Glyph pictures reach the test only through the sink registered in
 * SetUp. TearDown clears both the executable path and the sink, so neither carries over into the
 * next test. The marker reader is also checked on hand-made files, with the marker placed at
 * different offsets.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "model/EmbeddedMarker.h"
#include "model/Package.h"
#include "model/TitleData.h"
#include "platform/system/Folders.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TitlePackager.h"
#include "tests/support/TitleWriter.h"

namespace package_test {

namespace {

namespace fs = std::filesystem;
using titlepackager::Bytes;
using titlepackager::EntrySpec;
using titlepackager::PackageSpec;

// Copies the characters of the view byte for byte into a Bytes buffer, with no terminator and no
// change of encoding.
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Reads the whole file in binary mode; a file that cannot be opened yields an empty string, which
// the size checks below treat as a failure.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Builds a two-node title (a root named Packaged with one child page named Page). When
// resource_offset is nonzero it also gets one resource record whose stored size, unpacked size and
// file offset are given by the caller.
Bytes SmallTitle(std::int32_t resource_offset = 0, std::int32_t stored = 0, std::int32_t unpacked = 0) {
  titlewriter::TitleWriter writer;
  // Zero means the title gets no resource table at all, so the default call writes only the two
  // plates.
  if (resource_offset) {
    writer.Resources({{.id = 4,
                       .kind = 4,
                       .name = u"Sound",
                       .path = u"sound.wav",
                       .offset = resource_offset,
                       .size = stored,
                       .flags = 1,
                       .unpacked = unpacked}});
  }
  titlewriter::PlateFields root;
  root.base = {.id = 1, .name = u"Packaged"};
  writer.Plate("TITL", root);
  titlewriter::PlateFields page;
  page.base = {.id = 2, .parent = 1, .name = u"Page"};
  writer.Plate("PAGE", page);
  return writer.Build();
}

// Keeps the last picture handed over for each glyph, so a test can tell which glyph entries of a
// package reached the sink and with which bytes.
class GlyphRecorder : public IPackageGlyphSink {
 public:
  void LoadGlyph(PackageGlyph glyph, const std::vector<std::uint8_t>& picture) override { glyphs[glyph] = picture; }
  std::map<PackageGlyph, Bytes> glyphs;
};

// Fixture for tests that build a packaged executable and extract from it.
class Package : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::getenv("HOME");
    // The output file is named after the running test, so each test writes its own copy under HOME
    // and no test reads another test's package.
    output_ = home_ + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
    SetPackageGlyphSink(&glyphs_);
  }
  // Clearing the path and the sink here keeps later tests, including the EmbeddedMarker ones, from
  // reading a package built by an earlier test.
  void TearDown() override {
    SetPackageExecutablePath("");
    SetPackageGlyphSink(nullptr);
  }
  // Packages a copy of this test program, which carries the marker, and points the
  // extractor at it.
  std::uint64_t Make(const PackageSpec& spec) {
    // The returned value is the package offset written into the copy's marker; tests pass it to
    // ExtractPackage and treat 0 as no package.
    const std::uint64_t offset = titlepackager::PackageExecutable(platform::ExecutablePath(), output_, spec);
    SetPackageExecutablePath(output_);
    return offset;
  }

  std::string home_;
  std::string output_;
  GlyphRecorder glyphs_;
  RecordingUi ui_;
};

// The unpatched test program carries exactly one marker, and it reads as offset 0 through
// EmbeddedPackageOffset.
TEST(EmbeddedMarker, OnceInTheExecutableAndUnpatched) {
  EXPECT_EQ(EmbeddedPackageOffset(), 0u);
  EXPECT_EQ(titlepackager::CountMarkers(platform::ExecutablePath()), 1u);
}

// The marker of another executable is found wherever it lies in the file, also across the
// places where a reader working in pieces would cut it; a marker with bad digits is passed over.
TEST(EmbeddedMarker, ReadFromAnotherFileAtAnyPlace) {
  // Widens text by putting a zero byte after each character, so "EMB" becomes six bytes in
  // UTF-16LE order.
  auto wide = [](const std::string& text) {
    std::string out;
    for (const char ch : text) out += {ch, '\0'};
    return out;
  };
  const std::string path = std::string(std::getenv("HOME")) + "/marker.bin";
  // Each position puts the markers at the file start, just below 4 KiB, straddling the 1 MiB
  // boundary (13 or 1 byte before it) or well past it. Example: at = 2^20 - 13 puts the first 13
  // bytes of the bad marker before the boundary.
  for (const std::size_t at : {std::size_t(0), std::size_t(4095), (std::size_t(1) << 20) - 13,
                               (std::size_t(1) << 20) - 1, std::size_t(3) << 20}) {
    SCOPED_TRACE(at);
    std::string bytes(at, 'x');
    // The marker text is assembled from two pieces, so this program's own bytes do not hold
    // another complete marker; the count of one in the test above depends on that. The first
    // marker's digits are not hex, so the reader must skip it and go on to the next.
    bytes += wide("EMB") + wide("ED=0000zz00");  // bad digits first
    bytes += wide("EMB") + wide("ED=00A1b2C3") + std::string(100, 'y');
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // Mixed-case hex digits are accepted; "00A1b2C3" reads as 0x00A1B2C3.
    EXPECT_EQ(ReadEmbeddedMarker(path), std::optional<std::uint64_t>(0x00A1B2C3));
    // Cut short inside the digits: no marker.
    bytes.resize(bytes.size() - 100 - 4);
    // Dropping 104 bytes removes the 100 'y' bytes and the last two wide characters, "C3", so the
    // file ends after "00A1b2".
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(ReadEmbeddedMarker(path), std::nullopt);
  }
  // A file that does not exist gives no marker rather than an error.
  EXPECT_EQ(ReadEmbeddedMarker(path + ".missing"), std::nullopt);
}

TEST_F(Package, TitleGlyphsFilesAndResources) {
  const Bytes sound(3000, 's');
  const Bytes packed_sound = titlepackager::Deflate(sound);
  // The resource offset is placed 100000 bytes past the end of the plain executable, which is
  // beyond the package. The packager is expected to write the resource bytes at that spot in the
  // output file.
  const std::uint64_t resource_at = fs::file_size(platform::ExecutablePath()) + 100000;
  PackageSpec spec;
  spec.title_name = u"Packaged course";
  // Only entries flagged kPackageTitle, kPackageRadioOn or kPackageCheckOff are consumed as title
  // or glyphs; the other two are written out as files. The folder "media\\sub" uses backslash
  // separators.
  spec.entries = {
      {.name = u"title.qzt",
       .flags = kPackageTitle,
       .mark_compressed = true,
       .bytes = SmallTitle(std::int32_t(resource_at), std::int32_t(packed_sound.size()), 3000)},
      {.name = u"radio_on.bmp", .flags = kPackageRadioOn, .compressed = true, .bytes = Text("BM radio on")},
      {.name = u"check_off.bmp", .flags = kPackageCheckOff, .compressed = true, .bytes = Text("BM check off")},
      {.name = u"readme.txt", .bytes = Text("plain")},
      {.name = u"clip.wav", .folder = u"media\\sub", .compressed = true, .bytes = Text("packed file")},
  };
  // Pairs the file offset given in the title's resource record with the deflated bytes to write
  // there.
  spec.resources = {{resource_at, packed_sound}};
  const std::uint64_t offset = Make(spec);
  ASSERT_NE(offset, 0u);
  // The marker in the output is patched in place, not added, so the copy still holds exactly one.
  EXPECT_EQ(titlepackager::CountMarkers(output_), 1u);

  CTitleData title;
  std::u16string name;
  std::vector<std::string> extracted;
  // Fills the title, the package's title name and the list of written files from the package at
  // the given offset.
  ASSERT_TRUE(ExtractPackage(title, offset, name, extracted));
  EXPECT_EQ(name, u"Packaged course");
  ASSERT_NE(title.GetRoot(), nullptr);
  EXPECT_EQ(title.GetRoot()->GetName(), u"Packaged");
  ASSERT_EQ(title.GetRoot()->Children().size(), 1u);
  EXPECT_EQ(title.GetRoot()->Children()[0]->GetName(), u"Page");

  // operator[] is used only for glyphs that must be present; the absent RadioOff glyph is checked
  // with count so the lookup does not insert an empty entry.
  EXPECT_EQ(glyphs_.glyphs[PackageGlyph::RadioOn], Text("BM radio on"));
  EXPECT_EQ(glyphs_.glyphs[PackageGlyph::CheckOff], Text("BM check off"));
  EXPECT_EQ(glyphs_.glyphs.count(PackageGlyph::RadioOff), 0u);

  const std::string temporary = platform::TemporaryFolder();
  // Extracted paths follow the entry order, and only plain file entries appear, with the backslash
  // folder turned into nested directories.
  EXPECT_EQ(extracted, (std::vector<std::string>{temporary + "/readme.txt", temporary + "/media/sub/clip.wav"}));
  EXPECT_EQ(ReadFile(temporary + "/readme.txt"), "plain");
  EXPECT_EQ(ReadFile(temporary + "/media/sub/clip.wav"), "packed file");

  // The packaged resource follows the package in the same file.
  ASSERT_EQ(title.Resources().size(), 1u);
  // Reading the resource inflates its 3000 stored-compressed bytes from the offset named in the
  // title back to the original sound.
  EXPECT_EQ(ReadPackagedResource(*title.Resources()[0]), sound);
}

// Every name or folder that tries to leave the temporary folder is written inside it instead. A
// ".." in a folder is dropped, so "/sub/../.." leaves only "sub".
TEST_F(Package, HostileNamesStayInTheTemporaryFolder) {
  const std::string temporary = platform::TemporaryFolder();
  PackageSpec spec;
  spec.entries = {
      {.name = u"../escaped1", .bytes = Text("1")},
      {.name = u"/etc/escaped2", .bytes = Text("2")},
      {.name = u"C:\\escaped3", .bytes = Text("3")},
      {.name = u"escaped4", .folder = u"..\\..\\..", .bytes = Text("4")},
      {.name = u"escaped5", .folder = u"/sub/../..", .bytes = Text("5")},
      {.name = u"..", .bytes = Text("6")},
  };
  const std::uint64_t offset = Make(spec);
  CTitleData title;
  std::u16string name;
  std::vector<std::string> extracted;
  ASSERT_TRUE(ExtractPackage(title, offset, name, extracted));
  // Each file must hold its one byte inside the temporary folder and must not appear in its
  // parent.
  for (const char* file : {"escaped1", "escaped2", "escaped3", "escaped4", "sub/escaped5"}) {
    EXPECT_EQ(ReadFile(temporary + "/" + file).size(), 1u) << file;
    EXPECT_FALSE(fs::exists(fs::path(temporary).parent_path() / file)) << file;
  }
  // Six entries but five files: the entry named ".." writes nothing.
  EXPECT_EQ(extracted.size(), 5u);
  for (const std::string& path : extracted) EXPECT_EQ(path.rfind(temporary + "/", 0), 0u) << path;
  // Trace: the folder "tmp\\..\\x" keeps "tmp" and "x" and drops "..". The name "D:\\y\\z.txt"
  // keeps only its last part, "z.txt", giving "/t/tmp/x/z.txt".
  EXPECT_EQ(SafeEntryPath("/t", u"tmp\\..\\x", u"D:\\y\\z.txt"), "/t/tmp/x/z.txt");
}

// Prepares a file link and a directory link in the temporary folder, both pointing under HOME,
// then extracts entries that land on those names.
TEST_F(Package, RepeatedEntriesReplaceWithoutFollowingLinks) {
  const std::string temporary = platform::TemporaryFolder();
  const std::string outside = home_ + "/outside.txt";
  std::ofstream(outside) << "keep";
  fs::create_directories(home_ + "/outside_dir");
  fs::remove(temporary + "/victim.txt");
  fs::remove(temporary + "/linked");
  // Recreated every run after the removals above, since create_symlink fails if the name already
  // exists.
  fs::create_symlink(outside, temporary + "/victim.txt");
  fs::create_directory_symlink(home_ + "/outside_dir", temporary + "/linked");
  PackageSpec spec;
  spec.entries = {
      {.name = u"victim.txt", .bytes = Text("first")},
      {.name = u"victim.txt", .bytes = Text("second")},
      {.name = u"inner.txt", .folder = u"linked", .bytes = Text("x")},
  };
  const std::uint64_t offset = Make(spec);
  CTitleData title;
  std::u16string name;
  std::vector<std::string> extracted;
  ASSERT_TRUE(ExtractPackage(title, offset, name, extracted));
  // The link target keeps its contents, so the entry did not write through the link.
  EXPECT_EQ(ReadFile(outside), "keep");
  // The link itself was replaced by a regular file, and the second entry of the same name wins.
  EXPECT_FALSE(fs::is_symlink(temporary + "/victim.txt"));
  EXPECT_EQ(ReadFile(temporary + "/victim.txt"), "second");
  // Nothing reaches the directory the "linked" folder pointed to.
  EXPECT_FALSE(fs::exists(home_ + "/outside_dir/inner.txt"));
  EXPECT_EQ(extracted.size(), 2u);
}

// Shares one title, name and list across several packages, each built by Make into the same
// per-test output file.
TEST_F(Package, HeaderSearchAndDamagedPackages) {
  CTitleData title;
  std::u16string name;
  std::vector<std::string> extracted;

  // The header a few bytes after the offset the marker names is still found.
  PackageSpec spec;
  // Moves the package header a few bytes past the offset the marker names, so extraction must
  // search forward for it.
  spec.gap = 5;
  spec.skip = 3;
  spec.title_name = u"Gap";
  spec.entries = {{.name = u"gap.txt", .bytes = Text("g")}};
  ASSERT_TRUE(ExtractPackage(title, Make(spec), name, extracted));
  EXPECT_EQ(name, u"Gap");
  EXPECT_EQ(ReadFile(platform::TemporaryFolder() + "/gap.txt"), "g");

  // A marker naming an offset with no package behind it.
  PackageSpec none;
  none.write_package = false;
  // The marker is patched but no package is written, so extraction fails.
  EXPECT_FALSE(ExtractPackage(title, Make(none), name, extracted));

  // A wrong entry tag ends extraction; the entries before it stay done.
  PackageSpec wrong;
  wrong.entries = {{.name = u"before.txt", .bytes = Text("b")},
                   {.name = u"after.txt", .bytes = Text("a"), .tag = "!BAD"}};
  // Entries are written as they are read, so before.txt exists although the call as a whole fails
  // at the second entry's tag.
  EXPECT_FALSE(ExtractPackage(title, Make(wrong), name, extracted));
  EXPECT_TRUE(fs::exists(platform::TemporaryFolder() + "/before.txt"));
  EXPECT_FALSE(fs::exists(platform::TemporaryFolder() + "/after.txt"));

  // More entries announced than stored.
  PackageSpec short_package;
  short_package.announced_entries = 3;
  short_package.entries = {{.name = u"only.txt", .bytes = Text("o")}};
  // The header promises three entries but only one follows, so running out of data counts as
  // failure.
  EXPECT_FALSE(ExtractPackage(title, Make(short_package), name, extracted));

  // No executable at all.
  SetPackageExecutablePath(home_ + "/missing.bin");
  // With the path pointing at a file that does not exist, extraction fails even for offset 0.
  EXPECT_FALSE(ExtractPackage(title, 0, name, extracted));
}

}  // namespace

}  // namespace package_test
