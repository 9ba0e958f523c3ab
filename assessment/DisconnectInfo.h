#pragma once
// The launch file "ims_disconn.xml" that a learning-management system leaves in a title's
// folder when it starts the title offline: it fills the AICC variables, the units' submit
// address and the offline flags.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CTitleData;

// Which of a unit's runtime texts holds the address its learner data is submitted to.
inline constexpr std::size_t kUnitCallbackText = 0;

// Reads the launch file of `folder` (ending in a separator) in LMS mode 2: the offline flag
// is set when the file exists, the rest from its elements. Outside LMS mode 2 the title is
// online and nothing is read.
void ReadDisconnectInfo(CTitleData& title, const std::u16string& folder);

// The launch file's text cut into its tags, each element with a value (its opening tag, the
// value and its closing tag) in one piece, wherever the line breaks fall. A well-formed file
// is read with an XML reader, so line breaks inside tags and attributes do no harm, and its
// tags come out plain ("<core>"); a file that is not well-formed is cut at its tags as they
// stand. Comments are passed over; a value that stands on lines of its own between its tags
// loses the blanks and line breaks around it.
std::vector<std::u16string> LaunchFileElements(std::u16string_view text);

// The launch file's elements applied to the title (the interactions and resume flags, the
// AICC variables, the units' submit address), from its decoded text.
void ApplyDisconnectInfo(CTitleData& title, std::u16string_view text);

// The text between `tag` and the next "</" of `line`, its XML escapes undone
// (UnescapeXmlText()); false when either is missing.
bool ReadXmlValue(std::u16string_view tag, std::u16string_view line, std::u16string& out);

// The launch file's text: UTF-16 when it holds "<?xml" as UTF-16 (little-endian, with or
// without a byte-order mark), else 8-bit text in the title code page.
std::u16string DecodeLaunchFile(std::string_view bytes);
