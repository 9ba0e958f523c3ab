#pragma once
// Where sound goes. Called once before the first media object is made (CreateMediaEngine
// calls it); later calls do nothing.
//
// Where the machine has a sound server (PulseAudio, or PipeWire's PulseAudio socket), GStreamer
// picks its usual output. Without one it does not look for the server, and plays into the sound
// card if there is one, else into its silent sink, in real time as a sound card would play:
// looking for the missing devices would only fill the terminal with complaints (ALSA's,
// OpenAL's, PulseAudio's, and Qt's about each of them) on every run.

namespace platform {

void ChooseAudioOutput();

}  // namespace platform
