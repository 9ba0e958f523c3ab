#pragma once
// The RTF reader's state (internal to the kit): the group stack, the destination each group
// writes to, and the document being built. RtfParser.cpp walks the bytes and builds text and
// paragraphs; control words go through the keyword table of RtfControlWords.cpp; pictures and
// lists have files of their own.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/richtext/RichDocument.h"

namespace platform::richtext {

// Deeper groups are still counted but their content is skipped, so nesting costs no stack.
inline constexpr int kMaxDepth = 256;
inline constexpr int kMaxHalfPoints = 3276;
inline constexpr int kMaxTwips = 31680;  // 22 inches, the widest page RTF writers use
inline constexpr std::size_t kMaxTabs = 64;
inline constexpr std::size_t kMaxCells = 64;
inline constexpr char16_t kObjectChar = u'\uFFFC';

enum class Dest { Text, Skip, FontTable, ColorTable, FieldInst, Pict, ListTable, LevelText, ListOverrides };

struct FontDef {
  std::u16string face;
  int charset = 1;
};

struct GroupState {
  Dest dest = Dest::Text;
  int font = -1;  // font table number, -1 for the default font
  CharFormat format;
  int color_index = 0;
  int back_index = 0;
  int uc = 1;
  int field_context = -1;  // index into RtfParser::fields while inside a \field group
  bool field_result = false;
  ParaFormat para;
  bool in_table = false;
  bool label = false;     // a list label group (\pntext, \listtext): no paragraph words
  int list = 0;           // \ls: the paragraph's list, 0 for none
  int level = 0;          // \ilvl
  int picture_group = 0;  // 1 inside \shppict, 2 inside \nonshppict (its fallback)
};

struct PendingField {
  std::u16string instruction;
  int document_index = -1;
};

struct PictState {
  Object object;
  int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
  bool window = false;
  int high_nibble = -1;
};

// One level of a list from \listtable. The text holds the characters of \leveltext after its
// length: 0 to 8 stand for the numbers of those levels; a byte b is kept as U+F000 + b, the
// form symbol fonts give their characters, and decoded in the level's font when used.
struct ListLevel {
  int format = 0;  // \levelnfc: 0 decimal, 1 and 2 roman, 3 and 4 letters, 23 bullet, 255 none
  int start = 1;
  int follow = 0;  // 0 a tab, 1 a blank, 2 nothing after the label
  int font = -1;
  std::u16string text;
};

// One control word with its numeric parameter.
struct ControlWord {
  std::string_view word;
  bool has_param = false;
  long long param = 0;
  bool ignorable = false;  // preceded by \*

  bool On() const { return !has_param || param != 0; }
  int Clamped(long long low, long long high) const { return static_cast<int>(std::clamp<long long>(param, low, high)); }
};

class RtfParser {
 public:
  explicit RtfParser(std::string_view input) : in_(input) {}
  RichDocument Read();

  // Used by the control-word handlers.
  GroupState& St() { return stack_.back(); }
  void StartDestination(Dest dest) { St().dest = dest; }
  void Text(std::u16string_view text);
  void EndParagraph(bool cell);
  void ApplyFont(GroupState& s);
  ColorRef ColorAt(int index) const;
  void SkipBinary(long long count);
  void StartPicture();
  void PictWord(const ControlWord& w);
  void FinishPicture();
  void StartLabel();
  void ListWord(const ControlWord& w);
  void LevelTextChar(char16_t c);

  std::string_view in_;
  std::size_t pos_ = 0;
  std::vector<GroupState> stack_;
  int skip_chars_ = 0;
  RichDocument doc_;
  std::map<int, FontDef> fonts_;
  int font_number_ = -1;
  std::vector<ColorRef> colors_;
  int color_[3] = {0, 0, 0};
  bool color_set_ = false;
  int ansi_codepage_ = 1252;
  int deff_ = 0;
  std::vector<PendingField> fields_;
  std::optional<PictState> pict_;
  int pending_window_ = 0;
  int shppict_object_ = -1;  // the object the last \shppict gave, until its \nonshppict ends
  TableRow row_;
  CellStyle cell_style_;      // the properties of the cell whose \cellx comes next
  Border* border_ = nullptr;  // the side the border words describe, if a cell's
  int footnotes_ = 0;
  bool scaled_raise_ = false;  // \updnprop: the next \up or \dn also makes the text smaller
  int row_index_ = -1;
  bool redefining_row_ = false;  // \trowd came inside the row that \row ends
  int cell_index_ = 0;
  bool ended_by_cell_ = false;

  // Lists: \listtable by \listid, \listoverridetable from \ls to \listid, the numbers
  // given so far by \ls and level, and the current paragraph's label.
  std::map<int, std::vector<ListLevel>> lists_;
  std::map<int, int> list_overrides_;
  std::map<int, std::vector<int>> list_counters_;
  std::vector<ListLevel> reading_list_;
  int reading_override_ = 0;
  bool label_seen_ = false;
  std::size_t label_length_ = 0;  // characters of the paragraph that its label gave

 private:
  void Parse();
  void CloseGroup();
  void ReadControlWord();
  void ControlSymbol(char c);
  void Apply(const ControlWord& w);
  bool ApplyInFontTable(const ControlWord& w);
  void FlushFontBytes();
  void EndFontName();
  void TextByte(unsigned char byte, bool escaped = false);
  void FlushBytes();
  int CurrentField();
  void AppendRun(std::u16string_view text, int object);
  void EndLabel();
  void FinishParagraph(bool cell);
  void NumberListParagraph(Paragraph& para);
  void NumberFields();
  void NumberTableCells();

  int overflow_depth_ = 0;
  bool ignorable_pending_ = false;
  std::string font_bytes_;
  std::u16string font_name_;
  std::string bytes_;
  int bytes_codepage_ = 1252;
};

}  // namespace platform::richtext
