#pragma once
// A maker of Flash runtimes for tests of the control's hosts: each plays nothing, answers that
// its movie is loaded, and counts how often it is told to load its movie anew (Rewind) in
// `rewinds`, which must outlive the runtimes made.
#include "platform/media/FlashRuntime.h"

namespace testsupport {

platform::FlashRuntimeMaker RewindCountingRuntimes(int& rewinds);

}  // namespace testsupport
