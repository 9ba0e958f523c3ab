#pragma once
// The score and time of the current assignable unit (LMS mode 2), shown in AICC_Score and
// AICC_Time. A unit keeps its score in `runtime_result` and its cached maximum score in
// `cached_score`.

#include <cstdint>

class CAssignableUnit;
class CBaseObject;
class CTitleData;
class CVariable;

// The sum of the scores above 0 of the graded tests below the node, inside chapters and
// sections too (the tests that the unit's maximum counts); a test gives its own score.
std::int32_t SumTestScores(const CBaseObject& node);
// Submit Test/Survey: the current unit (or the title) takes the sum of its test scores.
void UpdateUnitScoreVariable(CTitleData& title);
// Each time ElapsedTime is computed: the current unit's elapsed seconds follow it.
void UpdateUnitTimeVariable(CTitleData& title, const CVariable& elapsed_time);
// Exit in LMS mode 2: a current unit without tests anywhere below it and without a score
// gets 100.
void ScoreUnitWithoutTests(CTitleData& title);
// The unit's maximum score (computed once): the shares of the tests in its subtree, or 100.
std::int32_t ComputeUnitScore(CAssignableUnit& unit);
