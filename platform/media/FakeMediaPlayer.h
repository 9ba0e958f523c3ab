#pragma once
// A media player for tests that plays on the platform clock: under the virtual clock its
// position moves only when the test advances time, and its end arrives as a timer would.
// Files are known by path with the length and picture size a test gives them; an unknown path
// is a missing file. A video's picture is there at once and announced at the next turn.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/win/GdiTypes.h"

namespace platform {

struct FakeMedia {
  std::int64_t length_ms = 1000;
  int video_width = 0;  // 0: a sound
  int video_height = 0;
  COLORREF frame_colour = 0xFF;  // every video picture is filled with it
  // How long after the end the player reports it (real back-ends report a little late).
  std::int64_t end_report_delay_ms = 0;
  bool decodable = true;  // false: opens, then reports the failure at the next turn
};

void AddFakeMedia(const std::string& path, const FakeMedia& media);
void ClearFakeMedia();
// What IsAvailable answers (true unless set).
void SetFakeMediaAvailable(bool available);
// Fakes alive now (a page that drops its media leaves none behind).
int LiveFakeMediaPlayers();
// Fakes destroyed from inside one of their own notifications since the last ClearFakeMedia:
// a fault of their owner, which a real back-end would not survive.
int FakeMediaPlayersDestroyedWhileNotifying();
// Fakes playing now (settled to the clock).
int PlayingFakeMediaPlayers();

std::unique_ptr<MediaPlayer> CreateFakeMediaPlayer();

}  // namespace platform
