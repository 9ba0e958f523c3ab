#pragma once
// Form fields made from a results XML document (a test, a survey or the title's variables),
// for sending to a web server as "application/x-www-form-urlencoded" text.

#include <string>
#include <string_view>
#include <vector>

struct FormField {
  std::u16string name;
  std::u16string value;
  friend bool operator==(const FormField&, const FormField&) = default;
};

// The fields of the XML, in the order of its lines, values unescaped.
std::vector<FormField> XmlToFieldList(std::u16string_view xml);

// The URL-encoded form text of the XML's fields: "name=value" pairs joined by "&", characters
// above 255 first written as "\uXXXX". False only when no working memory could be had.
bool XmlToFormFields(std::u16string_view xml, std::u16string& out);

// Letters (Latin-1 ones included), digits and "_" stay, a space becomes "+", the "%" of an
// encoded line feed "%0A" stays, everything else becomes "%XX".
void FormUrlEncode(std::u16string_view text, std::u16string& out);

// "&lt;", "&gt;", "&amp;" and "&#xXXXX;" (four hexadecimal digits) become their characters.
void XmlUnescape(std::u16string_view text, std::u16string& out);

// The text after `tag` in `line` up to the next "</"; false when either is missing.
bool GetTagValue(std::u16string_view line, std::u16string_view tag, std::u16string& out);
