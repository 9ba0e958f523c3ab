#pragma once
// Hyperlinks of text blocks: a field code "##Action n" names the text's link item n, a code
// "##Reference n" the text's reference n, which leads to the next page holding a reference list.

#include <optional>
#include <string_view>

#include "model/ActionItem.h"

class CObjText;

// The code as the kit reports it, without the double quote before it and cut at the last one.
std::u16string CleanLinkCode(std::u16string_view code);

// The item a click on a link with this code runs: a copy of the named link item, or the GoTo
// of a reference. Nothing for a code without "##" or a number that names nothing.
std::optional<CActionItem> ResolveLinkAction(CObjText& text, std::u16string_view code);
