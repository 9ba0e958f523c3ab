#include "objwnd/MediaSupport.h"

#include "model/TitleData.h"
#include "objwnd/MediaQuickTime.h"
#include "objwnd/MediaRealAudio.h"

int CheckMediaSupport(CTitleData& title) {
  const std::uint32_t required = title.GetRequiredPlayers();
  if ((required & kPlayerQuickTime) && !CQuickTime::IsStarted() && !CQuickTime::HasFailed())
    CQuickTime::StartQuickTime();
  if ((required & kPlayerRealMedia) && !CRealAudio::Probe(CRealAudio::kVideoControlId)) return 0;
  return 1;
}

int CheckMediaPluginSupport(CTitleData& title) {
  if ((title.GetRequiredPlayers() & kPlayerRealMedia) && !CRealAudio::Probe(CRealAudio::kAudioControlId)) return 0;
  return 1;
}

void ResetMediaSupport() {
  CQuickTime::ResetStart();
  CRealAudio::ResetProbes();
}
