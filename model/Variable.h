#pragma once
// A named text value of the title: defined by the title (VARD chunk) or built in.

#include <array>
#include <cstdint>
#include <string>

#include "model/RecordStream.h"

class CTitleData;

enum VariableFlags : std::uint32_t {
  kVarKeepOnReset = 0x1,
  kVarRandInitial = 0x10,
  kVarAicc = 0x100,
  kVarServerLms = 0x200,
  kVarTestScore = 0x10000,
  kVarPageNumber = 0x20000,
  kVarPublishDate = 0x40000,
  kVarComputedTime = 0x80000,
  kVarEnvironment = 0x100000,
  kVarCurrentName = 0x200000,
  kVarBound = 0x1000000,
  kVarRetained = 0x2000000,
  kVarFormValue = 0x4000000,
  kVarQuestionValue = 0x8000000,
  kVarSystem = 0x10000000,
};

// One built-in variable: its id, the string-table entry of its name, its English name and
// its flags.
struct BuiltinVariableRow {
  std::int32_t id;
  std::uint32_t string_id;
  std::u16string_view english_name;
  std::uint32_t flags;
};

inline constexpr std::size_t kBuiltinVariableCount = 34;
const std::array<BuiltinVariableRow, kBuiltinVariableCount>& BuiltinVariableRows();

inline constexpr std::int32_t kPublishDateId = -1000;
inline constexpr std::uint32_t kPublishDateString = 32248;

class CVariable {
 public:
  explicit CVariable(CTitleData& title);
  CVariable(CTitleData& title, std::u16string name, std::u16string initial, std::uint32_t flags,
            std::int32_t bound_object_id);
  virtual ~CVariable() = default;

  // The record of the VARD chunk, within `limit`; reports the bytes consumed.
  virtual ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit);

  std::int32_t GetId() const { return id_; }
  void SetId(std::int32_t id) { id_ = id; }
  const std::u16string& GetName() const { return name_; }
  void SetName(std::u16string name) { name_ = std::move(name); }
  const std::u16string& GetInitialValue() const { return initial_; }
  const std::u16string& GetValue() const { return value_; }
  void SetValue(std::u16string value) {
    value_ = std::move(value);
    changed_ = true;
  }
  std::uint32_t GetFlags() const { return flags_; }
  void SetFlags(std::uint32_t flags) { flags_ = flags; }
  std::int32_t GetBoundObjectId() const { return bound_object_id_; }
  std::int32_t GetCreationTime() const { return creation_time_; }
  void SetCreationTime(std::int32_t time);
  bool IsChanged() const { return changed_; }
  void ClearChanged() { changed_ = false; }

 private:
  std::int32_t id_ = 0;
  std::u16string name_;
  std::u16string initial_;
  std::u16string value_;
  std::uint32_t flags_ = 0;
  std::int32_t creation_time_ = 0;
  std::int32_t bound_object_id_ = 0;
  bool changed_ = false;
};
