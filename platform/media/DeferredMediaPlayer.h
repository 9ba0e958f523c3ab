#pragma once
// A media player whose set-up waits until the program has shown its first page (see
// platform/win/FirstPaint.h): the media framework loads its plug-ins after the learner sees
// the page, not before. Until then it keeps what it is asked (the file, play, pause, stop,
// looping, a move) and answers as a player that has just opened its file: stopped, or playing or
// paused as asked, at position 0 (or where it was moved) with the length unknown. The player made afterwards is given
// all of it and answers from then on. Asking whether media can play at all sets it up at once.

#include <memory>

#include "platform/media/MediaPlayer.h"

namespace platform {

std::unique_ptr<MediaPlayer> MakePlayerAfterFirstPaint(MediaPlayerFactory factory);

}  // namespace platform
