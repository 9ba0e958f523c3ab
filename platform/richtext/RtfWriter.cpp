/*
 * Serialises a RichDocument to RTF. Write first registers every font and color that runs and table
 * cells use, then builds the body paragraph by paragraph, and only then writes the header with the
 * font table, the color table and the body. Formats, cell styles and objects refer to table
 * entries through AddFont and AddColor, which return an index and add the entry when it is new.
 * Table rows, field groups and pictures are written as nested groups that ReadRtf reads back.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/richtext/CodePages.h"
#include "platform/richtext/RtfReader.h"

namespace platform::richtext {
namespace {

class Writer {
 public:
  explicit Writer(const RichDocument& document) : doc_(document) {}

  std::string Write() {
    // The default format's font is registered first, so it becomes \f0, which matches \deff0 in
    // the header.
    AddFont(doc_.default_format.face, doc_.default_format.charset);
    for (const Paragraph& para : doc_.paragraphs) {
      for (const Run& run : para.runs) {
        AddFont(run.format.face, run.format.charset);
        AddColor(run.format.color);
        AddColor(run.format.background);
      }
    }
    for (const TableRow& row : doc_.rows) {
      for (const CellStyle& style : row.cell_styles) {
        for (const Border* side : {&style.top, &style.left, &style.bottom, &style.right}) AddColor(side->color);
        AddColor(style.shading);
      }
    }
    std::string body;
    // The body is built before the header, so every font or color index it asks for is already in
    // the tables when they are written.
    for (std::size_t i = 0; i < doc_.paragraphs.size(); ++i) WriteParagraph(i, body);

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab" + std::to_string(doc_.default_tab);
    out += "{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" + std::to_string(fonts_[i].second) + " ";
      // A semicolon ends a name, so one inside it is written as a byte.
      std::string face;
      Escape(fonts_[i].first, face, true);
      // A semicolon in a face name is written as a hex byte; "A;B" becomes "A\'3bB".
      for (const char c : face) out += c == ';' ? std::string("\\'3b") : std::string(1, c);
      out += ";}";
    }
    out += "}{\\colortbl ;";
    for (const ColorRef c : colors_) {
      // ColorRef holds red in the low byte, then green, then blue; 0x00FF8000 is written as
      // \red0\green128\blue255.
      out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
             std::to_string((c >> 16) & 0xFF) + ";";
    }
    out += "}\r\n";
    out += body;
    out += "}\r\n";
    return out;
  }

 private:
  // A font is keyed by face and charset together; its position in fonts_ is its \fN number.
  int AddFont(const std::u16string& face, int charset) {
    const auto key = std::make_pair(face, charset);
    const auto it = std::find(fonts_.begin(), fonts_.end(), key);
    if (it != fonts_.end()) return static_cast<int>(it - fonts_.begin());
    fonts_.push_back(key);
    return static_cast<int>(fonts_.size()) - 1;
  }

  int AddColor(ColorRef color) {
    // The automatic color maps to entry 0, the empty entry written by "\colortbl ;", so real
    // colors are numbered from 1.
    if (color == kAutoColor) return 0;
    const auto it = std::find(colors_.begin(), colors_.end(), color);
    if (it != colors_.end()) return static_cast<int>(it - colors_.begin()) + 1;
    colors_.push_back(color);
    return static_cast<int>(colors_.size());
  }

  // Names and instructions take no control words, so tabs and breaks go as \uN there. In a
  // symbol font a byte reads as the Symbol font's character, so ASCII that would read as
  // another character goes as \uN too.
  static void Escape(std::u16string_view text, std::string& out, bool name = false, bool symbol = false) {
    for (const char16_t c : text) {
      // In symbol mode this test runs before brace and backslash escaping, so it decides first for
      // every printable ASCII character.
      if (symbol && c >= 0x20 && c < 0x80 && SymbolChar(static_cast<unsigned char>(c)) != c) {
        out += "\\u" + std::to_string(c) + "?";
      } else if (c == u'\\' || c == u'{' || c == u'}') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c == u'\t' && !name) {
        out += "\\tab ";
      } else if (c == u'\u2028' && !name) {
        out += "\\line ";
      } else if (c >= 0x20 && c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "?";
      }
    }
  }

  void WriteFormat(const CharFormat& f, std::string& out) {
    // \plain resets the character properties, so only properties that differ from it are written
    // after it; the trailing space ends the last control word before text.
    out += "\\plain\\f" + std::to_string(AddFont(f.face, f.charset)) + "\\fs" + std::to_string(f.half_points);
    if (f.bold) out += "\\b";
    if (f.italic) out += "\\i";
    if (f.underline) out += "\\ul";
    if (f.strike) out += "\\strike";
    if (f.color != kAutoColor) out += "\\cf" + std::to_string(AddColor(f.color));
    if (f.background != kAutoColor) out += "\\highlight" + std::to_string(AddColor(f.background));
    if (f.script == Script::Super) out += "\\super";
    if (f.script == Script::Sub) out += "\\sub";
    if (f.raise > 0) out += "\\up" + std::to_string(f.raise);
    if (f.raise < 0) out += "\\dn" + std::to_string(-f.raise);
    out += ' ';
  }

  void WriteCellStyle(const CellStyle& style, std::string& out) {
    // kSides and sides are in the same order: top, left, bottom, right.
    static const char* const kSides[] = {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"};
    const Border* sides[] = {&style.top, &style.left, &style.bottom, &style.right};
    for (int i = 0; i < 4; ++i) {
      if (!sides[i]->on) continue;
      out += kSides[i];
      // Every border that is on is written as a single line (\brdrs) of its width in twips;
      // borders that are off are not written at all.
      out += "\\brdrs\\brdrw" + std::to_string(sides[i]->width);
      if (sides[i]->color != kAutoColor) out += "\\brdrcf" + std::to_string(AddColor(sides[i]->color));
    }
    if (style.shading != kAutoColor) out += "\\clcbpat" + std::to_string(AddColor(style.shading));
  }

  void WriteObject(const Object& object, std::string& out) {
    const std::string size = "\\picwgoal" + std::to_string(object.width) + "\\pichgoal" + std::to_string(object.height);
    if (object.kind == ObjectKind::Window) {
      // A window placeholder is written as an \sscharaux group carrying the window id, around a
      // \pict that holds only \sswindow and the size, with no data.
      out += "{\\sscharaux" + std::to_string(object.window_id) + "{\\pict\\sswindow" + size + "}}";
      return;
    }
    out += "{\\pict";
    // Every kind other than PNG and JPEG is written as \wmetafile8. Sizes go as goal sizes in
    // twips, so they read back without unit conversion.
    out += object.kind == ObjectKind::Png    ? "\\pngblip"
           : object.kind == ObjectKind::Jpeg ? "\\jpegblip"
                                             : "\\wmetafile8";
    out += size + "\r\n";
    static const char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < object.data.size(); ++i) {
      const auto b = static_cast<unsigned char>(object.data[i]);
      out += kHex[b >> 4];
      out += kHex[b & 15];
      // A line break follows every 64 bytes, that is every 128 hex digits.
      if (i % 64 == 63) out += "\r\n";
    }
    out += '}';
  }

  void WriteRuns(const std::vector<Run>& runs, std::size_t begin, std::size_t end, std::string& out) {
    for (std::size_t i = begin; i < end; ++i) {
      const Run& run = runs[i];
      WriteFormat(run.format, out);
      // A run whose object index is out of range is written as its text instead.
      if (run.object >= 0 && static_cast<std::size_t>(run.object) < doc_.objects.size()) {
        WriteObject(doc_.objects[run.object], out);
      } else {
        Escape(run.text, out, false, HasSymbolLayout(run.format.face, run.format.charset));
      }
    }
  }

  void WriteParagraph(std::size_t index, std::string& out) {
    const Paragraph& para = doc_.paragraphs[index];
    const Paragraph* prev = index > 0 ? &doc_.paragraphs[index - 1] : nullptr;
    const Paragraph* next = index + 1 < doc_.paragraphs.size() ? &doc_.paragraphs[index + 1] : nullptr;
    const bool in_table = para.table_row >= 0 && static_cast<std::size_t>(para.table_row) < doc_.rows.size();
    // The row definition is written only before the first paragraph of a row; later paragraphs
    // with the same table_row share it.
    if (in_table && (!prev || prev->table_row != para.table_row)) {
      const TableRow& row = doc_.rows[para.table_row];
      out += "\\trowd\\trgaph" + std::to_string(row.gap) + "\\trleft" + std::to_string(row.left);
      for (std::size_t c = 0; c < row.cell_right.size(); ++c) {
        // Each cell's style goes before its \cellx; cells beyond cell_styles get no border or
        // shading words.
        if (c < row.cell_styles.size()) WriteCellStyle(row.cell_styles[c], out);
        out += "\\cellx" + std::to_string(row.cell_right[c]);
      }
      out += "\r\n";
    }
    const ParaFormat& f = para.format;
    out += "\\pard";
    if (in_table) out += "\\intbl";
    static const char* const kAlign[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
    // The Align value is used as an index into kAlign; Left needs no word because \pard already
    // sets it.
    if (f.align != Align::Left) out += kAlign[static_cast<int>(f.align)];
    auto number = [&out](const char* word, int value) {
      // Zero values are left out because \pard resets them to zero.
      if (value != 0) out += word + std::to_string(value);
    };
    number("\\li", f.left_indent);
    number("\\ri", f.right_indent);
    number("\\fi", f.first_indent);
    number("\\sb", f.space_before);
    number("\\sa", f.space_after);
    number("\\sl", f.line_spacing);
    if (f.line_multiple) out += "\\slmult1";
    for (const int tab : f.tabs) out += "\\tx" + std::to_string(tab);
    out += ' ';

    // Consecutive runs of one field are written inside one field group.
    std::size_t i = 0;
    // Runs are grouped by field id. For example, ids [-1, 2, 2, -1] give a plain run, one field
    // group holding two runs, and a plain run. Ids out of range are written as plain runs.
    while (i < para.runs.size()) {
      std::size_t j = i + 1;
      const int field = para.runs[i].field;
      while (j < para.runs.size() && para.runs[j].field == field) ++j;
      if (field >= 0 && static_cast<std::size_t>(field) < doc_.fields.size()) {
        // The instruction is read in plain formatting, never through a symbol font of the text.
        out += "{\\field\\plain{\\*\\fldinst{";
        Escape(doc_.fields[field].instruction, out, true);
        out += "}}{\\fldrslt{";
        WriteRuns(para.runs, i, j, out);
        out += "}}}";
      } else {
        WriteRuns(para.runs, i, j, out);
      }
      i = j;
    }

    if (in_table) {
      // \par separates paragraphs within one cell and \cell ends a cell; \row is added when the
      // next paragraph belongs to another row or there is none.
      const bool same_cell = next && next->table_row == para.table_row && next->cell == para.cell;
      const bool same_row = next && next->table_row == para.table_row;
      out += same_cell ? "\\par" : "\\cell";
      if (!same_row) out += "\\row";
      out += "\r\n";
    } else if (next) {
      out += "\\par\r\n";
    }
  }

  // Only a reference is held, so the document must outlive the Writer.
  const RichDocument& doc_;
  std::vector<std::pair<std::u16string, int>> fonts_;
  std::vector<ColorRef> colors_;
};

}  // namespace

std::string WriteRtf(const RichDocument& document) { return Writer(document).Write(); }

}  // namespace platform::richtext
