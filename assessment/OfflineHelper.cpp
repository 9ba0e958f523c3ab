#include "assessment/OfflineHelper.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "assessment/FormFields.h"
#include "assessment/OfflineFile.h"
#include "assessment/SubmitResults.h"
#include "model/CodePage.h"
#include "model/NumberText.h"
#include "platform/system/HttpClient.h"

namespace {

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; };
    if (fold(text[i]) != fold(prefix[i])) return false;
  }
  return true;
}

bool EndsWithNoCase(std::u16string_view text, std::u16string_view suffix) {
  return text.size() >= suffix.size() && StartsWithNoCase(text.substr(text.size() - suffix.size()), suffix);
}

std::u16string Unquoted(std::u16string value) {
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.substr(1, value.size() - 2);
  return value;
}

// The title's name as the player puts it into file names.
std::u16string FileNameOf(std::u16string name) {
  for (char16_t& ch : name) {
    if (ch == u':' || ch == u'/' || ch == 0) ch = u'_';
  }
  return name;
}

std::vector<std::u16string> FilesIn(const std::u16string& folder) {
  std::vector<std::u16string> names;
  DIR* dir = ::opendir(WideToUtf8(folder).c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) names.push_back(Utf8ToWide(entry->d_name));
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

void Say(const OfflineHelperOptions& options, const std::u16string& text) {
  if (!options.quiet) std::printf("%s\n", WideToUtf8(text).c_str());
}

bool SendResultsFile(const OfflineHelperOptions& options, const std::u16string& name) {
  const std::u16string path = options.folder + name;
  std::string bytes;
  std::u16string address, body;
  int type = 0;
  if (!ReadEncipheredFile(path, bytes) || !ParseOfflineResults(TextModeText(bytes), address, type, body)) {
    Say(options, name + u": not an offline results file");
    return false;
  }
  if (SubmitResults(address, type, options.subject, body) != kSubmitSent) {
    Say(options, name + u": not sent");
    return false;
  }
  ::unlink(WideToUtf8(path).c_str());
  Say(options, name + u": sent to " + address);
  return true;
}

bool SendLearnerData(const OfflineHelperOptions& options) {
  const std::u16string name = FileNameOf(options.title) + u".qzu";
  const std::u16string path = options.folder + name;
  if (::access(WideToUtf8(path).c_str(), F_OK) != 0) return true;
  std::string bytes;
  if (!ReadEncipheredFile(path, bytes)) {
    Say(options, name + u": not a learner-data file");
    return false;
  }
  const std::u16string text = TextModeText(bytes);
  std::set<std::u16string> addresses;
  std::u16string value;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    if (GetTagValue(std::u16string_view(text).substr(start, end - start), u"<callback>", value) && !value.empty()) {
      std::u16string address;
      XmlUnescape(value, address);
      addresses.insert(address);
    }
    start = end + 1;
  }
  if (addresses.empty()) {
    Say(options, name + u": no address to send it to");
    return false;
  }
  for (const std::u16string& address : addresses) {
    platform::HttpRequest request;
    request.method = "POST";
    request.url = WideToUtf8(address);
    request.headers = {"Content-Type: text/xml; charset=utf-8"};
    request.body = WideToUtf8(text);
    const platform::HttpResponse response = platform::GetHttpClient().Send(request);
    if (response.outcome != platform::HttpOutcome::Answered || response.status != 200) {
      Say(options, name + u": not sent to " + address);
      return false;
    }
  }
  ::unlink(WideToUtf8(path).c_str());
  Say(options, name + u": sent");
  return true;
}

}  // namespace

bool ParseOfflineHelperArguments(const std::vector<std::u16string>& arguments, OfflineHelperOptions& options) {
  options = {};
  for (const std::u16string& argument : arguments) {
    if (StartsWithNoCase(argument, u"/TITLE=")) {
      options.title = Unquoted(argument.substr(7));
    } else if (StartsWithNoCase(argument, u"/DIR=")) {
      options.folder = Unquoted(argument.substr(5));
    } else if (StartsWithNoCase(argument, u"/SUBJECT=")) {
      options.subject = Unquoted(argument.substr(9));
    } else if (StartsWithNoCase(argument, u"/DISCONN") && argument.size() == 8) {
      options.disconnected = true;
    } else if (StartsWithNoCase(argument, u"/Q") && argument.size() == 2) {
      options.quiet = true;
    }
  }
  if (!options.folder.empty() && options.folder.back() != u'/') options.folder += u'/';
  return !options.title.empty() && !options.folder.empty();
}

bool ParseOfflineResults(const std::u16string& text, std::u16string& address, int& submit_type, std::u16string& body) {
  const std::size_t first = text.find(u'\n');
  if (first == std::u16string::npos) return false;
  const std::size_t second = text.find(u'\n', first + 1);
  if (second == std::u16string::npos) return false;
  std::u16string type;
  if (!GetTagValue(std::u16string_view(text).substr(0, first), u"<submitto>", address) ||
      !GetTagValue(std::u16string_view(text).substr(first + 1, second - first - 1), u"<submittype>", type)) {
    return false;
  }
  std::size_t consumed = 0;
  const std::int64_t number = ParseLeadingInteger(type, &consumed);
  if (consumed == 0 || number < 0 || number > 0x7FFFFFFF) return false;
  submit_type = static_cast<int>(number);
  body = text.substr(second + 1);
  return true;
}

int RunOfflineHelper(const OfflineHelperOptions& options) {
  bool all_sent = true;
  const std::u16string raw_prefix = options.title + u"_";
  const std::u16string safe_prefix = FileNameOf(options.title) + u"_";
  for (const std::u16string& name : FilesIn(options.folder)) {
    if (!EndsWithNoCase(name, u".qzr")) continue;
    if (!name.starts_with(raw_prefix) && !name.starts_with(safe_prefix)) continue;
    if (!SendResultsFile(options, name)) all_sent = false;
  }
  if (options.disconnected && !SendLearnerData(options)) all_sent = false;
  return all_sent ? kHelperAllSent : kHelperSomethingLeft;
}
