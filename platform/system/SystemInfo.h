#pragma once
// What the running system says about itself.

#include <string>

namespace platform {

// The operating system as "Linux version 6.1.0 (x86_64)": the kernel's name, the numeric
// part of its release and the machine.
std::u16string OperatingSystemText();

// Who owns the computer, as far as Linux says: the full name of the running account (the first
// field of its GECOS entry). Empty when the account has none.
std::u16string RegisteredOwner();

}  // namespace platform
