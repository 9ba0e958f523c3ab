// Form element, radio group and form records.
#include "tests/support/TitleWriter.h"

namespace titlewriter {

Record TitleWriter::FormElementBody(const BaseFields& base, const ContentFields& content,
                                    const FormElementFields& element, const Record& own) const {
  // The content part is built with no own fields, so the element's fields added next land inside
  // the length word that ContentPart writes, while `own` stays outside it.
  Record part = ContentBody(base, content, NewRecord());
  part.UInt(element.options).Append(ConditionListBody(element.validation)).Int(element.variable);
  part.String(element.validation_text).Append(ActionItemBody(element.change));
  Record body = NewRecord();
  body.ContentPart(part).Append(own);
  return body;
}

Record TitleWriter::FormEntryOwn(const FormEntryFields& entry) const {
  return NewRecord().Int(entry.max_length).String(entry.default_text).Int(entry.background);
}

Record TitleWriter::CheckListItemBody(const CheckListItemFields& item) const {
  Record text = NewRecord();
  if (item.text_stored) text.String(item.text);
  Record body = NewRecord();
  // The length word counts itself, the selected word and the text; for example, text "ab" in a
  // non-unicode title takes 6 bytes, so the word is 8 + 6 = 14. Without stored text it is 4, yet
  // the selected word still follows.
  body.UInt(item.text_stored ? std::uint32_t(8 + text.Size()) : 4).Int(item.selected).Append(text);
  return body;
}

Record TitleWriter::FormListOwn(const FormListFields& list) const {
  Record own = NewRecord();
  // The entry count comes first. Each entry's own length word frames it, so this count is the only
  // per-list total.
  own.Int(std::int32_t(list.items.size()));
  for (const auto& item : list.items) own.Append(CheckListItemBody(item));
  own.Int(list.background);
  return own;
}

Record TitleWriter::RadioGroupBody(const RadioGroupFields& group) const {
  Record body = NewRecord();
  // Before version 8 there is no group part. The base part is framed alone, the flags word carries
  // the packed transition's flags ORed in, and its four values follow it.
  if (version_ < 8) {
    Record base = NewRecord();
    group.base.WriteTo(base);
    body.Part(base).Append(ConditionListBody(group.validation)).Int(group.variable).String(group.validation_text);
    body.UInt(group.flags | group.packed.flags).Int(group.packed.in_delay).Int(group.packed.in_speed);
    body.Int(group.packed.out_delay).Int(group.packed.out_speed).Append(ActionItemBody(group.change));
    return body;
  }
  // From version 8 the group part carries the transition, and the group flags come before the
  // validation list.
  body.Part(GroupBody(group.base, group.transition)).UInt(group.flags).Append(ConditionListBody(group.validation));
  body.Int(group.variable).String(group.validation_text).Append(ActionItemBody(group.change));
  return body;
}

Record TitleWriter::FormBody(const FormFields& form) const {
  Record body = NewRecord();
  if (version_ < 8) {
    Record base = NewRecord();
    form.base.WriteTo(base);
    body.Part(base).String(form.address).UInt(form.flags | form.packed.flags);
    body.StringList(form.names).StringList(form.values).Int(form.reply);
    // Before version 8 the packed transition's four values sit between the reply variable and the
    // change item, and no subject is written.
    body.Int(form.packed.in_delay).Int(form.packed.in_speed).Int(form.packed.out_delay).Int(form.packed.out_speed);
    body.Append(ActionItemBody(form.change));
    return body;
  }
  body.Part(GroupBody(form.base, form.transition)).String(form.address).UInt(form.flags);
  body.StringList(form.names).StringList(form.values).Int(form.reply);
  body.Append(ActionItemBody(form.change)).String(form.subject);
  return body;
}

TitleWriter& TitleWriter::FormElement(std::string_view tag, const Record& body_after_kind, std::uint32_t uncounted) {
  Record body = NewRecord();
  body.Tag(tag).Append(body_after_kind);
  // The four-byte tag plus the body is declared minus `uncounted`. For example, a list of 3
  // entries passes 12.
  Object("CWOB", body, std::uint32_t(body.Size()) - uncounted);
  // The running total lets the OBJD chunk's declared length leave out the same bytes when it is
  // closed.
  objects_uncounted_ += uncounted;
  return *this;
}

}  // namespace titlewriter
