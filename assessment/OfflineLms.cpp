/*
 * Keeps the one offline LMS state of the application, created on first use, and the slot that
 * holds the offline side. StandInOfflineData is installed from the start: it clears the offline
 * flag on every launch-file read, creates no learner-data file and submits nothing.
 */
#include "assessment/OfflineLms.h"

#include "model/AssignableUnit.h"
#include "model/TitleData.h"
#include "platform/ServiceSlot.h"

namespace {

// No launch file is ever read: every title stays online.
class StandInOfflineData : public IOfflineLmsData {
 public:
  void ReadDisconnectInfo(CTitleData&, const std::u16string&) override { OfflineLms().offline = false; }
  std::unique_ptr<ILearnerDataFile> CreateLearnerDataFile(CTitleData&) override { return nullptr; }
  void SubmitOffline(const std::u16string&) override {}
};

StandInOfflineData stand_in;
platform::ServiceSlot<IOfflineLmsData> installed{stand_in};

}  // namespace

OfflineLmsState& OfflineLms() {
  static OfflineLmsState state;
  return state;
}

CAssignableUnit* CurrentAssignableUnit(CTitleData& title) {
  const std::int32_t id = OfflineLms().current_unit_id;
  if (id == 0) return nullptr;
  // The id is looked up again on each call, and dynamic_cast turns an object of any other kind
  // into null.
  return dynamic_cast<CAssignableUnit*>(title.FindObjectById(id));
}

void SetCurrentAssignableUnit(CAssignableUnit* unit) { OfflineLms().current_unit_id = unit ? unit->GetId() : 0; }

IOfflineLmsData& OfflineLmsData() { return *installed.Get(); }

IOfflineLmsData* SetOfflineLmsData(IOfflineLmsData* data) { return installed.Install(data); }
