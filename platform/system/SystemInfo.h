#pragma once
// What the running system says about itself.

#include <string>

namespace platform {

// The operating system as "Linux version 6.1.0 (x86_64)": the kernel's name, the numeric
// part of its release and the machine.
std::u16string OperatingSystemText();

}  // namespace platform
