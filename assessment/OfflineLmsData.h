#pragma once
// The offline LMS side that the saved state calls: the launch file, the learner-data file
// and the offline-submission helper.

#include "assessment/OfflineLms.h"

class COfflineLmsData : public IOfflineLmsData {
 public:
  void ReadDisconnectInfo(CTitleData& title, const std::u16string& folder) override;
  // In the documents folder, named after the title; null when it cannot be created, after
  // telling the learner why (once).
  std::unique_ptr<ILearnerDataFile> CreateLearnerDataFile(CTitleData& title) override;
  void SubmitOffline(const std::u16string& data_path) override;
};
