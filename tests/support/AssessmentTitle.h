#pragma once
// A title with a test of two sections, question pages, an old-style question page and a
// results page, followed by a page after the test; its questions' answers are bound to stored
// variables. Written at any version and in either string form.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TitleWriter.h"

namespace testsupport {

struct AssessmentNode {
  std::int32_t id;
  std::int32_t parent;  // 0 for the title root
  std::string tag;
  std::u16string name;
};

// The objects written, parents before children.
const std::vector<AssessmentNode>& AssessmentNodes();

// The stored answer variables (bound to the questions) and the score variables that loading
// creates for the test and its sections, by name.
std::vector<std::u16string> AssessmentVariableNames();

titlewriter::Bytes AssessmentTitle(const std::string& signature, std::int32_t version);

}  // namespace testsupport
