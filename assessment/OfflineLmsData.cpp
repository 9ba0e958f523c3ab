/*
 * Forwards the offline LMS side to the launch-file reader, the learner-data file and the
 * submission code. Before a learner-data file is made, it checks that the file's path can be
 * created.
 */
#include "assessment/OfflineLmsData.h"

#include "assessment/DisconnectInfo.h"
#include "assessment/LearnerDataFile.h"
#include "assessment/OfflineFile.h"
#include "assessment/OfflineSubmission.h"
#include "model/CodePage.h"
#include "model/Plate.h"
#include "model/TitleData.h"

void COfflineLmsData::ReadDisconnectInfo(CTitleData& title, const std::u16string& folder) {
  ::ReadDisconnectInfo(title, folder);
}

std::unique_ptr<ILearnerDataFile> COfflineLmsData::CreateLearnerDataFile(CTitleData& title) {
  const CPlate* root = title.GetRoot();
  // A title without a root gets the path for an empty name.
  const std::u16string path = LearnerDataPath(root ? root->GetName() : std::u16string());
  std::string reason;
  if (!CanCreateOfflineFile(path, &reason)) {
    // The reason comes back as UTF-8 and is widened for the learner's message.
    TellLearnerDataNotWritten(path, platform::Utf8ToWide(reason));
    return nullptr;
  }
  return std::make_unique<CLearnerDataFile>(title, path);
}

void COfflineLmsData::SubmitOffline(const std::u16string& data_path) { ::SubmitOffline(data_path); }
