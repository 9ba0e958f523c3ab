/*
 * Checks how actions load and behave. LoadAction builds a small title with the writer helper,
 * loads it, and hands back the action object with id 4, so each test gives only the fields it
 * cares about and checks what the reader made of them. The cases cover construction defaults,
 * per-version conversions of delays and flags, short and over-long item records, how references
 * resolve or stay empty, deep copies of items, stamp propagation, resource removal, and turning
 * held virtual keys into action key codes.
 */
#include <gtest/gtest.h>

#include "model/Action.h"
#include "model/KeyCodes.h"
#include "model/ObjButton.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace action_test {

using namespace readertest;

namespace {

// A title whose page 2 holds a button 3 with the action 4, plus a page 5 and an image 6.
CAction* LoadAction(CTitleData& title, std::int32_t version, const ActionFields& fields,
                    std::vector<VarFields> variables = {}, std::vector<ResFields> resources = {}) {
  // The signature and version pick the file generation being read. Resource and variable tables
  // are written only when the caller gives some, so the default title has neither.
  TitleWriter writer("QZT", version);
  if (!resources.empty()) writer.Resources(resources);
  if (!variables.empty()) writer.Variables(variables);
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1, u"Page"));
  writer.Content(5, writer.ContentBody(Base(3, 2, u"Button")));
  ActionFields action = fields;
  // The base is always set to id 4 under button 3, whatever the caller put in fields, so the
  // lookup by id 4 below finds this record.
  action.base = Base(4, 3, u"Action");
  writer.Action(action);
  writer.Plate("PAGE", Node(5, 1, u"Other"));
  writer.Content(1, writer.ContentBody(Base(6, 5, u"Image")));
  const LoadResult result = Load(title, writer.Build());
  // EXPECT rather than ASSERT: any load message fails the test, but the action that was made is
  // still returned for the caller's checks.
  EXPECT_TRUE(result.messages.empty());
  // dynamic_cast gives nullptr when object 4 is missing or is not a CAction; every caller asserts
  // on that before using it.
  return dynamic_cast<CAction*>(title.FindObjectById(4));
}

// An item record whose length word is cut to `length` bytes (and the bytes after it).
Record CutItem(const TitleWriter& writer, const ActionItemFields& fields, std::size_t length) {
  // The full body starts with its 4-byte length word. The cut record writes `length` in its place
  // and then copies the body from offset 4 on. For example, length 8 keeps only the 4 bytes after
  // the word, which is the item's type.
  const Bytes full = writer.ActionItemBody(fields).Data();
  Record cut = writer.NewRecord();
  cut.UInt(std::uint32_t(length));
  // Stopping at the shorter of length and full.size() avoids reading past the real body; a length
  // larger than the body leaves a record that claims more bytes than it holds.
  for (std::size_t i = 4; i < length && i < full.size(); ++i) cut.Byte(full[i]);
  return cut;
}

}  // namespace

// The default trigger depends on the parent: a page gives show, while a button or no parent gives
// click. The other defaults checked here (1000, 11, -1) are the same ones the short-record tests
// expect.
TEST(Action, DefaultTriggerFollowsTheParent) {
  CTitleData title;
  CPlate page(title, nullptr, tags::PAGE);
  CObjButton button(title, nullptr);
  const CAction on_page(title, &page), on_button(title, &button), orphan(title, nullptr);
  EXPECT_EQ(on_page.trigger, kTriggerShow);
  EXPECT_EQ(on_button.trigger, kTriggerClick);
  EXPECT_EQ(orphan.trigger, kTriggerClick);
  EXPECT_EQ(on_page.timer_period, 1000);
  EXPECT_EQ(on_page.main_item.speed, 11);
  EXPECT_EQ(on_page.main_item.command, -1);
  EXPECT_EQ(on_page.main_item.window_width, -1);
}

// Every field of the record in each file generation: version 1 inline, delays in seconds
// below version 7, the flag fix-up of version 10.
TEST(Action, RecordsRoundTripAcrossVersions) {
  // stored_delay and stored_flags are what the record holds; delay and flags are what the loaded
  // action must show.
  struct Case {
    std::int32_t version;
    std::int32_t stored_delay;
    std::int32_t delay;
    std::uint32_t stored_flags;
    std::uint32_t flags;
  };
  // Traced per row: version 1 keeps delay 2 and reads flags 0. Versions 2 to 6 turn 2 into 2000.
  // Version 7 reads 2000 as it is, and 8 and 9 read 5 as 5. Version 10 reads the go-to item's
  // 0x101 as 0x801.
  const Case cases[] = {
      {1, 2, 2, 0x101, 0},     {2, 2, 2000, 0x101, 0x101}, {6, 2, 2000, 0x101, 0x101}, {7, 2000, 2000, 0x101, 0x101},
      {8, 5, 5, 0x101, 0x101}, {9, 5, 5, 0x101, 0x101},    {10, 5, 5, 0x101, 0x801},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ActionFields fields{.trigger = 4, .delay = c.stored_delay, .key = 65, .modifiers = 6, .period = 250};
    fields.main = {.type = kActionGoTo,
                   .target_kind = kGoToNode,
                   .target = 5,
                   .text = u"address",
                   .resource = 7,
                   .new_window = 1,
                   .link_id = 33,
                   .variable = 20,
                   .conditions = {.flags = 0x11, .items = {{.variable = 20, .literal = u"3", .op = 1}}},
                   .variable_operation = 2,
                   .second = 6,
                   .window_name = u"win",
                   .window_width = 300,
                   .window_height = 200,
                   .window_left = 10,
                   .window_top = 20,
                   .flags = c.stored_flags,
                   .x = 7,
                   .y = 8,
                   .speed_or_command = 4,
                   .flash_name = u"fn",
                   .flash_value = u"fv",
                   .x_expression = u"RAND(1,2)",
                   .y_expression = u"RAND(3,4)"};
    fields.else_item = {.type = kActionDisplayMessage, .text = u"else"};
    // Action flag 1 is what gives the action its else item; without it HasElseItem is false, as
    // ElseItemOnlyWithItsFlag shows.
    fields.flags = 1;
    CTitleData title;
    const CAction* action =
        LoadAction(title, c.version, fields, {{.id = 20, .name = u"v"}}, {{.id = 7, .offset = 100}});
    ASSERT_NE(action, nullptr);
    const CActionItem& item = action->main_item;
    EXPECT_EQ(action->trigger, 4);
    EXPECT_EQ(action->delay, c.delay);
    EXPECT_EQ(action->key_code, 65);
    EXPECT_EQ(action->modifiers, 6);
    EXPECT_EQ(item.action_type, kActionGoTo);
    EXPECT_EQ(item.target_kind, kGoToNode);
    EXPECT_EQ(item.target, title.FindObjectById(5));
    EXPECT_EQ(item.text, u"address");
    ASSERT_NE(item.resource.Get(), nullptr);
    EXPECT_EQ(item.resource.Get()->GetId(), 7);
    EXPECT_EQ(item.new_window, 1u);
    if (c.version == 1) {
      // Nothing else is stored: the rest keeps its defaults.
      EXPECT_EQ(action->timer_period, 1000);
      EXPECT_EQ(item.variable.Get(), nullptr);
      EXPECT_TRUE(item.conditions.items.empty());
      EXPECT_EQ(item.window_width, -1);
      EXPECT_EQ(item.command, -1);
      EXPECT_FALSE(action->HasElseItem());
      continue;
    }
    EXPECT_EQ(action->timer_period, 250);
    EXPECT_EQ(item.link_id, 33u);
    ASSERT_NE(item.variable.Get(), nullptr);
    EXPECT_EQ(item.variable.Get()->GetName(), u"v");
    EXPECT_EQ(item.conditions.flags, 0x11u);
    ASSERT_EQ(item.conditions.items.size(), 1u);
    EXPECT_EQ(item.conditions.items[0]->literal, u"3");
    EXPECT_EQ(item.variable_operation, 2);
    EXPECT_EQ(item.second_object, title.FindObjectById(6));
    EXPECT_EQ(item.window_name, u"win");
    EXPECT_EQ(item.window_width, 300);
    EXPECT_EQ(item.window_height, 200);
    EXPECT_EQ(item.window_left, 10);
    EXPECT_EQ(item.window_top, 20);
    EXPECT_EQ(item.flags, c.flags);
    EXPECT_EQ(item.x_number, 7);
    EXPECT_EQ(item.y_number, 8);
    EXPECT_EQ(item.command, 4);
    // Speed keeps its default of 11 because go-to is neither a move nor a size; the stored word 4
    // lands in command instead.
    EXPECT_EQ(item.speed, 11);
    EXPECT_EQ(item.flash_name, u"fn");
    EXPECT_EQ(item.flash_value, u"fv");
    EXPECT_EQ(item.x_expression, u"RAND(1,2)");
    EXPECT_EQ(item.y_expression, u"RAND(3,4)");
    EXPECT_TRUE(action->HasElseItem());
    EXPECT_EQ(action->ElseItem().text, u"else");
  }
}

// Rows: at version 10 a go-to's 0x101 reads as 0x801, while a launch's 0x100 and a go-to's 0x200
// read unchanged. Version 9 leaves a go-to's 0x101 alone. An exit item reads 0 at both versions 10
// and 8, whatever was stored.
TEST(Action, FlagFixUpsByTypeAndVersion) {
  struct Case {
    std::int32_t version;
    std::int32_t type;
    std::uint32_t stored;
    std::uint32_t read;
  };
  const Case cases[] = {
      {10, kActionGoTo, 0x101, 0x801}, {10, kActionLaunch, 0x100, 0x100}, {9, kActionGoTo, 0x101, 0x101},
      {10, kActionExit, 0x10F, 0},     {8, kActionExit, 0x8, 0},          {10, kActionGoTo, 0x200, 0x200},
  };
  for (const Case& c : cases) {
    CTitleData title;
    const CAction* action = LoadAction(title, c.version, {.main = {.type = c.type, .flags = c.stored}});
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->main_item.flags, c.read) << c.version << " " << c.type;
  }
}

// For move and size items the word is the speed: 12 and -3 read as 11, while 5 and 0 are kept, and
// command stays -1. For a flash command the word goes unchanged into command and speed keeps 11.
TEST(Action, SpeedWordIsClampedOnlyForMoveAndSize) {
  struct Case {
    std::int32_t type;
    std::int32_t stored;
    std::int32_t speed;
    std::int32_t command;
  };
  const Case cases[] = {
      {kActionMoveTo, 12, 11, -1}, {kActionMoveTo, -3, 11, -1},       {kActionSizeTo, 5, 5, -1},
      {kActionSizeTo, 0, 0, -1},   {kActionFlashCommand, 12, 11, 12}, {kActionFlashCommand, -3, 11, -3},
  };
  for (const Case& c : cases) {
    CTitleData title;
    const CAction* action = LoadAction(title, 10, {.main = {.type = c.type, .speed_or_command = c.stored}});
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->main_item.speed, c.speed) << c.type << " " << c.stored;
    EXPECT_EQ(action->main_item.command, c.command) << c.type << " " << c.stored;
  }
}

TEST(Action, ShortRecordsKeepTheirDefaults) {
  // A record that stops after the trigger.
  TitleWriter writer("QZT", 10);
  writer.Plate("TITL", TitleNode(1));
  writer.Plate("PAGE", Node(2, 1));
  // Action 3's record has no own fields, so it keeps the construction default. That default is
  // click, because the reader makes the object without a parent, even though its stored parent is
  // page 2.
  writer.Action(Base(3, 2));  // no own fields at all
  Record own = writer.NewRecord();
  own.Int(kTriggerTimer);
  writer.Object("ACTN", writer.DerivedBody(Base(4, 2), own));
  // An item record of length 8 holds only its type.
  Record cut = writer.NewRecord();
  // The cut item follows the trigger word. It holds only its type, so the stored target kind 3 and
  // target 2 are never read.
  cut.Int(kTriggerClick).Append(CutItem(writer, {.type = kActionHide, .target_kind = 3, .target = 2}, 8));
  writer.Object("ACTN", writer.DerivedBody(Base(5, 2), cut));
  CTitleData title;
  // Short records must load without any messages.
  ASSERT_TRUE(Load(title, writer.Build()).messages.empty());
  const auto* bare = dynamic_cast<CAction*>(title.FindObjectById(3));
  const auto* timer = dynamic_cast<CAction*>(title.FindObjectById(4));
  const auto* eight = dynamic_cast<CAction*>(title.FindObjectById(5));
  ASSERT_TRUE(bare && timer && eight);
  EXPECT_EQ(bare->trigger, kTriggerClick);  // made without a parent
  EXPECT_EQ(timer->trigger, kTriggerTimer);
  EXPECT_EQ(timer->delay, 0);
  EXPECT_EQ(timer->key_code, 0);
  EXPECT_EQ(timer->timer_period, 1000);
  EXPECT_FALSE(timer->HasElseItem());
  const CActionItem& item = eight->main_item;
  EXPECT_EQ(item.action_type, kActionHide);
  // Fields that lie past the cut keep their defaults: target kind -1 and no target.
  EXPECT_EQ(item.target_kind, -1);
  EXPECT_EQ(item.target, nullptr);
  EXPECT_EQ(item.speed, 11);
  EXPECT_EQ(item.command, -1);
  EXPECT_EQ(item.window_width, -1);
  EXPECT_EQ(eight->delay, 0);
}

// Every record stores an else item, but only the flag gives the action one: without it the
// action answers a blank item, whatever the record held, and the fields after it still line up.
TEST(Action, ElseItemOnlyWithItsFlag) {
  CTitleData title;
  // The else item is stored but action flag 1 is not set, so HasElseItem is false. The period of
  // 300 reads correctly, which shows the else item's bytes were still stepped over.
  const CAction* action = LoadAction(
      title, 10,
      {.main = {.type = kActionShow, .target = 6}, .period = 300, .else_item = {.type = kActionHide, .target = 6}});
  ASSERT_NE(action, nullptr);
  EXPECT_FALSE(action->HasElseItem());
  EXPECT_EQ(action->timer_period, 300);
  EXPECT_EQ(action->ElseItem().action_type, kActionNone);
  EXPECT_EQ(action->ElseItem().target, nullptr);
}

// Bytes that a newer writer put inside an item's length are passed over: the action's own
// fields after the item still line up.
TEST(Action, UnknownBytesInsideAnItemAreSkipped) {
  CTitleData title;
  const CAction* action = LoadAction(title, 10,
                                     {.main = {.type = kActionShow, .target = 6, .tail = {1, 2, 3, 4, 5, 6, 7, 8}},
                                      .delay = 1500,
                                      .key = 72,
                                      .modifiers = 2,
                                      .period = 300,
                                      .else_item = {.type = kActionHide},
                                      .flags = 1});
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->main_item.target, title.FindObjectById(6));
  EXPECT_EQ(action->delay, 1500);
  EXPECT_EQ(action->key_code, 72);
  EXPECT_EQ(action->modifiers, 2);
  EXPECT_EQ(action->timer_period, 300);
  EXPECT_EQ(action->ElseItem().action_type, kActionHide);
  EXPECT_TRUE(action->HasElseItem());
}

TEST(Action, SecondReferenceIsAVariableOrAnObjectByTheItemsOwnType) {
  struct Case {
    std::int32_t main_type;
    std::int32_t main_kind;
    std::int32_t else_type;
    bool main_variable;
    bool else_variable;
  };
  // Per row: go-to with node kind gives an object, and flash command gives a variable. Move-to
  // with kind -1 gives a variable, and show gives an object. Modify-variable with variable kind
  // gives a variable, and so does size-to. Both a variable and the image carry id 6, so the result
  // shows which table was searched.
  const Case cases[] = {
      {kActionGoTo, kGoToNode, kActionFlashCommand, false, true},
      {kActionMoveTo, -1, kActionShow, true, false},
      {kActionModifyVariable, kTargetKindVariable, kActionSizeTo, true, true},
  };
  for (const Case& c : cases) {
    CTitleData title;
    const CAction* action = LoadAction(title, 10,
                                       {.main = {.type = c.main_type, .target_kind = c.main_kind, .second = 6},
                                        .else_item = {.type = c.else_type, .second = 6},
                                        .flags = 1},
                                       {{.id = 6, .name = u"six"}});
    ASSERT_NE(action, nullptr);
    for (const auto& [item, variable] :
         {std::pair{&action->main_item, c.main_variable}, std::pair{&action->ElseItem(), c.else_variable}}) {
      if (variable) {
        ASSERT_NE(item->second_variable.Get(), nullptr);
        EXPECT_EQ(item->second_variable.Get()->GetName(), u"six");
        // Once the second reference is taken as a variable, second_object stays null.
        EXPECT_EQ(item->second_object, nullptr);
      } else {
        EXPECT_EQ(item->second_object, title.FindObjectById(6));
      }
    }
  }
}

TEST(Action, UnknownIdsLeaveReferencesEmptyOrRaw) {
  CTitleData title;
  const CAction* action = LoadAction(
      title, 10, {.main = {.type = kActionMoveTo, .target = 99, .resource = 98, .variable = 97, .second = 96}});
  ASSERT_NE(action, nullptr);
  const CActionItem& item = action->main_item;
  EXPECT_EQ(item.target, nullptr);
  EXPECT_EQ(item.resource.Get(), nullptr);
  EXPECT_EQ(item.variable.Get(), nullptr);
  // The unresolved variable reference keeps 0, while the second reference below keeps its raw id.
  EXPECT_EQ(item.variable.StoredValue(), 0);
  // The unknown variable id of the second reference is kept, and matches nothing.
  EXPECT_EQ(item.second_variable.StoredValue(), 96);
  // The check runs on a copy. After the failed listing check the copy holds -1, while the item's
  // own reference is unchanged.
  CVariableRef second = item.second_variable;
  EXPECT_FALSE(title.IsVariableListed(second, true));
  EXPECT_EQ(second.StoredValue(), -1);
}

TEST(Action, ItemCopiesAreDeep) {
  CTitleData title;
  CActionItem item;
  item.text = u"first";
  item.runtime_marks = 1;
  item.conditions.flags = 1;
  // Conditions are held by unique_ptr, so a copy must make new condition objects rather than share
  // these.
  item.conditions.items.push_back(std::make_unique<CConditionItem>());
  item.conditions.items[0]->literal = u"x";
  CActionItem copy(item);
  copy.conditions.items[0]->literal = u"changed";
  copy.text = u"second";
  EXPECT_EQ(item.conditions.items[0]->literal, u"x");
  EXPECT_EQ(item.text, u"first");
  // runtime_marks is copied along with the other fields.
  EXPECT_EQ(copy.runtime_marks, 1u);
  CActionItem assigned;
  assigned = copy;
  EXPECT_EQ(assigned.conditions.items[0]->literal, u"changed");
  // Assignment allocates its own condition objects, so the two pointers differ.
  EXPECT_NE(assigned.conditions.items[0].get(), copy.conditions.items[0].get());
  CActionItem& self = assigned;
  // Self-assignment must keep the single condition and its text intact.
  assigned = self;
  ASSERT_EQ(assigned.conditions.items.size(), 1u);
  EXPECT_EQ(assigned.conditions.items[0]->literal, u"changed");
}

TEST(Action, PropagateStampRaisesActionsThatNameTheObject) {
  CTitleData title;
  // The show item targets object 6, so stamping object 6 reaches this action.
  const CAction* action = LoadAction(title, 10, {.main = {.type = kActionShow, .target = 6}});
  ASSERT_NE(action, nullptr);
  title.GetRoot()->PropagateStamp(5000, title.FindObjectById(6));
  EXPECT_EQ(action->GetTimeStamp(), 5000);
  // A lower stamp does not lower the action's stamp: it stays at 5000.
  title.GetRoot()->PropagateStamp(4000, title.FindObjectById(6));
  EXPECT_EQ(action->GetTimeStamp(), 5000);
}

TEST(Action, DroppedResourceLeavesTheItems) {
  CTitleData title;
  CAction* action =
      LoadAction(title, 10, {.main = {.type = kActionLaunch, .resource = 7}}, {}, {{.id = 7, .offset = 100}});
  ASSERT_NE(action, nullptr);
  ASSERT_NE(action->main_item.resource.Get(), nullptr);
  // Resource 7 is the only one in the table, so index 0 is the one the launch item refers to.
  RemoveResourceReferences(*title.GetRoot(), *title.Resources()[0]);
  EXPECT_EQ(action->main_item.resource.Get(), nullptr);
}

TEST(KeyCodes, VirtualKeysToActionKeyCodes) {
  struct Case {
    std::uint32_t key;
    bool found;
    std::int32_t code;
  };
  const Case cases[] = {
      {0x08, true, 183}, {0x09, true, 224}, {0x0D, true, 184}, {0x1B, true, 185}, {0x21, true, 172}, {0x24, true, 175},
      {0x25, true, 176}, {0x28, true, 179}, {0x2D, true, 181}, {0x2E, true, 182}, {0x5B, false, 0},  {0x5C, false, 0},
      {0x5D, false, 0},  {0x60, true, 225}, {0x69, true, 234}, {0x6A, true, 235}, {0x6B, true, 236}, {0x6C, true, 108},
      {0x6D, true, 237}, {0x6E, true, 238}, {0x6F, true, 239}, {0x70, true, 160}, {0x7B, true, 171}, {0x7C, true, 124},
      {0x80, true, 128}, {0x20, true, 32},  {0x41, true, 65},  {0x30, true, 48},  {0x10, false, 0},  {0x11, false, 0},
      {0x12, false, 0},  {0x81, false, 0},  {0xA0, false, 0},  {0x1F, false, 0},
  };
  for (const Case& c : cases) {
    // The code starts at 99, so the checks also prove that a key not found overwrites it with 0.
    ActionKey key{.code = 99};
    EXPECT_EQ(KeyCodeFromVirtualKey(c.key, {}, key), c.found) << std::hex << c.key;
    EXPECT_EQ(key.code, c.code) << std::hex << c.key;
    // No key in the table maps to 180.
    EXPECT_NE(key.code, 180);
  }
}

TEST(KeyCodes, ModifiersComeFromTheKeysHeld) {
  ActionKey key;
  KeyCodeFromVirtualKey(0x41, {.alt = true, .ctrl = false, .shift = true}, key);
  EXPECT_EQ(key.modifiers, 5);
  // Modifiers are set from the held keys even when the key itself is not found, and its code
  // becomes 0.
  KeyCodeFromVirtualKey(0x10, {.alt = false, .ctrl = true, .shift = false}, key);
  EXPECT_EQ(key.modifiers, 2);
  EXPECT_EQ(key.code, 0);
}

TEST(Action, HugeDelaysInSecondsStopAtTheLargestValue) {
  CTitleData title;
  // Version 6 stores delays in seconds, and 3000000 times 1000 does not fit an int32, so the read
  // value is clamped at 2147483647.
  const CAction* action = LoadAction(title, 6, {.delay = 3000000});
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->delay, 2147483647);
}

}  // namespace action_test
