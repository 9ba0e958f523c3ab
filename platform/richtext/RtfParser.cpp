#include "platform/richtext/RtfParser.h"

#include <cctype>
#include <utility>

#include "platform/richtext/CodePages.h"

namespace platform::richtext {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

RichDocument RtfParser::Read() {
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
void RtfParser::NumberFields() {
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
void RtfParser::NumberTableCells() {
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

void RtfParser::Parse() {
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
      // Groups inside a picture hold its properties (\picprop, \blipuid), never its data.
      if (next.dest == Dest::Pict) next.dest = Dest::Skip;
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
      ReadControlWord();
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

void RtfParser::CloseGroup() {
  GroupState closing = std::move(stack_.back());
  stack_.pop_back();
  if (closing.dest == Dest::Pict && pict_ && (stack_.empty() || St().dest != Dest::Pict)) FinishPicture();
  if (closing.picture_group == 2 && (stack_.empty() || St().picture_group != 2)) shppict_object_ = -1;
  if (closing.label && !stack_.empty() && !St().label) EndLabel();
  if (closing.dest == Dest::FontTable && (stack_.empty() || St().dest != Dest::FontTable)) {
    EndFontName();
    for (GroupState& state : stack_) ApplyFont(state);
  }
  // Paragraph formats are not restored by a closing group in practice: writers set them
  // with \pard, and a group closed after \par keeps the paragraph's formatting. Being in a
  // table is restored: the paragraph after a row written as a group is the text's own.
  if (!stack_.empty()) {
    St().para = closing.para;
    St().list = closing.list;
    St().level = closing.level;
  }
}

void RtfParser::ReadControlWord() {
  if (pos_ >= in_.size()) return;
  const char c = in_[pos_];
  if (!std::isalpha(static_cast<unsigned char>(c))) {
    ++pos_;
    ControlSymbol(c);
    return;
  }
  const std::size_t word_start = pos_;
  while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) ++pos_;
  // Longer words are unknown anyway; cutting them keeps the lookup bounded.
  const std::string_view word = in_.substr(word_start, std::min<std::size_t>(pos_ - word_start, 32));
  ControlWord w{word};
  bool negative = false;
  if (pos_ < in_.size() && in_[pos_] == '-') {
    negative = true;
    ++pos_;
  }
  int digits = 0;
  while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
    w.has_param = true;
    if (digits++ < 10) w.param = w.param * 10 + (in_[pos_] - '0');
    ++pos_;
  }
  if (negative) w.param = -w.param;
  if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
  if (overflow_depth_ > 0) return;
  if (w.word != "bin") FlushBytes();
  // Within the fallback of \uN a control word counts as one character (RTF 1.9.1, \ucN).
  if (skip_chars_ > 0 && w.word != "u") {
    --skip_chars_;
    if (w.word == "bin") SkipBinary(w.param);
    return;
  }
  w.ignorable = ignorable_pending_;
  ignorable_pending_ = false;
  Apply(w);
}

void RtfParser::ControlSymbol(char c) {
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
    case '*': ignorable_pending_ = true; return;
    case '\\':
    case '{':
    case '}': TextByte(static_cast<unsigned char>(c), true); return;
    case '~': Text(u"\u00A0"); return;
    case '_': Text(u"\u2011"); return;
    case '-': Text(u"\u00AD"); return;
    case '\r':
    case '\n':
      FlushBytes();
      Apply(ControlWord{"par"});
      return;
    case '\t': Text(u"\t"); return;
    default: return;  // unknown symbols
  }
}

void RtfParser::SkipBinary(long long count) {
  // Binary data belongs only to pictures; elsewhere it is skipped.
  pos_ += static_cast<std::size_t>(std::clamp<long long>(count, 0, static_cast<long long>(in_.size() - pos_)));
}

void RtfParser::ApplyFont(GroupState& s) {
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

ColorRef RtfParser::ColorAt(int index) const {
  if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size()) return kAutoColor;
  return colors_[index];
}

void RtfParser::FlushFontBytes() {
  if (font_number_ < 0 || font_bytes_.empty()) return;
  font_name_ += DecodeBytes(font_bytes_, CodePageOfCharset(fonts_[font_number_].charset, ansi_codepage_));
  font_bytes_.clear();
}

void RtfParser::EndFontName() {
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

void RtfParser::TextByte(unsigned char byte, bool escaped) {
  GroupState& s = St();
  if (skip_chars_ > 0 && s.dest != Dest::ColorTable) {
    --skip_chars_;
    return;
  }
  switch (s.dest) {
    case Dest::Skip:
    case Dest::ListTable:
    case Dest::ListOverrides: return;
    case Dest::LevelText:
      // Lengths and number places stay as they are; other bytes wait for the level's font.
      LevelTextChar(static_cast<char16_t>(byte < 0x20 ? byte : 0xF000 + byte));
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
      int codepage = TextCodePage(s.format.face, s.format.charset, ansi_codepage_);
      // A field's instruction is a keyword and its arguments, never symbol glyphs, even where
      // the text around it (or the default font) is in a symbol font.
      if (s.dest == Dest::FieldInst && codepage == kSymbolCodePage) codepage = ansi_codepage_;
      if (!bytes_.empty() && codepage != bytes_codepage_) FlushBytes();
      bytes_codepage_ = codepage;
      bytes_ += static_cast<char>(byte);
      return;
    }
  }
}

void RtfParser::FlushBytes() {
  if (bytes_.empty()) return;
  std::string bytes;
  bytes.swap(bytes_);
  Text(DecodeBytes(bytes, bytes_codepage_));
}

void RtfParser::Text(std::u16string_view text) {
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

int RtfParser::CurrentField() {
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

void RtfParser::AppendRun(std::u16string_view text, int object) {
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

// A label's leading blanks are dropped (LibreOffice writes " 1."); its length is kept so that
// a label of blanks only can be told from one that shows something.
void RtfParser::EndLabel() {
  Paragraph& para = doc_.paragraphs.back();
  while (!para.runs.empty() && para.runs.front().object < 0) {
    std::u16string& text = para.runs.front().text;
    const std::size_t lead = text.find_first_not_of(u" ");
    if (lead != std::u16string::npos) {
      text.erase(0, lead);
      break;
    }
    para.runs.erase(para.runs.begin());
  }
  label_length_ = 0;
  for (const Run& run : para.runs) label_length_ += run.text.size();
}

void RtfParser::FinishParagraph(bool cell) {
  Paragraph& para = doc_.paragraphs.back();
  para.format = St().para;
  NumberListParagraph(para);
  label_seen_ = false;
  label_length_ = 0;
  if (St().in_table || cell) {
    if (row_index_ < 0) {
      doc_.rows.push_back(row_);
      row_index_ = static_cast<int>(doc_.rows.size()) - 1;
    }
    para.table_row = row_index_;
    para.cell = cell_index_;
  }
}

void RtfParser::EndParagraph(bool cell) {
  FinishParagraph(cell);
  if (cell) ++cell_index_;
  ended_by_cell_ = cell;
  doc_.paragraphs.emplace_back();
}

}  // namespace platform::richtext
