#pragma once
// A headless player for tests: a fresh application object per test, started from a private
// folder that stands for the executable's folder, on a fixed work area and the virtual clock.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/Package.h"
#include "platform/system/Folders.h"
#include "player/App.h"
#include "player/FrameFit.h"
#include "player/MainFrame.h"
#include "player/TitleStateHooks.h"
#include "player/VeltryView.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TitlePackager.h"
#include "tests/support/TitleWriter.h"

namespace shelltest {

using Bytes = std::vector<std::uint8_t>;

struct TitleSpec {
  std::u16string name = u"Shell title";
  std::int32_t background = 0x0000FF;  // COLORREF: red
  std::int32_t width = 785;
  std::int32_t height = 600;
  std::uint32_t options = 0;
  std::int32_t version = 10;
};

inline Bytes BuildTitle(const TitleSpec& spec = {}) {
  titlewriter::TitleWriter writer("QZT", spec.version);
  writer.Glbl({.next_id = 100, .options = spec.options});
  titlewriter::PlateFields root;
  root.base = {.id = 1, .name = spec.name};
  root.background = spec.background;
  root.width = spec.width;
  root.height = spec.height;
  writer.Plate("TITL", root);
  titlewriter::PlateFields page;
  page.base = {.id = 2, .parent = 1, .name = u"First page"};
  writer.Plate("PAGE", page);
  return writer.Build();
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 24-bit BMP file of one colour (0xRRGGBB).
inline Bytes SolidBmp(int width, int height, std::uint32_t rgb) {
  const int row = (width * 3 + 3) & ~3;
  const std::uint32_t size = 54 + std::uint32_t(row * height);
  Bytes bytes(size, 0);
  auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, std::uint32_t(width));
  put32(22, std::uint32_t(height));
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at = 54 + std::size_t(y * row + x * 3);
      bytes[at] = std::uint8_t(rgb);
      bytes[at + 1] = std::uint8_t(rgb >> 8);
      bytes[at + 2] = std::uint8_t(rgb >> 16);
    }
  }
  return bytes;
}

// Records what the shell asks of the saved-state side.
class StateRecorder : public ITitleStateHooks {
 public:
  void SaveTitleState(CPlate*) override { ++saves; }
  void RestoreTitleState() override { ++restores; }
  void ResetTestAttempt(CPlate&) override { ++test_resets; }
  int saves = 0;
  int restores = 0;
  int test_resets = 0;
};

class ShellTest : public testsupport::HeadlessTest {
 protected:
  static constexpr platform::Rect kWorkArea{0, 0, 1024, 738};

  void SetUp() override {
    HeadlessTest::SetUp();
    folder_ = std::string(std::getenv("HOME")) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    start_folder_ = std::filesystem::current_path();
    SetFrameWorkArea(kWorkArea);
    previous_hooks_ = SetTitleStateHooks(&state_);
  }

  void TearDown() override {
    if (!documents_.empty()) std::filesystem::remove(UserDirsFile());
    app_.reset();
    SetTitleStateHooks(previous_hooks_);
    SetFrameWorkArea(std::nullopt);
    SetPackageExecutablePath("");
    std::filesystem::current_path(start_folder_);
    HeadlessTest::TearDown();
  }

  // Documents and Desktop folders of the test's own, named in the user's folder list (where the
  // player keeps offline results and puts desktop shortcuts) until the test ends.
  void UseOwnUserFolders() {
    documents_ = folder_ + "/Documents";
    desktop_ = folder_ + "/Desktop";
    std::filesystem::create_directories(documents_);
    std::filesystem::create_directories(desktop_);
    std::ofstream(UserDirsFile()) << "XDG_DOCUMENTS_DIR=\"" << documents_ << "\"\nXDG_DESKTOP_DIR=\"" << desktop_
                                  << "\"\n";
  }
  static std::string UserDirsFile() { return std::string(std::getenv("XDG_CONFIG_HOME")) + "/user-dirs.dirs"; }

  // A title file in the test's folder.
  std::string AddTitle(const std::string& name, const Bytes& bytes) {
    const std::string path = folder_ + "/" + name;
    WriteFile(path, bytes);
    return path;
  }

  // A copy of this test program with the title packaged onto it, with more entries and resource
  // bytes at absolute offsets past the package; the player reads its package from there.
  std::string Package(const Bytes& title, std::vector<titlepackager::EntrySpec> more = {},
                      std::vector<std::pair<std::uint64_t, Bytes>> resources = {}) {
    titlepackager::PackageSpec spec;
    spec.title_name = u"Packaged course";
    spec.entries = {{.name = u"title.qzt", .flags = kPackageTitle, .bytes = title}};
    for (auto& entry : more) spec.entries.push_back(std::move(entry));
    spec.resources = std::move(resources);
    const std::string output = folder_ + "/packaged.bin";
    EXPECT_NE(titlepackager::PackageExecutable(platform::ExecutablePath(), output, spec), 0u);
    SetPackageExecutablePath(output);
    return output;
  }

  CApp& NewApp() {
    app_.reset();
    app_ = std::make_unique<CApp>();
    app_->SetExecutableFolder(folder_);
    return *app_;
  }

  bool Start(const std::string& title_file = {}) {
    const bool started = NewApp().InitInstance(title_file);
    Pump();
    return started;
  }

  CMainFrame& Frame() { return *app_->Frame(); }
  CVeltryView& View() { return *app_->Frame()->GetView(); }

  std::string folder_;
  std::string documents_;  // set by UseOwnUserFolders
  std::string desktop_;
  std::filesystem::path start_folder_;
  StateRecorder state_;
  std::unique_ptr<CApp> app_;

 private:
  ITitleStateHooks* previous_hooks_ = nullptr;
};

}  // namespace shelltest
