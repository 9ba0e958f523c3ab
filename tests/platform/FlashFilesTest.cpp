// What a movie that the Flash runtime plays may read, and where Base leads its relative
// addresses: a title's folder with a movie, its parts, a file outside and links that lead out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/FlashFiles.h"

namespace flash_files_test {
namespace {

namespace fs = std::filesystem;

// Each test builds a tree under the temporary folder: title/movies holding the movie, title/Parts,
// title/data.xml, and an outside folder that two relative links in title/movies reach.
class FlashFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // canonical resolves links in the temporary folder's own path, so the paths built from root_
    // can equal resolved results; the process id keeps concurrent runs apart.
    root_ = fs::canonical(fs::temp_directory_path()) / ("flash-files-" + std::to_string(::getpid()));
    // Clears anything an earlier run with the same process id left behind.
    fs::remove_all(root_);
    for (const char* folder : {"title/movies", "title/Parts", "outside"}) fs::create_directories(root_ / folder);
    for (const char* file : {"title/movies/Movie.swf", "title/Parts/Child.swf", "title/data.xml", "outside/secret.txt"})
      std::ofstream(root_ / file) << file;
    // Link targets are relative to title/movies, so ../../outside leads to root_/outside.
    fs::create_directory_symlink("../../outside", root_ / "title/movies/out");
    fs::create_symlink("../../outside/secret.txt", root_ / "title/movies/secret.txt");
    movie_ = Path("title/movies/Movie.swf");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

  fs::path root_;
  std::string movie_;
};

// A Base naming no existing folder, a drive path or a non-web scheme leads to the movie's own
// folder; folders match in any case and come back in their stored case.
TEST_F(FlashFilesTest, BaseLeadsToAFolderOfThisMachineOrAWebAddress) {
  const struct {
    const char16_t* base;
    std::string expected;  // a path below the test folder, or an address as it stands
    bool local;
  } cases[] = {
      {u"", "title/movies/", true},
      {u".", "title/movies/", true},
      {u"..", "title/", true},
      {u"..\\parts", "title/Parts/", true},  // Windows separators, names in another case
      {u" ../PARTS/ ", "title/Parts/", true},
      {u"missing", "title/movies/", true},  // no such folder: the movie's own
      {u"C:\\Course\\Parts", "title/movies/", true},
      {u"ftp://example.com/parts/", "title/movies/", true},
      {u" http://example.com/course/ ", "http://example.com/course/", false},
      {u"HTTPS://example.com/course", "HTTPS://example.com/course", false},
  };
  for (const auto& c : cases) {
    // Local results are full paths ending in a separator; web addresses come back trimmed of
    // spaces but otherwise as given.
    const std::string expected = c.local ? Path(c.expected) : c.expected;
    EXPECT_EQ(platform::FlashBaseAddress(movie_, c.base), expected) << c.expected;
  }
  EXPECT_EQ(platform::FlashBaseAddress(movie_, root_.u16string() + u"/title/parts"), Path("title/Parts/"))
      << "an absolute folder";
}

TEST_F(FlashFilesTest, TheMovieReadsItsOwnFolderAndTheFoldersItIsGivenAndNothingBeyond) {
  // title grants the whole title folder; none grants only the movie's own folder, title/movies.
  const platform::FlashFileAccess title{.folders = {Path("title")}};
  const platform::FlashFileAccess none{};
  const struct {
    const char* why;
    std::string path;
    const platform::FlashFileAccess& access;
    std::string expected;  // below the test folder; empty: refused
  } cases[] = {
      {"its own folder", Path("title/movies/Movie.swf"), none, "title/movies/Movie.swf"},
      {"beyond its own folder", Path("title/data.xml"), none, ""},
      {"the title's folder", Path("title/data.xml"), title, "title/data.xml"},
      {"names in another case", Path("title/parts/child.SWF"), title, "title/Parts/Child.swf"},
      {"climbing back in", Path("title/movies/../Parts/Child.swf"), title, "title/Parts/Child.swf"},
      {"climbing out", Path("title/../outside/secret.txt"), title, ""},
      {"outside", Path("outside/secret.txt"), title, ""},
      {"a link to a file outside", Path("title/movies/secret.txt"), title, ""},
      {"through a link to a folder outside", Path("title/movies/out/secret.txt"), title, ""},
      {"a folder", Path("title/Parts"), title, ""},
      {"missing", Path("title/missing.xml"), title, ""},
      {"a relative path", "title/data.xml", title, ""},
  };
  for (const auto& c : cases) {
    // An empty expectation means FlashMovieFile refuses with an empty string; an allowed file
    // comes back resolved, with names in their stored case.
    EXPECT_EQ(platform::FlashMovieFile(movie_, c.access, c.path), c.expected.empty() ? "" : Path(c.expected)) << c.why;
  }
}

TEST_F(FlashFilesTest, AFileNotOnDiskIsAskedForOnlyInsideTheFolders) {
  std::vector<std::string> asked;
  const std::string supplied = Path("outside/secret.txt");  // where the host wrote it
  // Records each path asked about and supplies a file only for names ending in packaged.xml; that
  // file lies outside the folders yet is returned unchanged.
  const platform::FlashFileAccess access{.folders = {Path("title")}, .find_missing = [&](const std::string& path) {
                                           asked.push_back(path);
                                           return path.ends_with("packaged.xml") ? supplied : std::string();
                                         }};
  // The ".." is resolved first, so the callback is asked about title/sub/packaged.xml, which lies
  // within title.
  EXPECT_EQ(platform::FlashMovieFile(movie_, access, Path("title/movies/../sub/packaged.xml")), supplied);
  EXPECT_EQ(platform::FlashMovieFile(movie_, access, Path("title/other.xml")), "");
  // Paths outside title, whether direct or through the link, are refused without asking; a file on
  // disk is returned without asking.
  EXPECT_EQ(platform::FlashMovieFile(movie_, access, Path("outside/packaged.xml")), "");
  EXPECT_EQ(platform::FlashMovieFile(movie_, access, Path("title/movies/out/packaged.xml")), "");
  EXPECT_EQ(platform::FlashMovieFile(movie_, access, Path("title/data.xml")), Path("title/data.xml"));
  EXPECT_EQ(asked, (std::vector<std::string>{Path("title/sub/packaged.xml"), Path("title/other.xml")}))
      << "asked with the path resolved, never for a path outside or a file on disk";
}

}  // namespace
}  // namespace flash_files_test
