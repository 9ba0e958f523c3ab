#include "assessment/OfflineFileNames.h"

#include <sys/stat.h>

#include "model/CodePage.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"

namespace {

constexpr std::u16string_view kResultsExtension = u".qzr";
constexpr std::uint32_t kResultsShortcutPrefix = 32161;  // "Submit "
constexpr std::uint32_t kVariablesSuffix = 32162;        // " Variables"
constexpr std::uint32_t kTestsSuffix = 32233;            // " Tests"
constexpr std::uint32_t kSubmitWord = 32230;             // "Submit"
constexpr std::uint32_t kResultsWord = 32330;            // "Results"
// More copies of one submission than anyone leaves waiting.
constexpr int kMostCopies = 10000;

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

}  // namespace

std::u16string OfflineFileNamePart(std::u16string_view text) {
  std::u16string part(text);
  for (char16_t& ch : part) {
    if (ch == u'/' || ch == u'\0') ch = u'_';
  }
  return part;
}

std::u16string OfflineResultsFileName(std::u16string_view title_name, std::u16string_view name, int copy) {
  std::u16string file = OfflineFileNamePart(title_name) + u"_" + OfflineFileNamePart(name);
  if (copy > 1) file += FormatText(u" (%d)", {copy});
  return file + std::u16string(kResultsExtension);
}

std::u16string NewOfflineResultsPath(const std::u16string& folder, std::u16string_view title_name,
                                     std::u16string_view name) {
  for (int copy = 1; copy <= kMostCopies; ++copy) {
    const std::u16string path = folder + OfflineResultsFileName(title_name, name, copy);
    // The writer's temporary file counts too: another player may be writing it.
    if (!Exists(path) && !Exists(path + u".tmp")) return path;
  }
  return {};
}

bool IsOfflineResultsFileOf(std::u16string_view file_name, std::u16string_view title_name) {
  const std::u16string prefix = OfflineFileNamePart(title_name) + u"_";
  return file_name.size() > prefix.size() + kResultsExtension.size() && file_name.starts_with(prefix) &&
         EndsWithNoCase(file_name, kResultsExtension);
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
  return name + u".qzu";
}

std::u16string ResultsShortcutName(std::u16string_view title_name, std::u16string_view suffix) {
  return LoadStringResource(kResultsShortcutPrefix) + std::u16string(title_name) + std::u16string(suffix);
}

std::u16string LearnerDataShortcutName(std::u16string_view title_name) {
  return LoadStringResource(kSubmitWord) + u" " + std::u16string(title_name) + u" " + LoadStringResource(kResultsWord);
}

std::u16string TestsShortcutSuffix() { return LoadStringResource(kTestsSuffix); }
std::u16string VariablesShortcutSuffix() { return LoadStringResource(kVariablesSuffix); }
