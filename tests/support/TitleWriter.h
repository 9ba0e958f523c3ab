#pragma once
// Writes title files for tests, from the record layouts of the title format, without using
// the reader's code. Each record kind has a plain struct of its stored fields; the writer
// frames them (part lengths, the content-object word that counts itself, chunk lengths) and
// encodes strings and fonts as the signature asks. Later record classes add their own
// structs and Body functions next to these.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The record structs are filled with designated initializers that name only the fields a
// test cares about; GCC 12 warns about every field left to its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace titlewriter {

using Bytes = std::vector<std::uint8_t>;

// Little-endian bytes of one record or part. Strings and fonts take the title's form.
class Record {
 public:
  explicit Record(bool unicode) : unicode_(unicode) {}
  bool Unicode() const { return unicode_; }

  Record& Int(std::int32_t value);
  Record& UInt(std::uint32_t value);
  Record& Pair(std::int32_t first, std::int32_t second) { return Int(first).Int(second); }
  Record& Tag(std::string_view four_letters);
  Record& Byte(std::uint8_t value);
  Record& Raw(const Bytes& bytes);
  Record& Raw(std::string_view bytes);
  // uint32 byte count, then UTF-16 units (unicode titles) or Windows-1252 bytes; no terminator.
  Record& String(std::u16string_view text);
  // uint32 byte count, then the bytes as given, whatever the title's form.
  Record& ByteString(std::string_view bytes);
  Record& StringList(const std::vector<std::u16string>& texts);
  // uint32 total length (counting itself) and the bytes; an empty blob stores 4.
  Record& Blob(const Bytes& bytes);
  // A part: uint32 length of the part's bytes, then the bytes.
  Record& Part(const Record& part);
  // A content-object part: its length word also counts itself.
  Record& ContentPart(const Record& part);
  Record& Append(const Record& other) { return Raw(other.bytes_); }

  std::size_t Size() const { return bytes_.size(); }
  const Bytes& Data() const { return bytes_; }

 private:
  bool unicode_;
  Bytes bytes_;
};

struct FontFields {
  std::int32_t height = -13, width = 0, escapement = 0, orientation = 0, weight = 400;
  std::uint8_t italic = 0, underline = 0, strike_out = 0, char_set = 0;
  std::uint8_t out_precision = 0, clip_precision = 0, quality = 0, pitch_and_family = 0;
  std::u16string face = u"Arial";
  // 92 bytes (wide face name) in unicode titles, else 60 bytes.
  void WriteTo(Record& record) const;
};

struct TransitionFields {
  std::int32_t in_effect = 0, in_delay = 0, in_speed = 10, out_effect = 0, out_delay = 0, out_speed = 10;
  // Files of version 8 and later: six values.
  void WriteTo(Record& record) const;
};

// The packed form of files up to version 7: flags word, in delay, in speed, out delay, out speed.
struct PackedTransitionFields {
  std::uint32_t flags = 0;
  std::int32_t in_delay = 0, in_speed = 10, out_delay = 0, out_speed = 10;
  void WriteTo(Record& record) const;
};

// The first part of every object record (no length word of its own).
struct BaseFields {
  std::int32_t id = 0;
  std::int32_t parent = 0;
  std::u16string name;
  std::int32_t flags = 0;
  std::int32_t stamp = 1;  // not 0, so the reader keeps it
  std::vector<std::u16string> strings;
  std::int32_t extra = 0;
  void WriteTo(Record& record) const;
};

struct PlateFields {
  BaseFields base;
  std::int32_t background = -1, text_color = -1, width = -1, height = -1;
  FontFields font{.height = -1};
  std::int32_t picture = -1, sound = -1, frame = 0;
  std::vector<std::int32_t> excluded;
  std::int32_t stored = 0;
  std::array<std::int32_t, 6> layout{};
  std::vector<std::int32_t> listed;
  std::int32_t list_flag = 1;
  std::int32_t link = -1;
  TransitionFields transition{.in_effect = -1};
  std::optional<PackedTransitionFields> packed;  // written instead for old versions
};

// The content-object part's own fields (after its base part). Files before version 8 store
// the right and bottom edges (x + width, y + height) and the packed transition: its flags go
// into the flags word, its four values follow it.
struct ContentFields {
  std::int32_t x = 0, y = 0, width = 100, height = 50, visible = 1, resource = 0;
  std::int32_t on_top = 0, lock = 0, keep_aspect = 0;
  std::uint32_t flags = 0;
  TransitionFields transition;
  std::optional<PackedTransitionFields> packed;
  Bytes tail;  // bytes after the transition, inside the part
};

struct ConditionFields {
  std::int32_t variable = 0;
  std::uint32_t reserved = 0;
  std::u16string literal;
  std::int32_t second = 0;
  std::int32_t op = 0;
};

struct ConditionListFields {
  std::uint32_t flags = 0;
  std::vector<ConditionFields> items;
};

// One action item record; its length word counts itself. `tail` is written inside the length
// after the known fields.
struct ActionItemFields {
  std::int32_t type = -1, target_kind = -1, target = 0;
  std::u16string text;
  std::int32_t resource = 0;
  std::uint32_t new_window = 0, link_id = 0;
  std::int32_t variable = 0;
  ConditionListFields conditions;
  std::int32_t variable_operation = 0, second = 0;
  std::u16string window_name;
  std::int32_t window_width = -1, window_height = -1, window_left = -1, window_top = -1;
  std::uint32_t flags = 0;
  std::int32_t x = 0, y = 0, speed_or_command = 11;
  std::u16string flash_name, flash_value, x_expression, y_expression;
  Bytes tail;
};

// An action; version-1 titles store the main item's first fields inline and no else item.
struct ActionFields {
  BaseFields base;
  std::int32_t trigger = 2;
  ActionItemFields main;
  std::int32_t delay = 0, key = 0, modifiers = 0, period = 1000;
  ActionItemFields else_item;
  std::uint32_t flags = 0;
};

struct ReferenceFields {
  std::int32_t id = 0, kind = 0;
  std::array<std::u16string, 4> texts;
};

struct TextFields {
  std::string text;  // 8-bit, as stored
  std::int32_t fill = -1;
  std::vector<ReferenceFields> references;
  std::vector<ActionItemFields> links;
  std::int32_t draw_as_image = 0, border_color = 0;
  std::uint32_t text_flags = 0, border_width = 0;
  std::int32_t outline_color = 0, outline = 0;
  std::uint32_t margin = 0;
  std::int32_t linked = 0;
};

// Version-1 titles store the click item's fields inline (type, kind, target, text, resource,
// new window), in their own order.
struct ButtonFields {
  std::int32_t strip = 0;
  ActionItemFields click;
  std::int32_t down = 0, over = 0, reserved = 0, invisible = 0;
  std::optional<Bytes> data;  // the data block, absent when not set
};

struct ImageFields {
  std::int32_t word = 0;
  ReferenceFields reference;
  Bytes data;
};

struct IpixFields {
  ReferenceFields reference;
  std::int32_t word = 0;
  std::vector<std::int32_t> resources;
};

struct OtherFields {
  std::u16string first, second;
  std::int32_t sub_kind = 4;
  std::vector<std::u16string> names, values;
  std::vector<std::int32_t> resources;
  std::int32_t reserved = 0;
};

// Media records. A media event's length covers the name only with `name_only`.
struct MediaEventFields {
  std::u16string name;
  ActionItemFields item;
  std::u16string time_text;
  std::uint32_t time = 0;
  bool name_only = false;
};

// The address is stored as given, a skin prefix ("#<hex id>#") included.
struct AudioFields {
  std::int32_t controller = 2, loop = 0;
  ReferenceFields reference;
  std::int32_t source_kind = 0;
  std::u16string address;
  std::int32_t autostart = 0;
  std::vector<MediaEventFields> events;
  std::optional<std::int32_t> custom_image = 0;  // absent: the record ends after the events
};

struct VideoFields {
  std::int32_t controller_shown = 1, loop = 0;
  ReferenceFields reference;
  std::int32_t source_kind = 0;
  std::u16string address;
  std::int32_t autostart = 0;
  std::vector<MediaEventFields> events;
};

struct AnimImageFields {
  std::int32_t autostart = 1;
  ReferenceFields reference;
  std::vector<std::u16string> names, values;
};

struct ResFields {
  std::int32_t id = 0, kind = 2;
  std::u16string name = u"res", path = u"res.bin";
  std::int32_t offset = 0, size = 0, flags = 0, unpacked = 0;
};

struct VarFields {
  std::int32_t id = 0;
  std::u16string name, initial;
  std::int32_t flags = 0, bound = 0, created = 1;
};

struct GlblFields {
  std::int32_t next_id = 100;
  std::uint32_t options = 0;
  std::int32_t lms_mode = 0;
  Bytes verifier;                                                 // written when options has 0x04
  Bytes second_block;                                             // written when options has 0x08
  std::vector<std::pair<std::int32_t, std::u16string>> messages;  // written when options has 0x20
  std::optional<std::int32_t> trailing;
};

// Form records. A form element's body after its kind word: a length word counting itself and
// the element part (the carrying word and content part, then the fields below), then the
// kind's own fields.
struct FormElementFields {
  std::uint32_t options = 0;
  ConditionListFields validation;
  std::int32_t variable = 0;
  std::u16string validation_text;
  ActionItemFields change;
};

struct FormEntryFields {
  std::int32_t max_length = 40;
  std::u16string default_text;
  std::int32_t background = -1;
};

// A list entry; its length word counts itself. Without text the length word is 4.
struct CheckListItemFields {
  std::u16string text;
  std::int32_t selected = 0;
  bool text_stored = true;
};

// The authoring side counts each entry 4 bytes short; records declare that count.
struct FormListFields {
  std::vector<CheckListItemFields> items;
  std::int32_t background = -1;
  std::uint32_t Uncounted() const { return std::uint32_t(4 * items.size()); }
};

// Files before version 8 store the base part without a transition record, and the packed
// transition after the group flags (its flags word is added to them).
struct RadioGroupFields {
  BaseFields base;
  TransitionFields transition;
  PackedTransitionFields packed;
  std::uint32_t flags = 0;
  ConditionListFields validation;
  std::int32_t variable = 0;
  std::u16string validation_text;
  ActionItemFields change;
};

// Files before version 8: no transition record, the packed transition after the reply
// variable (its flags word added to the form flags), no subject.
struct FormFields {
  BaseFields base;
  TransitionFields transition;
  PackedTransitionFields packed;
  std::u16string address;
  std::uint32_t flags = 0x21;
  std::vector<std::u16string> names, values;
  std::int32_t reply = 0;
  ActionItemFields change;
  std::u16string subject = u"Form Submit";
};

// Assignable units and the objects that show the learner's place in the title.
struct UnitFields {
  PlateFields plate;
  std::int32_t number = 1;
  std::u16string title = u"Lesson", further1, further2;
  std::array<std::int32_t, 4> settings{};
  std::array<std::u16string, 4> texts;
  std::u16string description = u"About", developer = u"A001-Dev";
  std::int32_t prerequisites_given = 0;
  std::vector<std::int32_t> prerequisites;
};

struct TocFields {
  std::int32_t display = 1, include_pages = 1, show_icons = 1, no_border = 0, background = 0xFFFFFF;
  std::int32_t text_color = 0;
  FontFields font;
  std::int32_t frame = 0;
  std::string scope = "TITL";
};

struct TestTimerFields {
  std::int32_t background = -1, text_color = 0;
  FontFields font;
};

struct ProgressBarFields {
  std::uint32_t style = 0x50;
  std::int32_t background = 0xEEEEEE, bar = 0xFF0000, step = 1, maximum = 10, frame = 0;
  std::string scope = "TITL";
  std::int32_t interval = 1000, duration = 10000;
};

// Menus and reference lists.
struct MenuItemFields {
  std::u16string text;
  ActionItemFields item;
  std::uint32_t flags = 0;
  std::vector<MenuItemFields> sub_items;
};

// One style block: the colours in stored order, the font and the style flags.
struct MenuStyleFields {
  std::int32_t background = 0xDEEBEF, text = 0, hot_background = 0xC66931, hot_text = 0xFFFFFF;
  std::int32_t frame = 0, separator = 0;
  FontFields font;
  std::uint32_t flags = 0x11;
};

struct MenuFields {
  MenuStyleFields bar;
  std::vector<MenuItemFields> items;
  std::int32_t bar_indent = 10, bar_margin = 3, popup_indent = 20, popup_margin = 3;
  MenuStyleFields popup{.flags = 0x12};
  std::int32_t popup_image = 0;
};

// Tests and their parts (TitleWriterTests.cpp). Each record stores a part length, the part of
// the class it derives from (a node or a group), then its own fields.
struct TestFields {
  PlateFields plate;
  std::u16string address;
  std::int32_t method = 0, graded = 0, feedback = 0, results_display = 0;
  ActionItemFields pass{.type = 0, .target_kind = 0}, fail{.type = 0, .target_kind = 0};
  std::int32_t xml_by_mail = 0, reserved = 0, summary_only = 0, answer_all = 1;
  std::int32_t time_limit = 0, pages_to_draw = 0, passing = 75, ask_name = 1;
  std::uint32_t flags = 0x20;
  std::int32_t result_variable = 0;
  std::u16string subject = u"Test Results";
};

struct TestSectionFields {
  PlateFields plate;
  std::int32_t pages_to_draw = 0, second = 0;
};

// The ten object ids in stored order: spare 3, spare 1, passed, failed, spare 4, spare 5,
// score, spare 2, name, not graded.
struct ResultsPageFields {
  PlateFields plate;
  std::uint32_t display = 0xF77;
  std::array<std::int32_t, 10> objects{};
};

struct ResultsRowFields {
  BaseFields base;
  TransitionFields transition;
  std::int32_t word = 0, question = 0, choice = -1;
  std::int32_t further1 = 0, further2 = 0, answer = 0, further3 = 0, further4 = 0, number = 0;
};

// A choice record; its length word counts itself.
struct QuestionChoiceFields {
  std::uint32_t flags = 0;
  std::u16string feedback;
  std::int32_t item_text = 0, item = 0, control = 0, drop_x = 0, drop_y = 0, right_text = 0, right = 0;
  std::u16string value;
  std::int32_t feedback_page = 0, role = 1, stored1 = 0, stored2 = 0;
  std::u16string stored_value;
};

// Files before version 8 store the base part alone where later ones store the group part.
struct QuestionFields {
  BaseFields base;
  TransitionFields transition;
  std::int32_t type = 1;
  std::uint32_t flags = 0;
  std::int32_t text = 0, drop_area = 0, stored = 0, variable = 0;
  std::u16string correct_feedback, incorrect_feedback;
  std::vector<QuestionChoiceFields> choices;
  std::vector<std::u16string> answers;
  std::int32_t entry = 0, weight = 1, correct_page = 0, incorrect_page = 0, list = 0;
};

// A question stored as a page of its own, as older titles do: after the node part a word, an
// action item, the type, a text, a word, the variable id, two words, two more, ten counted
// lists and a last word.
struct OldQuestionFields {
  PlateFields plate;
  std::int32_t first = 0;
  ActionItemFields item;
  std::int32_t type = 1;
  std::u16string text;
  std::int32_t word = 0, variable = 0, word2 = 3, items = 3, word3 = 0, word4 = 0;
  std::vector<std::int32_t> values1;
  std::vector<std::u16string> strings1;
  std::vector<std::int32_t> correct;
  std::vector<std::u16string> answer_texts;
  std::vector<std::int32_t> resources1, values2;
  std::vector<std::pair<std::int32_t, std::int32_t>> points;
  std::vector<std::u16string> strings2;
  std::vector<std::int32_t> resources2, values3;
  std::int32_t last = 0;
};

// A tree node's fields: every page property inherited.
inline PlateFields Node(std::int32_t id, std::int32_t parent, std::u16string name = {}) {
  PlateFields plate;
  plate.base = BaseFields{.id = id, .parent = parent, .name = std::move(name)};
  return plate;
}

// The title root's fields: a 785x600 white page in Arial with no picture or sound.
inline PlateFields TitleNode(std::int32_t id, std::u16string name = u"Title") {
  PlateFields plate = Node(id, 0, std::move(name));
  plate.background = 0xFFFFFF;
  plate.text_color = 0;
  plate.width = 785;
  plate.height = 600;
  plate.font = FontFields{};
  plate.picture = 0;
  plate.sound = 0;
  plate.link = 0xFF0000;
  plate.transition = TransitionFields{};
  return plate;
}

inline BaseFields Base(std::int32_t id, std::int32_t parent, std::u16string name = {}) {
  return BaseFields{.id = id, .parent = parent, .name = std::move(name)};
}

class TitleWriter {
 public:
  // signature "QZT", "QZU" or "KZT"; anything else is written as given.
  explicit TitleWriter(std::string signature = "QZT", std::int32_t version = 10);

  bool Unicode() const { return signature_ == "QZU"; }
  std::int32_t Version() const { return version_; }
  Record NewRecord() const { return Record(Unicode()); }

  // Record bodies, framed as the reader expects them.
  Record PlateBody(const PlateFields& plate) const;
  Record GroupBody(const BaseFields& base, const TransitionFields& transition) const;
  // A content object's body after its kind word: the carrying word, the content part and
  // the kind's own fields.
  Record ContentBody(const BaseFields& base, const ContentFields& content, const Record& own) const;
  Record ContentBody(const BaseFields& base) const { return ContentBody(base, {}, NewRecord()); }
  // A class deriving directly from the base object: part length, base part, own fields.
  Record DerivedBody(const BaseFields& base, const Record& own) const;
  Record ResBody(const ResFields& res) const;
  Record ConditionListBody(const ConditionListFields& list) const;
  Record ActionItemBody(const ActionItemFields& item) const;
  Record ActionBody(const ActionFields& action) const;
  Record ReferenceBody(const ReferenceFields& reference) const;
  // The own fields of content objects, after their content part.
  Record TextOwn(const TextFields& text) const;
  Record ButtonOwn(const ButtonFields& button) const;
  Record ImageOwn(const ImageFields& image) const;
  Record DocumentOwn(const ReferenceFields& reference) const { return ReferenceBody(reference); }
  Record EquationOwn(std::int32_t source) const { return NewRecord().Int(source); }
  Record IpixOwn(const IpixFields& ipix) const;
  Record OtherOwn(const OtherFields& other) const;
  Record MediaEventBody(const MediaEventFields& event) const;
  Record AudioOwn(const AudioFields& audio) const;
  Record VideoOwn(const VideoFields& video) const;
  Record AnimImageOwn(const AnimImageFields& anim) const;
  Record MenuItemBody(const MenuItemFields& item) const;
  Record MenuOwn(const MenuFields& menu) const;
  Record ReferenceListOwn(std::string_view scope) const { return NewRecord().Tag(scope); }
  // An object group: an unused leading word, the group part and the group flags.
  Record ObjGroupBody(const BaseFields& base, const TransitionFields& transition, std::uint32_t flags = 0,
                      std::uint32_t leading = 0) const;
  Record VarBody(const VarFields& var) const;
  // Form records (TitleWriterForms.cpp).
  Record FormElementBody(const BaseFields& base, const ContentFields& content, const FormElementFields& element,
                         const Record& own) const;
  Record FormElementBody(const BaseFields& base) const { return FormElementBody(base, {}, {}, NewRecord()); }
  Record FormEntryOwn(const FormEntryFields& entry) const;
  Record CheckListItemBody(const CheckListItemFields& item) const;
  Record FormListOwn(const FormListFields& list) const;
  Record FormRadioOwn(std::u16string_view label) const { return NewRecord().String(label); }
  Record RadioGroupBody(const RadioGroupFields& group) const;
  Record FormBody(const FormFields& form) const;
  Record GlblBody(const GlblFields& glbl) const;
  // An assignable unit: part length, the node part, the unit's fields.
  Record UnitBody(const UnitFields& unit) const;
  Record TocOwn(const TocFields& toc) const;
  Record TestTimerOwn(const TestTimerFields& timer) const;
  Record ProgressBarOwn(const ProgressBarFields& bar) const;
  // Tests and their parts (TitleWriterTests.cpp).
  Record TestBody(const TestFields& test) const;
  Record TestSectionBody(const TestSectionFields& section) const;
  Record ResultsPageBody(const ResultsPageFields& results) const;
  Record ResultsRowBody(const ResultsRowFields& row) const;
  Record QuestionChoiceBody(const QuestionChoiceFields& choice) const;
  Record QuestionBody(const QuestionFields& question) const;
  Record OldQuestionBody(const OldQuestionFields& question) const;

  // Protects the title with `password` (keyed as the signature asks): Glbl() stores the
  // password's verifier, and the chunks written after GLBL become one enciphered buffer.
  TitleWriter& Protect(std::u16string password);

  // Chunks, in the order called.
  TitleWriter& Chunk(std::string_view tag, const Record& body, std::optional<std::uint32_t> length = {});
  // In a protected title it also sets option 0x04 and stores the password's verifier.
  TitleWriter& Glbl(const GlblFields& glbl);
  TitleWriter& Resources(const std::vector<ResFields>& resources);
  TitleWriter& Variables(const std::vector<VarFields>& variables);
  // Object records go into the open OBJD chunk (opened by the first one).
  TitleWriter& Object(std::string_view tag, const Record& body, std::optional<std::uint32_t> length = {});
  // Tests, sections, results pages and old questions are written with their own fields at
  // their defaults.
  TitleWriter& Plate(std::string_view tag, const PlateFields& plate);
  TitleWriter& Unit(const UnitFields& unit) { return Object("ASSU", UnitBody(unit)); }
  TitleWriter& Test(const TestFields& test) { return Object("TEST", TestBody(test)); }
  TitleWriter& TestSection(const TestSectionFields& section) { return Object("TSEC", TestSectionBody(section)); }
  TitleWriter& ResultsPage(const ResultsPageFields& results) { return Object("TRST", ResultsPageBody(results)); }
  TitleWriter& ResultsRow(const ResultsRowFields& row) { return Object("TRQG", ResultsRowBody(row)); }
  TitleWriter& Question(const QuestionFields& question) { return Object("OQST", QuestionBody(question)); }
  TitleWriter& OldQuestion(const OldQuestionFields& question) { return Object("QUST", OldQuestionBody(question)); }
  TitleWriter& Group(std::string_view tag, const BaseFields& base, const TransitionFields& transition = {}) {
    if (tag == "FORM") return Object(tag, FormBody({.base = base, .transition = transition}));
    if (tag == "RGRP") return Object(tag, RadioGroupBody({.base = base, .transition = transition}));
    if (tag == "OQST") return Question({.base = base, .transition = transition});
    if (tag == "TRQG") return ResultsRow({.base = base, .transition = transition});
    return Object(tag, tag == "OGRP" ? ObjGroupBody(base, transition) : GroupBody(base, transition));
  }
  // kind_word: an object kind (0 to 15) or an element tag such as "ENTY" (see KindWord).
  TitleWriter& Content(std::uint32_t kind_word, const Record& body_after_kind);
  // A form element record; `uncounted` bytes of its body (list entries' shortfall) are left
  // out of the record's and the object chunk's declared lengths.
  TitleWriter& FormElement(std::string_view tag, const Record& body_after_kind, std::uint32_t uncounted = 0);
  TitleWriter& Action(const BaseFields& base) { return Object("ACTN", DerivedBody(base, NewRecord())); }
  TitleWriter& Action(const ActionFields& action) { return Object("ACTN", ActionBody(action)); }
  // Closes the open OBJD chunk; the declared length defaults to the records' bytes.
  TitleWriter& EndObjects(std::optional<std::uint32_t> length = {});

  // The file: signature, version and the chunks (an open OBJD chunk is closed first).
  Bytes Build();
  bool WriteFile(const std::string& path);

 private:
  std::string signature_;
  std::int32_t version_;
  Bytes chunks_;
  std::optional<Bytes> objects_;
  std::uint32_t objects_uncounted_ = 0;  // bytes of the open OBJD chunk its length leaves out
  std::optional<std::u16string> password_;
  std::optional<std::size_t> enciphered_from_;  // where the chunks after GLBL start
};

std::uint32_t KindWord(std::string_view four_letters);

}  // namespace titlewriter
