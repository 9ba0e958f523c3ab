/*
 * Answers whether the machine seems online, through the installed check when one is set, otherwise
 * by scanning the network interfaces.
 */
#include "player/OnlineCheck.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <utility>

namespace {

OnlineCheckFn g_check;

}  // namespace

bool HasNetworkInterfaceUp() {
  ifaddrs* list = nullptr;
  // A failed interface query counts as offline.
  if (::getifaddrs(&list) != 0) return false;
  bool online = false;
  for (const ifaddrs* entry = list; entry && !online; entry = entry->ifa_next) {
    // Entries without an address and loopback interfaces are skipped; the loop ends at the first
    // up and running interface with an IPv4 or IPv6 address.
    if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK)) continue;
    if (!(entry->ifa_flags & IFF_UP) || !(entry->ifa_flags & IFF_RUNNING)) continue;
    const int family = entry->ifa_addr->sa_family;
    online = family == AF_INET || family == AF_INET6;
  }
  ::freeifaddrs(list);
  return online;
}

// An empty std::function tests false, so installing an empty check falls back to the interface
// scan.
bool IsMachineOnline() { return g_check ? g_check() : HasNetworkInterfaceUp(); }

OnlineCheckFn SetOnlineCheck(OnlineCheckFn check) { return std::exchange(g_check, std::move(check)); }
