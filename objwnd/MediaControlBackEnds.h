#pragma once
// The back-ends that the sound and the video windows drive alike: the streaming-media control
// and the Flash video player. Each window's adapter derives from one of these and adds what it
// does its own way: Play always, and the drawing, pausing, controls and layout where they differ.

#include <memory>
#include <utility>

#include "objwnd/MediaBackEnd.h"
#include "objwnd/MediaRealAudio.h"
#include "objwnd/ShockwaveFlash.h"

class CRealControlBackEnd : public CMediaBackEnd {
 public:
  explicit CRealControlBackEnd(std::unique_ptr<CRealAudio> control) : control_(std::move(control)) {}
  CRealAudio& Control() const { return *control_; }

  bool Stop() override {
    control_->DoStop();
    return true;
  }
  // The play state stays: the control reports the pause itself.
  bool Pause() override {
    control_->DoPause();
    return true;
  }
  bool IsPlaying() override { return control_->GetPlayState() == CRealAudio::kStatePlaying; }

 protected:
  std::unique_ptr<CRealAudio> control_;
};

// The Flash video player, with its own bar.
class CFlashPlayerBackEnd : public CMediaBackEnd {
 public:
  explicit CFlashPlayerBackEnd(std::unique_ptr<CShockwaveFlash> flash) : flash_(std::move(flash)) {}
  CShockwaveFlash& Flash() const { return *flash_; }

  bool Stop() override { return flash_->SendStop() != 0; }
  bool Pause() override { return flash_->SendPause() != 0; }
  bool IsPlaying() override { return flash_->PlayerState() == u"PLAYING"; }
  bool Draw(platform::DeviceContext& dc, const platform::Rect& area) override {
    flash_->DrawControl(dc, area);
    return true;
  }

 protected:
  std::unique_ptr<CShockwaveFlash> flash_;
};
