#pragma once
// Small shared helpers: folders, unique file names, line ends, hexadecimal numbers,
// escaping, XML property values, and output to a file and a text at once.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The user's documents folder with a trailing '/'.
std::u16string GetDocumentsFolder();

enum class UniqueName {
  Free,       // no file of that name exists in the folder; the name is unchanged
  Renamed,    // the name now carries a free three-digit counter
  Exhausted,  // every counter from 001 to 997 is taken; the name is unchanged
};

// Gives `name` a three-digit counter ("report.txt" to "report001.txt") when a file of that
// name exists in `folder`.
UniqueName MakeUniqueFileName(std::u16string& name, std::u16string_view folder);

// Appends `text` to `out` with every LF written as CR LF.
void ConvertLfToCrLf(std::u16string_view text, std::u16string& out);

// Writes `text` to `file` (UTF-8) and appends it to `out`, each when given; with `convert`
// line feeds become CR LF in both.
void AppendOutput(std::FILE* file, std::u16string* out, std::u16string_view text, bool convert);

// The value of the hexadecimal digits after an optional "0x" prefix, up to the first
// character that is not a digit.
std::uint32_t ParseHexNumber(std::u16string_view text);

// Every character above 255 (every character with `all`) written as "\u%04X"
// (`as_backslash_u`) or as "&#%ld;".
std::u16string EscapeNonAscii(std::u16string_view text, bool as_backslash_u, bool all = false);

// The text between "<property id="ID"><ELEMENT>" and the next "</ELEMENT>" in an XML reply;
// the element is "string" when none is given. Empty when the reply or id is empty or the
// opening text is absent.
std::u16string ExtractPropertyValue(std::u16string_view reply, std::u16string_view id,
                                    std::u16string_view element = {});

// Folds accented and special characters to plain small letters in place, with the accent
// table of variable names; true when anything changed.
bool SanitizeIdentifierBuffer(std::u16string& buffer);
std::u16string SanitizeIdentifier(std::u16string_view text);

// The replacement letter of one character under the accent table, or 0 when it has none.
char16_t AccentReplacement(char16_t ch);
