#pragma once
// The processes a test or benchmark started, as Linux's /proc shows them: Qt WebEngine's
// renderer and helpers beside the program.
#include <sys/types.h>

#include <vector>

namespace testsupport {

// `pid` and all its descendants.
std::vector<pid_t> ProcessTree(pid_t pid);

}  // namespace testsupport
