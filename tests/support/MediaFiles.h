#pragma once
// Short media files for tests of real playback, made by GStreamer's gst-launch-1.0 from its
// test sources: a tone, and a still colour as video. A machine without the tool or one of its
// encoders makes nothing, and the caller skips with the reason.

#include <string>

namespace testsupport {

// MIDI is written directly (one note for a second); playing it needs the fluidsynth element.
enum class MediaFileKind { Wav, Mp3, Avi, Mp4, Mov, Mid, Flv };

// Writes `path`; empty on success, else why it could not (missing tool or encoder).
std::string MakeMediaFile(MediaFileKind kind, const std::string& path, int seconds = 1);
// A WAV file of silence, written directly (16-bit mono, 8000 Hz).
void WriteSilentWav(const std::string& path, int milliseconds);

}  // namespace testsupport
