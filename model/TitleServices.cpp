// Title services on variables: lookups, the built-in and score variables, the reset of
// environment and form values, and the variable reports.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/AssignableUnit.h"
#include "model/CWObject.h"
#include "model/StoredFormValue.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/TitleServices.h"
#include "model/TreeWalk.h"
#include "model/Utilities.h"
#include "platform/ServiceSlot.h"
#include "platform/system/SystemInfo.h"
#include "platform/win/Clock.h"

namespace {

constexpr std::uint32_t kApplicationTitleString = 57344;

class StandInRuntimeHooks : public ITitleRuntimeHooks {
 public:
  bool HasRetainSetting(const CBaseObject&) override { return false; }
  std::uint32_t GetTestFlags(const CPlate&) override { return 0; }
  std::vector<CBaseObject*> DrawQuestionSet(CPlate& test) override {
    std::vector<CBaseObject*> pages;
    for (const auto& child : test.Children()) pages.push_back(child.get());
    return pages;
  }
  void UpdateUnitTimeVariable(CTitleData&) override {}
  std::u16string GetLessonId(const CPlate& unit) override {
    const auto* assignable = dynamic_cast<const CAssignableUnit*>(&unit);
    return assignable ? assignable->lesson_id : u"A001";
  }
};

StandInRuntimeHooks stand_in_hooks;
platform::ServiceSlot<ITitleRuntimeHooks> runtime_hooks{stand_in_hooks};

const BuiltinVariableRow& BuiltinRow(std::int32_t id) {
  for (const BuiltinVariableRow& row : BuiltinVariableRows()) {
    if (row.id == id) return row;
  }
  return BuiltinVariableRows().back();
}

// The order in which the built-ins are added.
constexpr std::int32_t kBuiltinOrder[] = {-269, -270, -271, -272, -273, -274, -275,  -276, -277, -278, -279, -280,
                                          -281, -284, -285, -282, -283, -286, -1000, -264, -265, -267, -268, -266};
constexpr std::int32_t kPageVariableOrder[] = {-254, -255, -256, -257, -258, -259, -260, -261, -262, -263};

bool IsPrintableLatin1(char32_t code) { return (code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF); }

}  // namespace

bool IsXmlCharacter(char32_t code) {
  return code == 0x09 || code == 0x0A || code == 0x0D || (code >= 0x20 && code <= 0xD7FF) ||
         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

ITitleRuntimeHooks& TitleRuntimeHooks() { return *runtime_hooks.Get(); }

ITitleRuntimeHooks* SetTitleRuntimeHooks(ITitleRuntimeHooks* hooks) { return runtime_hooks.Install(hooks); }

std::shared_ptr<CVariable> CTitleData::FindVariableByName(std::u16string_view text, const CBaseObject* object,
                                                          std::u16string_view suffix) const {
  std::u16string wanted(text);
  wanted += suffix;
  const std::u16string name = BuildVariableName(wanted, object, suffix);
  for (const auto& variable : variables_) {
    if (EqualsVariableName(variable->GetName(), name)) return variable;
  }
  return nullptr;
}

bool CTitleData::IsVariableListed(CVariableRef& reference, bool clear) const {
  const CVariable* variable = reference.Get();
  if (variable) {
    for (const auto& listed : variables_) {
      if (listed.get() == variable) return true;
    }
  }
  if (clear) reference.MarkStale();
  return false;
}

// The rules, in the list's order: the first variable of that name that the title defined
// blocks the built-in (none); a built-in of that name takes the id, and is the one when no
// object is given or it is bound to the object (of the publish date's name, only the one with
// its id counts); another test score bound to the object takes the new name (a test's score
// follows the test's renaming); another variable with the id is the one. Without any, a new
// variable is made. The index finds the first variable each rule stops at.
std::shared_ptr<CVariable> CTitleData::AddVariable(const std::u16string& name, const std::u16string& initial,
                                                   std::uint32_t flags, std::int32_t key, std::int32_t id) {
  constexpr std::size_t kNone = CVariableIndex::kNone;
  if (!variable_index_.Holds(variables_)) variable_index_.Build(variables_);
  const bool publish_date = EqualsVariableName(name, LoadStringResource(kPublishDateString));
  const CVariableIndex::Named* named = variable_index_.FindName(FoldedVariableName(name));
  const auto counts = [&](std::size_t place) { return !publish_date || variables_[place]->GetId() == kPublishDateId; };
  std::size_t own = kNone;
  std::size_t same = kNone;
  if (named) {
    own = named->first_own;
    if (publish_date) {
      for (const std::size_t place : named->places) {
        const CVariable& variable = *variables_[place];
        if ((variable.GetFlags() & kVarSystem) && counts(place) && (!key || variable.GetBoundObjectId() == key)) {
          same = place;
          break;
        }
      }
    } else if (!key) {
      same = named->first_system;
    } else if (const auto it = named->first_system_bound.find(key); it != named->first_system_bound.end()) {
      same = it->second;
    }
  }
  // The first of `places` whose name is another.
  const auto first_other_name = [&](const std::vector<std::size_t>* places) {
    if (places) {
      for (const std::size_t place : *places) {
        if (!EqualsVariableName(variables_[place]->GetName(), name)) return place;
      }
    }
    return kNone;
  };
  const std::size_t renamed = (flags & kVarTestScore) ? first_other_name(variable_index_.ScoresBoundTo(key)) : kNone;
  const std::size_t with_id = id ? first_other_name(variable_index_.WithId(id)) : kNone;
  const std::size_t stop = std::min({own, same, renamed, with_id});

  if (id && named) {
    // The built-ins of that name up to the one the rules stop at take the id.
    for (const std::size_t place : named->places) {
      if (place > stop || place == own) break;
      if (!counts(place)) continue;
      const std::int32_t old_id = variables_[place]->GetId();
      if (old_id == id) continue;
      variables_[place]->SetId(id);
      variable_index_.IdChanged(variables_, place, old_id);
    }
  }
  std::shared_ptr<CVariable> found;
  if (stop == kNone) {
    found = std::make_shared<CVariable>(*this, name, initial, flags, key);
    if ((flags & kVarSystem) && id) found->SetId(id);
    variables_.push_back(found);
    variable_index_.Appended(variables_);
  } else if (stop != own) {
    found = variables_[stop];
    if (stop == renamed) {
      const std::u16string old_name = found->GetName();
      found->SetName(name);
      variable_index_.Renamed(variables_, stop, old_name);
    }
  }
  variable_index_.Resync(variables_);
  return found;
}

void CTitleData::CreateBuiltinVariables(bool during_load) {
  if (!during_load) {
    const std::vector<std::shared_ptr<CVariable>> variables = variables_;
    for (const auto& variable : variables) {
      variable->ClearChanged();
      const std::uint32_t flags = variable->GetFlags();
      if (flags & kVarBound) {
        const CBaseObject* bound = FindObjectById(variable->GetBoundObjectId());
        const ObjectTag tag = bound ? bound->GetTag() : 0;
        bool stays = false;
        if ((flags & kVarTestScore) && (tag == tags::TEST || tag == tags::TSEC)) {
          stays = true;
        } else if ((flags & (kVarPageNumber | kVarCurrentName)) && tag == tags::TITL) {
          stays = true;
        } else if ((flags & kVarFormValue) && (tag == tags::CWOB || tag == tags::RGRP)) {
          variable->SetFlags(kVarSystem | kVarBound | kVarFormValue);
          stays = true;
        } else if ((flags & kVarQuestionValue) && tag == tags::OQST) {
          variable->SetFlags(kVarSystem | kVarBound | kVarQuestionValue);
          stays = true;
        }
        if (!stays && variable->GetBoundObjectId() != 0) RemoveVariable(*variable);
      } else if (flags & (kVarTestScore | kVarPageNumber | kVarCurrentName)) {
        RemoveVariable(*variable);
      }
    }
    if (root_) CreateScoreVariables(*root_);
  }
  for (const std::int32_t id : kBuiltinOrder) {
    const BuiltinVariableRow& row = BuiltinRow(id);
    AddVariable(LoadStringResource(row.string_id), u"", row.flags, 0, row.id);
  }
  const std::int32_t root_id = root_ ? root_->GetId() : 0;
  for (const std::int32_t id : kPageVariableOrder) {
    const BuiltinVariableRow& row = BuiltinRow(id);
    AddVariable(LoadStringResource(row.string_id), u"", row.flags, root_id, row.id);
  }
}

void CTitleData::CreateScoreVariables(CBaseObject& root) {
  // A test section's variable is named after the nodes above it, up to its test or to the
  // title. The name each open node passes on to the nodes inside it is kept, cut to the longest
  // variable name (all of it that a longer name keeps), so that no name is built again for
  // every level below it.
  using Passed = std::shared_ptr<const std::u16string>;
  std::vector<Passed> passed;
  const auto cut = [](std::u16string name) {
    if (name.size() > kMaxVariableNameLength) name.resize(kMaxVariableNameLength);
    return name;
  };
  const auto joined = [&](const Passed& outer, const std::u16string& name) {
    return outer ? cut(FormatText(u"%s_%s", {*outer, name})) : cut(name);
  };
  // What the nodes above `root` pass on to it.
  std::vector<const CBaseObject*> above;
  for (const CBaseObject* up = root.GetParent(); up && up->GetTag() != tags::TITL; up = up->GetParent()) {
    above.push_back(up);
    if (up->GetTag() == tags::TEST) break;
  }
  Passed outside;
  for (auto it = above.rbegin(); it != above.rend(); ++it) {
    outside = std::make_shared<const std::u16string>(joined(outside, (*it)->GetName()));
  }
  passed.push_back(outside);
  WalkTree(
      root,
      [&](CBaseObject& node) {
        const Passed outer = passed.back();
        const ObjectTag tag = node.GetTag();
        std::u16string name;
        bool wanted = false;
        if (tag == tags::TEST) {
          const auto* test = dynamic_cast<const CPlate*>(&node);
          wanted = test && !(TitleRuntimeHooks().GetTestFlags(*test) & 0x100);
          name = node.GetName() + u"_Score";
        } else if (tag == tags::TSEC) {
          wanted = true;
          name = joined(outer, node.GetName()) + u"_Score";
        }
        if (wanted) {
          const std::u16string legal = BuildVariableName(cut(std::move(name)), &node, u"_Score");
          if (auto variable = AddVariable(legal, u"0", kVarSystem | kVarBound | kVarTestScore, node.GetId(), 0)) {
            variable->SetFlags(variable->GetFlags() & ~std::uint32_t(kVarKeepOnReset));
          }
        }
        if (tag == tags::TITL) {
          passed.push_back(nullptr);
        } else if (tag == tags::TEST) {
          passed.push_back(std::make_shared<const std::u16string>(cut(node.GetName())));
        } else if (outer && outer->size() >= kMaxVariableNameLength) {
          passed.push_back(outer);
        } else {
          passed.push_back(std::make_shared<const std::u16string>(joined(outer, node.GetName())));
        }
        return true;
      },
      [&](CBaseObject&) { passed.pop_back(); });
}

void CTitleData::ResetVariableValues() {
  const std::int64_t now = platform::GetClock().WallSeconds();
  for (const auto& variable : variables_) {
    variable->ClearChanged();
    switch (variable->GetId()) {
      case kPublishDateId: continue;
      case kVarIdPlatform:
        variable->SetValue(platform::OperatingSystemText());
        variable->ClearChanged();
        continue;
      case kVarIdBrowserType:
        variable->SetValue(LoadStringResource(kApplicationTitleString));
        variable->ClearChanged();
        continue;
      case kVarIdElapsedTime: variable->SetElapsedStart(now); continue;
      default: break;
    }
    if ((variable->GetFlags() & (kVarBound | kVarFormValue)) == (kVarBound | kVarFormValue)) {
      if (const CBaseObject* element = FindObjectById(variable->GetBoundObjectId())) {
        std::u16string stored;
        if (GetStoredFormValue(*element, stored)) variable->SetInitialValue(std::move(stored));
      }
    }
  }
}

bool CTitleData::IsRandExpression(std::u16string_view text) { return ::IsRandExpression(std::u16string(text)); }

bool CTitleData::IsReportableVariable(const CVariable& variable) const {
  if (variable.GetFlags() & kVarAicc) return lms_mode_ == 2;
  if (variable.GetFlags() & kVarServerLms) return lms_mode_ == 1;
  return true;
}

void CTitleData::DumpVariablesText(std::u16string& out) {
  for (const auto& variable : variables_) {
    if (!IsReportableVariable(*variable)) continue;
    if (variable->IsComputedTimeVariable()) variable->UpdateComputedValue(*this);
    ConvertLfToCrLf(FormatText(u"%s=%s\n", {variable->GetName(), variable->GetValue()}), out);
  }
}

void CTitleData::DumpVariablesXml(std::u16string& out, bool inside) {
  std::u16string xml;
  if (!inside) xml += u"<marivelvariables>\n";
  for (const auto& variable : variables_) {
    if (!IsReportableVariable(*variable)) continue;
    if (variable->IsComputedTimeVariable()) variable->UpdateComputedValue(*this);
    std::u16string name;
    std::u16string value;
    EscapeXmlText(variable->GetName(), name);
    EscapeXmlText(variable->GetValue(), value);
    xml += u"\t<variable>\n";
    xml += FormatText(u"\t\t<variablename>%s</variablename>\n", {name});
    xml += FormatText(u"\t\t<variablevalue>%s</variablevalue>\n", {value});
    xml += u"\t</variable>\n";
  }
  if (!inside) xml += u"</marivelvariables>\n";
  ConvertLfToCrLf(xml, out);
}

bool CTitleData::UsesFrames() const { return root_ && root_->layout[0] != 0; }

void EscapeXmlText(std::u16string_view text, std::u16string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    switch (ch) {
      case u'\r':
        out += u"<br />";
        if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        continue;
      case u'&': out += u"&amp;"; continue;
      case u'<': out += u"&lt;"; continue;
      case u'>': out += u"&gt;"; continue;
      default: break;
    }
    char32_t code = ch;
    // A surrogate pair is one character and is written as its code point.
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((char32_t(ch) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      ++i;
    }
    // XML cannot hold some characters even as references (control characters, a lone half of
    // a surrogate pair, U+FFFE, U+FFFF); each is written as U+FFFD so the document stays
    // well-formed.
    if (!IsXmlCharacter(code)) code = 0xFFFD;
    if (IsPrintableLatin1(code)) {
      out += char16_t(code);
    } else {
      out += FormatText(u"&#%ld;", {long(code)});
    }
  }
}

namespace {

// The character of a numeric character reference at the start of `text` ("&#N;" or "&#xH;")
// and its length; 0 when there is none or XML cannot hold the character.
std::size_t ReadCharacterReference(std::u16string_view text, char32_t& code) {
  if (!text.starts_with(u"&#")) return 0;
  const bool hex = text.size() > 2 && (text[2] == u'x' || text[2] == u'X');
  std::size_t at = hex ? 3 : 2;
  code = 0;
  std::size_t digits = 0;
  // Eight digits reach past the last code point; more are never a character.
  for (; at < text.size() && digits < 8; ++at, ++digits) {
    const char16_t ch = text[at];
    int value = -1;
    if (ch >= u'0' && ch <= u'9') value = ch - u'0';
    if (hex && ch >= u'a' && ch <= u'f') value = ch - u'a' + 10;
    if (hex && ch >= u'A' && ch <= u'F') value = ch - u'A' + 10;
    if (value < 0) break;
    code = code * (hex ? 16 : 10) + char32_t(value);
  }
  if (digits == 0 || at >= text.size() || text[at] != u';' || !IsXmlCharacter(code)) return 0;
  return at + 1;
}

}  // namespace

std::u16string UnescapeXmlText(std::u16string_view text) {
  static constexpr struct {
    std::u16string_view entity;
    char16_t ch;
  } kNamed[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != u'&') {
      out += text[i++];
      continue;
    }
    const std::u16string_view rest = text.substr(i);
    std::size_t length = 0;
    for (const auto& named : kNamed) {
      if (rest.starts_with(named.entity)) {
        out += named.ch;
        length = named.entity.size();
        break;
      }
    }
    char32_t code = 0;
    if (length == 0 && (length = ReadCharacterReference(rest, code)) != 0) {
      if (code >= 0x10000) {
        out += char16_t(0xD800 + ((code - 0x10000) >> 10));
        out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        out += char16_t(code);
      }
    }
    if (length == 0) {
      out += text[i++];
    } else {
      i += length;
    }
  }
  return out;
}
