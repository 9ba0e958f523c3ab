#pragma once
// One executable step of a title: what to do, to what, with which parameters, under which
// conditions. Held by value in actions and in every object that carries a step of its own;
// the executor receives copies.

#include <cstdint>
#include <string>

#include "model/ConditionList.h"
#include "model/RecordStream.h"
#include "model/Res.h"
#include "model/SparseText.h"
#include "model/Variable.h"

class CBaseObject;
class CTitleData;

enum ActionType : std::int32_t {
  kActionNone = -1,
  kActionGoTo = 0,
  kActionPlay = 1,
  kActionStop = 2,
  kActionShow = 3,
  kActionHide = 4,
  kActionMailTo = 5,
  kActionLaunch = 6,
  kActionExit = 7,
  kActionChangeContents = 8,
  kActionTogglePlay = 9,
  kActionToggleShow = 10,
  kActionModifyVariable = 11,
  kActionSubmitVariables = 12,
  kActionSubmitForm = 13,
  kActionResetForm = 14,
  kActionSubmitTest = 15,
  kActionCancelTest = 16,
  kActionPrintPage = 17,
  kActionDisplayMessage = 18,
  kActionResetTest = 19,
  kActionResetAllVariables = 20,
  kActionRunGroup = 21,
  kActionMoveTo = 22,
  kActionSizeTo = 23,
  kActionProcessQuestion = 24,
  kActionResetQuestion = 25,
  kActionFlashCommand = 26,
  kActionStepProgress = 27,
  kActionSetProgress = 28,
  kActionPause = 29,
  kActionShowTransition = 0x1001,  // internal, never stored
  kActionHideTransition = 0x1002,  // internal, never stored
};

enum GoToTargetKind : std::int32_t {
  kGoToNextPage = 0,
  kGoToPreviousPage = 1,
  kGoToNextChapter = 2,
  kGoToPreviousChapter = 3,
  kGoToNextSection = 4,
  kGoToPreviousSection = 5,
  kGoToNode = 6,
  kGoToWebAddress = 7,
  kGoToTitleFile = 8,
  kGoToFirstPage = 10,
  kTargetKindVariable = 11,  // any type: the second reference names a variable
  kGoToBack = 12,
  kGoToMessageWindow = 13,
  kGoToCurrentPage = 15,
  kGoToReferenceList = 50,
};

enum ActionFlags : std::uint32_t {
  kActionFlagExitDirect = 0x8,
  kActionFlagLaunchResource = 0x100,
  kActionFlagSizePercent = 0x200,
  kActionFlagMovedResourceBit = 0x800,
};

enum ActionRuntimeMarks : std::uint32_t {
  kActionMarkTestMachinery = 0x1,
};

class CActionItem {
 public:
  static constexpr std::int32_t kImmediateSpeed = 11;

  CActionItem() = default;
  // Copies every field, stored and runtime; the condition list is copied deeply.
  CActionItem(const CActionItem& other) = default;
  CActionItem& operator=(const CActionItem& other) = default;
  virtual ~CActionItem() = default;

  // One item record (its length counts itself); reports the bytes consumed. Bytes left
  // inside the record's length are skipped.
  virtual ReadCount Load(CTitleData& title, CRecordStream& stream);

  // Whether the second reference names a variable rather than an object.
  bool SecondIsVariable() const;
  // After loading: the target, and the second reference unless it names a variable,
  // become objects (none when the id is not found).
  void ResolveReferences(CTitleData& title);
  // True when the target or the second reference is the object.
  bool RefersTo(const CBaseObject* object) const;
  // Forgets the resource when it is this item's.
  void DropResource(const CRes& resource);
  // Field setters of the oldest records, which store some fields inline.
  void SetResourceId(CTitleData& title, std::int32_t id);

  std::int32_t action_type = kActionNone;
  std::int32_t target_kind = -1;
  std::int32_t target_id = 0;  // as stored
  CBaseObject* target = nullptr;
  // Most items leave their texts empty, and every action holds an item: a text costs a
  // pointer while empty.
  SparseText text;
  CResRef resource;
  std::uint32_t new_window = 0;
  std::uint32_t link_id = 0;
  CVariableRef variable;
  CConditionList conditions;
  std::int32_t variable_operation = 0;
  std::int32_t second_id = 0;    // as stored
  CVariableRef second_variable;  // when the second reference names a variable (raw id when unknown)
  CBaseObject* second_object = nullptr;
  SparseText window_name;
  std::int32_t window_width = -1;
  std::int32_t window_height = -1;
  std::int32_t window_left = -1;
  std::int32_t window_top = -1;
  std::uint32_t flags = 0;
  std::int32_t x_number = 0;
  std::int32_t y_number = 0;
  std::int32_t speed = kImmediateSpeed;
  std::int32_t command = -1;
  SparseText flash_name;
  SparseText flash_value;
  SparseText x_expression;
  SparseText y_expression;
  std::uint32_t runtime_marks = 0;
};
