#pragma once
// Hyperlinks of text blocks: a field code "##Action n" names the text's link item n, a code
// "##Reference n" the text's reference n, which leads to the next page holding a reference list.

#include <optional>
#include <string>
#include <string_view>

#include "model/ActionItem.h"

class CObjText;

// The code as the kit reports it, without the double quote before it and cut at the last one.
std::u16string CleanLinkCode(std::u16string_view code);

// The item a click on a link with this code runs: a copy of the named link item, or the GoTo
// of a reference. Nothing for a code without "##", a number that names nothing, or an item
// of no type.
std::optional<CActionItem> ResolveLinkAction(CObjText& text, std::u16string_view code);

// Rich text copied from a text block carries web and mail addresses in place of the link
// numbers that mean something only inside the title: an "##Action n" field whose item goes to a
// web address gets that address, a Mail To item "MailTo:" and its address, any other item an
// empty code. True when the clipboard's text should be replaced (a link was rewritten, or the
// text holds a reference link or an inline object).
bool RewriteClipboardLinks(std::string& rtf, CObjText& text);
