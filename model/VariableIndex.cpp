/*
 * Keeps three maps from a key to the sorted places of variables in the title's list: the folded
 * name, the bound object of each test score, and the id. Build fills them from scratch, and Resync
 * stamps the index with the list's size and the global count of key changes. Holds compares that
 * stamp, so any rename, id change or key-flag change in any variable makes the index stale.
 * Renamed and IdChanged patch the maps for a change the owner reports, and Resync must follow.
 * Recount rebuilds a name's first-of-kind places when a removal may have taken one of them.
 */
#include "model/VariableIndex.h"

#include <algorithm>

#include "model/Variable.h"

namespace {

// Puts `place` into the ordered list.
void InsertPlace(std::vector<std::size_t>& places, std::size_t place) {
  // Inserting at the lower bound keeps the list sorted; a place entered twice would be listed
  // twice.
  places.insert(std::lower_bound(places.begin(), places.end(), place), place);
}

// Takes `place` out of the ordered list.
void ErasePlace(std::vector<std::size_t>& places, std::size_t place) {
  // Only an exact match is removed; a place that is not listed leaves the list as it is.
  const auto it = std::lower_bound(places.begin(), places.end(), place);
  if (it != places.end() && *it == place) places.erase(it);
}

}  // namespace

bool CVariableIndex::Holds(const Variables& variables) const {
  // All three must agree: a key change anywhere since the stamp, or a list of another length,
  // makes this false even though the maps are still filled.
  return valid_ && stamp_ == CVariable::KeyChanges() && size_ == variables.size();
}

void CVariableIndex::Build(const Variables& variables) {
  // Enter only adds, so the maps are cleared first or places from the last build would stay.
  names_.clear();
  scores_.clear();
  ids_.clear();
  // Places are entered in rising order, so each list stays sorted and the first-of-kind fields
  // take the lowest place.
  for (std::size_t place = 0; place < variables.size(); ++place) Enter(variables, place);
  Resync(variables);
}

const CVariableIndex::Named* CVariableIndex::FindName(const std::u16string& folded) const {
  const auto it = names_.find(folded);
  return it == names_.end() ? nullptr : &it->second;
}

const std::vector<std::size_t>* CVariableIndex::ScoresBoundTo(std::int32_t object) const {
  const auto it = scores_.find(object);
  return it == scores_.end() ? nullptr : &it->second;
}

const std::vector<std::size_t>* CVariableIndex::WithId(std::int32_t id) const {
  const auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : &it->second;
}

// The variable must already be last in the list; earlier places do not move, so only its own
// entries are added.
void CVariableIndex::Appended(const Variables& variables) { Enter(variables, variables.size() - 1); }

void CVariableIndex::Renamed(const Variables& variables, std::size_t place, std::u16string_view old_name) {
  const CVariable& variable = *variables[place];
  const auto it = names_.find(FoldedVariableName(old_name));
  if (it != names_.end()) {
    Named& old = it->second;
    ErasePlace(old.places, place);
    const auto bound = old.first_system_bound.find(variable.GetBoundObjectId());
    // A name left with no variables is dropped. If the removed place was its first own, first
    // built-in or first built-in for the bound object, Recount finds the next one. For example,
    // places {2, 5} with first_own 2 become {5}, and first_own becomes 5 if that variable is not
    // built in.
    if (old.places.empty()) {
      names_.erase(it);
    } else if (old.first_own == place || old.first_system == place ||
               (bound != old.first_system_bound.end() && bound->second == place)) {
      Recount(variables, old);
    }
  }
  // Entered again under its new name; its other entries are as they were.
  EnterName(names_[FoldedVariableName(variable.GetName())], variable, place);
}

void CVariableIndex::IdChanged(const Variables& variables, std::size_t place, std::int32_t old_id) {
  // The old id's list loses the place, and an emptied list is dropped so WithId reports null
  // rather than an empty list.
  const auto it = ids_.find(old_id);
  if (it != ids_.end()) {
    ErasePlace(it->second, place);
    if (it->second.empty()) ids_.erase(it);
  }
  InsertPlace(ids_[variables[place]->GetId()], place);
}

void CVariableIndex::Resync(const Variables& variables) {
  valid_ = true;
  stamp_ = CVariable::KeyChanges();
  size_ = variables.size();
}

void CVariableIndex::Enter(const Variables& variables, std::size_t place) {
  const CVariable& variable = *variables[place];
  EnterName(names_[FoldedVariableName(variable.GetName())], variable, place);
  // Only test scores are entered here, keyed by the object they are bound to.
  if (variable.GetFlags() & kVarTestScore) InsertPlace(scores_[variable.GetBoundObjectId()], place);
  InsertPlace(ids_[variable.GetId()], place);
}

void CVariableIndex::EnterName(Named& named, const CVariable& variable, std::size_t place) {
  InsertPlace(named.places, place);
  if (variable.GetFlags() & kVarSystem) {
    named.first_system = std::min(named.first_system, place);
    // try_emplace keeps an entry already there, and min then keeps the lower place, because
    // Renamed may enter a place lower than those already listed.
    auto [first, fresh] = named.first_system_bound.try_emplace(variable.GetBoundObjectId(), place);
    if (!fresh) first->second = std::min(first->second, place);
  } else {
    named.first_own = std::min(named.first_own, place);
  }
}

void CVariableIndex::Recount(const Variables& variables, Named& named) {
  // Places are sorted, so the first one met of each kind is the lowest; try_emplace keeps the
  // first per bound object.
  named.first_own = kNone;
  named.first_system = kNone;
  named.first_system_bound.clear();
  for (const std::size_t place : named.places) {
    const CVariable& variable = *variables[place];
    if (variable.GetFlags() & kVarSystem) {
      if (named.first_system == kNone) named.first_system = place;
      named.first_system_bound.try_emplace(variable.GetBoundObjectId(), place);
    } else if (named.first_own == kNone) {
      named.first_own = place;
    }
  }
}
