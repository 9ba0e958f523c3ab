#include "platform/richtext/RtfReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/richtext/CodePages.h"

namespace platform::richtext {
namespace {

// Deeper groups are still counted but their content is skipped, so nesting costs no stack.
constexpr int kMaxDepth = 256;
constexpr int kMaxHalfPoints = 3276;
constexpr int kMaxTwips = 31680;  // 22 inches, the widest page RTF writers use
constexpr std::size_t kMaxTabs = 64;
constexpr std::size_t kMaxCells = 64;
constexpr char16_t kObjectChar = u'\uFFFC';

enum class Dest { Text, Skip, FontTable, ColorTable, FieldInst, Pict };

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
  int field_context = -1;  // index into Reader::fields_ while inside a \field group
  bool field_result = false;
  ParaFormat para;
  bool in_table = false;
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

int Clamp(long long value, int low, int high) {
  return static_cast<int>(std::clamp<long long>(value, low, high));
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Reader {
 public:
  explicit Reader(std::string_view input) : in_(input) {}

  RichDocument Read() {
    doc_.paragraphs.emplace_back();
    stack_.emplace_back();
    stack_.back().dest = Dest::Skip;  // until the first group opens
    Parse();
    FlushBytes();
    // A table's last \row leaves an empty paragraph behind that is not part of the text.
    if (doc_.paragraphs.size() > 1 && doc_.paragraphs.back().runs.empty() && ended_by_cell_) {
      doc_.paragraphs.pop_back();
    } else {
      FinishParagraph(false);
    }
    NumberTableCells();
    NumberFields();
    return std::move(doc_);
  }

  // Each stretch of runs of one field, within a paragraph, is a field of its own in reading
  // order; a field whose result was interrupted thus comes back as the writer writes it.
  void NumberFields() {
    std::vector<Field> fields;
    for (Paragraph& para : doc_.paragraphs) {
      int source = -1;
      for (Run& run : para.runs) {
        if (run.field < 0) {
          source = -1;
          continue;
        }
        if (run.field != source) {
          source = run.field;
          fields.push_back(doc_.fields[run.field]);
        }
        run.field = static_cast<int>(fields.size()) - 1;
      }
    }
    doc_.fields = std::move(fields);
  }

  // Rows and cells are numbered in reading order, each run of table paragraphs a row of its
  // own, so that malformed tables come out in the one form the writer reproduces.
  void NumberTableCells() {
    std::vector<TableRow> rows;
    int source_row = -2, source_cell = -1, cell = 0;
    for (Paragraph& para : doc_.paragraphs) {
      if (para.table_row < 0) {
        source_row = -2;
        continue;
      }
      if (para.table_row != source_row) {
        rows.push_back(doc_.rows[para.table_row]);
        source_row = para.table_row;
        source_cell = para.cell;
        cell = 0;
      } else if (para.cell != source_cell) {
        source_cell = para.cell;
        ++cell;
      }
      para.table_row = static_cast<int>(rows.size()) - 1;
      para.cell = cell;
    }
    doc_.rows = std::move(rows);
  }

 private:
  GroupState& St() { return stack_.back(); }

  void Parse() {
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      if (c == '{') {
        FlushBytes();
        skip_chars_ = 0;
        if (stack_.size() >= kMaxDepth) {
          ++overflow_depth_;
          continue;
        }
        GroupState next = St();
        if (stack_.size() == 1) next.dest = Dest::Text;
        stack_.push_back(std::move(next));
        ignorable_pending_ = false;
      } else if (c == '}') {
        FlushBytes();
        skip_chars_ = 0;
        if (overflow_depth_ > 0) {
          --overflow_depth_;
          continue;
        }
        if (stack_.size() <= 1) return;
        CloseGroup();
        if (stack_.size() == 1) return;  // the document's closing brace; later bytes are not RTF
      } else if (c == '\\') {
        ControlWord();
      } else if (c == '\r' || c == '\n') {
        continue;
      } else if (overflow_depth_ == 0) {
        TextByte(static_cast<unsigned char>(c));
      }
    }
    // Unbalanced input: close what is open so fields and pictures end properly.
    FlushBytes();
    while (stack_.size() > 1) CloseGroup();
  }

  void CloseGroup() {
    GroupState closing = std::move(stack_.back());
    stack_.pop_back();
    if (closing.dest == Dest::Pict && pict_ && (stack_.empty() || St().dest != Dest::Pict)) FinishPicture();
    if (closing.dest == Dest::FontTable && (stack_.empty() || St().dest != Dest::FontTable)) {
      EndFontName();
      for (GroupState& state : stack_) ApplyFont(state);
    }
    // Paragraph formats are not restored by a closing group in practice: writers set them
    // with \pard, and a group closed after \par keeps the paragraph's formatting.
    if (!stack_.empty()) {
      St().para = closing.para;
      St().in_table = closing.in_table;
    }
  }

  std::string ReadWord() {
    std::string word;
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) {
      if (word.size() < 32) word += in_[pos_];
      ++pos_;
    }
    return word;
  }

  void ControlWord() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      ControlSymbol(c);
      return;
    }
    const std::string word = ReadWord();
    bool has_param = false;
    bool negative = false;
    long long param = 0;
    if (pos_ < in_.size() && in_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    int digits = 0;
    while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
      has_param = true;
      if (digits++ < 10) param = param * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    if (negative) param = -param;
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    if (overflow_depth_ > 0) return;
    if (word != "bin") FlushBytes();
    if (word != "u" && word != "bin") skip_chars_ = 0;
    const bool ignorable = ignorable_pending_;
    ignorable_pending_ = false;
    Apply(word, has_param, param, ignorable);
  }

  void ControlSymbol(char c) {
    if (overflow_depth_ > 0) return;
    switch (c) {
      case '\'': {
        const int hi = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
        if (hi < 0) return;
        const int lo = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
        pos_ += lo < 0 ? 1 : 2;
        if (lo < 0) return;
        if (St().dest == Dest::Pict) return;
        TextByte(static_cast<unsigned char>(hi * 16 + lo), true);
        return;
      }
      case '*':
        ignorable_pending_ = true;
        return;
      case '\\':
      case '{':
      case '}':
        TextByte(static_cast<unsigned char>(c), true);
        return;
      case '~':
        Text(u"\u00A0");
        return;
      case '_':
        Text(u"\u2011");
        return;
      case '\r':
      case '\n':
        FlushBytes();
        Apply("par", false, 0, false);
        return;
      case '\t':
        Text(u"\t");
        return;
      default:
        return;  // \- and unknown symbols
    }
  }

  void StartDestination(Dest dest) { St().dest = dest; }

  void Apply(const std::string& w, bool has, long long p, bool ignorable) {
    GroupState& s = St();
    const int v = Clamp(p, -kMaxTwips * 4, kMaxTwips * 4);
    if (s.dest == Dest::Skip) return;
    if (s.dest == Dest::Pict) {
      PictWord(w, has, p);
      return;
    }
    if (s.dest == Dest::FontTable) {
      if (w == "f") {
        EndFontName();
        font_number_ = v;
        fonts_[font_number_];
      } else if (w == "u" && font_number_ >= 0) {
        FlushFontBytes();
        font_name_ += static_cast<char16_t>(p < 0 ? p + 65536 : std::min<long long>(p, 0xFFFF));
        skip_chars_ = s.uc;
      } else if (w == "uc") {
        s.uc = Clamp(p, 0, 8);
      } else if (w == "fcharset" && font_number_ >= 0) {
        fonts_[font_number_].charset = Clamp(p, 0, 255);
      } else if (ignorable || w == "panose" || w == "falt") {
        StartDestination(Dest::Skip);
      }
      return;
    }
    if (s.dest == Dest::ColorTable) {
      if (w == "red") color_[0] = Clamp(p, 0, 255), color_set_ = true;
      if (w == "green") color_[1] = Clamp(p, 0, 255), color_set_ = true;
      if (w == "blue") color_[2] = Clamp(p, 0, 255), color_set_ = true;
      return;
    }
    // Destinations.
    if (w == "rtf" || w == "ansi") return;
    if (w == "ansicpg") {
      ansi_codepage_ = Clamp(p, 0, 65535);
      return;
    }
    if (w == "deff") {
      deff_ = v;
      return;
    }
    if (w == "deftab") {
      if (p > 0) doc_.default_tab = Clamp(p, 1, kMaxTwips);
      return;
    }
    if (w == "fonttbl") return StartDestination(Dest::FontTable);
    if (w == "colortbl") {
      colors_.clear();
      return StartDestination(Dest::ColorTable);
    }
    if (w == "field") {
      fields_.emplace_back();
      s.field_context = static_cast<int>(fields_.size()) - 1;
      s.field_result = false;
      return;
    }
    if (w == "fldinst") return StartDestination(s.field_context >= 0 ? Dest::FieldInst : Dest::Skip);
    if (w == "fldrslt") {
      s.field_result = s.field_context >= 0;
      return;
    }
    if (w == "pict") {
      pict_ = PictState{};
      pict_->window = pending_window_ > 0;
      pict_->object.window_id = pending_window_;
      pending_window_ = 0;
      return StartDestination(Dest::Pict);
    }
    if (w == "sscharaux") {
      pending_window_ = Clamp(p, 0, 0x7FFFFFFF);
      return;
    }
    if (w == "shppict") return;  // the modern picture; \nonshppict is its fallback
    if (ignorable || w == "stylesheet" || w == "info" || w == "nonshppict" || w == "header" ||
        w == "footer" || w == "headerl" || w == "headerr" || w == "headerf" || w == "footerl" ||
        w == "footerr" || w == "footerf" || w == "footnote" || w == "pntext" || w == "pn" ||
        w == "listtext" || w == "object" || w == "annotation" || w == "xe" || w == "tc" ||
        w == "txe" || w == "bkmkstart" || w == "bkmkend") {
      if (s.dest == Dest::FieldInst && !ignorable) return;
      return StartDestination(Dest::Skip);
    }
    if (w == "u") {
      long long code = p;
      if (code < 0) code += 65536;
      skip_chars_ = 0;
      if (code >= 0 && code <= 0xFFFF) {
        const char16_t ch = static_cast<char16_t>(code);
        Text(std::u16string_view(&ch, 1));
      }
      skip_chars_ = s.uc;
      return;
    }
    if (w == "uc") {
      s.uc = Clamp(p, 0, 8);
      return;
    }
    if (s.dest == Dest::FieldInst) {
      if (w == "tab") Text(u" ");
      return;  // formatting inside the instruction does not matter
    }
    // Special characters.
    if (w == "par") return EndParagraph(false);
    if (w == "cell") return EndParagraph(true);
    if (w == "row") {
      row_index_ = -1;
      cell_index_ = 0;
      return;
    }
    if (w == "line") return Text(u"\u2028");
    if (w == "tab") return Text(u"\t");
    if (w == "emdash") return Text(u"\u2014");
    if (w == "endash") return Text(u"\u2013");
    if (w == "bullet") return Text(u"\u2022");
    if (w == "lquote") return Text(u"\u2018");
    if (w == "rquote") return Text(u"\u2019");
    if (w == "ldblquote") return Text(u"\u201C");
    if (w == "rdblquote") return Text(u"\u201D");
    if (w == "bin") {
      // Binary data belongs only to pictures; elsewhere it is skipped.
      const std::size_t n = static_cast<std::size_t>(std::clamp<long long>(p, 0, in_.size() - pos_));
      pos_ += n;
      return;
    }
    // Character formats.
    CharFormat& f = s.format;
    const bool on = !has || p != 0;
    if (w == "plain") {
      f = CharFormat{};
      s.font = -1;
      ApplyFont(s);
      s.color_index = s.back_index = 0;
    } else if (w == "f") {
      s.font = v;
      ApplyFont(s);
    } else if (w == "fs") {
      f.half_points = has ? Clamp(p, 2, kMaxHalfPoints) : 24;
    } else if (w == "b") {
      f.bold = on;
    } else if (w == "i") {
      f.italic = on;
    } else if (w == "ul") {
      f.underline = on;
    } else if (w == "ulnone") {
      f.underline = false;
    } else if (w == "strike") {
      f.strike = on;
    } else if (w == "cf") {
      s.color_index = Clamp(p, 0, 0xFFFF);
      f.color = ColorAt(s.color_index);
    } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
      s.back_index = Clamp(p, 0, 0xFFFF);
      f.background = ColorAt(s.back_index);
    }
    // Paragraph formats.
    ParaFormat& para = s.para;
    if (w == "pard") {
      para = ParaFormat{};
      s.in_table = false;
      ended_by_cell_ = false;  // a paragraph begun after a table is the text's own
    } else if (w == "ql") {
      para.align = Align::Left;
    } else if (w == "qc") {
      para.align = Align::Center;
    } else if (w == "qr") {
      para.align = Align::Right;
    } else if (w == "qj") {
      para.align = Align::Justify;
    } else if (w == "li") {
      para.left_indent = Clamp(p, -kMaxTwips, kMaxTwips);
    } else if (w == "ri") {
      para.right_indent = Clamp(p, -kMaxTwips, kMaxTwips);
    } else if (w == "fi") {
      para.first_indent = Clamp(p, -kMaxTwips, kMaxTwips);
    } else if (w == "sb") {
      para.space_before = Clamp(p, 0, kMaxTwips);
    } else if (w == "sa") {
      para.space_after = Clamp(p, 0, kMaxTwips);
    } else if (w == "sl") {
      para.line_spacing = Clamp(p, -kMaxTwips, kMaxTwips);
    } else if (w == "slmult") {
      para.line_multiple = has && p != 0;
    } else if (w == "tx") {
      if (para.tabs.size() < kMaxTabs) {
        para.tabs.push_back(Clamp(p, 0, kMaxTwips));
        std::sort(para.tabs.begin(), para.tabs.end());
      }
    } else if (w == "intbl") {
      s.in_table = true;
    } else if (w == "trowd") {
      row_ = TableRow{};
      row_index_ = -1;
      cell_index_ = 0;
    } else if (w == "cellx") {
      if (row_.cell_right.size() < kMaxCells) row_.cell_right.push_back(Clamp(p, -kMaxTwips, kMaxTwips));
    } else if (w == "trleft") {
      row_.left = Clamp(p, -kMaxTwips, kMaxTwips);
    } else if (w == "trgaph") {
      row_.gap = Clamp(p, 0, kMaxTwips);
    }
  }

  void PictWord(const std::string& w, bool has, long long p) {
    if (!pict_) return;
    PictState& pict = *pict_;
    const int v = Clamp(p, 0, kMaxTwips * 4);
    if (w == "pngblip") pict.object.kind = ObjectKind::Png;
    else if (w == "jpegblip") pict.object.kind = ObjectKind::Jpeg;
    else if (w == "wmetafile" || w == "emfblip" || w == "dibitmap" || w == "wbitmap" || w == "macpict")
      pict.object.kind = ObjectKind::Metafile;
    else if (w == "sswindow") pict.window = true;
    else if (w == "picw") pict.picw = v;
    else if (w == "pich") pict.pich = v;
    else if (w == "picwgoal") pict.goalw = v;
    else if (w == "pichgoal") pict.goalh = v;
    else if (w == "picscalex" && has) pict.scalex = Clamp(p, 1, 1000);
    else if (w == "picscaley" && has) pict.scaley = Clamp(p, 1, 1000);
    else if (w == "bin") {
      const std::size_t n = static_cast<std::size_t>(std::clamp<long long>(p, 0, in_.size() - pos_));
      pict.object.data.append(in_.substr(pos_, n));
      pos_ += n;
    }
  }

  void FinishPicture() {
    PictState pict = std::move(*pict_);
    pict_.reset();
    Object& object = pict.object;
    if (pict.window) {
      object.kind = ObjectKind::Window;
      object.data.clear();
    }
    if (object.kind == ObjectKind::None) return;
    // Without goal sizes, bitmaps give pixels and metafiles hundredths of a millimetre.
    const bool metafile = object.kind == ObjectKind::Metafile;
    const int w = pict.goalw > 0 ? pict.goalw : metafile ? pict.picw * 1440 / 2540 : pict.picw * 15;
    const int h = pict.goalh > 0 ? pict.goalh : metafile ? pict.pich * 1440 / 2540 : pict.pich * 15;
    object.width = Clamp(static_cast<long long>(w) * pict.scalex / 100, 0, kMaxTwips);
    object.height = Clamp(static_cast<long long>(h) * pict.scaley / 100, 0, kMaxTwips);
    doc_.objects.push_back(std::move(object));
    AppendRun(std::u16string(1, kObjectChar), static_cast<int>(doc_.objects.size()) - 1);
  }

  void ApplyFont(GroupState& s) {
    const int number = s.font >= 0 ? s.font : deff_;
    const auto it = fonts_.find(number);
    if (it != fonts_.end()) {
      s.format.face = it->second.face;
      s.format.charset = it->second.charset;
    } else if (s.font < 0) {
      s.format.face = CharFormat{}.face;
      s.format.charset = 1;
    }
  }

  ColorRef ColorAt(int index) const {
    if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size()) return kAutoColor;
    return colors_[index];
  }

  void FlushFontBytes() {
    if (font_number_ < 0 || font_bytes_.empty()) return;
    font_name_ += DecodeBytes(font_bytes_, CodePageOfCharset(fonts_[font_number_].charset, ansi_codepage_));
    font_bytes_.clear();
  }

  void EndFontName() {
    if (font_number_ < 0) return;
    FlushFontBytes();
    FontDef& def = fonts_[font_number_];
    std::u16string face;
    face.swap(font_name_);
    while (!face.empty() && face.back() == u' ') face.pop_back();
    while (!face.empty() && face.front() == u' ') face.erase(0, 1);
    if (!face.empty()) def.face = face;
    font_bytes_.clear();
    font_number_ = -1;
  }

  void TextByte(unsigned char byte, bool escaped = false) {
    GroupState& s = St();
    if (skip_chars_ > 0 && s.dest != Dest::ColorTable) {
      --skip_chars_;
      return;
    }
    switch (s.dest) {
      case Dest::Skip:
        return;
      case Dest::Pict: {
        const int h = HexValue(static_cast<char>(byte));
        if (h < 0 || !pict_) return;
        if (pict_->high_nibble < 0) {
          pict_->high_nibble = h;
        } else {
          pict_->object.data += static_cast<char>(pict_->high_nibble * 16 + h);
          pict_->high_nibble = -1;
        }
        return;
      }
      case Dest::FontTable:
        if (byte == ';' && !escaped) {
          EndFontName();
        } else if (font_number_ >= 0) {
          font_bytes_ += static_cast<char>(byte);
        }
        return;
      case Dest::ColorTable:
        if (byte == ';') {
          colors_.push_back(color_set_ ? static_cast<ColorRef>(color_[0] | color_[1] << 8 | color_[2] << 16)
                                       : kAutoColor);
          color_[0] = color_[1] = color_[2] = 0;
          color_set_ = false;
        }
        return;
      case Dest::FieldInst:
      case Dest::Text: {
        const int codepage = CodePageOfCharset(s.format.charset, ansi_codepage_);
        if (!bytes_.empty() && codepage != bytes_codepage_) FlushBytes();
        bytes_codepage_ = codepage;
        bytes_ += static_cast<char>(byte);
        return;
      }
    }
  }

  void FlushBytes() {
    if (bytes_.empty()) return;
    std::string bytes;
    bytes.swap(bytes_);
    Text(DecodeBytes(bytes, bytes_codepage_));
  }

  void Text(std::u16string_view text) {
    if (text.empty()) return;
    FlushBytes();  // bytes before this text come first
    GroupState& s = St();
    if (skip_chars_ > 0) {
      --skip_chars_;
      return;
    }
    if (s.dest == Dest::FieldInst) {
      if (s.field_context >= 0) fields_[s.field_context].instruction += text;
      return;
    }
    if (s.dest != Dest::Text) return;
    AppendRun(text, -1);
  }

  int CurrentField() {
    GroupState& s = St();
    if (!s.field_result || s.field_context < 0) return -1;
    PendingField& pending = fields_[s.field_context];
    if (pending.document_index < 0) {
      Field field;
      field.instruction = pending.instruction;
      while (!field.instruction.empty() && field.instruction.back() == u' ') field.instruction.pop_back();
      while (!field.instruction.empty() && field.instruction.front() == u' ') field.instruction.erase(0, 1);
      doc_.fields.push_back(std::move(field));
      pending.document_index = static_cast<int>(doc_.fields.size()) - 1;
    }
    return pending.document_index;
  }

  void AppendRun(std::u16string_view text, int object) {
    GroupState& s = St();
    const int field = CurrentField();
    Paragraph& para = doc_.paragraphs.back();
    if (object < 0 && !para.runs.empty()) {
      Run& last = para.runs.back();
      if (last.object < 0 && last.field == field && last.format == s.format) {
        last.text += text;
        return;
      }
    }
    Run run;
    run.text = text;
    run.format = s.format;
    run.field = field;
    run.object = object;
    para.runs.push_back(std::move(run));
  }

  void FinishParagraph(bool cell) {
    Paragraph& para = doc_.paragraphs.back();
    para.format = St().para;
    if (St().in_table || cell) {
      if (row_index_ < 0) {
        doc_.rows.push_back(row_);
        row_index_ = static_cast<int>(doc_.rows.size()) - 1;
      }
      para.table_row = row_index_;
      para.cell = cell_index_;
    }
  }

  void EndParagraph(bool cell) {
    FinishParagraph(cell);
    if (cell) ++cell_index_;
    ended_by_cell_ = cell;
    doc_.paragraphs.emplace_back();
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::vector<GroupState> stack_;
  int overflow_depth_ = 0;
  bool ignorable_pending_ = false;
  int skip_chars_ = 0;
  RichDocument doc_;
  std::map<int, FontDef> fonts_;
  int font_number_ = -1;
  std::string font_bytes_;
  std::u16string font_name_;
  std::vector<ColorRef> colors_;
  int color_[3] = {0, 0, 0};
  bool color_set_ = false;
  int ansi_codepage_ = 1252;
  int deff_ = 0;
  std::string bytes_;
  int bytes_codepage_ = 1252;
  std::vector<PendingField> fields_;
  std::optional<PictState> pict_;
  int pending_window_ = 0;
  TableRow row_;
  int row_index_ = -1;
  int cell_index_ = 0;
  bool ended_by_cell_ = false;
};

}  // namespace

bool IsRtf(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

RichDocument ReadRtf(std::string_view rtf) {
  RichDocument document = Reader(rtf).Read();
  if (!document.paragraphs.empty() && !document.paragraphs.front().runs.empty()) {
    document.default_format = document.paragraphs.front().runs.front().format;
  }
  return document;
}

RichDocument PlainDocument(std::u16string_view text, const CharFormat& format) {
  RichDocument document;
  document.default_format = format;
  document.paragraphs.emplace_back();
  std::size_t i = 0;
  while (i <= text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    if (end > i) {
      Run run;
      run.text = text.substr(i, end - i);
      run.format = format;
      document.paragraphs.back().runs.push_back(std::move(run));
    }
    if (end >= text.size()) break;
    i = end + 1;
    if (text[end] == u'\r' && i < text.size() && text[i] == u'\n') ++i;
    document.paragraphs.emplace_back();
  }
  return document;
}

std::u16string ConvertRtfToText(std::string_view rtf) {
  std::u16string text = IsRtf(rtf) ? ReadRtf(rtf).PlainText()
                                   : PlainDocument(DecodeBytes(rtf, 1252), CharFormat{}).PlainText();
  // Only trailing breaks go: a break before the last character is text and stays.
  for (int i = 0; i < 2 && !text.empty() && (text.back() == u'\r' || text.back() == u'\n'); ++i) text.pop_back();
  return text;
}

}  // namespace platform::richtext
