/*
 * Keeps the learner's name in a function-local static, created on first use, so it does not depend
 * on the order in which statics are set up.
 */
#include "assessment/StudentName.h"

#include <utility>

namespace {

std::u16string& Name() {
  static std::u16string name;
  return name;
}

}  // namespace

const std::u16string& GetStudentName() { return Name(); }

void SetStudentName(std::u16string name) { Name() = std::move(name); }
