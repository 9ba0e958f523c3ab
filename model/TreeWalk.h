#pragma once
// Depth-first walks of the object tree on an explicit stack. A title may nest its objects as
// deep as it likes, so a walk that recursed would end on the size of the thread's stack.

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/BaseObject.h"

// Visits `root` and the objects below it in the order a recursive walk would: `enter(object)`
// before the object's children, which it returns whether to visit, and `leave(object)` after
// them (also when they were not visited). `enter` may also take the object whose children are
// walked (null for the root). Neither may add or remove children of an object whose children
// are being walked.
template <typename Object, typename Enter, typename Leave>
void WalkTree(Object& root, Enter&& enter, Leave&& leave) {
  using Node = std::conditional_t<std::is_const_v<Object>, const CBaseObject, CBaseObject>;
  struct Frame {
    Node* object;
    std::size_t next;
  };
  std::vector<Frame> stack;
  const auto enters = [&](Node& object) -> bool {
    if constexpr (std::is_invocable_v<Enter&, Node&, Node*>) {
      return enter(object, stack.empty() ? nullptr : stack.back().object);
    } else {
      return enter(object);
    }
  };
  if (enters(static_cast<Node&>(root))) {
    stack.push_back({&root, 0});
  } else {
    leave(static_cast<Node&>(root));
  }
  while (!stack.empty()) {
    Frame& top = stack.back();
    const auto& children = top.object->Children();
    if (top.next == children.size()) {
      Node* done = top.object;
      stack.pop_back();
      leave(*done);
      continue;
    }
    Node* child = children[top.next++].get();
    if (enters(*child)) {
      stack.push_back({child, 0});
    } else {
      leave(*child);
    }
  }
}

// The same walk with nothing to do after an object's children.
template <typename Object, typename Enter>
void WalkTree(Object& root, Enter&& enter) {
  WalkTree(root, std::forward<Enter>(enter), [](auto&) {});
}
