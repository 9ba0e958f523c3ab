#pragma once
// A named step that runs when playback passes its time, or when the Flash video player
// reports a cue of that name. Audio and video objects hold a list of them.

#include <cstdint>
#include <string>

#include "model/ActionItem.h"

class CMediaEvent {
 public:
  // The embedded record: its length (counting itself) and the name always; the item, the
  // time text and the time while the length lasts. Reports the bytes consumed.
  ReadCount Load(CTitleData& title, CRecordStream& stream);

  std::u16string name;
  CActionItem item;
  std::u16string time_text;  // as the author wrote it; the player goes by `time`
  std::uint32_t time = 0;    // milliseconds
  std::int32_t fired = 0;    // runtime: set when fired, cleared when playback restarts
};
