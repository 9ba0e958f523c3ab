/*
 * Writes title files for tests. Record gathers little-endian words, bytes and strings, writing
 * strings as UTF-16 or as WideToAnsi's bytes according to its Unicode flag, and nests parts behind
 * length prefixes; the field structs write themselves into a Record. TitleWriter builds the bodies
 * of each kind of object from these. It appends top-level chunks (a four-letter kind word, a
 * length, the body) to chunks_, and gathers object records into one open OBJD chunk that the next
 * chunk or Build closes. Protect followed by Glbl adds a password verifier and marks every chunk
 * after GLBL for Build to encipher.
 */
#include "tests/support/TitleWriter.h"

#include <fstream>

#include "model/CodePage.h"
#include "model/TitleCipher.h"

namespace titlewriter {

Record& Record::UInt(std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(std::uint8_t(value >> (8 * i)));
  return *this;
}

Record& Record::Int(std::int32_t value) { return UInt(std::uint32_t(value)); }

// The kind word is written little-endian, so the four letters appear in the file in order.
Record& Record::Tag(std::string_view four_letters) { return UInt(KindWord(four_letters)); }

Record& Record::Byte(std::uint8_t value) {
  bytes_.push_back(value);
  return *this;
}

// Appended byte by byte: GCC 12 at -O3 warns falsely about range inserts here.
Record& Record::Raw(const Bytes& bytes) {
  for (std::uint8_t b : bytes) bytes_.push_back(b);
  return *this;
}

Record& Record::Raw(std::string_view bytes) {
  for (char b : bytes) bytes_.push_back(std::uint8_t(b));
  return *this;
}

// Unicode strings take their byte count, then the units little-endian: u"ab" gives 04 00 00 00 61
// 00 62 00. Otherwise WideToAnsi's bytes go out behind their own count.
Record& Record::String(std::u16string_view text) {
  if (unicode_) {
    UInt(std::uint32_t(text.size() * 2));
    for (char16_t unit : text) {
      bytes_.push_back(std::uint8_t(unit));
      bytes_.push_back(std::uint8_t(unit >> 8));
    }
    return *this;
  }
  return ByteString(WideToAnsi(text));
}

Record& Record::ByteString(std::string_view bytes) {
  UInt(std::uint32_t(bytes.size()));
  return Raw(bytes);
}

// The count of strings comes first, then each string with its own length.
Record& Record::StringList(const std::vector<std::u16string>& texts) {
  UInt(std::uint32_t(texts.size()));
  for (const auto& text : texts) String(text);
  return *this;
}

// The length counts its own four bytes: ten bytes of data give 14.
Record& Record::Blob(const Bytes& bytes) {
  UInt(std::uint32_t(bytes.size() + 4));
  return Raw(bytes);
}

// Part's length leaves out its own word, while ContentPart's below includes it, so the same
// 20-byte part is prefixed with 20 here and 24 there.
Record& Record::Part(const Record& part) {
  UInt(std::uint32_t(part.Size()));
  return Append(part);
}

Record& Record::ContentPart(const Record& part) {
  UInt(std::uint32_t(part.Size() + 4));
  return Append(part);
}

// The face takes a fixed 32 units, 64 bytes when Unicode and 32 otherwise. Shorter faces are
// padded with zeros and longer ones cut, leaving no terminator at 32 or more.
void FontFields::WriteTo(Record& record) const {
  record.Int(height).Int(width).Int(escapement).Int(orientation).Int(weight);
  for (std::uint8_t b :
       {italic, underline, strike_out, char_set, out_precision, clip_precision, quality, pitch_and_family}) {
    record.Byte(b);
  }
  if (record.Unicode()) {
    for (std::size_t i = 0; i < 32; ++i) {
      const char16_t unit = i < face.size() ? face[i] : 0;
      record.Byte(std::uint8_t(unit)).Byte(std::uint8_t(unit >> 8));
    }
  } else {
    const std::string narrow = WideToAnsi(face);
    for (std::size_t i = 0; i < 32; ++i) record.Byte(i < narrow.size() ? std::uint8_t(narrow[i]) : 0);
  }
}

void TransitionFields::WriteTo(Record& record) const {
  record.Int(in_effect).Int(in_delay).Int(in_speed).Int(out_effect).Int(out_delay).Int(out_speed);
}

void PackedTransitionFields::WriteTo(Record& record) const {
  record.UInt(flags).Int(in_delay).Int(in_speed).Int(out_delay).Int(out_speed);
}

void BaseFields::WriteTo(Record& record) const {
  record.Int(id).Int(parent).String(name).Int(flags).Int(stamp).StringList(strings).Int(extra);
}

// The first letter goes in the lowest byte. Letters past the fourth are ignored and missing ones
// leave zero bytes: "AB" gives 0x4241.
std::uint32_t KindWord(std::string_view four_letters) {
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < 4 && i < four_letters.size(); ++i)
    word |= std::uint32_t(std::uint8_t(four_letters[i])) << (8 * i);
  return word;
}

TitleWriter::TitleWriter(std::string signature, std::int32_t version)
    : signature_(std::move(signature)), version_(version) {}

// The base fields go in a length-prefixed part, then come the plate's own fields; the packed
// transition replaces the full one when set.
Record TitleWriter::PlateBody(const PlateFields& plate) const {
  Record base = NewRecord();
  plate.base.WriteTo(base);
  Record body = NewRecord();
  body.Part(base);
  body.Int(plate.background).Int(plate.text_color).Int(plate.width).Int(plate.height);
  plate.font.WriteTo(body);
  body.Int(plate.picture).Int(plate.sound).Int(plate.frame);
  body.UInt(std::uint32_t(plate.excluded.size()));
  for (std::int32_t id : plate.excluded) body.Int(id);
  body.Int(plate.stored);
  for (std::int32_t value : plate.layout) body.Int(value);
  body.UInt(std::uint32_t(plate.listed.size()));
  for (std::int32_t id : plate.listed) body.Int(id);
  body.Int(plate.list_flag).Int(plate.link);
  if (plate.packed) {
    plate.packed->WriteTo(body);
  } else {
    plate.transition.WriteTo(body);
  }
  return body;
}

Record TitleWriter::GroupBody(const BaseFields& base, const TransitionFields& transition) const {
  Record part = NewRecord();
  base.WriteTo(part);
  Record body = NewRecord();
  body.Part(part);
  transition.WriteTo(body);
  return body;
}

Record TitleWriter::ContentBody(const BaseFields& base, const ContentFields& content, const Record& own) const {
  Record base_part = NewRecord();
  base.WriteTo(base_part);
  Record content_part = NewRecord();
  content_part.Part(base_part);
  content_part.Int(content.x).Int(content.y);
  // Before version 8 the right and bottom edges are stored instead of the size: x 10 with width
  // 100 stores 110.
  if (version_ < 8) {
    content_part.Int(content.x + content.width).Int(content.y + content.height);
  } else {
    content_part.Int(content.width).Int(content.height);
  }
  content_part.Int(content.visible).Int(content.resource).Int(content.on_top).Int(content.lock);
  content_part.Int(content.keep_aspect);
  // Before version 8 the packed flags are merged into the content's flags word, and only the
  // packed delays and speeds follow. An absent packed transition writes PackedTransitionFields'
  // defaults.
  if (version_ < 8) {
    const PackedTransitionFields packed = content.packed.value_or(PackedTransitionFields{});
    content_part.UInt(content.flags | packed.flags);
    content_part.Int(packed.in_delay).Int(packed.in_speed).Int(packed.out_delay).Int(packed.out_speed);
  } else {
    content_part.UInt(content.flags);
    content.transition.WriteTo(content_part);
  }
  content_part.Raw(content.tail);
  Record body = NewRecord();
  // The content part's length counts its own word; the kind's own fields follow outside it.
  body.ContentPart(content_part);
  body.Append(own);
  return body;
}

Record TitleWriter::ConditionListBody(const ConditionListFields& list) const {
  Record items = NewRecord();
  for (const ConditionFields& item : list.items) {
    items.Int(item.variable).UInt(item.reserved).String(item.literal).Int(item.second).Int(item.op);
  }
  Record body = NewRecord();
  // The list's length counts its three leading words (12 bytes) and the items, so an empty list
  // writes 12, the flags and 0.
  body.UInt(std::uint32_t(12 + items.Size())).UInt(list.flags).UInt(std::uint32_t(list.items.size())).Append(items);
  return body;
}

Record TitleWriter::ActionItemBody(const ActionItemFields& item) const {
  Record fields = NewRecord();
  fields.Int(item.type).Int(item.target_kind).Int(item.target).String(item.text).Int(item.resource);
  fields.UInt(item.new_window).UInt(item.link_id).Int(item.variable).Append(ConditionListBody(item.conditions));
  fields.Int(item.variable_operation).Int(item.second).String(item.window_name);
  fields.Int(item.window_width).Int(item.window_height).Int(item.window_left).Int(item.window_top);
  fields.UInt(item.flags).Int(item.x).Int(item.y).Int(item.speed_or_command);
  fields.String(item.flash_name).String(item.flash_value).String(item.x_expression).String(item.y_expression);
  fields.Raw(item.tail);
  Record body = NewRecord();
  // The length counts its own word, as in ReferenceBody.
  body.UInt(std::uint32_t(fields.Size() + 4)).Append(fields);
  return body;
}

Record TitleWriter::ActionBody(const ActionFields& action) const {
  Record own = NewRecord();
  // Version 1 stores one flat action, with the main item's type, target and text inline and no
  // else item, period or flags.
  if (version_ == 1) {
    own.Int(action.trigger).Int(action.main.type).Int(action.main.target_kind).Int(action.main.target);
    own.String(action.main.text).Int(action.delay).Int(action.key).Int(action.modifiers);
    own.Int(action.main.resource).UInt(action.main.new_window);
  } else {
    own.Int(action.trigger).Append(ActionItemBody(action.main)).Int(action.delay).Int(action.key);
    own.Int(action.modifiers).Int(action.period).Append(ActionItemBody(action.else_item)).UInt(action.flags);
  }
  // The action's own fields follow the length-prefixed base part.
  return DerivedBody(action.base, own);
}

Record TitleWriter::ReferenceBody(const ReferenceFields& reference) const {
  Record fields = NewRecord();
  fields.Int(reference.id).Int(reference.kind);
  for (const auto& text : reference.texts) fields.String(text);
  Record body = NewRecord();
  body.UInt(std::uint32_t(fields.Size() + 4)).Append(fields);
  return body;
}

Record TitleWriter::TextOwn(const TextFields& text) const {
  Record own = NewRecord();
  own.ByteString(text.text).Int(text.fill).UInt(std::uint32_t(text.references.size()));
  for (const auto& reference : text.references) own.Append(ReferenceBody(reference));
  own.UInt(std::uint32_t(text.links.size()));
  for (const auto& link : text.links) own.Append(ActionItemBody(link));
  own.Int(text.draw_as_image).Int(text.border_color).UInt(text.text_flags).UInt(text.border_width);
  own.Int(text.outline_color).Int(text.outline).UInt(text.margin).Int(text.linked);
  return own;
}

Record TitleWriter::ButtonOwn(const ButtonFields& button) const {
  Record own = NewRecord();
  // Version 1 buttons are flat likewise and return before the data blob, which later versions
  // write only when it is set.
  if (version_ == 1) {
    own.Int(button.strip).Int(button.click.type).Int(button.click.target_kind).Int(button.click.target);
    own.Int(button.down).Int(button.over).String(button.click.text).Int(button.reserved).Int(button.invisible);
    own.Int(button.click.resource).UInt(button.click.new_window);
    return own;
  }
  own.Int(button.strip).Append(ActionItemBody(button.click)).Int(button.down).Int(button.over);
  own.Int(button.reserved).Int(button.invisible);
  if (button.data) own.Blob(*button.data);
  return own;
}

Record TitleWriter::ImageOwn(const ImageFields& image) const {
  Record own = NewRecord();
  own.Int(image.word).Append(ReferenceBody(image.reference)).Blob(image.data);
  return own;
}

Record TitleWriter::IpixOwn(const IpixFields& ipix) const {
  Record own = NewRecord();
  own.Append(ReferenceBody(ipix.reference)).Int(ipix.word).UInt(std::uint32_t(ipix.resources.size()));
  for (std::int32_t id : ipix.resources) own.Int(id);
  return own;
}

Record TitleWriter::OtherOwn(const OtherFields& other) const {
  Record own = NewRecord();
  own.String(other.first).String(other.second).Int(other.sub_kind).StringList(other.names).StringList(other.values);
  own.UInt(std::uint32_t(other.resources.size()));
  for (std::int32_t id : other.resources) own.Int(id);
  own.Int(other.reserved);
  return own;
}

// A leading word, then the group's body, then a flags word, in that order.
Record TitleWriter::ObjGroupBody(const BaseFields& base, const TransitionFields& transition, std::uint32_t flags,
                                 std::uint32_t leading) const {
  Record body = NewRecord();
  body.UInt(leading).Append(GroupBody(base, transition)).UInt(flags);
  return body;
}

Record TitleWriter::DerivedBody(const BaseFields& base, const Record& own) const {
  Record part = NewRecord();
  base.WriteTo(part);
  Record body = NewRecord();
  body.Part(part);
  body.Append(own);
  return body;
}

Record TitleWriter::ResBody(const ResFields& res) const {
  Record body = NewRecord();
  body.Int(res.id).Int(res.kind).String(res.name).String(res.path);
  body.Int(res.offset).Int(res.size).Int(res.flags).Int(res.unpacked);
  return body;
}

Record TitleWriter::VarBody(const VarFields& var) const {
  Record body = NewRecord();
  body.Int(var.id).String(var.name).String(var.initial).Int(var.flags).Int(var.bound).Int(var.created);
  return body;
}

Record TitleWriter::GlblBody(const GlblFields& glbl) const {
  Record body = NewRecord();
  body.Int(glbl.next_id).UInt(glbl.options).Int(glbl.lms_mode);
  // Each optional block is written only when its option bit is set: 0x04 for the verifier, 0x08
  // for the second block and 0x20 for the messages, each behind its count. The trailing word goes
  // last, and only when given.
  if (glbl.options & 0x04) body.UInt(std::uint32_t(glbl.verifier.size())).Raw(glbl.verifier);
  if (glbl.options & 0x08) body.UInt(std::uint32_t(glbl.second_block.size())).Raw(glbl.second_block);
  if (glbl.options & 0x20) {
    body.UInt(std::uint32_t(glbl.messages.size()));
    for (const auto& [id, text] : glbl.messages) body.Int(id).String(text);
  }
  if (glbl.trailing) body.Int(*glbl.trailing);
  return body;
}

TitleWriter& TitleWriter::Chunk(std::string_view tag, const Record& body, std::optional<std::uint32_t> length) {
  // An open object list is closed first, so its OBJD lands before this chunk and later objects
  // start a new list.
  if (objects_) EndObjects();
  Record chunk = NewRecord();
  // The length defaults to the body's size, with the header not counted; a given length is written
  // as it is, whatever the body.
  chunk.Tag(tag).UInt(length.value_or(std::uint32_t(body.Size()))).Append(body);
  chunks_.insert(chunks_.end(), chunk.Data().begin(), chunk.Data().end());
  return *this;
}

TitleWriter& TitleWriter::Protect(std::u16string password) {
  password_ = std::move(password);
  return *this;
}

TitleWriter& TitleWriter::Glbl(const GlblFields& glbl) {
  // Without a password GLBL is written as given. With one, bit 0x04 is set, the verifier is
  // replaced, and every chunk after GLBL is marked for enciphering; a Protect after Glbl leaves
  // the file plain.
  if (!password_) return Chunk("GLBL", GlblBody(glbl));
  GlblFields fields = glbl;
  fields.options |= 0x04;
  fields.verifier = MakePasswordVerifier(*password_, Unicode());
  Chunk("GLBL", GlblBody(fields));
  enciphered_from_ = chunks_.size();
  return *this;
}

TitleWriter& TitleWriter::Resources(const std::vector<ResFields>& resources) {
  Record body = NewRecord();
  body.UInt(std::uint32_t(resources.size()));
  for (const auto& res : resources) body.Part(ResBody(res));
  return Chunk("RSRC", body);
}

TitleWriter& TitleWriter::Variables(const std::vector<VarFields>& variables) {
  Record body = NewRecord();
  body.UInt(std::uint32_t(variables.size()));
  for (const auto& var : variables) body.Part(VarBody(var));
  return Chunk("VARD", body);
}

TitleWriter& TitleWriter::Object(std::string_view tag, const Record& body, std::optional<std::uint32_t> length) {
  // The first object opens the list that EndObjects later wraps in OBJD.
  if (!objects_) objects_.emplace();
  Record record = NewRecord();
  record.Tag(tag).UInt(length.value_or(std::uint32_t(body.Size()))).Append(body);
  objects_->insert(objects_->end(), record.Data().begin(), record.Data().end());
  return *this;
}

TitleWriter& TitleWriter::Content(std::uint32_t kind_word, const Record& body_after_kind) {
  Record body = NewRecord();
  body.UInt(kind_word).Append(body_after_kind);
  // A CWOB record whose body starts with the kind word.
  return Object("CWOB", body);
}

TitleWriter& TitleWriter::EndObjects(std::optional<std::uint32_t> length) {
  // With no list open, an empty OBJD is written.
  if (!objects_) objects_.emplace();
  Bytes records = std::move(*objects_);
  objects_.reset();
  // The length counts the records less objects_uncounted_, which is reset for the next list; a
  // given length overrides it.
  const std::uint32_t counted = std::uint32_t(records.size()) - objects_uncounted_;
  objects_uncounted_ = 0;
  Record chunk = NewRecord();
  chunk.Tag("OBJD").UInt(length.value_or(counted)).Raw(records);
  chunks_.insert(chunks_.end(), chunk.Data().begin(), chunk.Data().end());
  return *this;
}

Bytes TitleWriter::Build() {
  // An open object list is closed here, so any objects end with their OBJD.
  if (objects_) EndObjects();
  Record file = NewRecord();
  // The signature's bytes go out with no length or terminator, then the version word.
  file.Raw(std::string_view(signature_)).Int(version_);
  if (!enciphered_from_) return file.Raw(chunks_).Data();
  const auto split = chunks_.begin() + std::ptrdiff_t(*enciphered_from_);
  file.Raw(Bytes(chunks_.begin(), split));
  // Chunks up to and including GLBL stay plain; the rest is passed whole to EncryptTitleBody with
  // the password and the Unicode flag.
  return file.Raw(EncryptTitleBody(Bytes(split, chunks_.end()), *password_, Unicode())).Data();
}

// Returns false when the file cannot be opened or fully written.
bool TitleWriter::WriteFile(const std::string& path) {
  const Bytes bytes = Build();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace titlewriter
