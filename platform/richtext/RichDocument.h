#pragma once
// The document model of the rich-text kit: what the RTF reader keeps and the writer writes.
// Formats hold resolved values (face names, colours), not table indices, so two documents
// compare equal when they look the same whatever their tables' order.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::richtext {

// A Windows COLORREF (0x00BBGGRR), or kAutoColor for the default text colour / no background.
using ColorRef = std::uint32_t;
inline constexpr ColorRef kAutoColor = 0xFFFFFFFFu;

enum class Script { Normal, Super, Sub };

struct CharFormat {
  std::u16string face = u"Arial";
  int charset = 1;       // the font's \fcharset (1: default), which gives its code page
  int half_points = 24;  // \fs
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  ColorRef color = kAutoColor;       // \cf
  ColorRef background = kAutoColor;  // \cb or \highlight
  Script script = Script::Normal;    // \super, \sub: raised or lowered and smaller
  int raise = 0;                     // \up (> 0) or \dn (< 0), half points, same size

  bool operator==(const CharFormat&) const = default;
};

enum class Align { Left, Center, Right, Justify };

struct ParaFormat {
  Align align = Align::Left;
  int left_indent = 0;  // twips
  int right_indent = 0;
  int first_indent = 0;  // relative to left_indent, may be negative
  int space_before = 0;
  int space_after = 0;
  int line_spacing = 0;        // \sl: 0 single, > 0 at least, < 0 exactly (twips)
  bool line_multiple = false;  // \slmult1: line_spacing / 240 lines
  std::vector<int> tabs;       // tab stops, twips from the left margin

  bool operator==(const ParaFormat&) const = default;
};

// What an object character stands for. Pictures and inline windows occupy one character
// (U+FFFC) of their run.
enum class ObjectKind { None, Png, Jpeg, Metafile, Window };

struct Object {
  ObjectKind kind = ObjectKind::None;
  int width = 0;  // twips (\picwgoal scaled); for windows the size the text reserves
  int height = 0;
  int window_id = 0;  // inline windows: the object id
  std::string data;   // PNG or JPEG bytes

  bool operator==(const Object&) const = default;
};

struct Run {
  std::u16string text;  // U+2028 for \line, U+0009 for \tab, U+FFFC for an object
  CharFormat format;
  int field = -1;   // index into RichDocument::fields when the run is a field's result
  int object = -1;  // index into RichDocument::objects when text is U+FFFC

  bool operator==(const Run&) const = default;
};

struct Field {
  std::u16string instruction;  // the whole \fldinst text, e.g. HYPERLINK "##Action 3"
  bool operator==(const Field&) const = default;
  // The target of a HYPERLINK or MERGEFIELD instruction, read as fields are: the first
  // argument, quoted or not; a place named by \l follows it after a '#'; the options \o
  // (tip) and \t (frame) are not part of it.
  std::u16string Code() const;
};

struct Paragraph {
  ParaFormat format;
  std::vector<Run> runs;
  int table_row = -1;  // index into RichDocument::rows for a paragraph inside a table cell
  int cell = -1;

  bool operator==(const Paragraph&) const = default;
  std::u16string Text() const;
};

// One side of a cell's frame (\clbrdrt with \brdrs, \brdrw, \brdrcf).
struct Border {
  bool on = false;
  int width = 0;  // twips; drawn at least one pixel wide
  ColorRef color = kAutoColor;
  bool operator==(const Border&) const = default;
};

struct CellStyle {
  Border top, left, bottom, right;
  ColorRef shading = kAutoColor;  // \clcbpat
  bool operator==(const CellStyle&) const = default;
};

struct TableRow {
  std::vector<int> cell_right;         // \cellx: right edges in twips from the left margin
  std::vector<CellStyle> cell_styles;  // one for each edge of cell_right
  int left = 0;                        // \trleft
  int gap = 0;                         // \trgaph: half the space between cells
  bool operator==(const TableRow&) const = default;
};

struct RichDocument {
  std::vector<Paragraph> paragraphs;  // never empty once read: a document has one paragraph
  std::vector<Field> fields;
  std::vector<Object> objects;
  std::vector<TableRow> rows;
  CharFormat default_format;  // \deff font and the size a plain run starts with
  int default_tab = 720;      // \deftab, twips

  bool operator==(const RichDocument&) const = default;
  // The plain text: CR LF between paragraphs and for line breaks; objects give nothing.
  std::u16string PlainText() const;
};

}  // namespace platform::richtext
