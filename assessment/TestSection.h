#pragma once
// A test section: a node that groups pages of a test and may draw some of them at random for
// each attempt. Sections nest; each has its own score.

#include <cstdint>
#include <vector>

#include "model/Plate.h"

class CTestSection : public CPlate {
 public:
  CTestSection(CTitleData& title, CBaseObject* parent);

  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  FirstPageSearch FindFirstPage() override;
  std::int32_t GetRandomQuestionCount() const override { return pages_to_draw; }

  // Appends the pages of this attempt. With `take_all` (or nothing to draw) every page, nested
  // sections included, in order; otherwise this section's own draw, which it keeps.
  void DrawPages(std::vector<CPlate*>& list, bool take_all);
  const std::vector<CPlate*>& DrawnPages() const { return drawn_; }

  std::int32_t pages_to_draw = 0;
  std::int32_t second_word = 0;

 private:
  std::vector<CPlate*> drawn_;
};
