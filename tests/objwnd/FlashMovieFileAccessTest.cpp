// What a title's Flash movie may read: the files of a title file's folder; for an appended
// title, the folder its files are written out to, a packaged file written out when the movie
// asks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "model/Res.h"
#include "model/TitleData.h"
#include "objwnd/MediaFile.h"
#include "platform/system/Folders.h"
#include "tests/player/ShellTestSupport.h"

namespace shelltest::flash_movie_file_access_test {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

using FlashMovieFileAccessTest = ShellTest;

TEST_F(FlashMovieFileAccessTest, AMovieOfATitleFileReadsTheTitlesFolder) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  fs::create_directories(folder_ + "/media");
  std::ofstream(folder_ + "/media/movie.swf") << "FWS";
  std::ofstream(folder_ + "/data.xml") << "<data/>";
  const platform::FlashFileAccess access = FlashMovieFileAccess(app_->TitleData());
  EXPECT_FALSE(access.find_missing) << "nothing is packaged";
  const std::string movie = folder_ + "/media/movie.swf";
  EXPECT_EQ(platform::FlashMovieFile(movie, access, folder_ + "/data.xml"), fs::canonical(folder_ + "/data.xml"));
  EXPECT_EQ(platform::FlashMovieFile(movie, access, folder_ + "/../elsewhere.xml"), "");
}

TEST_F(FlashMovieFileAccessTest, AMovieOfAnAppendedTitleGetsThePackagedFilesItAsksFor) {
  const std::string movie_bytes = "FWS movie", data_bytes = "<data from the package/>";
  const std::uint64_t movie_at = fs::file_size(platform::ExecutablePath()) + 100000;
  const std::uint64_t data_at = movie_at + movie_bytes.size();
  titlewriter::TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 100});
  w.Resources({{.id = 50,
                .kind = 1,
                .name = u"movie",
                .path = u"media\\movie.swf",
                .offset = std::int32_t(movie_at),
                .size = std::int32_t(movie_bytes.size())},
               {.id = 51,
                .kind = 0,
                .name = u"data",
                .path = u"media\\Sub\\Data.XML",
                .offset = std::int32_t(data_at),
                .size = std::int32_t(data_bytes.size())}});
  w.Plate("TITL", titlewriter::TitleNode(1, u"Packaged"));
  w.Plate("PAGE", titlewriter::Node(2, 1, u"Page"));
  Package(w.Build(), {{.name = u"notes.txt", .folder = u"texts", .bytes = {'n'}}},
          {{movie_at, Bytes(movie_bytes.begin(), movie_bytes.end())},
           {data_at, Bytes(data_bytes.begin(), data_bytes.end())}});
  ASSERT_TRUE(Start());
  ASSERT_TRUE(app_->IsEmbedded());

  CTitleData& title = app_->TitleData();
  ASSERT_EQ(title.Resources().size(), 2u);
  const std::string movie = MediaFilePath(*title.Resources()[0]);
  const std::string files = fs::canonical(platform::TemporaryFolder()).string();
  ASSERT_EQ(fs::path(movie).parent_path(), files);
  const platform::FlashFileAccess access = FlashMovieFileAccess(title);

  // The packaged file, under its stored folders or beside the movie, names in any case.
  const std::string data = platform::FlashMovieFile(movie, access, files + "/sub/data.xml");
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(Read(data), data_bytes);
  EXPECT_EQ(platform::FlashMovieFile(movie, access, files + "/Media/SUB/data.xml"), data) << "written out once";
  EXPECT_EQ(platform::FlashMovieFile(movie, access, files + "/data.xml"), data);
  // A file of the package, written out at start.
  EXPECT_EQ(Read(platform::FlashMovieFile(movie, access, files + "/texts/notes.txt")), "n");
  // No packaged file stored so, and nothing outside the folder.
  EXPECT_EQ(platform::FlashMovieFile(movie, access, files + "/other/data.xml"), "");
  EXPECT_EQ(platform::FlashMovieFile(movie, access, folder_ + "/data.xml"), "");
}

}  // namespace
}  // namespace shelltest::flash_movie_file_access_test
