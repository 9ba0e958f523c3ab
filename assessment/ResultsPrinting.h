#pragma once
// Prints lines of text on a 640 x 830 grid per sheet, from the top at x = 50, as the results
// dialog prints its results.

#include <string>
#include <vector>

namespace platform {
class Printer;
}

// Prints every line with the document begun and ended here; false when the printer fails.
bool PrintResultsLines(platform::Printer& printer, const std::vector<std::u16string>& lines);
