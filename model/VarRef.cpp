/*
 * Resolves stored variable ids into weak references, so a deleted variable lapses to its raw id
 * instead of dangling. It also checks whether a reference is still in the title's list.
 */
#include "model/VarRef.h"

#include "model/TitleData.h"

CVarRef::CVarRef(const std::shared_ptr<CVariable>& variable) : variable_(variable) {
  if (variable) raw_ = variable->GetId();
}

CVarRef CVarRef::FromStored(const CTitleData& title, std::int32_t id, bool keep_unfound) {
  CVarRef ref;
  if (id == 0 || id == -1) {
    ref.raw_ = id;
    return ref;
  }
  if (auto variable = title.FindVariableById(id)) return CVarRef(variable);
  if (keep_unfound) ref.raw_ = id;
  return ref;
}

std::int32_t CVarRef::StoredValue() const {
  if (const CVariable* variable = Get()) return variable->GetId();
  // A variable that was deleted leaves the id it had; it still matches nothing.
  return raw_;
}

bool IsVariableListed(const CTitleData& title, CVarRef& reference, bool clear) {
  // Identity is by pointer, so another variable with the same id does not count.
  if (const CVariable* variable = reference.Get()) {
    for (const auto& listed : title.Variables()) {
      if (listed.get() == variable) return true;
    }
  }
  if (clear) reference.MarkStale();
  return false;
}
