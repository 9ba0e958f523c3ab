#pragma once
// A field naming a variable of the title: none (stored 0), the stale mark -1, an id that named
// no variable when read (kept as read), or a variable. A variable deleted from the title reads
// as none, never as a dangling pointer.

#include <cstdint>
#include <memory>

class CTitleData;
class CVariable;

class CVarRef {
 public:
  CVarRef() = default;
  explicit CVarRef(const std::shared_ptr<CVariable>& variable);
  // A stored id: 0 and -1 stay as they are; a listed id takes its variable; any other id is
  // kept raw when `keep_unfound` (the executor never matches it), else it becomes none.
  static CVarRef FromStored(const CTitleData& title, std::int32_t id, bool keep_unfound);

  // The variable while it lives; none for 0, -1 and raw ids.
  CVariable* Get() const { return variable_.lock().get(); }
  // The value a record would store: the variable's id, or the raw value.
  std::int32_t StoredValue() const;
  void MarkStale() {
    raw_ = -1;
    variable_.reset();
  }

 private:
  std::int32_t raw_ = 0;
  std::weak_ptr<CVariable> variable_;
};

// Whether the reference names a variable of the title's list; when it does not and `clear`
// is asked, the reference becomes -1.
// TODO(merge): the title services' IsVariableListed takes this role once both are merged.
bool IsVariableListed(const CTitleData& title, CVarRef& reference, bool clear);
