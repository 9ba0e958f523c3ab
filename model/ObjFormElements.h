#pragma once
// Form elements: a text entry ("ENTY"), a drop-down list or list box ("COMB", "LIST"), a radio
// button or check box ("RADO", "CHKB"). Each is bound to a variable, carries the conditions
// under which its input is valid, and an action posted when its value changes.

#include <vector>

#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/ConditionList.h"
#include "model/Variable.h"

enum FormElementOptions : std::uint32_t {
  kFormRadioTextLeft = 0x1,
  kFormRadioInitiallyOn = 0x2,
  kFormEntryMultiLine = 0x4,
  kFormEntryPassword = 0x8,
  kFormEntryReadOnly = 0x10,
  kFormListMultiSelect = 0x20,
};

class CObjFormBase : public CCWObject {
 public:
  CObjFormBase(CTitleData& title, CBaseObject* parent, ObjectTag element_tag, std::u16string name = {});

  // The word giving the element part's length, that part, then the kind's own fields.
  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  void ResolveObjectIds(CTitleData& title) override;
  void DropResource(const CRes& resource) override;
  void CollectActionItems(std::vector<CActionItem*>& items, std::vector<CBaseObject*>& owners) override;

  std::uint32_t options = 0;
  CConditionList validation;
  CVariableRef variable;
  std::u16string validation_text;
  CActionItem change_item;

 private:
  // The content part with the word that carries it, then the fields above; `limit` counts
  // from after the element record's first word.
  ReadCount LoadFormPart(CTitleData& title, CRecordStream& stream, ReadCount limit);
};

class CObjFormEntry : public CObjFormBase {
 public:
  CObjFormEntry(CTitleData& title, CBaseObject* parent, std::u16string name = {});

  std::int32_t max_length = 40;
  std::u16string default_text;
  std::int32_t background = -1;  // a colour, -1 for none

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};

// One entry of a list element.
class CCheckListItem {
 public:
  // Reports four bytes fewer than the record occupies: the authoring side counts list entries
  // so, and record lengths are stored by that count.
  ReadCount Load(CTitleData& title, CRecordStream& stream);

  std::u16string text;
  std::int32_t selected = 0;
};

class CObjFormList : public CObjFormBase {
 public:
  // `element_tag` is "COMB" (drop-down list) or "LIST" (list box).
  CObjFormList(CTitleData& title, CBaseObject* parent, ObjectTag element_tag, std::u16string name = {});

  std::vector<CCheckListItem> items;
  std::int32_t background = -1;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};

class CObjFormRadio : public CObjFormBase {
 public:
  // `element_tag` is "RADO" (radio button) or "CHKB" (check box).
  CObjFormRadio(CTitleData& title, CBaseObject* parent, ObjectTag element_tag, std::u16string name = {});

  bool IsResizable() const override { return false; }

  std::u16string label;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};
