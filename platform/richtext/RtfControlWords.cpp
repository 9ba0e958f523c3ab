// The control words the reader knows, as one keyword table, and their dispatch by destination.
#include <string_view>
#include <unordered_map>

#include "platform/richtext/CodePages.h"
#include "platform/richtext/RtfParser.h"

namespace platform::richtext {
namespace {

// Where a word takes effect: Document words work in every text destination (field
// instructions too); Skipped words open a destination whose content is not text; Text words
// (characters, character formats) are ignored inside field instructions; Paragraph words are
// also ignored inside list labels, whose \pard must not reset the paragraph they label.
enum class Scope { Document, Skipped, Text, Paragraph };

using Handler = void (*)(RtfParser&, const ControlWord&);

// One table entry: the control word, where it takes effect, and its handler. Skipped entries carry
// a null handler, which is never called, because Apply opens a Skip destination for them before
// reaching the handler.
struct Keyword {
  std::string_view word;
  Scope scope;
  Handler handle;
};

// Fmt and Para reach into the state St() returns, so every handler below changes only the current
// group's character or paragraph format.
CharFormat& Fmt(RtfParser& p) { return p.St().format; }
ParaFormat& Para(RtfParser& p) { return p.St().para; }
// Clamps an indent or spacing parameter to plus or minus kMaxTwips, so a huge or negative value
// cannot overflow later layout arithmetic.
int Twips(const ControlWord& w) { return w.Clamped(-kMaxTwips, kMaxTwips); }

// Each instantiation owns a static array of its characters, so the table can hold a plain function
// pointer per special character with no captures. The length comes from sizeof...(chars); no
// terminator is stored.
template <char16_t... chars>
void Emit(RtfParser& p, const ControlWord&) {
  static constexpr char16_t text[] = {chars...};
  p.Text(std::u16string_view(text, sizeof...(chars)));
}

void Raise(RtfParser& p, int half_points) {
  CharFormat& f = Fmt(p);
  if (p.scaled_raise_ && half_points != 0) {
    f.script = half_points > 0 ? Script::Super : Script::Sub;
    f.raise = 0;
  } else {
    f.raise = half_points;
  }
  p.scaled_raise_ = false;
}

// One function per alignment keeps SetAlign a plain Handler, so kKeywords can stay constexpr.
template <Align align>
void SetAlign(RtfParser& p, const ControlWord&) {
  Para(p).align = align;
}

// The lambdas capture nothing, so they convert to Handler pointers. Order does not matter for
// lookup, because FindKeyword builds a map from this array and keeps the first entry for any
// repeated word.
constexpr Keyword kKeywords[] = {
    // Document header and destinations.
    {"rtf", Scope::Document, [](RtfParser&, const ControlWord&) {}},
    {"ansi", Scope::Document, [](RtfParser&, const ControlWord&) {}},
    {"ansicpg", Scope::Document, [](RtfParser& p, const ControlWord& w) { p.ansi_codepage_ = w.Clamped(0, 65535); }},
    {"deff", Scope::Document, [](RtfParser& p, const ControlWord& w) { p.deff_ = w.Clamped(-kMaxTwips * 4, kMaxTwips * 4); }},
    {"deftab", Scope::Document,
     [](RtfParser& p, const ControlWord& w) {
       // Only a positive parameter replaces the document's tab width. \deftab0 or a negative value
       // leaves the previous width in place.
       if (w.param > 0) p.doc_.default_tab = w.Clamped(1, kMaxTwips);
     }},
    {"fonttbl", Scope::Document, [](RtfParser& p, const ControlWord&) { p.StartDestination(Dest::FontTable); }},
    {"colortbl", Scope::Document,
     [](RtfParser& p, const ControlWord&) {
       // The old colours are dropped first, so a second \colortbl replaces the table instead of
       // appending to it.
       p.colors_.clear();
       p.StartDestination(Dest::ColorTable);
     }},
    {"field", Scope::Document,
     [](RtfParser& p, const ControlWord&) {
       // Each \field appends a new field record and stores its index in the group. The \fldinst
       // and \fldrslt in nested groups find the field through that index, and the result part
       // stays off until \fldrslt.
       p.fields_.emplace_back();
       p.St().field_context = static_cast<int>(p.fields_.size()) - 1;
       p.St().field_result = false;
     }},
    {"fldinst", Scope::Document,
     [](RtfParser& p, const ControlWord&) {
       // A \fldinst with no enclosing \field (negative field_context) is skipped whole, so its
       // instruction never becomes text.
       p.StartDestination(p.St().field_context >= 0 ? Dest::FieldInst : Dest::Skip);
     }},
    {"fldrslt", Scope::Document, [](RtfParser& p, const ControlWord&) { p.St().field_result = p.St().field_context >= 0; }},
    {"pict", Scope::Document, [](RtfParser& p, const ControlWord&) { p.StartPicture(); }},
    {"sscharaux", Scope::Document, [](RtfParser& p, const ControlWord& w) { p.pending_window_ = w.Clamped(0, 0x7FFFFFFF); }},
    {"shppict", Scope::Document,
     [](RtfParser& p, const ControlWord&) {
       // \shppict marks the group with 1 and \nonshppict with 2; shppict_object_ is reset each
       // time a \shppict group starts.
       p.St().picture_group = 1;
       p.shppict_object_ = -1;
     }},
    {"nonshppict", Scope::Document, [](RtfParser& p, const ControlWord&) { p.St().picture_group = 2; }},
    {"u", Scope::Document,
     [](RtfParser& p, const ControlWord& w) {
       // A negative parameter is the signed 16-bit form of the code. For example, -4064 + 65536 =
       // 61472 = 0xF020. Codes still outside 0..0xFFFF emit nothing, but the fallback count after
       // them is still set.
       const long long code = w.param < 0 ? w.param + 65536 : w.param;
       p.skip_chars_ = 0;
       if (code >= 0 && code <= 0xFFFF) {
         const CharFormat& f = Fmt(p);
         const bool symbol = code >= 0xF020 && code <= 0xF0FF && HasSymbolLayout(f.face, f.charset);
         const char16_t ch = symbol ? SymbolChar(static_cast<unsigned char>(code - 0xF000)) : static_cast<char16_t>(code);
         p.Text(std::u16string_view(&ch, 1));
       }
       p.skip_chars_ = p.St().uc;
     }},
    {"uc", Scope::Document, [](RtfParser& p, const ControlWord& w) { p.St().uc = w.Clamped(0, 8); }},
    {"pntext", Scope::Document, [](RtfParser& p, const ControlWord&) { p.StartLabel(); }},
    {"listtext", Scope::Document, [](RtfParser& p, const ControlWord&) { p.StartLabel(); }},
    {"listtable", Scope::Document, [](RtfParser& p, const ControlWord&) { p.StartDestination(Dest::ListTable); }},
    {"listoverridetable", Scope::Document,
     [](RtfParser& p, const ControlWord&) { p.StartDestination(Dest::ListOverrides); }},

    // Destinations whose content is not text.
    {"stylesheet", Scope::Skipped, nullptr},
    {"info", Scope::Skipped, nullptr},
    {"header", Scope::Skipped, nullptr},
    {"headerl", Scope::Skipped, nullptr},
    {"headerr", Scope::Skipped, nullptr},
    {"headerf", Scope::Skipped, nullptr},
    {"footer", Scope::Skipped, nullptr},
    {"footerl", Scope::Skipped, nullptr},
    {"footerr", Scope::Skipped, nullptr},
    {"footerf", Scope::Skipped, nullptr},
    {"footnote", Scope::Skipped, nullptr},
    {"pn", Scope::Skipped, nullptr},
    {"object", Scope::Skipped, nullptr},
    {"annotation", Scope::Skipped, nullptr},
    {"xe", Scope::Skipped, nullptr},
    {"tc", Scope::Skipped, nullptr},
    {"txe", Scope::Skipped, nullptr},
    {"bkmkstart", Scope::Skipped, nullptr},
    {"bkmkend", Scope::Skipped, nullptr},

    // Special characters.
    {"par", Scope::Text, [](RtfParser& p, const ControlWord&) { p.EndParagraph(false); }},
    // A text block scrolls rather than pages: page and section breaks end the paragraph.
    {"page", Scope::Text, [](RtfParser& p, const ControlWord&) { p.EndParagraph(false); }},
    {"sect", Scope::Text, [](RtfParser& p, const ControlWord&) { p.EndParagraph(false); }},
    {"cell", Scope::Text, [](RtfParser& p, const ControlWord&) { p.EndParagraph(true); }},
    {"row", Scope::Text,
     [](RtfParser& p, const ControlWord&) {
       // A definition given at the row's end (as for rows holding nested tables) is its own.
       if (p.redefining_row_ && p.row_index_ >= 0 && !p.row_.cell_right.empty()) p.doc_.rows[p.row_index_] = p.row_;
       // Clears the row state after \row, so the next \trowd starts a fresh row instead of
       // redefining this one.
       p.redefining_row_ = false;
       p.row_index_ = -1;
       p.cell_index_ = 0;
     }},
    // Nested tables: an inner cell is a paragraph of the outer cell; the inner rows'
    // definitions and the text for readers without nested tables are left out.
    {"nestcell", Scope::Text, [](RtfParser& p, const ControlWord&) { p.EndParagraph(false); }},
    {"nestrow", Scope::Text, [](RtfParser&, const ControlWord&) {}},
    {"nesttableprops", Scope::Skipped, nullptr},
    {"nonesttables", Scope::Skipped, nullptr},
    {"line", Scope::Text, Emit<u'\u2028'>},
    {"tab", Scope::Text, Emit<u'\t'>},
    {"emdash", Scope::Text, Emit<u'\u2014'>},
    {"endash", Scope::Text, Emit<u'\u2013'>},
    {"bullet", Scope::Text, Emit<u'\u2022'>},
    {"lquote", Scope::Text, Emit<u'\u2018'>},
    {"rquote", Scope::Text, Emit<u'\u2019'>},
    {"ldblquote", Scope::Text, Emit<u'\u201C'>},
    {"rdblquote", Scope::Text, Emit<u'\u201D'>},

    // Character formats.
    {"plain", Scope::Text,
     [](RtfParser& p, const ControlWord&) {
       // \plain restores the default character format. The font is then re-applied with no font
       // number (-1), and both colour indices go back to entry 0.
       GroupState& s = p.St();
       s.format = CharFormat{};
       s.font = -1;
       p.ApplyFont(s);
       s.color_index = s.back_index = 0;
     }},
    {"f", Scope::Text,
     [](RtfParser& p, const ControlWord& w) {
       // The font number is stored, then ApplyFont copies that font's properties into the group's
       // format. A number not in the font table is still stored.
       p.St().font = w.Clamped(-kMaxTwips * 4, kMaxTwips * 4);
       p.ApplyFont(p.St());
     }},
    {"fs", Scope::Text,
     [](RtfParser& p, const ControlWord& w) { Fmt(p).half_points = w.has_param ? w.Clamped(2, kMaxHalfPoints) : 24; }},
    {"b", Scope::Text, [](RtfParser& p, const ControlWord& w) { Fmt(p).bold = w.On(); }},
    {"i", Scope::Text, [](RtfParser& p, const ControlWord& w) { Fmt(p).italic = w.On(); }},
    {"ul", Scope::Text, [](RtfParser& p, const ControlWord& w) { Fmt(p).underline = w.On(); }},
    {"ulnone", Scope::Text, [](RtfParser& p, const ControlWord&) { Fmt(p).underline = false; }},
    {"strike", Scope::Text, [](RtfParser& p, const ControlWord& w) { Fmt(p).strike = w.On(); }},
    {"cf", Scope::Text,
     [](RtfParser& p, const ControlWord& w) {
       // The index is kept in the group next to the resolved colour. ColorAt resolves it against
       // the colour table read so far.
       p.St().color_index = w.Clamped(0, 0xFFFF);
       Fmt(p).color = p.ColorAt(p.St().color_index);
     }},
    {"cb", Scope::Text,
     [](RtfParser& p, const ControlWord& w) {
       // Same as \cf, but for the background. \highlight and \chcbpat share this handler through
       // kSynonyms.
       p.St().back_index = w.Clamped(0, 0xFFFF);
       Fmt(p).background = p.ColorAt(p.St().back_index);
     }},

    {"super", Scope::Text, [](RtfParser& p, const ControlWord&) { Fmt(p).script = Script::Super; }},
    {"sub", Scope::Text, [](RtfParser& p, const ControlWord&) { Fmt(p).script = Script::Sub; }},
    {"nosupersub", Scope::Text, [](RtfParser& p, const ControlWord&) { Fmt(p).script = Script::Normal; }},
    {"up", Scope::Text, [](RtfParser& p, const ControlWord& w) { Raise(p, w.has_param ? w.Clamped(0, 1000) : 6); }},
    {"dn", Scope::Text, [](RtfParser& p, const ControlWord& w) { Raise(p, -(w.has_param ? w.Clamped(0, 1000) : 6)); }},
    // LibreOffice gives its raised and lowered text a smaller size: super- and subscript.
    {"updnprop", Scope::Document, [](RtfParser& p, const ControlWord& w) { p.scaled_raise_ = w.param > 0 && w.param < 10000; }},
    {"chftn", Scope::Text,
     [](RtfParser& p, const ControlWord&) {
       // The footnote counter is shared by the whole document and numbered from 1. Its ASCII
       // digits widen directly to char16_t, so the third \chftn emits "3".
       const std::string number = std::to_string(++p.footnotes_);
       p.Text(std::u16string(number.begin(), number.end()));
     }},

    // Paragraph formats.
    {"pard", Scope::Paragraph,
     [](RtfParser& p, const ControlWord&) {
       // Resets the paragraph format, the list, the level and the table flag. Apply ignores this
       // word inside list labels, so a label's \pard cannot clear the paragraph it labels.
       Para(p) = ParaFormat{};
       p.St().list = p.St().level = 0;
       p.St().in_table = false;
       p.ended_by_cell_ = false;  // a paragraph begun after a table is the text's own
     }},
    {"ql", Scope::Paragraph, SetAlign<Align::Left>},
    {"qc", Scope::Paragraph, SetAlign<Align::Center>},
    {"qr", Scope::Paragraph, SetAlign<Align::Right>},
    {"qj", Scope::Paragraph, SetAlign<Align::Justify>},
    {"li", Scope::Paragraph, [](RtfParser& p, const ControlWord& w) { Para(p).left_indent = Twips(w); }},
    {"ri", Scope::Paragraph, [](RtfParser& p, const ControlWord& w) { Para(p).right_indent = Twips(w); }},
    {"fi", Scope::Paragraph, [](RtfParser& p, const ControlWord& w) { Para(p).first_indent = Twips(w); }},
    {"sb", Scope::Paragraph, [](RtfParser& p, const ControlWord& w) { Para(p).space_before = w.Clamped(0, kMaxTwips); }},
    {"sa", Scope::Paragraph, [](RtfParser& p, const ControlWord& w) { Para(p).space_after = w.Clamped(0, kMaxTwips); }},
    {"sl", Scope::Paragraph, [](RtfParser& p, const ControlWord& w) { Para(p).line_spacing = Twips(w); }},
    {"slmult", Scope::Paragraph,
     [](RtfParser& p, const ControlWord& w) { Para(p).line_multiple = w.has_param && w.param != 0; }},
    {"tx", Scope::Paragraph,
     [](RtfParser& p, const ControlWord& w) {
       // At most kMaxTabs stops are kept; later ones are ignored. The list is re-sorted after each
       // insert, so \tx2880\tx1440 gives {1440, 2880}. Duplicates are kept.
       std::vector<int>& tabs = Para(p).tabs;
       if (tabs.size() >= kMaxTabs) return;
       tabs.push_back(w.Clamped(0, kMaxTwips));
       std::sort(tabs.begin(), tabs.end());
     }},

    {"ls", Scope::Paragraph, [](RtfParser& p, const ControlWord& w) { p.St().list = w.Clamped(0, 0xFFFF); }},
    {"ilvl", Scope::Paragraph, [](RtfParser& p, const ControlWord& w) { p.St().level = w.Clamped(0, 8); }},

    // Tables.
    {"intbl", Scope::Paragraph, [](RtfParser& p, const ControlWord&) { p.St().in_table = true; }},
    {"itap", Scope::Paragraph, [](RtfParser& p, const ControlWord& w) { p.St().in_table = w.param > 0; }},
    {"trowd", Scope::Paragraph,
     [](RtfParser& p, const ControlWord&) {
       // A \trowd arriving while a row is open (row_index_ >= 0) begins a redefinition, which \row
       // later stores over that row, and the cell count carries on. Otherwise cells count from 0.
       // Clearing border_ stops border words from reaching the previous cell's style.
       p.row_ = TableRow{};
       p.redefining_row_ = p.row_index_ >= 0;
       if (!p.redefining_row_) p.cell_index_ = 0;
       p.cell_style_ = CellStyle{};
       p.border_ = nullptr;
     }},
    {"cellx", Scope::Paragraph,
     [](RtfParser& p, const ControlWord& w) {
       // Beyond kMaxCells, the boundary and its style are dropped, but the style is still reset so
       // nothing carries over. A side never switched on by a style word reverts to a default
       // Border, so a \brdrw or \brdrcf given without a style does not survive.
       if (p.row_.cell_right.size() < kMaxCells) {
         CellStyle& style = p.cell_style_;
         for (Border* side : {&style.top, &style.left, &style.bottom, &style.right}) {
           if (!side->on) *side = Border{};
         }
         p.row_.cell_right.push_back(Twips(w));
         p.row_.cell_styles.push_back(p.cell_style_);
       }
       p.cell_style_ = CellStyle{};
       p.border_ = nullptr;
     }},
    {"clbrdrt", Scope::Paragraph, [](RtfParser& p, const ControlWord&) { p.border_ = &p.cell_style_.top; }},
    {"clbrdrl", Scope::Paragraph, [](RtfParser& p, const ControlWord&) { p.border_ = &p.cell_style_.left; }},
    {"clbrdrb", Scope::Paragraph, [](RtfParser& p, const ControlWord&) { p.border_ = &p.cell_style_.bottom; }},
    {"clbrdrr", Scope::Paragraph, [](RtfParser& p, const ControlWord&) { p.border_ = &p.cell_style_.right; }},
    {"brdrnone", Scope::Paragraph,
     [](RtfParser& p, const ControlWord&) {
       // The border words act only on the side last chosen by a \clbrdr word. After \cellx, \trowd
       // or another kind of border, border_ is null and they do nothing.
       if (p.border_) p.border_->on = false;
     }},
    {"brdrw", Scope::Paragraph,
     [](RtfParser& p, const ControlWord& w) {
       if (p.border_) p.border_->width = w.Clamped(0, 1440);
     }},
    {"brdrcf", Scope::Paragraph,
     [](RtfParser& p, const ControlWord& w) {
       if (p.border_) p.border_->color = p.ColorAt(w.Clamped(0, 0xFFFF));
     }},
    {"clcbpat", Scope::Paragraph,
     [](RtfParser& p, const ControlWord& w) { p.cell_style_.shading = p.ColorAt(w.Clamped(0, 0xFFFF)); }},
    {"trleft", Scope::Paragraph, [](RtfParser& p, const ControlWord& w) { p.row_.left = Twips(w); }},
    {"trgaph", Scope::Paragraph, [](RtfParser& p, const ControlWord& w) { p.row_.gap = w.Clamped(0, kMaxTwips); }},
};

// Synonyms that share a handler.
constexpr std::pair<std::string_view, std::string_view> kSynonyms[] = {
    {"highlight", "cb"},
    {"chcbpat", "cb"},
};

// Border styles: any of them draws the side (as a single line).
constexpr std::string_view kBorderStyles[] = {
    "brdrs",     "brdrth",     "brdrsh",     "brdrdb",   "brdrdot",   "brdrdash",   "brdrhair",   "brdrdashsm",
    "brdrdashd", "brdrdashdd", "brdrtriple", "brdrwavy", "brdrinset", "brdroutset", "brdremboss", "brdrengrave",
};

// Borders of rows, paragraphs and pictures: their style and width words are not a cell's.
constexpr std::string_view kOtherBorders[] = {"trbrdrt", "trbrdrl", "trbrdrb", "trbrdrr", "trbrdrh", "trbrdrv",
                                              "brdrt",   "brdrl",   "brdrb",   "brdrr",   "box",     "brdrbtw"};

// Any of the kBorderStyles words switches on the side currently being described.
void SetBorderStyle(RtfParser& p, const ControlWord&) {
  if (p.border_) p.border_->on = true;
}

// Detaches the current side, so the width and colour words of row, paragraph or picture borders
// cannot change a cell's border.
void OtherBorder(RtfParser& p, const ControlWord&) { p.border_ = nullptr; }

// The map is built once, on the first call, and kept for the program's life. Its keys view
// constexpr strings, so they outlive it. Synonyms point at their target's entry (at() requires the
// target to exist), and all border words share two unnamed entries. emplace keeps the first entry
// for a word. An unknown word gives nullptr.
const Keyword* FindKeyword(std::string_view word) {
  static const auto* const table = [] {
    auto* map = new std::unordered_map<std::string_view, const Keyword*>;
    for (const Keyword& k : kKeywords) map->emplace(k.word, &k);
    for (const auto& [word, same] : kSynonyms) map->emplace(word, map->at(same));
    static const Keyword kStyle{"", Scope::Paragraph, SetBorderStyle};
    static const Keyword kOther{"", Scope::Paragraph, OtherBorder};
    for (const std::string_view word : kBorderStyles) map->emplace(word, &kStyle);
    for (const std::string_view word : kOtherBorders) map->emplace(word, &kOther);
    return map;
  }();
  const auto it = table->find(word);
  return it == table->end() ? nullptr : it->second;
}

}  // namespace

// Non-text destinations are handled first: \bin outside a picture skips its binary data, and the
// font, colour, list and level-text words never reach the keyword table. In text, an unknown word
// is ignored unless it is ignorable (\*), in which case its group is skipped.
void RtfParser::Apply(const ControlWord& w) {
  GroupState& s = St();
  if (w.word == "bin" && s.dest != Dest::Pict) return SkipBinary(w.param);
  switch (s.dest) {
    case Dest::Skip: return;
    case Dest::Pict: return PictWord(w);
    case Dest::FontTable: ApplyInFontTable(w); return;
    case Dest::ColorTable:
      // Each component is clamped to 0..255 and gathered in color_. color_set_ records that the
      // entry being read gave at least one component.
      if (w.word == "red") color_[0] = w.Clamped(0, 255), color_set_ = true;
      if (w.word == "green") color_[1] = w.Clamped(0, 255), color_set_ = true;
      if (w.word == "blue") color_[2] = w.Clamped(0, 255), color_set_ = true;
      return;
    case Dest::ListTable:
    case Dest::ListOverrides: return ListWord(w);
    case Dest::LevelText:
      if (w.word == "u") {
        LevelTextChar(static_cast<char16_t>(w.param < 0 ? w.param + 65536 : std::min<long long>(w.param, 0xFFFF)));
        skip_chars_ = s.uc;
      }
      return;
    case Dest::Text:
    case Dest::FieldInst: break;
  }
  const Keyword* k = FindKeyword(w.word);
  if (!k) {
    if (w.ignorable) StartDestination(Dest::Skip);
    return;
  }
  const bool instruction = s.dest == Dest::FieldInst;
  // Skipped words, and ignorable words that are not Document scope, skip their group in text.
  if (k->scope == Scope::Skipped || (w.ignorable && k->scope != Scope::Document)) {
    // Inside an instruction, a non-ignorable word of that kind is dropped rather than skipped.
    // Starting a Skip destination there would hide the rest of the instruction.
    if (instruction && !w.ignorable) return;
    return StartDestination(Dest::Skip);
  }
  if (instruction && k->scope != Scope::Document) {
    // A tab inside an instruction becomes a space, so the words of the instruction stay apart.
    if (w.word == "tab") Text(u" ");
    return;  // formatting inside the instruction does not matter
  }
  // Paragraph words inside a list label are ignored, so the label's formatting cannot change the
  // labelled paragraph.
  if (s.label && k->scope == Scope::Paragraph) return;
  k->handle(*this, w);
}

bool RtfParser::ApplyInFontTable(const ControlWord& w) {
  GroupState& s = St();
  if (w.word == "f") {
    EndFontName();
    font_number_ = w.Clamped(-kMaxTwips * 4, kMaxTwips * 4);
    fonts_[font_number_];
  } else if (w.word == "u" && font_number_ >= 0) {
    FlushFontBytes();
    font_name_ += static_cast<char16_t>(w.param < 0 ? w.param + 65536 : std::min<long long>(w.param, 0xFFFF));
    skip_chars_ = s.uc;
  } else if (w.word == "uc") {
    s.uc = w.Clamped(0, 8);
  } else if (w.word == "fcharset" && font_number_ >= 0) {
    fonts_[font_number_].charset = w.Clamped(0, 255);
  } else if (w.ignorable || w.word == "panose" || w.word == "falt") {
    StartDestination(Dest::Skip);
  } else {
    return false;
  }
  return true;
}

}  // namespace platform::richtext
