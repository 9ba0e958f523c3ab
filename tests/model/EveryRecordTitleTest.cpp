/*
 * Loads a fixture title that holds one record of each kind, in both the QZT and QZU signatures. It
 * checks that each record becomes an object of the expected class, with the expected tag and kind.
 * The fixture's entry list drives the checks: its size must equal the object count in the loaded
 * tree. Each entry's id must also be found, must match its tag and kind, and must have a row in
 * the Classes map. Fields read after variable-length parts are checked last, since a misread
 * length would shift them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "model/Action.h"
#include "model/AssignableUnit.h"
#include "model/ObjButton.h"
#include "model/ObjForm.h"
#include "model/ObjFormElements.h"
#include "model/ObjGroup.h"
#include "model/ObjMedia.h"
#include "model/ObjMenu.h"
#include "model/ObjProgressBar.h"
#include "model/ObjRefList.h"
#include "model/ObjSimpleRecords.h"
#include "model/ObjTOC.h"
#include "model/ObjTestTimer.h"
#include "model/ObjText.h"
#include "model/Plate.h"
#include "tests/model/TitleReaderTestSupport.h"
#include "tests/support/EveryRecordTitle.h"

namespace every_record_title_test {

using namespace readertest;

namespace {

// Matches the dynamic type against T or any class derived from it.
template <typename T>
bool Is(const CBaseObject* object) {
  return dynamic_cast<const T*>(object) != nullptr;
}

// The class each record must load as.
const std::map<std::int32_t, std::function<bool(const CBaseObject*)>>& Classes() {
  // Keyed by entry id and built once; several ids share a class, such as 11 and 26 as CObjImage,
  // or 3 to 6 as CPlate.
  static const std::map<std::int32_t, std::function<bool(const CBaseObject*)>> classes = {
      {1, Is<CPlate>},           {2, Is<CAssignableUnit>},
      {3, Is<CPlate>},           {4, Is<CPlate>},
      {5, Is<CPlate>},           {6, Is<CPlate>},
      {10, Is<CObjText>},        {11, Is<CObjImage>},
      {12, Is<CObjAnimImage>},   {13, Is<CObjVideo>},
      {14, Is<CObjAudio>},       {15, Is<CObjButton>},
      {16, Is<CObjTOC>},         {17, Is<CObjReferenceList>},
      {18, Is<CObjDocument>},    {19, Is<CObjIPIX>},
      {20, Is<CObjOther>},       {21, Is<CObjTestTimer>},
      {22, Is<CObjMenu>},        {23, Is<CObjEquation>},
      {24, Is<CObjProgressBar>}, {25, Is<CObjGroup>},
      {26, Is<CObjImage>},       {27, Is<CAction>},
      {30, Is<CObjForm>},        {31, Is<CObjFormEntry>},
      {32, Is<CObjFormList>},    {33, Is<CObjFormList>},
      {34, Is<CObjFormRadio>},   {35, Is<CObjFormRadioGroup>},
      {36, Is<CObjFormRadio>},   {37, Is<CObjFormRadio>},
      {40, Is<CPlate>},          {41, Is<CPlate>},
      {42, Is<CPlate>},          {43, Is<CGroupObject>},
      {44, Is<CPlate>},          {45, Is<CGroupObject>},
  };
  return classes;
}

std::size_t CountObjects(const CBaseObject& root) {
  // Counts the root itself and then every descendant, recursively.
  std::size_t count = 1;
  for (const auto& child : root.Children()) count += CountObjects(*child);
  return count;
}

}  // namespace

TEST(EveryRecordTitle, LoadsEveryObjectAsItsClass) {
  for (const std::string signature : {"QZT", "QZU"}) {
    SCOPED_TRACE(signature);
    CTitleData title;
    const LoadResult result = Load(title, testsupport::EveryRecordTitle(signature));
    ASSERT_TRUE(result.ok);
    // An empty message list means the loader reported nothing while reading any record.
    EXPECT_TRUE(result.messages.empty());
    ASSERT_NE(title.GetRoot(), nullptr);
    // Equality means the tree holds exactly one object per entry, with none extra or missing.
    EXPECT_EQ(CountObjects(*title.GetRoot()), testsupport::EveryRecordEntries().size());

    for (const auto& entry : testsupport::EveryRecordEntries()) {
      SCOPED_TRACE(entry.id);
      const CBaseObject* object = title.FindObjectById(entry.id);
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(TagText(object->GetTag()), entry.tag);
      if (const auto* content = dynamic_cast<const CCWObject*>(object)) {
        // A content object's kind is its element tag text when it has one, and otherwise its
        // numeric object kind.
        const std::string kind =
            content->GetElementTag() ? TagText(content->GetElementTag()) : std::to_string(content->GetObjectKind());
        EXPECT_EQ(kind, entry.kind);
      } else {
        // Objects that are not content objects must have an empty kind in the fixture.
        EXPECT_EQ(entry.kind, "");
      }
      // at throws std::out_of_range for an id missing from the map, which fails the test.
      EXPECT_TRUE(Classes().at(entry.id)(object));
    }

    // Fields read after variable-length parts came through.
    const auto* menu = dynamic_cast<const CObjMenu*>(title.FindObjectById(22));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 2u);
    EXPECT_EQ(menu->items[0]->sub_items.size(), 2u);
    const auto* list = dynamic_cast<const CObjFormList*>(title.FindObjectById(33));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->items.size(), 3u);
    EXPECT_EQ(list->background, 0x123456);
    const auto* unit = dynamic_cast<const CAssignableUnit*>(title.FindObjectById(2));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->description, u"The first unit");
    const auto* bar = dynamic_cast<const CObjProgressBar*>(title.FindObjectById(24));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->style, 0x54u);
    const auto* anim = dynamic_cast<const CObjAnimImage*>(title.FindObjectById(12));
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->flash_params.size(), 1u);
  }
}

}  // namespace every_record_title_test
