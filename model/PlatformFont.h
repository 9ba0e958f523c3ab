#pragma once
// A title's stored LOGFONT as the platform's font description.

#include "model/LogFont.h"
#include "platform/win/GdiTypes.h"

platform::LogFont ToPlatformFont(const LogFont& font);
