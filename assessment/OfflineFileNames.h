#pragma once
// The names of the offline files and of the desktop shortcuts that send them later. The player
// that writes them and the helper program that sends them both take the names from here, so
// the helper finds every file whatever characters the title's name holds.

#include <cstddef>
#include <string>
#include <string_view>

// Every name below fits what Linux file systems take (255 bytes of UTF-8), with room for the
// temporary name it is written under: a name too long is cut short, at a character's end, and
// marked with a hash of the whole title ("~" and 8 hexadecimal digits), so titles that start
// alike never share a file or a shortcut. Names that fit are never marked.

// `text` cut after its last whole character that ends within `bytes` bytes of UTF-8.
std::u16string FitFileNameBytes(std::u16string_view text, std::size_t bytes);

// A title, test or form name as part of a file name: "/" and NUL, which cannot stand in one,
// become "_".
std::u16string OfflineFileNamePart(std::u16string_view text);

// The offline results file of a submission named `name` (a test, a form or "Variables") of
// the title: "<title>_<name>.qzr"; cut short, a mark of the submission's name follows the
// title's. Every further file of the same name waiting beside it is numbered: copy 2 is
// "<title>_<name> (2).qzr", and so on.
std::u16string OfflineResultsFileName(std::u16string_view title_name, std::u16string_view name, int copy = 1);

// A path in `folder` (ending in '/') for a new offline results file: the first of the names
// above that no file holds, so results that wait already are never overwritten. Empty when
// every name is taken.
std::u16string NewOfflineResultsPath(const std::u16string& folder, std::u16string_view title_name,
                                     std::u16string_view name);

// Whether `file_name` is an offline results file of the title: one whose name holds the whole
// title, or is cut short and bears the title's mark (or, kept by an earlier version, cut
// short without a mark). The copy number of such a name
// (1 without one) and the name without it, so copies sort in the order they were made.
bool IsOfflineResultsFileOf(std::u16string_view file_name, std::u16string_view title_name);
int OfflineResultsCopy(std::u16string_view file_name, std::u16string* stem = nullptr);

// The learner-data file of the title: its name with ":" (and "/") as "_", and ".qzu".
std::u16string LearnerDataFileName(std::u16string_view title_name);

// The desktop shortcuts that start the helper later: for results of tests and forms
// ("Submit <title> Tests", "Submit <title> Variables", the suffix given) and for the learner
// data ("Submit <title> Results"); a title too long for a shortcut's file name is cut short
// and marked, so the words around it still tell the shortcuts apart.
std::u16string ResultsShortcutName(std::u16string_view title_name, std::u16string_view suffix);
std::u16string LearnerDataShortcutName(std::u16string_view title_name);
// The suffixes of results shortcuts: " Tests" and " Variables".
std::u16string TestsShortcutSuffix();
std::u16string VariablesShortcutSuffix();
