#pragma once
// Earlier names of some private messages of the page window and its object windows; the
// numbers live in PlayerMessages.h.

#include <cstdint>

#include "player/PlayerMessages.h"

inline constexpr std::uint32_t kMsgFitFrameToPage = kMsgFitFrame;
inline constexpr std::uint32_t kMsgObjectFocused = kMsgPageFocus;
inline constexpr std::uint32_t kMsgWriteTempFile = kMsgWritePackagedResource;
inline constexpr std::uint32_t kMsgWindowTag = kMsgWhatAreYou;
inline constexpr std::uint32_t kMsgTextRebuildBackground = kMsgTextsRebuild;
