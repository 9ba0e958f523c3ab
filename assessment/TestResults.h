#pragma once
// A results page ("TRST"): a page inside a test that shows the learner's outcome after a
// submission (score, name, the passed, failed or not-graded object) above one row per
// question. Its size is its page size grown to what its stacked rows need.

#include <array>
#include <cstdint>

#include "model/CWObject.h"
#include "model/Plate.h"
#include "model/UString.h"

class CTest;
class CTestResultsQuestionGroup;

enum ResultsDisplayFlags : std::uint32_t {
  kResultsInNewWindow = 0x1,
  kResultsListCorrect = 0x10,
  kResultsListWrong = 0x20,
  kResultsListUnanswered = 0x40,
};

class CTestResults : public CPlate {
 public:
  static constexpr std::uint32_t kDefaultDisplayFlags = 0xF77;

  CTestResults(CTitleData& title, CBaseObject* parent);

  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  void ResolveObjectIds(CTitleData& title) override;
  // The stored or inherited size, grown to the content (the rows are laid out when needed).
  void GetPageSize(std::int32_t& width, std::int32_t& height) const override;
  void SetLayoutDirty() override { layout_dirty_ = 1; }

  // Score, name and outcome objects from the test's current attempt.
  void FillFromTest(const CTest& test);
  // Lays out the rows when the layout is dirty; gives out the larger of the caller's size
  // and the content's.
  void GetContentExtent(std::int32_t& width, std::int32_t& height);

  bool OpensInNewWindow() const { return (display_flags & kResultsInNewWindow) != 0; }

  std::uint32_t display_flags = kDefaultDisplayFlags;
  CBaseObject* name_object = nullptr;
  CBaseObject* score_object = nullptr;
  CBaseObject* passed_object = nullptr;
  CBaseObject* failed_object = nullptr;
  CBaseObject* not_graded_object = nullptr;

 private:
  // The row layout: which rows are listed, in what order, at what height.
  void LayOutRows(const CTest* test, ObjectPoint page_size, std::int32_t& content_width, std::int32_t& content_height);

  // Stored ids in memory order: spare 1, spare 2, name, spare 3, score, passed, failed,
  // not graded, spare 4, spare 5.
  std::array<std::int32_t, 10> object_ids_{};
  std::int32_t layout_dirty_ = 1;
  std::int32_t content_width_ = 0;
  std::int32_t content_height_ = 0;
  CUString score_template_;
  CUString name_template_;
  // Set while the content is measured: the page then counts as 0 x 0 for objects placed
  // from its right or bottom edge.
  bool measuring_ = false;
};
