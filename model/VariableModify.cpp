// The Modify Variable operation and its number formatting.
#include <cmath>
#include <limits>

#include "model/NumberText.h"
#include "model/Plate.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "model/Variable.h"

namespace {

constexpr std::uint32_t kInvalidString = 32236;
// Reals above this are written by RealText in exponent form.
constexpr double kExponentAbove = 10000000.0;

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  // Overflow needs a and b of the same sign, so the sign of b tells which end to stop at.
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return sum;
}

std::int64_t SaturatingNegate(std::int64_t a) {
  // The lowest value has no positive counterpart and becomes the highest, one short of its true
  // negation.
  return a == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -a;
}

// A whole real as an integer text; reals beyond the 64-bit range keep the exponent form
// rather than being cut to an integer type that cannot hold them.
std::u16string WholeText(double whole) {
  // The limits stay inside the 64-bit range, which is about 9.22e18, so the cast is defined.
  if (whole >= -9.2e18 && whole <= 9.2e18) return FormatInteger(std::int64_t(whole));
  return FormatRealExponent(whole);
}

std::u16string RealText(double value, int decimals) {
  return value > kExponentAbove ? FormatRealExponent(value) : FormatRealTrimmed(value, decimals);
}

std::u16string ProductText(double value, int decimals) {
  // A whole product prints as an integer: 2.5 * 4 gives "10". 2.5 * 3 gives 7.5, which goes to
  // RealText.
  if (std::isfinite(value) && value == std::trunc(value)) return WholeText(value);
  return RealText(value, decimals);
}

void RemoveEvery(std::u16string& text, std::u16string_view part) {
  // An empty part would match at every position and the loop would never end.
  if (part.empty()) return;
  // The search resumes where the last match was erased, so a match formed by joining the pieces
  // there is removed too: "banana" less "an" becomes "bana", then "ba".
  for (std::size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at))
    text.erase(at, part.size());
}

// The node whose per-frame value applies to a page: its frame, unit or title.
const CBaseObject* FrameValueNode(const CBaseObject* page) {
  // The nearest frame, unit or title above the page wins, so a frame's value overrides the one of
  // its title.
  for (const CBaseObject* node = page; node; node = node->GetParent()) {
    const ObjectTag tag = node->GetTag();
    if (tag == tags::FRAM || tag == tags::ASSU || tag == tags::TITL) return node;
  }
  return nullptr;
}

}  // namespace

void CVariable::ModifyValue(CTitleData& title, VariableOperation operation, CVariable* source, const CBaseObject* page,
                            std::u16string_view literal) {
  // Marked as changed even when the operation leaves the text as it was, such as Round on an
  // integer.
  changed_ = true;
  std::u16string text;
  ComputedValueKind source_kind = kComputedNone;
  std::int64_t source_time = 0;
  if (source) {
    // A computed source is brought up to the clock first, so the text, kind and time copied below
    // are current.
    if (source->IsComputedTimeVariable()) source->UpdateComputedValue(title);
    text = source->GetValue();
    source_kind = source->GetComputedKind();
    source_time = source->GetComputedTime();
    // A per-frame value replaces only the text; the kind and time still come from the variable
    // itself.
    if (title.UsesFrames() && source->HasFrameValues()) {
      if (const CBaseObject* node = FrameValueNode(page)) {
        if (const std::u16string* value = source->FindFrameValue(node->GetId())) text = *value;
      }
    }
  } else {
    text = literal;
  }

  switch (operation) {
    case kVarOpSet:
      // Set copies the computed kind and time too, so a copy of a computed date goes on formatting
      // as a date. A literal clears them.
      value_ = text;
      computed_kind_ = source_kind;
      computed_time_ = source_time;
      break;
    case kVarOpRound:
    case kVarOpTruncate:
      // Only real values change. "2.5" gives trunc(3.0), so "3". "-2.5" gives trunc(-2.0), so
      // "-2": halves round upward.
      if (!value_.empty() && GetNumberKind(value_) == kRealNumber) {
        const double real = ParseLeadingNumber(value_);
        value_ = WholeText(std::trunc(operation == kVarOpRound ? real + 0.5 : real));
      }
      break;
    case kVarOpAdd:
    case kVarOpSubtract:
    case kVarOpMultiply:
    case kVarOpDivide: {
      // An empty operand leaves the value as it is.
      if (text.empty()) break;
      const std::int64_t m = ParseLeadingInteger(value_);
      const std::int64_t l = ParseLeadingInteger(text);
      const double w = ParseLeadingNumber(value_);
      const double v = ParseLeadingNumber(text);
      // An empty current value counts as an integer, so arithmetic goes ahead instead of falling
      // through to text joining.
      const NumberKind t = value_.empty() ? kIntegerNumber : GetNumberKind(value_);
      const NumberKind u = GetNumberKind(text);
      const bool numbers = t != kNotNumber && u != kNotNumber;
      const bool integers = t == kIntegerNumber && u == kIntegerNumber;
      if (operation == kVarOpMultiply || operation == kVarOpDivide) {
        computed_kind_ = kComputedNone;
        computed_time_ = 0;
        // Multiply and Divide always drop the computed time. A non-number or a zero divisor gives
        // the string resource text.
        if (!numbers || (operation == kVarOpDivide && v == 0)) {
          value_ = LoadStringResource(kInvalidString);
        } else if (operation == kVarOpMultiply) {
          value_ = ProductText(w * v, 6);
        } else {
          value_ = ProductText(w / v, 2);
        }
        break;
      }
      const bool add = operation == kVarOpAdd;
      if (numbers) {
        if (integers) {
          // Subtraction adds the saturated negation: "3" less "5" gives "-2", and the limits hold
          // instead of wrapping.
          value_ = FormatInteger(add ? SaturatingAdd(m, l) : SaturatingAdd(m, SaturatingNegate(l)));
        } else {
          value_ = RealText(add ? w + v : w - v, 6);
        }
        break;
      }
      // With both computed, the times add or subtract, and a date operand makes the result a date.
      // An integer operand counts in the target's units, so adding "3" to a date moves it three
      // days.
      if (computed_kind_ != kComputedNone) {
        if (source_kind != kComputedNone) {
          computed_time_ = SaturatingAdd(computed_time_, add ? source_time : SaturatingNegate(source_time));
          if (source_kind == kComputedDate) computed_kind_ = kComputedDate;
          break;
        }
        if (u == kIntegerNumber) {
          const std::int64_t span = UnitsToSeconds(computed_kind_, l);
          computed_time_ = SaturatingAdd(computed_time_, add ? span : SaturatingNegate(span));
          break;
        }
      } else if (source_kind != kComputedNone && t == kIntegerNumber) {
        const std::int64_t span = UnitsToSeconds(source_kind, m);
        computed_time_ = SaturatingAdd(source_time, add ? span : SaturatingNegate(span));
        computed_kind_ = source_kind;
        break;
      }
      // Neither a number nor a time: Add appends the operand's text, and Subtract removes each
      // occurrence of it.
      if (add) {
        value_ += text;
      } else {
        RemoveEvery(value_, text);
      }
      computed_kind_ = kComputedNone;
      computed_time_ = 0;
      break;
    }
  }
  // A computed result's text is rebuilt from its kind and time, replacing whatever text was set
  // above.
  if (computed_kind_ != kComputedNone) FormatComputedValue();
}
