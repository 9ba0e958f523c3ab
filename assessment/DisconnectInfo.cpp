/*
 * Reads the offline launch file ims_disconn.xml from a folder and copies its learner data into the
 * title's variables and the shared offline state. ReadDisconnectInfo clears that state, finds the
 * file ignoring case, and decodes it as UTF-16 or the ANSI code page. LaunchFileElements cuts the
 * text into pieces, each a tag or a whole text element, reading it as XML when it is well formed
 * and by scanning for tags otherwise. LaunchFileReader walks the pieces through states that follow
 * the nesting of the elements. ApplyDisconnectInfo then hands the submit address to each unit
 * under the root.
 */
#include "assessment/DisconnectInfo.h"

#include <dirent.h>
#include <strings.h>

#include <fstream>
#include <iterator>

#include "assessment/FormFields.h"
#include "assessment/OfflineLms.h"
#include "model/AssignableUnit.h"
#include "model/CodePage.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "model/TitleServices.h"
#include "model/Variable.h"
#include "platform/system/XmlTokens.h"

namespace {

constexpr char kLaunchFileName[] = "ims_disconn.xml";
constexpr std::uint32_t kTrueWordString = 61204;

enum class State { Outside, DisconnectInfo, Metadata, Cmi, Core, Score, Evaluation };

// A value element: its opening tag and the variable it fills.
struct ValueElement {
  std::u16string_view tag;
  std::int32_t variable_id;
};
// Each core element sets the variable with the id beside it; the same element met outside core
// sets nothing.
constexpr ValueElement kCoreValues[] = {
    {u"<student_id>", -269}, {u"<student_name>", -270},  {u"<lesson_location>", -271},
    {u"<credit>", -272},     {u"<lesson_status>", -273}, {u"<entry>", -282},
};
constexpr ValueElement kTotalTime = {u"<total_time>", -275};
constexpr ValueElement kRawScore = {u"<raw>", -274};
constexpr ValueElement kCourseId = {u"<course_id>", -284};
constexpr std::int32_t kLessonLocationId = -271;

// Matches the tag anywhere in the piece, not only at its start.
bool Has(std::u16string_view line, std::u16string_view tag) { return line.find(tag) != std::u16string_view::npos; }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds only ASCII capitals, so other letters must match exactly.
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The launch file in the folder: its exact name, else the first name equal to it ignoring case.
std::string FindLaunchFile(const std::string& folder) {
  // The folder is joined with no separator, so it must be empty or end in one. When it is empty,
  // the bare name is tried and the current folder is searched.
  const std::string exact = folder + kLaunchFileName;
  std::ifstream probe(exact);
  if (probe) return exact;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, kLaunchFileName) == 0) {
      found = folder + entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

class LaunchFileReader {
 public:
  explicit LaunchFileReader(CTitleData& title) : title_(title) {}

  // Takes one piece at a time; the state records which element encloses it, and each closing tag
  // steps back out one level. A piece not expected at the current level is ignored, e.g. a <raw>
  // met in core rather than in score.
  void Element(std::u16string_view line) {
    switch (state_) {
      case State::Outside:
        if (Has(line, u"<disconnectinfo>")) state_ = State::DisconnectInfo;
        break;
      case State::DisconnectInfo:
        if (Has(line, u"</disconnectinfo>")) {
          state_ = State::Outside;
        } else if (Has(line, u"<metadata>")) {
          state_ = State::Metadata;
        }
        break;
      case State::Metadata:
        if (Has(line, u"</metadata>")) {
          state_ = State::DisconnectInfo;
        } else if (ReadXmlValue(u"<submitto>", line, value_)) {
          submit_to_ = value_;
        } else if (Has(line, u"<cmi>")) {
          state_ = State::Cmi;
        }
        break;
      case State::Cmi:
        if (Has(line, u"</cmi>")) {
          state_ = State::Metadata;
        } else if (Has(line, u"<core>")) {
          state_ = State::Core;
        } else if (Has(line, u"<evaluation>")) {
          state_ = State::Evaluation;
        }
        break;
      case State::Core:
        if (Has(line, u"</core>")) {
          state_ = State::Cmi;
          break;
        }
        // The first core value found finishes the piece, returning at once, so that piece cannot
        // also open score or set the total time.
        for (const ValueElement& element : kCoreValues) {
          if (ReadXmlValue(element.tag, line, value_)) return SetVariable(element.variable_id, value_);
        }
        if (Has(line, u"<score>")) {
          state_ = State::Score;
        } else if (ReadXmlValue(kTotalTime.tag, line, value_)) {
          SetVariable(kTotalTime.variable_id, value_);
        }
        break;
      case State::Score:
        if (Has(line, u"</score>")) {
          state_ = State::Core;
        } else if (ReadXmlValue(kRawScore.tag, line, value_)) {
          SetVariable(kRawScore.variable_id, value_);
        }
        break;
      case State::Evaluation:
        if (Has(line, u"</evaluation>")) {
          state_ = State::Cmi;
        } else if (ReadXmlValue(kCourseId.tag, line, value_)) {
          SetVariable(kCourseId.variable_id, value_);
        } else if (ReadXmlValue(u"<interactions>", line, value_)) {
          // Interactions are on only when the value equals the string resource for true, ignoring
          // ASCII case.
          OfflineLms().interactions_enabled = EqualsNoCase(value_, LoadStringResource(kTrueWordString));
        } else if (ReadXmlValue(u"<prompt_restore>", line, value_)) {
          OfflineLms().resume_allowed = EqualsNoCase(value_, u"true");
          // Without resume, the lesson location is cleared, including a value set earlier from
          // core.
          if (!OfflineLms().resume_allowed) SetVariable(kLessonLocationId, u"");
        }
        break;
    }
  }

  const std::u16string& SubmitTo() const { return submit_to_; }

 private:
  void SetVariable(std::int32_t id, const std::u16string& value) {
    if (auto variable = title_.FindVariableById(id)) variable->SetValue(value);
  }

  CTitleData& title_;
  State state_ = State::Outside;
  std::u16string value_;
  std::u16string submit_to_;
};

}  // namespace

// Returns false when GetTagValue finds nothing for the tag; otherwise the value's XML escapes are
// turned back into characters in out.
bool ReadXmlValue(std::u16string_view tag, std::u16string_view line, std::u16string& out) {
  if (!GetTagValue(line, tag, out)) return false;
  out = UnescapeXmlText(out);
  return true;
}

std::u16string DecodeLaunchFile(std::string_view bytes) {
  std::u16string wide;
  wide.reserve(bytes.size() / 2);
  // Pairs the bytes little-endian into UTF-16 units and drops an odd last byte. For example, bytes
  // 3C 00 give '<'.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    wide.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  // The text is taken as UTF-16 only when "<?xml" appears in this reading, and a leading
  // byte-order mark is dropped. Any other file is converted from the ANSI code page instead.
  if (wide.find(u"<?xml") != std::u16string::npos) {
    if (!wide.empty() && wide.front() == 0xFEFF) wide.erase(wide.begin());
    return wide;
  }
  return AnsiToWide(bytes);
}

void ReadDisconnectInfo(CTitleData& title, const std::u16string& folder) {
  OfflineLmsState& lms = OfflineLms();
  // The shared flags are cleared first, so a title without a launch file never keeps settings from
  // an earlier read.
  lms.offline = false;
  lms.interactions_enabled = false;
  lms.resume_allowed = false;
  // Only LMS mode 2 reads a launch file; in any other mode the flags stay cleared.
  if (title.GetLmsMode() != 2) return;
  const std::string path = FindLaunchFile(WideToUtf8(folder));
  if (path.empty()) return;
  // The title counts as offline once the file is found, even if it then cannot be opened.
  lms.offline = true;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ApplyDisconnectInfo(title, DecodeLaunchFile(bytes));
}

namespace {

// A value that stands on lines of its own between its tags loses the layout around it.
std::u16string_view WithoutLayout(std::u16string_view value) {
  // Text on a single line keeps its spaces. "\n  A1 \n" becomes "A1", but " A1 " stays as it is.
  if (value.find_first_of(u"\r\n") == std::u16string_view::npos) return value;
  const std::size_t first = value.find_first_not_of(u" \t\r\n");
  if (first == std::u16string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(u" \t\r\n") + 1 - first);
}

// The pieces of a well-formed document, from its XML reading: tags in their plain form, and
// an element that holds only text as one piece with its value escaped again for ReadXmlValue().
std::vector<std::u16string> ElementsOfTokens(const std::vector<platform::XmlToken>& tokens) {
  using Kind = platform::XmlToken::Kind;
  std::vector<std::u16string> pieces;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const platform::XmlToken& token = tokens[i];
    if (token.kind == Kind::Close) {
      pieces.push_back(u"</" + token.text + u">");
    } else if (token.kind == Kind::Open) {
      std::u16string piece = u"<" + token.text + u">";
      // An element holding only text, or nothing at all, becomes one piece: the tokens Open raw,
      // Text 80 and Close raw give "<raw>80</raw>".
      std::size_t close = i + 1;
      if (close < tokens.size() && tokens[close].kind == Kind::Text) ++close;
      if (close < tokens.size() && tokens[close].kind == Kind::Close) {
        if (close > i + 1) {
          // The & and < characters are escaped again so that ReadXmlValue unescapes the value
          // exactly once.
          for (const char16_t ch : WithoutLayout(tokens[i + 1].text)) {
            if (ch == u'&') {
              piece += u"&amp;";
            } else if (ch == u'<') {
              piece += u"&lt;";
            } else {
              piece += ch;
            }
          }
        }
        piece += u"</" + token.text + u">";
        // Skips the text and closing tokens already folded into the piece.
        i = close;
      }
      pieces.push_back(std::move(piece));
    }
  }
  return pieces;
}

// The pieces of a document that is not well-formed XML, cut at its tags as far as they go.
std::vector<std::u16string> ElementsOfText(std::u16string_view text) {
  std::vector<std::u16string> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(u'<', at);
    if (open == std::u16string_view::npos) break;
    // A comment is skipped whole; an unclosed one ends the scan.
    if (text.substr(open).starts_with(u"<!--")) {
      const std::size_t end = text.find(u"-->", open + 4);
      at = end == std::u16string_view::npos ? text.size() : end + 3;
      continue;
    }
    const std::size_t close = text.find(u'>', open);
    if (close == std::u16string_view::npos) break;
    std::u16string piece(text.substr(open, close + 1 - open));
    at = close + 1;
    // An opening tag followed by its value and a closing tag is one element.
    const bool opening =
        piece.size() > 2 && piece[1] != u'/' && piece[1] != u'?' && piece[1] != u'!' && piece[piece.size() - 2] != u'/';
    // Only an opening tag can gather its value: closing tags, <? and <! tags, and self-closing
    // tags stay as pieces of their own.
    const std::size_t next = text.find(u'<', at);
    if (opening && next != std::u16string_view::npos) {
      // Its own closing tag: "</" and the opening tag's name.
      const std::size_t name_end = piece.find_first_of(u" \t\r\n>", 1);
      const std::u16string closing = u"</" + piece.substr(1, name_end - 1) + u">";
      // The closing tag must directly follow the value; a nested element in between leaves the
      // opening tag standing alone.
      const std::size_t end =
          text.substr(next).starts_with(closing) ? next + closing.size() - 1 : std::u16string_view::npos;
      if (end != std::u16string_view::npos) {
        piece += WithoutLayout(text.substr(at, next - at));
        piece += text.substr(next, end + 1 - next);
        at = end + 1;
      }
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace

std::vector<std::u16string> LaunchFileElements(std::u16string_view text) {
  // A well-formed file is read as XML, whatever its layout; any other as far as its tags go,
  // as launch files with a bare "&" in a value have always been read.
  std::vector<platform::XmlToken> tokens;
  if (platform::ReadXmlTokens(text, tokens)) return ElementsOfTokens(tokens);
  return ElementsOfText(text);
}

void ApplyDisconnectInfo(CTitleData& title, std::u16string_view text) {
  LaunchFileReader reader(title);
  for (const std::u16string& element : LaunchFileElements(text)) reader.Element(element);
  // Every unit directly under the root gets the same submit address, an empty one when the file
  // had no submitto.
  if (CPlate* root = title.GetRoot()) {
    for (const auto& child : root->Children()) {
      if (auto* unit = dynamic_cast<CAssignableUnit*>(child.get()))
        unit->runtime_texts[kUnitCallbackText] = reader.SubmitTo();
    }
  }
}
