#include "objwnd/MediaSupport.h"

#include "model/TitleData.h"
#include "objwnd/MediaQuickTime.h"
#include "objwnd/MediaRealAudio.h"
#include "objwnd/ShockwaveFlash.h"

namespace {

// 0 only when the probe failed on this call: a player that failed before has shown its message
// and must not stop the other players.
int FlashVideoProbe(CTitleData& title, int control_id) {
  if (CShockwaveFlash::HasFlashVideoFailed(control_id)) return 1;
  return CShockwaveFlash::CheckFlashVideoSupport(title, control_id);
}

}  // namespace

int CheckMediaSupport(CTitleData& title) {
  const std::uint32_t required = title.GetRequiredPlayers();
  if ((required & kPlayerQuickTime) && !CQuickTime::IsStarted() && !CQuickTime::HasFailed())
    CQuickTime::StartQuickTime();
  if ((required & kPlayerRealMedia) && !CRealAudio::Probe(CRealAudio::kVideoControlId)) return 0;
  return FlashVideoProbe(title, CShockwaveFlash::kVideoControlId);
}

int CheckMediaPluginSupport(CTitleData& title) {
  if ((title.GetRequiredPlayers() & kPlayerRealMedia) && !CRealAudio::Probe(CRealAudio::kAudioControlId)) return 0;
  return FlashVideoProbe(title, CShockwaveFlash::kAudioControlId);
}

void ResetMediaSupport() {
  CQuickTime::ResetStart();
  CRealAudio::ResetProbes();
  CShockwaveFlash::ResetProbes();
}
