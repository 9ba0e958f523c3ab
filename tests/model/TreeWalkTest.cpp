/*
 * Checks WalkTree and several whole-tree operations on CBaseObject hierarchies. One test compares
 * the enter and leave order, and the parent passed on entry, against a recursive walk with one
 * subtree pruned. Another builds a chain 100000 levels deep and runs the walk, bounds,
 * runtime-flag reset, stamp propagation, page collection and destruction on a small thread stack.
 */
#include "model/TreeWalk.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/CWObject.h"
#include "model/Plate.h"
#include "model/TitleData.h"

namespace tree_walk_test {

namespace {

// Builds a child in the parent's title, tagged OGRP unless told otherwise, and returns what
// AppendChild gives back so calls can nest, as in Add(*Add(*a, ...), ...).
CBaseObject* Add(CBaseObject& parent, std::u16string name, ObjectTag tag = tags::OGRP) {
  return parent.AppendChild(std::make_unique<CBaseObject>(parent.GetTitle(), nullptr, tag, std::move(name)));
}

// Copies each UTF-16 unit into a char, which reads correctly only for ASCII names such as the ones
// used here.
std::string Name(const CBaseObject& object) { return std::string(object.GetName().begin(), object.GetName().end()); }

// Runs `work` on a thread whose stack holds only a few hundred frames, so that a walk taking a
// frame per level fails here as it would on a title thousands of levels deeper.
void OnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  pthread_t thread;
  // The lambda has no captures, so it converts to the plain function pointer pthread_create
  // expects; work travels through the void* argument and is cast back to const inside.
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  // Joining before returning keeps work, which lives in the caller's frame, alive for the whole
  // run.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST(TreeWalk, VisitsInTheOrderOfARecursiveWalk) {
  CTitleData title;
  CPlate root(title, nullptr, tags::PAGE, u"r");
  CBaseObject* a = Add(root, u"a");
  Add(*a, u"a1");
  Add(*Add(*a, u"a2"), u"a2x");
  CBaseObject* skipped = Add(root, u"s");
  Add(*skipped, u"s1");
  Add(root, u"b");
  std::string seen;
  WalkTree(
      root,
      [&](CBaseObject& object, CBaseObject* above) {
        seen += "+" + Name(object) + "(" + (above ? Name(*above) : "") + ") ";
        // Returning false for s stops descent into it, so s1 never appears, yet s is still left
        // ("-s").
        return &object != skipped;
      },
      [&](CBaseObject& object) { seen += "-" + Name(object) + " "; });
  EXPECT_EQ(seen, "+r() +a(r) +a1(a) -a1 +a2(a) +a2x(a2) -a2x -a2 -a +s(r) -s +b(r) -b -r ");
}

TEST(TreeWalk, TreeOperationsTakeNoStackPerLevel) {
  CTitleData title;
  auto root = std::make_unique<CPlate>(title, nullptr, tags::PAGE);
  CBaseObject* deepest = root.get();
  // Each pass adds one child under the previous deepest object, so the chain ends 100000 levels
  // below root.
  for (int i = 0; i < 100000; ++i) deepest = Add(*deepest, u"g");
  auto* block = static_cast<CCWObject*>(deepest->AppendChild(std::make_unique<CCWObject>(title, nullptr, kObjectText)));
  block->SetRect(ObjectRect{10, 20, 30, 40}, nullptr);
  block->SetRuntimeWord(3);
  OnSmallStack([&] {
    int entered = 0, left = 0;
    WalkTree(
        *root,
        [&](const CBaseObject&) {
          ++entered;
          return true;
        },
        [&](const CBaseObject&) { ++left; });
    // 100002 counts the root, the 100000 chain objects and the text block.
    EXPECT_EQ(entered, 100002);
    EXPECT_EQ(left, 100002);
    ObjectRect bounds;
    root->GetBounds(bounds, nullptr);
    // The block is the only object given a rect, so the root's bounds equal it.
    EXPECT_EQ(bounds, (ObjectRect{10, 20, 30, 40}));
    root->ResetRuntimeFlag();
    // The reset started at the root must reach the block at the bottom and clear the word set to
    // 3.
    EXPECT_EQ(block->GetRuntimeWord(), 0);
    root->PropagateStamp(5, block);
    std::vector<CBaseObject*> shown;
    CollectPageObjects(*root, shown, kCollectMembers);
    // One fewer than the walk counted, so one object of the tree is left out of the collection.
    EXPECT_EQ(shown.size(), 100001u);
    // Destroying the chain inside the small-stack thread checks that teardown also avoids a frame
    // per level.
    root.reset();
  });
}

}  // namespace

}  // namespace tree_walk_test
