#pragma once
// A named text value of the title: defined by the title (VARD chunk) or built in.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/RecordStream.h"

class CTitleData;
class CBaseObject;
class CPlate;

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

// Ids of the built-ins that the services treat one by one.
enum BuiltinVariableId : std::int32_t {
  kVarIdPageInSection = -254,
  kVarIdPagesInSection = -255,
  kVarIdPageInChapter = -256,
  kVarIdPagesInChapter = -257,
  kVarIdPageInTitle = -258,
  kVarIdPagesInTitle = -259,
  kVarIdCurrentTitleName = -260,
  kVarIdCurrentChapterName = -261,
  kVarIdCurrentSectionName = -262,
  kVarIdCurrentPageName = -263,
  kVarIdCurrentDate = -264,
  kVarIdCurrentTime = -265,
  kVarIdElapsedTime = -266,
  kVarIdPlatform = -267,
  kVarIdBrowserType = -268,
  kVarIdLessonId = -285,
};

// The kind of value a variable's text is formatted from.
enum ComputedValueKind : std::int32_t {
  kComputedNone = 0,
  kComputedDate = 1,
  kComputedTimeOfDay = 2,
  kComputedElapsed = 4,
};

enum VariableOperation : std::int32_t {
  kVarOpSet = 0,
  kVarOpAdd = 1,
  kVarOpSubtract = 2,
  kVarOpMultiply = 3,
  kVarOpDivide = 4,
  kVarOpRound = 5,
  kVarOpTruncate = 6,
};

// What `CVariable::GetNumberKind` tells of a text.
enum NumberKind : int { kNotNumber = 0, kIntegerNumber = 1, kRealNumber = 2 };

// Names are at most this many characters long.
inline constexpr std::size_t kMaxVariableNameLength = 511;

class CVariable {
 public:
  explicit CVariable(CTitleData& title);
  CVariable(CTitleData& title, std::u16string name, std::u16string initial, std::uint32_t flags,
            std::int32_t bound_object_id);
  virtual ~CVariable() = default;

  // The record of the VARD chunk, within `limit`; reports the bytes consumed.
  virtual ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit);

  std::int32_t GetId() const { return id_; }
  void SetId(std::int32_t id) {
    if (id != id_) NoteKeyChange();
    id_ = id;
  }
  const std::u16string& GetName() const { return name_; }
  void SetName(std::u16string name) {
    name_ = std::move(name);
    NoteKeyChange();
  }
  const std::u16string& GetInitialValue() const { return initial_; }
  const std::u16string& GetValue() const { return value_; }
  void SetValue(std::u16string value) {
    value_ = std::move(value);
    changed_ = true;
  }
  void SetInitialValue(std::u16string initial) { initial_ = std::move(initial); }
  // Unless kept on reset: the initial value again, or a fresh draw of its RAND expression.
  void Reset();
  void CopyFrom(const CVariable& other);
  std::uint32_t GetFlags() const { return flags_; }
  void SetFlags(std::uint32_t flags) {
    if ((flags ^ flags_) & kKeyFlags) NoteKeyChange();
    flags_ = flags;
  }
  std::int32_t GetBoundObjectId() const { return bound_object_id_; }
  std::int32_t GetCreationTime() const { return creation_time_; }
  void SetCreationTime(std::int32_t time);
  bool IsChanged() const { return changed_; }
  void ClearChanged() { changed_ = false; }
  void MarkChanged() { changed_ = true; }

  // Counts the changes, in any variable, to what a title finds its variables by: the name, the
  // id and the flags kKeyFlags. An index of a title's variables holds while the count stands.
  static std::uint64_t KeyChanges();
  static constexpr std::uint32_t kKeyFlags = kVarSystem | kVarTestScore;

  static NumberKind GetNumberKind(std::u16string_view text);
  // Whether the value is kept in the profile; test scores only with `include_scores`.
  bool IsRetained(CTitleData& title, bool include_scores) const;

  // Computed dates, times and elapsed times.
  ComputedValueKind GetComputedKind() const { return computed_kind_; }
  std::int64_t GetComputedTime() const { return computed_time_; }
  void SetComputed(ComputedValueKind kind, std::int64_t time) {
    computed_kind_ = kind;
    computed_time_ = time;
  }
  std::int64_t GetElapsedStart() const { return elapsed_start_; }
  void SetElapsedStart(std::int64_t start) { elapsed_start_ = start; }
  bool IsComputedTimeVariable() const { return (flags_ & kVarComputedTime) != 0; }
  // Brings CurrentDate, CurrentTime and ElapsedTime up to the clock's time.
  void UpdateComputedValue(CTitleData& title);
  // Rebuilds the text from the computed kind and time.
  void FormatComputedValue();
  // Seconds that n units make: days for a date, minutes for a time of day, seconds else.
  static std::int64_t UnitsToSeconds(ComputedValueKind kind, std::int64_t n);

  // The Modify Variable operation; `source` may be null, when `literal` is the operand.
  // `page` chooses among per-frame values of the source in a framed title.
  void ModifyValue(CTitleData& title, VariableOperation operation, CVariable* source, const CBaseObject* page,
                   std::u16string_view literal);

  // Values per frame (or unit, or title) node of a framed title, by the node's id.
  const std::u16string* FindFrameValue(std::int32_t node_id) const;
  void SetFrameValue(std::int32_t node_id, std::u16string value);
  bool HasFrameValues() const { return !frame_values_.empty(); }

 private:
  static void NoteKeyChange();

  std::int32_t id_ = 0;
  std::u16string name_;
  std::u16string initial_;
  std::u16string value_;
  std::uint32_t flags_ = 0;
  std::int32_t creation_time_ = 0;
  std::int32_t bound_object_id_ = 0;
  bool changed_ = false;
  std::vector<std::pair<std::int32_t, std::u16string>> frame_values_;
  ComputedValueKind computed_kind_ = kComputedNone;
  std::int64_t computed_time_ = 0;
  std::int64_t elapsed_start_ = 0;
};

// A field naming a variable of the title: none (stored 0), the stale mark -1, an id that named
// no variable when read (kept as read), or a variable. A variable deleted from the title reads
// as none, never as a dangling pointer.
class CVariableRef {
 public:
  CVariableRef() = default;
  explicit CVariableRef(const std::shared_ptr<CVariable>& variable);
  // A stored id: 0 and -1 stay as they are; a listed id takes its variable; any other id is
  // kept raw when `keep_unfound` (it never matches a variable), else it becomes none.
  static CVariableRef FromStored(const CTitleData& title, std::int32_t id, bool keep_unfound);

  // The variable while it lives; none for 0, -1 and raw ids.
  CVariable* Get() const { return variable_.lock().get(); }
  std::shared_ptr<CVariable> Lock() const { return variable_.lock(); }
  explicit operator bool() const { return !variable_.expired(); }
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

// RAND(a,b): spaces trimmed, starts with "RAND(" (case-sensitive), holds a ',' and its first
// ')' is its last character.
bool IsRandExpression(std::u16string_view text);
// The trimmed texts of a and b; false when the text is not a RAND expression.
bool ParseRandArguments(std::u16string_view text, std::u16string& a, std::u16string& b);
// "0" for a text that is not an expression, else a draw from a to b.
std::u16string EvaluateRand(std::u16string_view text);
// The variable that "VAR(name)" names, or null.
std::shared_ptr<CVariable> ResolveVarReference(CTitleData& title, std::u16string_view text);

// Makes `text` a legal variable name: accents folded, other characters that are not letters
// or digits as '_'; a name with letters beyond Latin-1 becomes the object's kind word, its id
// and the suffix. At most 511 characters.
std::u16string BuildVariableName(std::u16string_view text, const CBaseObject* object, std::u16string_view suffix);

// Dates and times of computed values, in the user's locale.
std::u16string FormatDateText(std::int64_t seconds);
std::u16string FormatTimeText(std::int64_t seconds);
std::u16string FormatElapsedTime(std::int64_t seconds);
char16_t GetTimeSeparator();
std::int64_t TimeSpanFromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds);

// Name comparison of variables, ignoring case.
bool EqualsVariableName(std::u16string_view a, std::u16string_view b);
// The name with its case folded as EqualsVariableName folds it: equal for names that are equal.
std::u16string FoldedVariableName(std::u16string_view name);
