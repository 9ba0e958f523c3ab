#include "assessment/WaitingFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <functional>
#include <utility>
#include <vector>

#include "assessment/FlowSteps.h"
#include "assessment/OfflineFallback.h"
#include "assessment/OfflineFile.h"
#include "assessment/OfflineFileNames.h"
#include "assessment/OfflineLms.h"
#include "assessment/OfflineSubmission.h"
#include "assessment/Test.h"
#include "model/CodePage.h"
#include "model/ObjForm.h"
#include "model/Plate.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/TreeWalk.h"
#include "model/Utilities.h"
#include "platform/system/Folders.h"
#include "platform/win/UiServices.h"
#include "player/ActionExecutorSteps.h"
#include "player/AppCommon.h"
#include "player/DesktopShortcut.h"

namespace {

constexpr std::uint32_t kKeptOfflineText = 32018;

struct Shortcut {
  std::u16string name;
  std::u16string arguments;
};

// A regular file that no other program holds.
bool IsWaiting(const std::u16string& path) {
  struct stat info {};
  if (::lstat(WideToUtf8(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  OfflineFileHold hold;
  return hold.TryTake(path) == OfflineFileHold::Take::Held;
}

void ForEachObject(CBaseObject& root, const std::function<void(CBaseObject&)>& visit) {
  WalkTree(root, [&](CBaseObject& object) {
    visit(object);
    return true;
  });
}

// The shortcut of a results file as the submission that wrote it (found by the file's name)
// names it: the variables' and forms' shortcut or the tests' one, with the subject the
// submission would have given it.
Shortcut ResultsShortcut(CTitleData& title, const std::u16string& title_name, const std::u16string& folder,
                         const std::u16string& file) {
  const int copy = OfflineResultsCopy(file);
  const auto wrote = [&](const std::u16string& name) { return OfflineResultsFileName(title_name, name, copy) == file; };
  std::u16string suffix = TestsShortcutSuffix();
  std::u16string subject;
  if (wrote(u"Variables")) {
    suffix = subject = VariablesShortcutSuffix();
  } else {
    bool found = false;
    ForEachObject(*title.GetRoot(), [&](CBaseObject& object) {
      if (found) return;
      if (auto* test = dynamic_cast<CTest*>(&object); test && wrote(test->GetName())) {
        subject = test->subject;
        found = true;
      } else if (auto* form = dynamic_cast<CObjForm*>(&object); form && wrote(form->GetName())) {
        suffix = VariablesShortcutSuffix();
        subject = TextOrVariableValue(title, form->subject);
        found = true;
      }
    });
  }
  return {ResultsShortcutName(title_name, suffix), OfflineShortcutArguments(title_name, folder, subject)};
}

}  // namespace

void LeaveShortcutsForWaitingFiles(CTitleData& title) {
  if (!HasAppCommon() || !title.GetRoot()) return;
  const std::u16string title_name = title.GetRoot()->GetName();
  const std::u16string folder = GetDocumentsFolder();
  const std::string desktop = platform::DesktopFolder();
  std::vector<Shortcut> missing;
  const auto need = [&](Shortcut shortcut) {
    // A shortcut whose helper no longer starts (its copy removed since) is made again.
    if (DesktopEntryExists(desktop, shortcut.name) && IsRunnableProgram(DesktopEntryProgram(desktop, shortcut.name))) {
      return;
    }
    for (const Shortcut& other : missing) {
      if (other.name == shortcut.name) return;
    }
    missing.push_back(std::move(shortcut));
  };

  if (DIR* dir = ::opendir(WideToUtf8(folder).c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::u16string name = Utf8ToWide(entry->d_name);
      if (IsOfflineResultsFileOf(name, title_name) && IsWaiting(folder + name)) {
        need(ResultsShortcut(title, title_name, folder, name));
      }
    }
    ::closedir(dir);
  }
  // Opened offline from a learning-management system, the title writes its learner data
  // afresh when the learner leaves and sends it then: that is its way out.
  const bool sends_learner_data = title.GetLmsMode() == 2 && OfflineLms().offline;
  if (!sends_learner_data && IsWaiting(folder + LearnerDataFileName(title_name))) {
    need({LearnerDataShortcutName(title_name), LearnerDataShortcutArguments(title_name, folder)});
  }

  bool made = false;
  for (const Shortcut& shortcut : missing) {
    int created = 0;
    if (AppCommon().CreateDesktopShortcut(shortcut.name, shortcut.arguments, created) && created) made = true;
  }
  if (made) {
    platform::ShowMessage(FormatText(KeyedText(title, kKeptOfflineText), {ApplicationTitle()}),
                          platform::MB_ICONINFORMATION | platform::MB_TOPMOST, kKeptOfflineText);
  }
}
