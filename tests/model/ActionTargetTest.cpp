/*
 * Builds one title in memory with TitleWriter, loads it into a CTitleData and checks
 * ResolveActionTarget against it. TargetTitle fills the title's page list itself with a
 * depth-first walk. Resolve wraps each call: it builds a go-to CActionItem with the given target
 * kind, runtime marks and optional target object, resolves it from a starting plate, and reduces
 * the answers to ids, with 0 standing for none. The tests cover the page-list order, each target
 * kind, a framed title, the search for a page holding a reference list, and how removing a page
 * from the list changes that search.
 */
#include <gtest/gtest.h>

#include "model/ActionItem.h"
#include "model/TitleActionTarget.h"
#include "tests/model/TitleReaderTestSupport.h"

namespace action_target_test {

using namespace readertest;

namespace {

// Chapters with pages and sections, an empty chapter, a test with a page of its own and a
// test section, a page with a reference list, a frame and an assignable unit.
class TargetTitle {
 public:
  // root.layout[0] is 1 for the framed variant and 0 otherwise; the rest of the tree is the same
  // in both.
  explicit TargetTitle(bool framed) {
    TitleWriter writer("QZT", 10);
    PlateFields root = TitleNode(1);
    root.layout[0] = framed ? 1 : 0;
    writer.Plate("TITL", root);
    writer.Plate("CHAP", Node(10, 1));
    writer.Plate("PAGE", Node(11, 10));
    writer.Plate("PAGE", Node(12, 10));
    writer.Plate("CHAP", Node(20, 1));
    writer.Plate("SECT", Node(21, 20));
    writer.Plate("PAGE", Node(22, 21));
    writer.Plate("SECT", Node(23, 20));
    writer.Content(7, writer.ContentBody(Base(26, 23, u"inherited list")));
    writer.Plate("PAGE", Node(24, 23));
    writer.Plate("CHAP", Node(25, 1));
    writer.Plate("TEST", Node(30, 1));
    writer.Plate("PAGE", Node(31, 30));
    writer.Plate("TSEC", Node(32, 30));
    writer.Plate("PAGE", Node(33, 32));
    writer.Plate("PAGE", Node(40, 1));
    writer.Group("OGRP", Base(42, 40));
    writer.Content(7, writer.ContentBody(Base(41, 42, u"list in a group")));
    writer.Plate("FRAM", Node(50, 1));
    writer.Plate("PAGE", Node(51, 50));
    writer.Plate("PAGE", Node(52, 50));
    writer.Content(7, writer.ContentBody(Base(53, 52)));
    writer.Unit({.plate = Node(60, 1)});
    writer.Plate("PAGE", Node(61, 60));
    // The build must load without messages, or every later expectation would run against a broken
    // title.
    EXPECT_TRUE(Load(title, writer.Build()).messages.empty());
    // The page list as the numbering fills it: containers before their contents.
    std::vector<CBaseObject*> pending{title.GetRoot()};
    // Each popped node is listed and its children are pushed in reverse, so the first child comes
    // off next and the order is preorder, e.g. 20, 21, 22, 23, 24 before 25. The root TITL is not
    // listed, and children that IsNodeTag rejects, such as objects 26, 41, 42 and 53, are neither
    // listed nor descended into.
    while (!pending.empty()) {
      CBaseObject* node = pending.back();
      pending.pop_back();
      const ObjectTag tag = node->GetTag();
      if (tag != tags::TITL && IsNodeTag(tag)) title.PageList().push_back(dynamic_cast<CPlate*>(node));
      for (auto it = node->Children().rbegin(); it != node->Children().rend(); ++it) {
        if (IsNodeTag((*it)->GetTag())) pending.push_back(it->get());
      }
    }
  }

  // A target id of 0 leaves the item's target null, and a page id that names no CPlate reaches the
  // resolver as null through dynamic_cast. When list is given, it receives the id of the object
  // the resolver reports in found, or 0 if it reports none.
  std::int32_t Resolve(std::int32_t kind, std::int32_t page, std::uint32_t marks = 0, std::int32_t target = 0,
                       std::int32_t* list = nullptr) {
    CActionItem item;
    item.action_type = kActionGoTo;
    item.target_kind = kind;
    item.runtime_marks = marks;
    item.target = target ? title.FindObjectById(target) : nullptr;
    CBaseObject* found = nullptr;
    CPlate* result = ResolveActionTarget(title, item, dynamic_cast<CPlate*>(title.FindObjectById(page)), &found);
    if (list) *list = found ? found->GetId() : 0;
    return result ? result->GetId() : 0;
  }

  CTitleData title;
};

}  // namespace

// Pins down the walk above: containers come before their contents, and siblings keep their order.
TEST(ActionTarget, PageListOrder) {
  TargetTitle t(false);
  std::vector<std::int32_t> ids;
  for (const CPlate* node : t.title.PageList()) ids.push_back(node->GetId());
  EXPECT_EQ(ids,
            (std::vector<std::int32_t>{10, 11, 12, 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 40, 50, 51, 52, 60, 61}));
}

TEST(ActionTarget, EveryKind) {
  struct Case {
    std::int32_t kind;
    std::int32_t page;
    std::uint32_t marks;
    std::int32_t target;
    std::int32_t expected;
  };
  // Each row gives the kind, starting page, marks, target id and expected page id. Kind 0 from 31
  // gives 33 with no marks but 40 with marks 1, and an unknown kind such as 99 gives 0.
  const Case cases[] = {
      // next page
      {0, 11, 0, 0, 12},
      {0, 12, 0, 0, 22},
      {0, 24, 0, 0, 25},
      {0, 25, 0, 0, 31},
      {0, 31, 0, 0, 33},
      {0, 31, 1, 0, 40},
      {0, 40, 0, 0, 0},
      {0, 51, 0, 0, 52},
      {0, 52, 0, 0, 0},
      // previous page
      {1, 12, 0, 0, 11},
      {1, 11, 0, 0, 0},
      {1, 22, 0, 0, 12},
      {1, 31, 0, 0, 25},
      {1, 40, 1, 0, 33},
      {1, 51, 0, 0, 0},
      {1, 52, 0, 0, 51},
      // next and previous chapter
      {2, 11, 0, 0, 22},
      {2, 24, 0, 0, 25},
      {2, 25, 0, 0, 31},
      {2, 40, 0, 0, 0},
      {3, 22, 0, 0, 11},
      {3, 11, 0, 0, 0},
      {3, 31, 0, 0, 25},
      {3, 33, 0, 0, 25},
      {3, 40, 0, 0, 0},
      // next and previous section
      {4, 22, 0, 0, 24},
      {4, 24, 0, 0, 0},
      {4, 11, 0, 0, 22},
      {5, 24, 0, 0, 22},
      {5, 22, 0, 0, 0},
      {5, 11, 0, 0, 0},
      // named nodes
      {6, 11, 0, 20, 22},
      {6, 11, 0, 25, 25},
      {6, 11, 0, 41, 0},
      {6, 11, 0, 0, 0},
      {6, 11, 0, 51, 51},
      {6, 51, 0, 11, 11},
      {13, 51, 0, 11, 0},
      {13, 11, 0, 32, 33},
      {6, 11, 0, 1, 11},
      // first page, back, current page, nothing
      {10, 22, 0, 0, 11},
      {10, 61, 0, 0, 61},
      {10, 52, 0, 0, 0},
      {12, 33, 0, 0, 33},
      {15, 52, 0, 0, 52},
      {7, 11, 0, 0, 0},
      {8, 11, 0, 0, 0},
      {99, 11, 0, 0, 0},
  };
  TargetTitle t(false);
  for (const Case& c : cases) {
    EXPECT_EQ(t.Resolve(c.kind, c.page, c.marks, c.target), c.expected)
        << "kind " << c.kind << " from " << c.page << " marks " << c.marks << " target " << c.target;
  }
}

// Kind 10 from page 52 gives 51 in the framed title, while EveryKind shows it gives 0 unframed;
// from 22, both give 11.
TEST(ActionTarget, FirstPageOfAFrameInAFramedTitle) {
  TargetTitle t(true);
  EXPECT_EQ(t.Resolve(10, 52), 51);
  EXPECT_EQ(t.Resolve(10, 22), 11);
}

// Kind 50 returns a page and, through list, the object found with it; from 61 nothing is found,
// and both come back 0.
TEST(ActionTarget, FirstPageHoldingAReferenceList) {
  struct Case {
    std::int32_t page;
    std::int32_t expected;
    std::int32_t list;
  };
  const Case cases[] = {
      {11, 24, 26},  // inherited from its section
      {24, 24, 26},  // the current page itself
      {25, 40, 41},  // inside a group
      {33, 40, 41}, {40, 40, 41}, {51, 52, 53}, {61, 0, 0},
  };
  TargetTitle t(false);
  for (const Case& c : cases) {
    // Starts at -1 so that a Resolve which left it untouched would fail the check.
    std::int32_t list = -1;
    EXPECT_EQ(t.Resolve(50, c.page, 0, 0, &list), c.expected) << c.page;
    EXPECT_EQ(list, c.list) << c.page;
  }
}

TEST(ActionTarget, AFrameOrUnitStopsTheReferenceListSearch) {
  TargetTitle t(false);
  // The only list after page 40's own is behind the frame.
  CPlate* page = dynamic_cast<CPlate*>(t.title.FindObjectById(40));
  auto& list = t.title.PageList();
  // With page 40 gone from the list, the next candidate after 33 is the frame 50, so the search
  // from 33 ends with 0 instead of reaching page 52's list 53.
  list.erase(std::find(list.begin(), list.end(), page));
  EXPECT_EQ(t.Resolve(50, 33), 0);
}

}  // namespace action_target_test
