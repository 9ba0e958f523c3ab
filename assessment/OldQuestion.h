#pragma once
// A question stored by older titles as a page of its own. The player loads and shows it as a
// page and does not score it.

#include <cstdint>
#include <string>
#include <vector>

#include "model/ActionItem.h"
#include "model/Plate.h"
#include "model/Res.h"
#include "model/Variable.h"

class COldQuestion : public CPlate {
 public:
  COldQuestion(CTitleData& title, CBaseObject* parent);

  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  void ResolveObjectIds(CTitleData& title) override;
  FirstPageSearch FindFirstPage() override { return {.kind = FirstPageSearch::Kind::kFound, .node = this}; }

  std::int32_t first_word = 0;
  CActionItem item;
  std::int32_t question_type = 1;
  std::u16string text;
  std::int32_t word = 0;
  CVariableRef variable;
  std::int32_t word2 = 3;
  std::int32_t item_count = 3;
  std::int32_t word3 = 0;
  std::int32_t word4 = 0;
  std::vector<std::int32_t> values1;
  std::vector<std::u16string> strings1;
  std::vector<std::int32_t> correct;
  std::vector<std::u16string> answer_texts;
  std::vector<CResRef> resources1;
  std::vector<std::int32_t> values2;
  // y in the high and x in the low 16 bits.
  std::vector<std::uint32_t> points;
  std::vector<std::u16string> strings2;
  std::vector<CResRef> resources2;
  std::vector<std::int32_t> values3;
  std::int32_t last_word = 0;

  // Runtime.
  std::u16string answer;
  std::vector<std::int32_t> pairs;
  std::int64_t interaction_time = 0;
  std::int64_t start_time = 0;
};
