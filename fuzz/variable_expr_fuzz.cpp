// Feeds arbitrary texts to the variable expressions: number reading, Modify Variable with
// every operation, RAND and VAR expressions, legal names and XML escaping.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/NumberText.h"
#include "model/TitleData.h"
#include "model/TitleServices.h"
#include "model/Variable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: operation and the source's computed kind; then two texts split at the first
  // zero unit.
  const std::uint8_t control = data[0];
  std::u16string text;
  for (std::size_t i = 1; i + 1 < size; i += 2) text += char16_t(data[i] | data[i + 1] << 8);
  const std::size_t split = text.find(u'\0');
  const std::u16string value = text.substr(0, split);
  const std::u16string operand = split == std::u16string::npos ? std::u16string() : text.substr(split + 1);

  ParseLeadingNumber(value);
  ParseLeadingInteger(operand);
  CVariable::GetNumberKind(value);
  EvaluateRand(value);
  BuildVariableName(value, nullptr, operand);
  std::u16string escaped;
  EscapeXmlText(value, escaped);

  CTitleData title;
  auto target = std::make_shared<CVariable>(title, u"Target", value, 0, 0);
  auto source = std::make_shared<CVariable>(title, u"Source", operand, 0, 0);
  title.AddVariable(target);
  title.AddVariable(source);
  static constexpr ComputedValueKind kKinds[] = {kComputedNone, kComputedDate, kComputedTimeOfDay, kComputedElapsed};
  const std::int64_t time = ParseLeadingInteger(operand) % 4000000000LL;
  source->SetComputed(kKinds[(control >> 3) & 3], time);
  target->SetComputed(kKinds[(control >> 5) & 3], time / 2);
  const auto operation = VariableOperation(control % 7);
  target->ModifyValue(title, operation, (control & 0x80) ? source.get() : nullptr, nullptr, operand);
  target->ModifyValue(title, VariableOperation((control + 1) % 7), nullptr, nullptr, value);
  ResolveVarReference(title, value);
  return 0;
}
