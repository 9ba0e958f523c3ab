#pragma once
// What every media back-end needs first: the local file of a media resource, and the message
// a media window sends its parent when the mode of its player changes.

#include <cstdint>
#include <string>

#include "platform/media/FlashFiles.h"
#include "platform/win/Messages.h"

class CRes;
class CTitleData;

// Posted to the owner window when a player's mode changes: wParam names the player (its
// back-end's NotifySource), lParam the new mode.
inline constexpr std::uint32_t kMsgMediaNotifyMode = 0x0400 + 200;
// Posted to a movie's window when the movie cannot be opened or decoded.
inline constexpr std::uint32_t kMsgMovieCannotOpen = 0x0400 + 201;

// The resource's file (UTF-8). A packaged resource is first written to a temporary file
// through the main frame (message 9813) and used from there afterwards; empty when that fails.
std::string MediaFilePath(CRes& resource);

// What a Flash movie of the title may read: the files of the title's folder; for an appended
// title those of the folder its files are written out to, a packaged file being written out
// when the movie asks for it (its stored path ending in the path asked for, names compared
// ignoring case).
platform::FlashFileAccess FlashMovieFileAccess(CTitleData& title);
