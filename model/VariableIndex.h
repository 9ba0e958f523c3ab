#pragma once
// The title's variables by name (ignoring case), by the object a test score is bound to and by
// id, as places in the title's list: what finding or making a variable looks for, without
// comparing the name with every variable. It holds while no variable's name, id or key flags
// changed and the list did not change since it was built, except by what it was told of.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CVariable;

class CVariableIndex {
 public:
  using Variables = std::vector<std::shared_ptr<CVariable>>;
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  // The variables of one name.
  struct Named {
    std::vector<std::size_t> places;   // in the list's order
    std::size_t first_own = kNone;     // the first that is not built in
    std::size_t first_system = kNone;  // the first built-in one
    // The first built-in one bound to each object.
    std::unordered_map<std::int32_t, std::size_t> first_system_bound;
  };

  // Whether the index describes `variables` as they are.
  bool Holds(const Variables& variables) const;
  void Build(const Variables& variables);
  void Invalidate() { valid_ = false; }

  // The variables whose folded name (FoldedVariableName) is `folded`; null when none.
  const Named* FindName(const std::u16string& folded) const;
  // The test scores bound to the object, in the list's order; null when none.
  const std::vector<std::size_t>* ScoresBoundTo(std::int32_t object) const;
  // The variables with the id, in the list's order; null when none.
  const std::vector<std::size_t>* WithId(std::int32_t id) const;

  // What the owner of the list changed while the index held: the variable appended last, a
  // variable renamed from `old_name`, a variable's id changed from `old_id`. Then Resync.
  void Appended(const Variables& variables);
  void Renamed(const Variables& variables, std::size_t place, std::u16string_view old_name);
  void IdChanged(const Variables& variables, std::size_t place, std::int32_t old_id);
  // Holds again after the changes it was told of.
  void Resync(const Variables& variables);

 private:
  void Enter(const Variables& variables, std::size_t place);
  static void EnterName(Named& named, const CVariable& variable, std::size_t place);
  static void Recount(const Variables& variables, Named& named);

  std::unordered_map<std::u16string, Named> names_;
  std::unordered_map<std::int32_t, std::vector<std::size_t>> scores_;
  std::unordered_map<std::int32_t, std::vector<std::size_t>> ids_;
  bool valid_ = false;
  std::uint64_t stamp_ = 0;
  std::size_t size_ = 0;
};
