#pragma once
// The messages of results submission: shown top-most under the caption "Submit Results",
// with texts from the string table or the title's keyed message texts.

#include <cstdint>
#include <string>

#include "platform/win/UiServices.h"
#include "player/KeyedText.h"

// The application's title (the string table's when no application object exists).
std::u16string SubmitAppTitle();

// Shows `text` top-most with the "Submit Results" caption and the icon given.
void ShowSubmitMessage(const std::u16string& text, std::uint32_t icon, std::uint32_t string_id);
