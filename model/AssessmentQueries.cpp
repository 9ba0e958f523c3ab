#include "model/AssessmentQueries.h"

#include "platform/ServiceSlot.h"

namespace {

class StandInQueries : public IAssessmentQueries {
 public:
  std::optional<bool> IsAnswerCorrect(CBaseObject&) override { return std::nullopt; }
  std::optional<bool> IsTestPassed(CBaseObject&) override { return std::nullopt; }
};

StandInQueries g_stand_in;
platform::ServiceSlot<IAssessmentQueries> g_queries{g_stand_in};

}  // namespace

IAssessmentQueries& AssessmentQueries() { return *g_queries.Get(); }

IAssessmentQueries* SetAssessmentQueries(IAssessmentQueries* queries) { return g_queries.Install(queries); }
