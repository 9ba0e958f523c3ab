#include "model/AssessmentQueries.h"

namespace {

class StandInQueries : public IAssessmentQueries {
 public:
  std::optional<bool> IsAnswerCorrect(CBaseObject&) override { return std::nullopt; }
  std::optional<bool> IsTestPassed(CBaseObject&) override { return std::nullopt; }
};

StandInQueries g_stand_in;
IAssessmentQueries* g_queries = &g_stand_in;

}  // namespace

IAssessmentQueries& AssessmentQueries() { return *g_queries; }

IAssessmentQueries* SetAssessmentQueries(IAssessmentQueries* queries) {
  IAssessmentQueries* previous = g_queries == &g_stand_in ? nullptr : g_queries;
  g_queries = queries ? queries : &g_stand_in;
  return previous;
}
