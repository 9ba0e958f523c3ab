/*
 * Builds the body a form submits. ChildValues and ExtraFields collect name and value pairs;
 * BuildTextPayload writes them as name=value lines and BuildXmlPayload writes them as escaped
 * variable elements. Both convert line feeds to CR LF and append to out without clearing it.
 */
#include <utility>

#include "model/ObjForm.h"
#include "model/ObjFormElements.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/Utilities.h"

namespace {

using NamedValues = std::vector<std::pair<std::u16string, std::u16string>>;

std::u16string ValueOf(const CVariableRef& variable) {
  const CVariable* bound = variable.Get();
  // An unbound variable gives an empty value; the field is still sent.
  return bound ? bound->GetValue() : std::u16string();
}

// The radio groups' and elements' names and values, in child order. A radio button is left out
// when its value is empty: the group it belongs to reports the choice.
NamedValues ChildValues(const CObjForm& form) {
  NamedValues values;
  for (const auto& child : form.Children()) {
    if (const auto* group = dynamic_cast<const CObjFormRadioGroup*>(child.get())) {
      values.emplace_back(group->GetName(), ValueOf(group->variable));
    } else if (const auto* element = dynamic_cast<const CObjFormBase*>(child.get())) {
      std::u16string value = ValueOf(element->variable);
      // Example: a radio button with an empty value adds nothing, while a check box with an empty
      // value still adds its name with an empty value.
      if (element->GetElementTag() == tags::RADO && value.empty()) continue;
      values.emplace_back(element->GetName(), std::move(value));
    }
  }
  return values;
}

// A value of the form VAR(name) stands for that variable's value.
NamedValues ExtraFields(const CObjForm& form) {
  NamedValues values;
  CTitleData& title = form.GetTitle();
  for (std::size_t i = 0; i < form.field_names.size(); ++i) {
    // A name with no value at the same index gets an empty value.
    std::u16string value = i < form.field_values.size() ? form.field_values[i] : std::u16string();
    if (auto variable = ResolveVarReference(title, value)) value = variable->GetValue();
    values.emplace_back(form.field_names[i], std::move(value));
  }
  return values;
}

// Only the markup characters are escaped: the server side's unescaping turns exactly these
// back, so every other character reaches it as typed.
std::u16string EscapeMarkup(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t ch : text) {
    switch (ch) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      default: out += ch; break;
    }
  }
  return out;
}

// Each CR LF pair becomes %0A, so a multi-line value stays on one line; a lone CR or LF is copied.
// Example: a CR LF b gives a%0Ab.
std::u16string JoinCrLfAsEncodedLf(std::u16string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      out += u"%0A";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void AppendXmlVariable(std::u16string& xml, std::u16string_view name, std::u16string_view value) {
  xml += u"\t<variable>\n";
  xml += FormatText(u"\t\t<variablename>%s</variablename>\n", {EscapeMarkup(name)});
  xml += FormatText(u"\t\t<variablevalue>%s</variablevalue>\n", {EscapeMarkup(value)});
  xml += u"\t</variable>\n";
}

}  // namespace

void CObjForm::BuildTextPayload(std::u16string& out, CTitleData* title) {
  std::u16string text;
  // Element values come before the extra fields, and values are written as they are, without
  // escaping.
  for (const auto& [name, value] : ChildValues(*this)) text += FormatText(u"%s=%s\n", {name, value});
  for (const auto& [name, value] : ExtraFields(*this)) text += FormatText(u"%s=%s\n", {name, value});
  ConvertLfToCrLf(text, out);
  if ((form_flags & kFormAddVariables) && title) title->DumpVariablesText(out);
}

void CObjForm::BuildXmlPayload(std::u16string& out, CTitleData* title) {
  std::u16string xml = u"<marivelvariables>\n";
  // Only element values get the %0A encoding; extra field values keep their line breaks, which
  // then become CR LF.
  for (const auto& [name, value] : ChildValues(*this)) AppendXmlVariable(xml, name, JoinCrLfAsEncodedLf(value));
  for (const auto& [name, value] : ExtraFields(*this)) AppendXmlVariable(xml, name, value);
  ConvertLfToCrLf(xml, out);
  if ((form_flags & kFormAddVariables) && title) title->DumpVariablesXml(out, true);
  // The root is closed after the variables dump, so the dump lands inside it.
  ConvertLfToCrLf(u"</marivelvariables>\n", out);
}
