// IPIX panoramas in the headless player, with the test viewer plug-in and without a usable
// one: the viewer is attached and loaded, replaced on Change Contents and detached when the
// page goes; right clicks stay with the viewer; without the plug-in message 32043 appears for
// each panorama and the page drawing shows a placeholder in its place.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndIpix.h"
#include "platform/media/IpixPlugin.h"
#include "player/Bmp.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"
#include "tests/support/ObjectWindowsTitle.h"

namespace shelltest::ipix_window_test {
namespace {

using namespace objectstitle;
using platform::Rect;
using platform::media::IpixPlugin;

// Tests the panorama window both with a test viewer library, whose log of calls the helpers read
// and reset through dlopen, and with a missing or incomplete library. Each test names the library
// through an environment setting before Start, and TearDown puts that setting back. With the
// viewer, the tests compare the logged calls while clicks and page changes drive the window.
// Without it, they count the message boxes with id 32043 and inspect the page drawing.
constexpr std::uint32_t kPluginMissing = 32043;

// The test plug-in's log of calls since the last reset, without the viewers' numbers.
std::string PluginCalls() {
  // RTLD_NOLOAD returns a handle only if the library is already loaded, so reading the log never
  // loads it; dlclose drops the reference that this call took.
  void* library = dlopen(MARIVEL_FAKE_IPIX, RTLD_NOW | RTLD_NOLOAD);
  if (!library) return "(not loaded)";
  auto log = reinterpret_cast<const char* (*)()>(dlsym(library, "fakeIpixLog"));
  std::string text = log ? log() : "(no log)";
  dlclose(library);
  // Viewer numbers vary, so they are cut out of each line before comparing.
  return std::regex_replace(text, std::regex(" viewer [0-9]+"), "");
}

void ResetPluginLog() {
  void* library = dlopen(MARIVEL_FAKE_IPIX, RTLD_NOW | RTLD_NOLOAD);
  if (!library) return;
  if (auto reset = reinterpret_cast<void (*)()>(dlsym(library, "fakeIpixReset"))) reset();
  dlclose(library);
}

class IpixWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    // The previous value, if any, is kept for TearDown, which restores it or else unsets the
    // variable.
    if (const char* old = std::getenv(IpixPlugin::kLibrarySetting)) old_setting_ = old;
    // Held for the whole test, so the plug-in's log lasts from one window to the next.
    plugin_ = dlopen(MARIVEL_FAKE_IPIX, RTLD_NOW | RTLD_LOCAL);
    ResetPluginLog();
  }

  void TearDown() override {
    ShellTest::TearDown();
    if (plugin_) dlclose(plugin_);
    if (old_setting_) {
      setenv(IpixPlugin::kLibrarySetting, old_setting_->c_str(), 1);
    } else {
      unsetenv(IpixPlugin::kLibrarySetting);
    }
  }

  void StartWith(const char* library) {
    // The setting must be in place before Start, which builds the first page and its panoramas.
    setenv(IpixPlugin::kLibrarySetting, library, 1);
    ASSERT_TRUE(Start(WriteObjectWindowsTitle(folder_)));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CBaseObject* Object(std::int32_t id) { return app_->TitleData().FindObjectById(id); }
  CWndIPIX* Panorama(std::int32_t id) { return dynamic_cast<CWndIPIX*>(Page().FindObjectWnd(Object(id))); }
  // Pump lets the page change and the windows it creates settle before the caller inspects them.
  void GoTo(std::int32_t id) {
    View().GoToPage(dynamic_cast<CPlate*>(Object(id)), false, false, true);
    Pump();
  }
  int PluginMessages() const {
    // Counts message boxes by id, and the file's header expects one for each panorama that cannot
    // be shown.
    const std::vector<std::uint32_t> ids = ui_.MessageIds();
    return int(std::count(ids.begin(), ids.end(), kPluginMissing));
  }

  std::optional<std::string> old_setting_;
  void* plugin_ = nullptr;
  // The default Layout holds the rectangles where the title places its objects.
  const Layout at{};
};

TEST_F(IpixWindowTest, TheViewerIsAttachedToTheWindowAndLoadsThePanorama) {
  StartWith(MARIVEL_FAKE_IPIX);
  CWndIPIX* panorama = Panorama(kPanorama);
  ASSERT_NE(panorama, nullptr);
  EXPECT_TRUE(panorama->HasViewer());
  EXPECT_EQ(panorama->WindowRect(), at.panorama);
  EXPECT_TRUE(panorama->IsVisible());
  // The load line carries the panorama file's full path in the test folder.
  EXPECT_EQ(PluginCalls(), "attach 1 1 1 0\nload " + folder_ + "/panorama.ipx 1\n");
  EXPECT_EQ(PluginMessages(), 0);
}

TEST_F(IpixWindowTest, RightClicksStayWithTheViewer) {
  StartWith(MARIVEL_FAKE_IPIX);
  CWndIPIX* panorama = Panorama(kPanorama);
  ASSERT_NE(panorama, nullptr);
  testsupport::InjectClick(*panorama, {20, 20}, testsupport::Button::Right);
  Pump();
  EXPECT_TRUE(panorama->IsVisible()) << "its right-click action would have hidden it";
}

TEST_F(IpixWindowTest, ChangeContentsReplacesTheViewerAndLeavingThePageDetachesIt) {
  StartWith(MARIVEL_FAKE_IPIX);
  GoTo(kSecondPage);
  CWndIPIX* panorama = Panorama(kUnplacedPanorama);
  ASSERT_NE(panorama, nullptr);
  // Unplaced: 300 x 200 whatever the panorama's own size.
  EXPECT_EQ(panorama->WindowRect(), Rect::FromSize(0, 0, CWndIPIX::kDefaultWidth, CWndIPIX::kDefaultHeight));
  // Cleared so that the log holds only what Change Contents does.
  ResetPluginLog();
  testsupport::InjectClick(*Page().FindObjectWnd(Object(kChangePanoramaButton)), {5, 5});
  Pump();
  EXPECT_EQ(PluginCalls(), "close\ndetach\nattach 1 1 1 0\nload " + folder_ + "/harbour.ipx 1\n")
      << "the old viewer is closed and detached, a new one attached";
  EXPECT_EQ(panorama->WindowRect(), Rect::FromSize(0, 0, CWndIPIX::kDefaultWidth, CWndIPIX::kDefaultHeight));
  ResetPluginLog();
  GoTo(kFirstPage);
  const std::string log = PluginCalls();
  // Only the first logged line is compared; the whole log is printed on failure.
  EXPECT_EQ(log.substr(0, log.find('\n') + 1), "detach\n") << "detached, not closed: " << log;
}

TEST_F(IpixWindowTest, WithoutAUsablePluginEachPanoramaShowsTheMessageAndIsNotShown) {
  // A library that does not exist and the incomplete test library must give the same result.
  for (const char* library : {"libno-such-panorama-viewer.so", MARIVEL_FAKE_IPIX_INCOMPLETE}) {
    // Start runs once per library, so the previous round's boxes are dropped first.
    ui_.message_boxes.clear();
    StartWith(library);
    EXPECT_EQ(PluginMessages(), 1) << library;
    EXPECT_EQ(Panorama(kPanorama), nullptr) << library;
    const platform::RgbaImage page = testsupport::GrabWindow(Page());
    // A point inside the panorama's rectangle shows the page colour, so nothing is drawn there.
    EXPECT_EQ(page.At(at.panorama.left + 150, at.panorama.top + 70) >> 8, kPageRgb) << library;
    GoTo(kSecondPage);
    EXPECT_EQ(PluginMessages(), 2) << library << ": once more for the next page's panorama";
  }
  ASSERT_FALSE(ui_.message_boxes.empty());
  EXPECT_EQ(ui_.message_boxes.front().text, u"Error loading IPIX support DLL. IPIX images cannot be used!");
}

TEST_F(IpixWindowTest, PageRenderingsDrawAFramedPlaceholder) {
  StartWith("libno-such-panorama-viewer.so");
  CBmp picture;
  ASSERT_TRUE(picture.Create(785, 600));
  // Renders the page off-screen, where the placeholder is drawn in the panorama's rectangle.
  RenderPageToBitmap(*picture.GetDC(), nullptr, *View().GetCurrentPage(), -1, -1, 0, 0, true);
  const platform::Bitmap& bits = *picture.GetBitmap();
  const Rect box = at.panorama;
  EXPECT_EQ(bits.Pixel(box.left, box.top + 50) & 0xFFFFFF, 0x000000u) << "the frame";
  EXPECT_EQ(bits.Pixel(box.left + 5, box.top + 5) & 0xFFFFFF, 0xFFFFFFu);
  // The 48 x 32 picture in the middle at its own size; its border is dark grey.
  const int left = box.left + 1 + (box.Width() - 2 - 48) / 2, top = box.top + 1 + (box.Height() - 2 - 32) / 2;
  EXPECT_EQ(bits.Pixel(left, top + 10) & 0xFFFFFF, 0x404040u);
  EXPECT_EQ(bits.Pixel(left + 47, top + 10) & 0xFFFFFF, 0x404040u);
  // The column just left of the picture is white fill again, so the grey belongs to the picture's
  // own border.
  EXPECT_EQ(bits.Pixel(left - 1, top + 10) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace shelltest::ipix_window_test
