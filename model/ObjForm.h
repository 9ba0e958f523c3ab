#pragma once
// Forms ("FORM") hold form elements and radio groups and carry the submission settings;
// radio groups ("RGRP") are groups whose radio buttons share one variable.

#include <string>
#include <vector>

#include "model/ActionItem.h"
#include "model/ConditionList.h"
#include "model/GroupObject.h"
#include "model/Variable.h"

enum FormFlags : std::uint32_t {
  kFormNoSubmission = 0x1,
  kFormByMail = 0x2,
  kFormAddVariables = 0x8,
  kFormKeepReply = 0x10,
  kFormConfirmSuccess = 0x20,
  kFormHttpGet = 0x40,
  kFormXmlByMail = 0x80,
};

class CObjFormRadioGroup : public CGroupObject {
 public:
  CObjFormRadioGroup(CTitleData& title, CBaseObject* parent, std::u16string name = {});

  // Files before version 8 store no transition record: it is packed into the group flags.
  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  void ResolveObjectIds(CTitleData& title) override;
  void DropResource(const CRes& resource) override;

  std::uint32_t group_flags = 0;
  CConditionList validation;
  CVariableRef variable;  // receives the value of the chosen radio button
  std::u16string validation_text;
  CActionItem change_item;
};

class CObjForm : public CGroupObject {
 public:
  CObjForm(CTitleData& title, CBaseObject* parent, std::u16string name = {});

  // Files before version 8 store no transition record and no subject.
  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  void ResolveObjectIds(CTitleData& title) override;
  void DropResource(const CRes& resource) override;

  // The first direct child, a radio group or a form element, whose validation fails; none
  // when all hold. Elements inside nested groups are not looked at.
  CBaseObject* FindInvalidElement();

  // The submitted body, appended to `out` with every line feed as CR LF: name=value lines, or
  // the variables XML. The title's variables follow with kFormAddVariables when `title` is given.
  void BuildTextPayload(std::u16string& out, CTitleData* title);
  void BuildXmlPayload(std::u16string& out, CTitleData* title);

  std::u16string submit_address;  // a web address or mail recipients
  std::uint32_t form_flags = kFormNoSubmission | kFormConfirmSuccess;
  std::vector<std::u16string> field_names;   // sent after the elements' values
  std::vector<std::u16string> field_values;  // value i belongs to name i
  CVariableRef reply_variable;
  CActionItem change_item;  // posted when any element of the form changes
  std::u16string subject;   // of the mail
};
