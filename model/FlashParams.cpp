/*
 * Converts flash parameters to and from their stored text and works out what an editor shows for
 * them. A plain parameter stores either its value or "~~~RESID~~~" followed by a resource id. A
 * clip parameter stores a tagged header first: type, captions, then limits, options or the record
 * flag depending on the type, then image pairs and the group. The end tag closes that header, and
 * the plain form follows it. TaggedText reads the header in the same order GetStoredText writes
 * it, so the two must change together. MakeFlashParam picks the class from the clip tag and lets
 * the virtual SetValueText do the parsing.
 */
#include "model/FlashParams.h"

#include <algorithm>
#include <array>

#include "model/MediaSource.h"
#include "model/NumberText.h"
#include "model/Saturate.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/Utilities.h"

namespace {

// Every tag begins and ends with "~~~", so TaggedText::Field stops right before the next tag.
constexpr std::u16string_view kResIdTag = u"~~~RESID~~~";
constexpr std::u16string_view kClipTag = u"~~~CLIPFLASHPARAM~~~";
constexpr std::u16string_view kTypeIdTag = u"~~~TYPEID~~~";
constexpr std::u16string_view kTitleTag = u"~~~TITLENAME~~~";
constexpr std::u16string_view kDescriptionTag = u"~~~DESCRIPTION~~~";
constexpr std::u16string_view kMinMaxTag = u"~~~MINMAX~~~";
constexpr std::u16string_view kOptionsTag = u"~~~OPTLIST~~~";
constexpr std::u16string_view kRecordTag = u"~~~RECORD~~~";
constexpr std::u16string_view kImagesTag = u"~~~IMGLIST~~~";
constexpr std::u16string_view kGroupTag = u"~~~GROUP~~~";
constexpr std::u16string_view kGroupDescriptionTag = u"~~~GROUPDESC~~~";
constexpr std::u16string_view kEndTag = u"~~~ENDCLIPFLASHPARAM~~~";
constexpr std::u16string_view kFieldEnd = u"~~~";

// String resource ids loaded through LoadStringResource for the texts shown for colors and
// booleans.
constexpr std::uint32_t kDefaultString = 32122;
constexpr std::uint32_t kCustomString = 32139;
constexpr std::uint32_t kTrueString = 32167;
constexpr std::uint32_t kFalseString = 32168;

struct NamedColor {
  std::uint32_t colorref;
  std::uint32_t string_id;
};

// Keyed by COLORREF (blue in the high byte).
constexpr std::array<NamedColor, 16> kNamedColors = {{
    {0x000000, 32123},
    {0x000080, 32129},
    {0x0000FF, 32125},
    {0x008000, 32133},
    {0x008080, 32131},
    {0x00FF00, 32126},
    {0x00FFFF, 32128},
    {0x800000, 32130},
    {0x800080, 32132},
    {0x808000, 32136},
    {0x808080, 32134},
    {0xC0C0C0, 32135},
    {0xFF0000, 32127},
    {0xFF00FF, 32137},
    {0xFFFF00, 32138},
    {0xFFFFFF, 32124},
}};

// Reads the integer at the front of the text as an int32, so "5;20" gives 5.
std::int32_t LeadingInt(std::u16string_view text) { return SaturateToInt32(ParseLeadingInteger(text)); }

bool IsBlank(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n'; }

// Strips spaces, tabs and line breaks from both ends; a text of blanks only becomes empty.
std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The tagged text read front to back: tags are taken off the front, and a field runs up
// to the next "~~~".
class TaggedText {
 public:
  explicit TaggedText(std::u16string_view text) : rest_(text) {}
  bool StartsWith(std::u16string_view tag) const { return rest_.starts_with(tag); }
  // Takes the tag off only when the text starts with it; otherwise the position stays, so the next
  // optional section can still be tried.
  bool Skip(std::u16string_view tag) {
    if (!StartsWith(tag)) return false;
    rest_.remove_prefix(tag.size());
    return true;
  }
  // Returns the text up to the next "~~~", or all that is left, and leaves that "~~~" at the front
  // for the next Skip: on "10~~~GROUP~~~" it returns "10".
  std::u16string_view Field() {
    const std::size_t end = std::min(rest_.find(kFieldEnd), rest_.size());
    const std::u16string_view field = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return field;
  }

 private:
  std::u16string_view rest_;
};

// "a;b|c;d|": each entry appends its two texts; entries without ";" are passed over.
void ParsePairs(std::u16string_view field, std::vector<std::u16string>& firsts, std::vector<std::u16string>& seconds,
                bool trim_second) {
  // "a;b|x|c;d|" gives firsts {"a","c"} and seconds {"b","d"}, because "x" has no ";".
  while (!field.empty()) {
    const std::size_t bar = std::min(field.find(u'|'), field.size());
    const std::u16string_view entry = field.substr(0, bar);
    // With no trailing "|", bar equals the size, and removing bar + 1 characters would overrun;
    // the min empties the field instead.
    field.remove_prefix(std::min(bar + 1, field.size()));
    const std::size_t semicolon = entry.find(u';');
    if (semicolon == std::u16string_view::npos) continue;
    firsts.emplace_back(entry.substr(0, semicolon));
    const std::u16string_view second = entry.substr(semicolon + 1);
    seconds.emplace_back(trim_second ? Trimmed(second) : second);
  }
}

// Writes only as many entries as the shorter list has, each as "first;second|", the form that
// ParsePairs reads back.
void AppendPairs(std::u16string& out, const std::vector<std::u16string>& firsts,
                 const std::vector<std::u16string>& seconds) {
  const std::size_t count = std::min(firsts.size(), seconds.size());
  for (std::size_t i = 0; i < count; ++i) out += FormatText(u"%s;%s|", {firsts[i], seconds[i]});
}

// Every entry of each list is found in the other.
bool SameEntries(const std::vector<std::u16string>& a, const std::vector<std::u16string>& b) {
  // Order and repeats are ignored, so {"a","a","b"} and {"b","a"} count as the same.
  const auto all_in = [](const auto& from, const auto& in) {
    return std::all_of(from.begin(), from.end(),
                       [&](const std::u16string& entry) { return std::find(in.begin(), in.end(), entry) != in.end(); });
  };
  return all_in(a, b) && all_in(b, a);
}

bool IsHexDigit(char16_t ch) {
  return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

}  // namespace

void CFlashParam::Assign(std::u16string name, std::u16string value, CResRef resource) {
  name_ = std::move(name);
  value_ = std::move(value);
  resource_ = std::move(resource);
}

bool CFlashParam::Equals(const CFlashParam& other) const {
  if (this == &other) return true;
  // Resources are compared as the pointers GetResource returns.
  return name_ == other.name_ && value_ == other.value_ && GetResource() == other.GetResource();
}

std::u16string CFlashParam::GetStoredText() const {
  // Resource id 42 is stored as "~~~RESID~~~42".
  if (const CRes* resource = GetResource()) return std::u16string(kResIdTag) + FormatInteger(resource->GetId());
  return value_;
}

void CFlashParam::SetValueText(std::u16string_view text, CTitleData& title) {
  // Text without the tag replaces the value; this branch leaves the resource as it is.
  if (!text.starts_with(kResIdTag)) {
    value_ = std::u16string(text);
    return;
  }
  const std::int32_t id = LeadingInt(text.substr(kResIdTag.size()));
  // An id of 0 or -1 returns before any lookup, leaving the parameter unchanged.
  if (id == 0 || id == -1) return;
  resource_ = CResRef(title.FindResourceById(id));
}

std::u16string CFlashParam::GetDisplayValue() const {
  if (const CRes* resource = GetResource()) return resource->GetName();
  return value_;
}

std::u16string CFlashParam::GetValueText() const {
  if (const CRes* resource = GetResource()) return resource->GetFullPath();
  return value_;
}

void CFlashParam::DropResource(const CRes& resource) {
  if (resource_.Is(resource)) resource_ = {};
}

std::u16string CClipFlashParam::GetStoredText() const {
  std::u16string out(kClipTag);
  // Type 2, title "Size" and description "Pixels" give
  // "~~~CLIPFLASHPARAM~~~~~~TYPEID~~~2~~~TITLENAME~~~Size~~~DESCRIPTION~~~Pixels".
  out += FormatText(u"%s%d%s%s%s%s", {kTypeIdTag, type_id, kTitleTag, title, kDescriptionTag, description});
  // Limits are written only for number parameters and only when either one is non-zero; a 0 and 0
  // range is left out.
  if (type_id == kClipParamNumber && (minimum != 0 || maximum != 0)) {
    out += FormatText(u"%s%d;%d", {kMinMaxTag, minimum, maximum});
  } else if (type_id == kClipParamChoice) {
    out += kOptionsTag;
    AppendPairs(out, option_labels, option_values);
  } else if (type_id == kClipParamRecord && record_flag) {
    out += kRecordTag;
  }
  // Image pairs are written only when both lists have entries.
  if (!image_firsts.empty() && !image_seconds.empty()) {
    out += kImagesTag;
    AppendPairs(out, image_firsts, image_seconds);
  }
  // Only groups 1 to 3 are written; any other value leaves out the group and its description.
  if (group >= 1 && group <= 3) {
    out += FormatText(u"%s%d;%d", {kGroupTag, group, group_order});
    if (!group_description.empty()) out += std::u16string(kGroupDescriptionTag) + group_description;
  }
  out += kEndTag;
  // The plain stored text follows the end tag, where SetValueText looks for it.
  out += CFlashParam::GetStoredText();
  return out;
}

void CClipFlashParam::SetValueText(std::u16string_view text, CTitleData& title_data) {
  if (!text.starts_with(kClipTag)) {
    CFlashParam::SetValueText(text, title_data);
    return;
  }
  // An absent tag makes Skip do nothing, and the following Field then returns empty, because the
  // text starts with "~~~".
  TaggedText in(text);
  in.Skip(kClipTag);
  in.Skip(kTypeIdTag);
  type_id = LeadingInt(in.Field());
  in.Skip(kTitleTag);
  title = std::u16string(in.Field());
  in.Skip(kDescriptionTag);
  description = std::u16string(in.Field());
  // The lists are emptied first so that this read does not append to entries from an earlier one.
  option_labels.clear();
  option_values.clear();
  image_firsts.clear();
  image_seconds.clear();
  if (type_id == kClipParamNumber && in.Skip(kMinMaxTag)) {
    const std::u16string_view field = in.Field();
    minimum = LeadingInt(field);
    const std::size_t semicolon = field.find(u';');
    // "5;20" gives minimum 5 and maximum 20, while "5" alone gives maximum 0.
    maximum = semicolon == std::u16string_view::npos ? 0 : LeadingInt(field.substr(semicolon + 1));
  } else if (type_id == kClipParamChoice) {
    in.Skip(kOptionsTag);
    // Option values are trimmed, but image pairs keep their text as written.
    ParsePairs(in.Field(), option_labels, option_values, true);
  } else if (type_id == kClipParamRecord && in.Skip(kRecordTag)) {
    // The tag is taken off so that the image list and group written after it are read.
    record_flag = 1;
  }
  if (in.Skip(kImagesTag)) ParsePairs(in.Field(), image_firsts, image_seconds, false);
  if (in.Skip(kGroupTag)) {
    const std::u16string_view field = in.Field();
    group = LeadingInt(field);
    const std::size_t semicolon = field.find(u';');
    group_order = semicolon == std::u16string_view::npos ? 0 : LeadingInt(field.substr(semicolon + 1));
    if (in.Skip(kGroupDescriptionTag)) group_description = std::u16string(in.Field());
  }
  // Searches for the first end tag in the whole text, and what follows it is parsed as a plain
  // parameter: "~~~ENDCLIPFLASHPARAM~~~~~~RESID~~~42" looks up resource 42.
  const std::size_t end = text.find(kEndTag);
  if (end == std::u16string_view::npos) {
    // Without an end tag the value is emptied and the resource is left as it was.
    value_.clear();
    return;
  }
  CFlashParam::SetValueText(text.substr(end + kEndTag.size()), title_data);
}

std::u16string CClipFlashParam::GetDisplayValue() const {
  switch (type_id) {
    case kClipParamColor: {
      // Only "#" followed by exactly six hex digits counts as a color; anything else shows the
      // default text.
      const bool is_color =
          value_.size() == 7 && value_[0] == u'#' && std::all_of(value_.begin() + 1, value_.end(), IsHexDigit);
      if (!is_color) return std::u16string(Trimmed(LoadStringResource(kDefaultString)));
      const std::uint32_t rgb = ParseHexNumber(std::u16string_view(value_).substr(1));
      // Swaps the red and blue bytes to match the COLORREF keys of kNamedColors: "#FF0000" gives
      // rgb 0xFF0000 and colorref 0x0000FF.
      const std::uint32_t colorref = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
      for (const NamedColor& named : kNamedColors) {
        if (named.colorref == colorref) return LoadStringResource(named.string_id);
      }
      // A color not in the table shows the custom text, ": " and the value, as in "...: #123456".
      return std::u16string(Trimmed(LoadStringResource(kCustomString))) + u": " + value_;
    }
    case kClipParamChoice: {
      // The value and each option value are trimmed and compared without ASCII case; the first
      // match's label is returned, and no match gives an empty text.
      const std::u16string_view wanted = Trimmed(value_);
      const std::size_t count = std::min(option_labels.size(), option_values.size());
      for (std::size_t i = 0; i < count; ++i) {
        if (EqualsNoCaseAscii(Trimmed(option_values[i]), wanted)) return option_labels[i];
      }
      return {};
    }
    case kClipParamBoolean:
      // "TRUE" matches as well as "true"; any value other than true or false shows nothing.
      if (EqualsNoCaseAscii(value_, u"true")) return LoadStringResource(kTrueString);
      if (EqualsNoCaseAscii(value_, u"false")) return LoadStringResource(kFalseString);
      return {};
    default: return CFlashParam::GetDisplayValue();
  }
}

bool CClipFlashParam::EqualsClip(const CClipFlashParam& other) const {
  // Unlike Equals, this compares neither the name, the value nor the resource.
  return type_id == other.type_id && title == other.title && description == other.description &&
         minimum == other.minimum && maximum == other.maximum && record_flag == other.record_flag &&
         group == other.group && group_order == other.group_order && SameEntries(option_labels, other.option_labels) &&
         SameEntries(option_values, other.option_values) && SameEntries(image_firsts, other.image_firsts) &&
         SameEntries(image_seconds, other.image_seconds);
}

std::unique_ptr<CFlashParam> MakeFlashParam(std::u16string name, std::u16string_view stored_value, CTitleData& title) {
  std::unique_ptr<CFlashParam> param;
  // Only the clip tag at the very start selects the clip class; the virtual SetValueText call
  // below then parses its header.
  if (stored_value.starts_with(kClipTag)) {
    param = std::make_unique<CClipFlashParam>();
  } else {
    param = std::make_unique<CFlashParam>();
  }
  param->SetName(std::move(name));
  param->SetValueText(stored_value, title);
  return param;
}
