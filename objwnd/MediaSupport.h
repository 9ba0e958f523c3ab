#pragma once
// The once-per-run checks of the media players a title needs (the title's required-player
// bits): the title reader runs CheckMediaSupport after loading, the audio window runs
// CheckMediaPluginSupport, and a window that needs a player later adds its bit and runs the
// check again. A failed player shows its message once and stays off for the run.

class CTitleData;

// Movies (bit 2) start the movie support; streaming media (bit 64) and Flash video (bit 128)
// probe the video side's controls. 0 when either probe failed, else 1.
int CheckMediaSupport(CTitleData& title);
// The audio window's probes of the streaming-media control (bit 64) and of Flash video (bit
// 128); 0 when one failed.
int CheckMediaPluginSupport(CTitleData& title);
// Forgets every probe of the run (tests).
void ResetMediaSupport();
