#pragma once
// The XML of ExternalInterface requests between a Flash host and its movie:
// <invoke name="f" returntype="xml"><arguments>...</arguments></invoke>, with arguments as
// <string>, <number>, <true/>, <false/> or an <object> of <property id="..."> elements.
// The readers search the text as plain text and never fail: a part that is missing reads as
// empty.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The name of the invoked function.
std::u16string InvokeName(std::u16string_view request);
// The texts of the <string> arguments, in order (strings inside objects excluded).
std::vector<std::u16string> InvokeStringArguments(std::u16string_view request);
// The value of the property with this id, anywhere in the request: a string's or a number's
// text, "true" or "false".
std::u16string InvokeProperty(std::u16string_view request, std::u16string_view id);
// A report of the movie: a call of `name` with one object of string properties.
std::u16string BuildInvokeWithObject(std::u16string_view name,
                                     const std::vector<std::pair<std::u16string, std::u16string>>& properties);
std::u16string EscapeXml(std::u16string_view text);
std::u16string UnescapeXml(std::u16string_view text);

}  // namespace platform
