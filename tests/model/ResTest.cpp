/*
 * Covers resource metadata: the media kind taken from a path's extension, control bar heights, and
 * copying and packaged offsets of CRes. It also covers loading a CReference record, reading stored
 * bytes out of the packaged file, and mapping stored Windows-style paths onto local files.
 * Packaged reads use the file set by SetPackageExecutablePath, which the PackagedBytes fixture
 * writes under HOME and clears after each test. The path tests create real folders under HOME, so
 * HOME must be set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/Package.h"
#include "model/Res.h"
#include "model/ResPath.h"
#include "model/ResReference.h"
#include "model/TitleData.h"
#include "tests/support/TitlePackager.h"
#include "tests/support/TitleWriter.h"

namespace res_test {

namespace {

using titlepackager::Bytes;

TEST(MediaKind, ByExtension) {
  struct Case {
    std::u16string path;
    std::int32_t kind;
    bool real_media;
  };
  // Matching ignores case and uses the text after the last dot. "dir.jpg\\file" has no kind
  // because its dot lies in a folder name, and only rm, ram, rmi and ra set real_media.
  const Case cases[] = {
      {u"a.JPG", kMediaImage, false},       {u"b.tif", kMediaImage, false},
      {u"c.Png", kMediaImage, false},       {u"d.emf", kMediaImage, false},
      {u"v.mpeg", kMediaVideo, false},      {u"v.FLV", kMediaVideo, false},
      {u"s.wav", kMediaAudio, false},       {u"s.aif", kMediaAudio, false},
      {u"s.Mp3", kMediaAudio, false},       {u"t.txt", kMediaText, false},
      {u"t.RTF", kMediaText, false},        {u"p.ips", kMediaIpix, false},
      {u"m.swf", kMediaAnimation, false},   {u"m.spl", kMediaAnimation, false},
      {u"clip.RM", kMediaAudio, true},      {u"clip.ram", kMediaAudio, true},
      {u"clip.rmi", kMediaAudio, true},     {u"clip.ra", kMediaAudio, true},
      {u"noextension", -1, false},          {u"x.doc", -1, false},
      {u"dir.jpg\\file", -1, false},        {u"a.b.wma", kMediaAudio, false},
      {u"PICTURE.GIF", kMediaImage, false},
  };
  for (const Case& c : cases) {
    bool real_media = false;
    EXPECT_EQ(GetMediaKindFromExtension(c.path, &real_media), c.kind) << std::string(c.path.begin(), c.path.end());
    EXPECT_EQ(real_media, c.real_media) << std::string(c.path.begin(), c.path.end());
  }
}

TEST(MediaKind, GifWithSeveralPicturesIsAnAnimation) {
  // The counter is global; passing nullptr afterwards restores plain image handling, so later
  // tests see every GIF as an image.
  SetGifFrameCounter([](const std::u16string& path) { return path == u"three.gif" ? 3 : 1; });
  EXPECT_EQ(GetMediaKindFromExtension(u"three.gif"), kMediaAnimation);
  EXPECT_EQ(GetMediaKindFromExtension(u"one.gif"), kMediaImage);
  SetGifFrameCounter(nullptr);
  EXPECT_EQ(GetMediaKindFromExtension(u"three.gif"), kMediaImage);
}

TEST(Resource, ControlBarHeightsAndCopies) {
  CTitleData title;
  CRes resource(title);
  // Each id from -401 to -404 has its own height, and any other id, such as 5, gets 20.
  const std::pair<std::int32_t, std::int32_t> heights[] = {{-401, 20}, {-402, 31}, {-403, 40}, {-404, 56}, {5, 20}};
  for (const auto& [id, height] : heights) {
    resource.SetId(id);
    EXPECT_EQ(resource.GetControlBarHeight(), height);
  }
  resource.SetStoredPath(u"a.png");
  resource.SetPackaged(100, 20, 30);
  CRes copy(title);
  // CopyFrom carries over the stored path, the offset and the unpacked size.
  copy.CopyFrom(resource);
  EXPECT_EQ(copy.GetStoredPath(), u"a.png");
  EXPECT_EQ(copy.GetOffset(), 100);
  EXPECT_EQ(copy.GetUnpackedSize(), 30);
}

TEST(Resource, ReferenceRecord) {
  CTitleData title;
  titlewriter::Record record(false);
  titlewriter::Record body(false);
  body.Int(9).Int(2).String(u"one").String(u"two");
  // The leading word is the record's whole size, its own 4 bytes included. Load returns that count
  // and leaves the trailing "not read" string in the stream.
  record.UInt(std::uint32_t(body.Size() + 4)).Append(body).String(u"not read");
  CRecordStream stream(record.Data().data(), record.Data().size());
  CReference reference(title);
  EXPECT_EQ(reference.Load(stream), ReadCount(body.Size() + 4));
  EXPECT_EQ(reference.GetId(), 9);
  EXPECT_EQ(reference.GetKind(), 2);
  EXPECT_EQ(reference.GetText(1), u"two");
  // Asking for a text past the two stored ones gives an empty string.
  EXPECT_EQ(reference.GetText(2), u"");
}

class PackagedBytes : public ::testing::Test {
 protected:
  void SetUp() override { path_ = std::string(std::getenv("HOME")) + "/resources.bin"; }
  void TearDown() override { SetPackageExecutablePath(""); }

  void Write(std::uint64_t offset, const Bytes& bytes) {
    // The file starts with offset filler bytes, so the resource begins exactly at that offset.
    Bytes file(offset, 0x55);
    file.insert(file.end(), bytes.begin(), bytes.end());
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    SetPackageExecutablePath(path_);
  }

  std::string path_;
};

TEST_F(PackagedBytes, PlainCompressedAndDamaged) {
  CTitleData title;
  const Bytes data(5000, 'z');
  const Bytes packed = titlepackager::Deflate(data);

  Write(64, packed);
  CRes compressed(title);
  compressed.SetFlags(CRes::kCompressed);
  // SetPackaged takes the offset, stored size and unpacked size. A declared 6000 above the real
  // 5000 still reads, and the size is then corrected to 5000.
  compressed.SetPackaged(64, std::int32_t(packed.size()), 6000);
  EXPECT_EQ(ReadPackagedResource(compressed), data);
  EXPECT_EQ(compressed.GetUnpackedSize(), 5000);

  // A size the unpacked bytes do not fit: nothing rather than a part.
  compressed.SetPackaged(64, std::int32_t(packed.size()), 100);
  EXPECT_TRUE(ReadPackagedResource(compressed).empty());
  // Damaged compressed bytes give an empty block.
  Bytes damaged = packed;
  // Flipping a middle byte and cutting off the end makes the compressed stream undecodable.
  damaged[damaged.size() / 2] ^= 0xFF;
  damaged.resize(damaged.size() - 4);
  Write(64, damaged);
  compressed.SetPackaged(64, std::int32_t(damaged.size()), 5000);
  EXPECT_TRUE(ReadPackagedResource(compressed).empty());
  // An unbelievable unpacked size is not allocated.
  compressed.SetPackaged(64, std::int32_t(damaged.size()), 0x7FFFFFFF);
  EXPECT_TRUE(ReadPackagedResource(compressed).empty());

  // Stored bytes past the end of the file: the bytes that are there.
  Write(10, Bytes{1, 2, 3});
  CRes plain(title);
  // 50 bytes are claimed at offset 10, but the file holds only 3 after the filler.
  plain.SetPackaged(10, 50, 0);
  EXPECT_EQ(ReadPackagedResource(plain), (Bytes{1, 2, 3}));
  // An offset past the end of the file, or a negative size, gives nothing.
  plain.SetPackaged(400, 5, 0);
  EXPECT_TRUE(ReadPackagedResource(plain).empty());
  plain.SetPackaged(10, -5, 0);
  EXPECT_TRUE(ReadPackagedResource(plain).empty());
}

}  // namespace

namespace {

TEST(ResourcePath, StoredPathsBecomeLocalFiles) {
  namespace fs = std::filesystem;
  const std::string home = std::getenv("HOME");
  fs::create_directories(home + "/Course/Images");
  std::ofstream(home + "/Course/Images/Photo.JPG") << "x";
  const std::u16string folder(home.begin(), home.end());
  // Backslashes, mixed separators, "." parts and doubled slashes are normalised, and each part is
  // matched against existing entries without regard to case.
  EXPECT_EQ(LocalResourcePath(folder + u"\\Course\\Images\\Photo.JPG"), home + "/Course/Images/Photo.JPG");
  EXPECT_EQ(LocalResourcePath(folder + u"\\course\\IMAGES\\photo.jpg"), home + "/Course/Images/Photo.JPG");
  EXPECT_EQ(LocalResourcePath(folder + u"/Course/./Images//Photo.JPG"), home + "/Course/Images/Photo.JPG");
  // When the file is missing, the folder that exists takes its real case, and the rest stays as
  // written.
  EXPECT_EQ(LocalResourcePath(folder + u"\\course\\missing.jpg"), home + "/Course/missing.jpg");
  // A drive-letter path has no local counterpart and gives an empty result.
  EXPECT_EQ(LocalResourcePath(u"D:\\media\\b.wav"), "");
  EXPECT_EQ(LocalResourcePath(u""), "");

  // The full path a title folder and a stored path resolve to.
  CTitleData title;
  title.SetTitleFolder(folder + u"/Course");
  CRes resource(title);
  resource.SetStoredPath(u"images\\photo.jpg");
  resource.ResolvePath(title);
  // ResolvePath joins the title folder and the stored path with a backslash and normalises
  // neither.
  EXPECT_EQ(resource.GetFullPath(), folder + u"/Course\\images\\photo.jpg");
  // The existence check ignores case, so images\\photo.jpg under Course finds Images/Photo.JPG.
  EXPECT_TRUE(StandInTitleLoadServices().ResourceFileExists(resource));
  resource.SetStoredPath(u"images\\other.jpg");
  resource.ResolvePath(title);
  EXPECT_FALSE(StandInTitleLoadServices().ResourceFileExists(resource));
}

}  // namespace

}  // namespace res_test
