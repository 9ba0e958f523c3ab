// The page's looping background sound: an audio back-end whose mode reports go to a small
// hidden window of the page, which hands them back so that the sound starts again whenever it
// stops.
#include <memory>

#include "model/Res.h"
#include "objwnd/MediaAudioForWindows.h"
#include "objwnd/MediaFile.h"
#include "objwnd/ObjectWindows.h"
#include "platform/win/Window.h"
#include "player/PageServices.h"

namespace {

class CBackgroundSound : public IBackgroundSound, private platform::Window {
 public:
  explicit CBackgroundSound(platform::Window& page) {
    platform::WindowParams params;
    params.kind = platform::WindowKind::Child;
    params.parent = &page;
    params.class_name = u"BackgroundSound";
    Create(params);
    audio_.SetParent(this, false);
  }
  ~CBackgroundSound() override { Destroy(); }

  bool PlayLooping(CRes& sound, const std::u16string& /*path*/) override {
    const std::string file = MediaFilePath(sound);
    if (file.empty() || !audio_.Open(file)) return false;
    audio_.SetTimeFormat(u"ms");
    return audio_.Play(true);
  }
  void Stop() override { audio_.Stop(); }

 private:
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override {
    if (message == kMsgMediaNotifyMode) return audio_.OnNotifyMode(wparam, std::int32_t(lparam));
    return platform::Window::OnMessage(message, wparam, lparam);
  }

  CAudioForWindows audio_;
};

std::unique_ptr<IBackgroundSound> MakeSound(platform::Window& page) { return std::make_unique<CBackgroundSound>(page); }

}  // namespace

void RegisterBackgroundSound() { SetBackgroundSoundFactory(MakeSound); }
