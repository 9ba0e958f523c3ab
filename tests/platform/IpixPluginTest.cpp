// The panorama viewer plug-in loader: a library is used only with all eight entry points, it
// is found by the setting or the fixed name, and the calls reach the library as declared.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/media/IpixPlugin.h"

namespace ipix_plugin_test {

namespace {

using platform::media::IpixPlugin;

// Sets the library setting for one test and puts the old value back.
class SettingScope {
 public:
  explicit SettingScope(const char* value) {
    if (const char* old = std::getenv(IpixPlugin::kLibrarySetting)) old_ = old;
    if (value) {
      setenv(IpixPlugin::kLibrarySetting, value, 1);
    } else {
      unsetenv(IpixPlugin::kLibrarySetting);
    }
  }
  ~SettingScope() {
    if (old_) {
      setenv(IpixPlugin::kLibrarySetting, old_->c_str(), 1);
    } else {
      unsetenv(IpixPlugin::kLibrarySetting);
    }
  }

 private:
  std::optional<std::string> old_;
};

// The call log of the test plug-in (loaded already by the loader under test), and a fresh one.
std::string PluginLog() {
  void* library = dlopen(MARIVEL_FAKE_IPIX, RTLD_NOW | RTLD_NOLOAD);
  if (!library) return "(not loaded)";
  auto log = reinterpret_cast<const char* (*)()>(dlsym(library, "fakeIpixLog"));
  std::string text = log ? log() : "(no log)";
  dlclose(library);
  return text;
}

void ResetPluginLog() {
  void* library = dlopen(MARIVEL_FAKE_IPIX, RTLD_NOW | RTLD_NOLOAD);
  if (!library) return;
  if (auto reset = reinterpret_cast<void (*)()>(dlsym(library, "fakeIpixReset"))) reset();
  dlclose(library);
}

TEST(IpixPluginTest, TheSettingNamesTheLibraryElseTheFixedNameIsUsed) {
  {
    SettingScope setting(nullptr);
    EXPECT_EQ(IpixPlugin::LibraryName(), "libipx32_53.so");
  }
  {
    SettingScope setting("");
    EXPECT_EQ(IpixPlugin::LibraryName(), "libipx32_53.so");
  }
  SettingScope setting("/opt/viewer/libpanorama.so");
  EXPECT_EQ(IpixPlugin::LibraryName(), "/opt/viewer/libpanorama.so");
}

TEST(IpixPluginTest, OnlyALibraryWithEveryEntryPointIsUsed) {
  const std::filesystem::path before = std::filesystem::current_path();
  struct Case {
    const char* library;
    bool used;
    const char* why;
  };
  for (const Case& c :
       {Case{MARIVEL_FAKE_IPIX, true, "complete"}, Case{MARIVEL_FAKE_IPIX_INCOMPLETE, false, "lacks ipxGetDestDibAddr"},
        Case{"libno-such-panorama-viewer.so", false, "not installed"}}) {
    EXPECT_EQ(IpixPlugin::Load(c.library) != nullptr, c.used) << c.why;
  }
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(IpixPluginTest, ALibraryThatIsNotAPluginIsRefused) {
  const std::string path = std::string(std::getenv("HOME")) + "/not-a-library.so";
  std::ofstream(path) << "plain text, not a shared library";
  EXPECT_EQ(IpixPlugin::Load(path), nullptr);
}

TEST(IpixPluginTest, CallsReachTheLibraryWithTheFixedArguments) {
  SettingScope setting(MARIVEL_FAKE_IPIX);
  std::unique_ptr<IpixPlugin> plugin = IpixPlugin::Load();
  ASSERT_NE(plugin, nullptr);
  ResetPluginLog();
  void* viewer = nullptr;
  EXPECT_EQ(plugin->Attach(42, &viewer), 0);
  ASSERT_NE(viewer, nullptr);
  const std::string panorama = std::string(std::getenv("HOME")) + "/Ansicht ü.ipx";
  std::ofstream(panorama) << "panorama";
  EXPECT_EQ(plugin->LoadFile(viewer, panorama), 0);
  EXPECT_NE(plugin->LoadFile(viewer, panorama + ".missing"), 0) << "the plug-in's own answer comes back";
  EXPECT_EQ(plugin->Close(viewer), 0);
  EXPECT_EQ(plugin->Detach(viewer), 0);
  EXPECT_EQ(PluginLog(), "attach 1 1 1 0\nload " + panorama + " 1 viewer 1\nload " + panorama +
                             ".missing 1 viewer 1\nclose viewer 1\ndetach viewer 1\n");
}

}  // namespace

}  // namespace ipix_plugin_test
