#pragma once

#include <utility>

namespace platform {

// Holds one installable service. The shell and tests install their own and get back the one it
// replaces, so they can put it back; while nothing is installed the fallback serves (none when
// the service may be absent). Installing nullptr restores the fallback, and the fallback is
// never handed out as "the previous one".
template <typename Service>
class ServiceSlot {
 public:
  constexpr ServiceSlot() = default;
  constexpr explicit ServiceSlot(Service& fallback) : fallback_(&fallback) {}

  // The installed service, else the fallback, else nullptr.
  Service* Get() const { return installed_ ? installed_ : fallback_; }
  Service* Install(Service* service) { return std::exchange(installed_, service); }

 private:
  Service* fallback_ = nullptr;
  Service* installed_ = nullptr;
};

}  // namespace platform
