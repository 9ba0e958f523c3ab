#pragma once
// Fonts of object windows: a title's stored LOGFONT made a platform font at the view's zoom.

#include <cstdint>

#include "model/LogFont.h"
#include "platform/win/GdiTypes.h"

class CPlate;

// The font with its height (and width) scaled by zoom / 100.
platform::LogFont ZoomedPlatformFont(const LogFont& font, int zoom);
// The stored font with its height scaled, for the layouts that measure stored fonts.
LogFont ZoomedLogFont(const LogFont& font, int zoom);
// The page's inherited font at the zoom, and its text colour.
void PageFont(const CPlate* page, int zoom, platform::LogFont& font, std::int32_t& text_color);
