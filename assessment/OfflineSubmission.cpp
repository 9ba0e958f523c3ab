#include "assessment/OfflineSubmission.h"

int WriteSubmissionFile(const std::u16string&, const std::u16string&, const std::u16string&, int) { return 0; }

void SubmitOffline(const std::u16string&) {}
