#include "assessment/OfflineFileNames.h"

#include <sys/stat.h>

#include "model/CodePage.h"
#include "model/FileWrite.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "player/DesktopShortcut.h"

namespace {

constexpr std::u16string_view kResultsExtension = u".qzr";
constexpr std::uint32_t kResultsShortcutPrefix = 32161;  // "Submit "
constexpr std::uint32_t kVariablesSuffix = 32162;        // " Variables"
constexpr std::uint32_t kTestsSuffix = 32233;            // " Tests"
constexpr std::uint32_t kSubmitWord = 32230;             // "Submit"
constexpr std::uint32_t kResultsWord = 32330;            // "Results"
// More copies of one submission than anyone leaves waiting.
constexpr int kMostCopies = 10000;
// The longest file name Linux file systems take, in bytes of UTF-8.
constexpr std::size_t kMostFileNameBytes = 255;
// The offline files are written under their name with ".tmp" added first.
constexpr std::size_t kMostOfflineNameBytes = kMostFileNameBytes - 4;
constexpr std::u16string_view kLearnerDataExtension = u".qzu";

bool EndsWithNoCase(std::u16string_view text, std::u16string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    if (fold(text[i]) != fold(suffix[i])) return false;
  }
  return true;
}

bool Exists(const std::u16string& path) {
  struct stat info {};
  return ::lstat(WideToUtf8(path).c_str(), &info) == 0;
}

// How many bytes the character at `text[i]` takes in UTF-8 (a lone surrogate is written as
// U+FFFD), and how many UTF-16 units it spans.
std::size_t Utf8Bytes(std::u16string_view text, std::size_t i, std::size_t* units = nullptr) {
  const char16_t ch = text[i];
  if (units) *units = 1;
  if (ch < 0x80) return 1;
  if (ch < 0x800) return 2;
  if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
    if (units) *units = 2;
    return 4;
  }
  return 3;
}

std::size_t Utf8Size(std::u16string_view text) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < text.size(); ++i) bytes += Utf8Bytes(text, i);
  return bytes;
}

// The part of a name that fits the limit for the name without its ending.
std::size_t RoomFor(std::u16string_view ending, std::size_t limit) {
  const std::size_t used = Utf8Size(ending);
  return used < limit ? limit - used : 0;
}

std::u16string CopySuffix(int copy) { return copy > 1 ? FormatText(u" (%d)", {copy}) : std::u16string(); }

std::u16string Mark(std::u16string_view text) { return Utf8ToWide(NameMark(WideToUtf8(std::u16string(text)))); }

// The length of a mark: "~" and 8 hexadecimal digits.
constexpr std::size_t kMarkUnits = 9;

bool IsMark(std::u16string_view text) {
  if (text.size() != kMarkUnits || text.front() != u'~') return false;
  for (const char16_t ch : text.substr(1)) {
    if (!((ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f'))) return false;
  }
  return true;
}

// `head`, the title and `tail` when they fit in `limit` bytes; otherwise the title is cut short
// and marked with a hash of the whole title, so titles that start alike keep names of their own.
std::u16string FitTitleBetween(std::u16string_view head, std::u16string_view title_name, std::u16string_view tail,
                               std::size_t limit) {
  const std::u16string ends = std::u16string(head) + std::u16string(tail);
  const std::size_t room = RoomFor(ends, limit);
  if (Utf8Size(title_name) <= room) return std::u16string(head) + std::u16string(title_name) + std::u16string(tail);
  const std::u16string mark = Mark(title_name);
  return std::u16string(head) + FitFileNameBytes(title_name, room - std::min(room, mark.size())) + mark +
         std::u16string(tail);
}

// The stem of every results file of the title with that copy number when the title's part
// leaves no room for the submission's name: that part cut short. Empty when there is room.
std::u16string CutTitleStem(std::u16string_view title_name, int copy) {
  const std::u16string prefix = OfflineFileNamePart(title_name) + u"_";
  const std::size_t room = RoomFor(CopySuffix(copy) + std::u16string(kResultsExtension), kMostOfflineNameBytes);
  if (Utf8Size(prefix) < room) return {};
  return FitFileNameBytes(prefix, room);
}

}  // namespace

std::u16string FitFileNameBytes(std::u16string_view text, std::size_t bytes) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t units = 1;
    const std::size_t size = Utf8Bytes(text, i, &units);
    if (used + size > bytes) break;
    used += size;
    i += units;
  }
  return std::u16string(text.substr(0, i));
}

std::u16string OfflineFileNamePart(std::u16string_view text) {
  std::u16string part(text);
  for (char16_t& ch : part) {
    if (ch == u'/' || ch == u'\0') ch = u'_';
  }
  return part;
}

std::u16string OfflineResultsFileName(std::u16string_view title_name, std::u16string_view name, int copy) {
  const std::u16string ending = CopySuffix(copy) + std::u16string(kResultsExtension);
  const std::u16string stem = OfflineFileNamePart(title_name) + u"_" + OfflineFileNamePart(name);
  const std::size_t room = RoomFor(ending, kMostOfflineNameBytes);
  if (Utf8Size(stem) <= room) return stem + ending;
  // Cut short, the name keeps a mark of the whole title and one of the submission's name, so
  // the title finds its own files and tells its submissions apart.
  const std::u16string marks = Mark(title_name) + Mark(name);
  return FitFileNameBytes(stem, room - std::min(room, marks.size())) + marks + ending;
}

std::u16string NewOfflineResultsPath(const std::u16string& folder, std::u16string_view title_name,
                                     std::u16string_view name) {
  for (int copy = 1; copy <= kMostCopies; ++copy) {
    const std::u16string path = folder + OfflineResultsFileName(title_name, name, copy);
    // The writer's temporary file counts too: another player may be writing it.
    if (!Exists(path) && !Exists(Utf8ToWide(TemporaryPathBeside(WideToUtf8(path), ".tmp")))) return path;
  }
  return {};
}

bool IsOfflineResultsFileOf(std::u16string_view file_name, std::u16string_view title_name) {
  if (!EndsWithNoCase(file_name, kResultsExtension)) return false;
  const std::u16string prefix = OfflineFileNamePart(title_name) + u"_";
  // A name cut short and marked belongs to the title whose mark it bears.
  std::u16string marked;
  const int marked_copy = OfflineResultsCopy(file_name, &marked);
  const std::size_t ending_bytes = Utf8Size(CopySuffix(marked_copy) + std::u16string(kResultsExtension));
  if (marked.size() >= 2 * kMarkUnits && Utf8Size(marked) + ending_bytes + 3 >= kMostOfflineNameBytes &&
      IsMark(std::u16string_view(marked).substr(marked.size() - kMarkUnits)) &&
      IsMark(std::u16string_view(marked).substr(marked.size() - 2 * kMarkUnits, kMarkUnits))) {
    const std::u16string_view cut = std::u16string_view(marked).substr(0, marked.size() - 2 * kMarkUnits);
    return std::u16string_view(marked).substr(cut.size(), kMarkUnits) == Mark(title_name) &&
           (cut.starts_with(prefix) || std::u16string_view(prefix).starts_with(cut));
  }
  // The name after the title may be empty: a test or form without a name, or a name cut to
  // nothing when the title leaves no room for its first character.
  if (file_name.size() >= prefix.size() + kResultsExtension.size() && file_name.starts_with(prefix)) return true;
  // Files kept by earlier versions under a title too long for a name after it hold its part cut
  // short without a mark, with or without a copy number (a cut that itself ends like one is
  // taken both ways).
  const std::u16string_view base = file_name.substr(0, file_name.size() - kResultsExtension.size());
  const std::u16string whole = CutTitleStem(title_name, 1);
  if (!whole.empty() && base == whole) return true;
  std::u16string stem;
  const int copy = OfflineResultsCopy(file_name, &stem);
  if (copy == 1) return false;
  const std::u16string cut = CutTitleStem(title_name, copy);
  return !cut.empty() && stem == cut;
}

int OfflineResultsCopy(std::u16string_view file_name, std::u16string* stem) {
  std::u16string_view base =
      file_name.substr(0, file_name.size() - std::min(file_name.size(), kResultsExtension.size()));
  int copy = 1;
  // " (n)" at the end, n from 2 on without leading zeros.
  if (base.size() > 4 && base.back() == u')') {
    const std::size_t open = base.rfind(u" (");
    if (open != std::u16string_view::npos && open + 3 < base.size()) {
      const std::u16string_view digits = base.substr(open + 2, base.size() - open - 3);
      long value = 0;
      bool number = digits.size() <= 5 && digits.front() != u'0';
      for (const char16_t ch : digits) {
        if (!number) break;
        if (ch < u'0' || ch > u'9') number = false;
        value = value * 10 + (ch - u'0');
      }
      if (number && value >= 2) {
        copy = static_cast<int>(value);
        base = base.substr(0, open);
      }
    }
  }
  if (stem) *stem = std::u16string(base);
  return copy;
}

std::u16string LearnerDataFileName(std::u16string_view title_name) {
  std::u16string name = OfflineFileNamePart(title_name);
  for (char16_t& ch : name) {
    if (ch == u':') ch = u'_';
  }
  const std::size_t room = RoomFor(kLearnerDataExtension, kMostOfflineNameBytes);
  if (Utf8Size(name) <= room) return name + std::u16string(kLearnerDataExtension);
  // Cut short, the name keeps a mark of the whole title, so two titles that start alike keep
  // their learners' data apart.
  return FitFileNameBytes(name, room - kMarkUnits) + Mark(title_name) + std::u16string(kLearnerDataExtension);
}

std::u16string ResultsShortcutName(std::u16string_view title_name, std::u16string_view suffix) {
  return FitTitleBetween(LoadStringResource(kResultsShortcutPrefix), title_name, suffix, kMostDesktopEntryNameBytes);
}

std::u16string LearnerDataShortcutName(std::u16string_view title_name) {
  const std::u16string prefix = LoadStringResource(kSubmitWord) + u" ";
  // Appended, not `u" " + string`: GCC 12 warns falsely (-Wrestrict) on that form once inlined.
  std::u16string suffix = u" ";
  suffix += LoadStringResource(kResultsWord);
  return FitTitleBetween(prefix, title_name, suffix, kMostDesktopEntryNameBytes);
}

std::u16string TestsShortcutSuffix() { return LoadStringResource(kTestsSuffix); }
std::u16string VariablesShortcutSuffix() { return LoadStringResource(kVariablesSuffix); }
