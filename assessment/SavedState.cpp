/*
 * Saves and restores a title's state in a profile section named from the title file and its root.
 * SaveTitleState normally writes the changed retained variables. In LMS mode 2 it instead writes
 * the shown pages, all variables, per-unit times and scores, and test state, plus a learner-data
 * file when offline. RestoreTitleState reads these back. It first checks that every saved page
 * still exists and that the publish date matches; otherwise it deletes the saved entries. The
 * shared OfflineLms flags `restored` and `restoring` keep saving from running before or during a
 * restore.
 */
#include "assessment/SavedState.h"

#include <vector>

#include "assessment/OfflineLms.h"
#include "assessment/SavedStateEntries.h"
#include "assessment/UnitScores.h"
#include "model/AssignableUnit.h"
#include "model/Package.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "platform/system/Profile.h"
#include "platform/system/Utf.h"
#include "platform/win/Clock.h"
#include "platform/win/UiServices.h"
#include "player/App.h"
#include "player/PlayerMessages.h"
#include "player/VeltryView.h"
#include "player/WndPage.h"
#include "player/WndTitle.h"

using namespace savedstate;

namespace {

constexpr std::int32_t kStudentIdVariable = -269;
constexpr std::int32_t kLessonLocationVariable = -271;
constexpr std::int32_t kScoreVariable = -274;
constexpr std::int32_t kTimeVariable = -275;
constexpr std::int32_t kCourseIdVariable = -284;
constexpr std::uint32_t kPrevLessonLocString = 32019;
// Restoring deletes the entries of this many frames, whatever the title has.
constexpr int kDeletedFrames = 4;

std::int64_t Now() { return platform::GetClock().WallSeconds(); }

// The open title file, or the player itself when the title is appended to it.
std::u16string TitleFilePath(CTitleData& title) {
  // The title's own path is used first. The player's executable path is used only for an embedded
  // player when that path is empty.
  if (!title.GetTitlePath().empty()) return title.GetTitlePath();
  if (HasAppCommon()) {
    if (auto* app = dynamic_cast<CApp*>(&AppCommon()); app && app->IsEmbedded()) {
      return platform::Utf8ToWide(PackageExecutablePath());
    }
  }
  return {};
}

// The folder (with its last separator) and the file name of the title file.
std::pair<std::u16string, std::u16string> SplitTitlePath(CTitleData& title) {
  const std::u16string path = TitleFilePath(title);
  // Both separators are accepted. A path with neither gives an empty pair, which SaveStateSection
  // treats as having no section.
  const std::size_t last = path.find_last_of(u"\\/");
  if (last == std::u16string::npos) return {};
  return {path.substr(0, last + 1), path.substr(last + 1)};
}

CAssignableUnit* EnclosingUnit(CBaseObject* node) {
  // The search starts at the node itself, so a unit is its own enclosing unit. A null node gives
  // null.
  for (; node; node = node->GetParent()) {
    if (auto* unit = dynamic_cast<CAssignableUnit*>(node)) return unit;
  }
  return nullptr;
}

std::vector<CAssignableUnit*> TopUnits(CTitleData& title) {
  std::vector<CAssignableUnit*> units;
  if (CPlate* root = title.GetRoot()) {
    // Only direct children of the root count. Unit entries are numbered in this order by saving,
    // restoring and deleting alike.
    for (const auto& child : root->Children()) {
      if (auto* unit = dynamic_cast<CAssignableUnit*>(child.get())) units.push_back(unit);
    }
  }
  return units;
}

void SetVariable(CTitleData& title, std::int32_t id, std::u16string value) {
  // A variable the title lacks is skipped.
  if (auto variable = title.FindVariableById(id)) variable->SetValue(std::move(value));
}

std::u16string VariableValue(CTitleData& title, std::int32_t id) {
  auto variable = title.FindVariableById(id);
  return variable ? variable->GetValue() : std::u16string();
}

std::shared_ptr<CVariable> PublishDate(CTitleData& title) { return title.FindVariableById(kPublishDateId); }

CVeltryView* MainView() { return HasAppCommon() ? AppCommon().MainView() : nullptr; }

CWndTitle* FrameContainer() {
  CVeltryView* view = MainView();
  return view ? dynamic_cast<CWndTitle*>(view->GetPageHost()) : nullptr;
}

// The saved page's node: the page raised to its nearest node that a learner returns to.
CPlate* PageNode(CPlate* page) {
  // The search starts at the page itself and stops at the first node with one of the listed tags.
  for (CBaseObject* node = page; node; node = node->GetParent()) {
    const ObjectTag tag = node->GetTag();
    if (tag == tags::TSEC || tag == tags::PAGE || tag == tags::TITL || tag == tags::FRAM || tag == tags::CHAP ||
        tag == tags::SECT || tag == tags::TEST || tag == tags::ASSU) {
      return dynamic_cast<CPlate*>(node);
    }
  }
  return nullptr;
}

std::u16string JoinIds(const std::vector<CPlate*>& pages) {
  std::u16string joined;
  for (const CPlate* page : pages) {
    if (!joined.empty()) joined += u';';
    // A missing page is written as 0. Pages with id 12 and null join as "12;0".
    joined += FormatText(u"%ld", {page ? page->GetId() : 0});
  }
  return joined;
}

// Writes the pages shown and gives the lesson location.
std::u16string SavePages(CTitleData& title, const std::u16string& section, CPlate* page) {
  if (title.UsesFrames()) {
    std::vector<CPlate*> pages;
    if (CWndTitle* frames = FrameContainer()) {
      // The page being gone to stands for the page its frame shows now.
      const CBaseObject* target_frame = page;
      // The search climbs from the target page to its nearest FRAM or ASSU node.
      while (target_frame && target_frame->GetTag() != tags::FRAM && target_frame->GetTag() != tags::ASSU) {
        target_frame = target_frame->GetParent();
      }
      for (int n = 0; n < frames->PaneCount(); ++n) {
        CWndPage* pane = frames->PanePage(n);
        CPlate* shown = pane ? pane->GetCurrentPage() : nullptr;
        // The pane showing the target's frame is recorded with the target page, so the saved state
        // already holds the destination.
        if (target_frame && frames->PaneFrame(n) == target_frame) shown = page;
        // Panes with no page write -1, the same default SavedPages reads for an absent entry.
        WriteNumberEntry(section, FrameEntry(n), shown ? shown->GetId() : -1);
        pages.push_back(shown);
      }
    }
    return JoinIds(pages);
  }
  // Without a page, the main view's current page is saved.
  if (!page) {
    if (CVeltryView* view = MainView()) page = view->GetCurrentPage();
  }
  // The enclosing node is saved, not the page itself.
  CPlate* node = PageNode(page);
  if (!node) return {};
  WriteNumberEntry(section, u"Page", node->GetId());
  return JoinIds({node});
}

// ElapsedTime follows the unit of the page shown, offline; the unit's time goes on from
// where it stood.
void EnterUnitOfPage(CTitleData& title, CVariable& elapsed_time, CPlate* page) {
  CAssignableUnit* unit = EnclosingUnit(page);
  if (!unit) {
    SetCurrentAssignableUnit(nullptr);
    return;
  }
  // Re-entering the current unit leaves its clock running untouched.
  if (unit == CurrentAssignableUnit(title)) return;
  SetCurrentAssignableUnit(unit);
  // The start is set back by the time already spent. At now 1000 with elapsed 120, the start is
  // 880.
  unit->start_time = Now() - unit->elapsed_time;
  elapsed_time.SetElapsedStart(unit->start_time);
  elapsed_time.SetComputed(kComputedElapsed, unit->elapsed_time);
  elapsed_time.FormatComputedValue();
  SetVariable(title, kScoreVariable, FormatText(u"%ld", {unit->runtime_result}));
}

void SaveVariables(CTitleData& title, const std::u16string& section, CPlate* page, ILearnerDataFile* data) {
  OfflineLmsState& lms = OfflineLms();
  for (const auto& variable : title.Variables()) {
    // ElapsedTime is always recomputed. Offline, it is re-based to the page's unit. Online, it is
    // marked changed, so every save writes it.
    if (variable->GetId() == kVarIdElapsedTime) {
      variable->UpdateComputedValue(title);
      if (lms.offline) {
        EnterUnitOfPage(title, *variable, page);
      } else {
        variable->MarkChanged();
      }
    } else if (variable->GetFlags() & kVarKeepOnReset) {
      variable->ClearChanged();
      continue;
    }
    if (variable->IsChanged()) {
      platform::WriteProfileString(section, VariableEntry(variable->GetName()), FormatVariableValue(*variable));
      variable->ClearChanged();
    }
    // The data file receives every non-empty retained variable, changed or not.
    if (data && !variable->GetValue().empty() && variable->IsRetained(title, true)) data->WriteVariable(*variable);
  }
}

void SaveLmsState(CTitleData& title, const std::u16string& section, CPlate* page) {
  OfflineLmsState& lms = OfflineLms();
  // Without a learner-data file the profile is still written, so leaving loses nothing.
  std::unique_ptr<ILearnerDataFile> data;
  // A learner-data file is created only offline and only when no page was given.
  if (lms.offline && !page) data = OfflineLmsData().CreateLearnerDataFile(title);
  if (auto publish = PublishDate(title)) platform::WriteProfileString(section, u"Published", publish->GetValue());
  const std::u16string location = SavePages(title, section, page);
  // The location is always written to the profile, but to the variable only while resuming is
  // allowed.
  if (lms.resume_allowed) SetVariable(title, kLessonLocationVariable, location);
  // SavePages has already run with the given page; the fallback page serves the variables and
  // units.
  if (!page) {
    if (CVeltryView* view = MainView()) page = view->GetCurrentPage();
  }
  SaveVariables(title, section, page, data.get());
  lms.course_id = VariableValue(title, kCourseIdVariable);
  lms.student_id = VariableValue(title, kStudentIdVariable);

  bool unit_written = false;
  if (lms.offline) {
    CAssignableUnit* last_shown = EnclosingUnit(page);
    int number = 1;
    for (CAssignableUnit* unit : TopUnits(title)) {
      WriteNumberEntry(section, UnitTimeEntry(number), unit->elapsed_time);
      WriteNumberEntry(section, UnitScoreEntry(number), unit->runtime_result);
      // Only the unit enclosing the last shown page receives the location.
      if (data && data->WriteUnit(*unit, unit == last_shown ? &location : nullptr)) unit_written = true;
      ++number;
    }
  }
  if (CPlate* root = title.GetRoot()) WriteInteractions(data.get(), section, *root);
  if (data) {
    const std::u16string path = data->Finish();
    // The file is submitted only when at least one unit was written and Finish returned a path.
    if (unit_written && !path.empty()) OfflineLmsData().SubmitOffline(path);
  }
}

// The saved pages, or none when one of them is no longer in the title.
std::optional<std::vector<CPlate*>> SavedPages(CTitleData& title, const std::u16string& section, bool& resumable) {
  CPlate* root = title.GetRoot();
  std::vector<std::int32_t> ids;
  if (title.UsesFrames()) {
    int frames = 0;
    // The frame count is the number of FRAM children of the root.
    for (const auto& child : root->Children()) frames += child->GetTag() == tags::FRAM ? 1 : 0;
    for (int n = 0; n < frames; ++n) ids.push_back(std::int32_t(ReadNumberEntry(section, FrameEntry(n), -1)));
  } else {
    ids.push_back(std::int32_t(ReadNumberEntry(section, u"Page", -1)));
  }
  // A framed title with no frames leaves nothing to restore, which leads to deletion.
  if (ids.empty()) return std::nullopt;
  std::vector<CPlate*> pages;
  resumable = true;
  for (const std::int32_t id : ids) {
    auto* page = dynamic_cast<CPlate*>(title.FindObjectById(id));
    // One missing page makes the whole saved set unusable.
    if (!page) return std::nullopt;
    // Any saved page not tagged PAGE or QUST rules out resuming, though the rest is still
    // restored.
    if (page->GetTag() != tags::PAGE && page->GetTag() != tags::QUST) resumable = false;
    pages.push_back(page);
  }
  // A single-page title saved on its first page is not offered for resuming.
  if (!title.UsesFrames() && pages.front() == root->GetFirstPage()) resumable = false;
  return pages;
}

void RestoreVariable(const std::u16string& section, CVariable& variable) {
  const std::u16string entry = platform::GetProfileString(section, VariableEntry(variable.GetName()));
  // An empty or unparsable entry leaves the variable as it is.
  if (entry.empty() || !ParseVariableValue(entry, variable, Now())) return;
  // Restored values are marked changed, so the next save writes them again.
  variable.MarkChanged();
  if (variable.GetComputedKind() != kComputedNone) variable.FormatComputedValue();
}

bool AskToResume(CTitleData& title) {
  std::u16string text;
  if (!title.MessageTexts().GetMessageText(kPrevLessonLocString, text)) text = LoadStringResource(kPrevLessonLocString);
  platform::Ui().Beep(platform::BEEP_QUESTION);
  return platform::ShowMessage(text, platform::MB_YESNO | platform::MB_ICONQUESTION, kPrevLessonLocString) ==
         platform::IDYES;
}

void RestoreUnits(CTitleData& title, const std::u16string& section) {
  const std::int64_t now = Now();
  // The current unit is read once here; RestoreLmsState sets it before calling.
  CAssignableUnit* current = CurrentAssignableUnit(title);
  int number = 1;
  for (CAssignableUnit* unit : TopUnits(title)) {
    unit->elapsed_time = ReadNumberEntry(section, UnitTimeEntry(number), 0);
    // With elapsed 300 at now 5000, the unit's start becomes 4700.
    unit->start_time = now - unit->elapsed_time;
    unit->runtime_result = std::int32_t(ReadNumberEntry(section, UnitScoreEntry(number), 0));
    ++number;
    // Only the current unit's score and time reach the variables and ElapsedTime.
    if (unit != current) continue;
    SetVariable(title, kScoreVariable, FormatText(u"%ld", {unit->runtime_result}));
    SetVariable(title, kTimeVariable, FormatElapsedTime(unit->elapsed_time));
    if (auto elapsed = title.FindVariableById(kVarIdElapsedTime)) {
      elapsed->SetElapsedStart(unit->start_time);
      elapsed->SetComputed(kComputedElapsed, unit->elapsed_time);
      elapsed->FormatComputedValue();
    }
  }
}

void RestoreLmsState(CTitleData& title, const std::u16string& section, const std::vector<CPlate*>& pages) {
  OfflineLmsState& lms = OfflineLms();
  // Declining the question turns resuming off, but variables, units and tests are still restored.
  if (lms.resume_allowed && !AskToResume(title)) lms.resume_allowed = false;
  // While `restoring` is set, SaveTitleState only tracks the unit, so the navigation below does
  // not overwrite the saved entries.
  lms.restoring = true;
  // Variables are restored with no current unit. The first saved page's unit becomes current
  // before the unit times are read.
  SetCurrentAssignableUnit(nullptr);
  for (const auto& variable : title.Variables()) RestoreVariable(section, *variable);
  SetCurrentAssignableUnit(EnclosingUnit(pages.front()));
  RestoreUnits(title, section);
  SaveRestoreTestState(section, *title.GetRoot(), SavedStateWalk::Restore);
  if (lms.resume_allowed) {
    if (CVeltryView* view = MainView()) {
      // Showing a framed title puts every frame on its first page; the saved pages follow.
      for (CPlate* page : pages) {
        if (title.UsesFrames()) {
          view->Post(kMsgGoToPage, reinterpret_cast<platform::WPARAM>(page), 1);
        } else {
          view->GoToPage(page, true, false, false);
        }
      }
    }
    // The lesson location becomes the restored pages, joined as in saving.
    SetVariable(title, kLessonLocationVariable, JoinIds(pages));
  }
  lms.restoring = false;
}

void DeleteSavedState(CTitleData& title, const std::u16string& section) {
  for (const auto& variable : title.Variables()) {
    platform::DeleteProfileEntry(section, VariableEntry(variable->GetName()));
  }
  // As many unit entries are deleted as the title has top units now.
  for (int number = 1; number <= int(TopUnits(title).size()); ++number) {
    platform::DeleteProfileEntry(section, UnitTimeEntry(number));
    platform::DeleteProfileEntry(section, UnitScoreEntry(number));
  }
  platform::DeleteProfileEntry(section, u"Page");
  for (int n = 0; n < kDeletedFrames; ++n) platform::DeleteProfileEntry(section, FrameEntry(n));
  SaveRestoreTestState(section, *title.GetRoot(), SavedStateWalk::Delete);
}

}  // namespace

std::u16string SaveStateSection(CTitleData& title) {
  const auto [folder, name] = SplitTitlePath(title);
  // Without both a folder and a file name there is no section, and callers save or restore
  // nothing.
  if (folder.empty() || name.empty()) return {};
  const CPlate* root = title.GetRoot();
  // For a file "course.exe" with root "Intro", the section is "SaveState-course.exe(Intro)".
  return FormatText(u"%s-%s(%s)", {u"SaveState", name, root ? root->GetName() : std::u16string()});
}

void SaveTitleState(CTitleData& title, CPlate* page) {
  OfflineLmsState& lms = OfflineLms();
  const std::u16string section = SaveStateSection(title);
  // Before a restore, during one, or without a section, only the current unit follows the page.
  if (lms.restoring || !lms.restored || section.empty()) {
    SetCurrentAssignableUnit(EnclosingUnit(page));
    return;
  }
  // LMS mode 2 saves the full state; other modes write only the changed retained variables.
  if (title.GetLmsMode() == 2) {
    SaveLmsState(title, section, page);
    return;
  }
  for (const auto& variable : title.Variables()) {
    if (!variable->IsChanged() || !variable->IsRetained(title, false)) continue;
    platform::WriteProfileString(section, VariableEntry(variable->GetName()), FormatVariableValue(*variable));
    variable->ClearChanged();
  }
}

void ForgetTitleState() {
  OfflineLmsState& lms = OfflineLms();
  // Once these are cleared, nothing is saved until the next RestoreTitleState.
  lms.restored = false;
  lms.restoring = false;
  lms.current_unit_id = 0;
}

void RestoreTitleState(CTitleData& title) {
  const std::u16string section = SaveStateSection(title);
  CPlate* root = title.GetRoot();
  if (section.empty() || !root) return;
  OfflineLmsState& lms = OfflineLms();
  // `restored` is set before any return below, so saving resumes even when the saved state was
  // deleted or only variables came back.
  lms.restored = true;
  OfflineLmsData().ReadDisconnectInfo(title, SplitTitlePath(title).first);
  // Outside offline mode 2, only retained variables are restored; pages, units and test state are
  // not read.
  if (title.GetLmsMode() != 2 || !lms.offline) {
    for (const auto& variable : title.Variables()) {
      if (variable->IsRetained(title, false)) RestoreVariable(section, *variable);
    }
    return;
  }
  bool resumable = false;
  const auto pages = SavedPages(title, section, resumable);
  auto publish = PublishDate(title);
  const std::u16string published = publish ? publish->GetValue() : std::u16string();
  // A changed publish date discards all saved state, just as a missing page does.
  if (!pages || platform::GetProfileString(section, u"Published") != published) {
    DeleteSavedState(title, section);
    return;
  }
  // Unresumable pages still have their variables, units and test state restored, but are not
  // returned to.
  if (!resumable) lms.resume_allowed = false;
  RestoreLmsState(title, section, *pages);
}
