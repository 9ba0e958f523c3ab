#pragma once
// Whether the machine looks connected to a network: an interface other than the loopback is
// up with an address. Tests replace the check.

#include <functional>

bool IsMachineOnline();

// Installs a check (an empty one restores the real check) and returns the previous one.
using OnlineCheckFn = std::function<bool()>;
OnlineCheckFn SetOnlineCheck(OnlineCheckFn check);

// The real check, whatever is installed.
bool HasNetworkInterfaceUp();
