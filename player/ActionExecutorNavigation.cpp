#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/ActionItem.h"
#include "model/Plate.h"
#include "model/ResPath.h"
#include "model/StringResource.h"
#include "model/TitleActionTarget.h"
#include "model/TitleData.h"
#include "platform/system/Launcher.h"
#include "platform/system/Utf.h"
#include "platform/win/UiServices.h"
#include "player/ActionExecutor.h"
#include "player/ActionExecutorSteps.h"
#include "player/ActionExecutorView.h"
#include "player/Browser.h"
#include "player/ExecutorQueue.h"
#include "player/WndPage.h"

namespace {

constexpr std::uint32_t kInvalidDataFile = 32017;
constexpr std::uint32_t kCannotLaunch = 32020;

bool IsAbsoluteStoredPath(std::u16string_view path) {
  return (!path.empty() && (path[0] == u'\\' || path[0] == u'/')) || (path.size() > 1 && path[1] == u':');
}

std::u16string JoinFolder(std::u16string folder, std::u16string_view name) {
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  folder += name;
  return folder;
}

// The local file a stored path names; empty when it names none.
std::string ExistingFile(std::u16string_view path, bool needs_content) {
  const std::string local = LocalResourcePath(path);
  struct stat status {};
  if (local.empty() || ::stat(local.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  if (needs_content && status.st_size == 0) return {};
  return local;
}

// Whether the learner may read the file: a title that cannot be read is as good as missing.
bool Readable(const std::string& local) {
  const int fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void ShowError(std::uint32_t string_id, const std::u16string& tail = {}) {
  platform::ShowMessage(LoadStringResource(string_id) + tail, platform::MB_ICONERROR | platform::MB_TOPMOST, string_id);
}

// The page a relative go-to starts from: the current page, or for a results page shown in
// place, the first page of its test.
CPlate* TargetBase(CPlate* current) {
  if (!current || current->GetTag() != tags::TRST || ActionFlows().OpensInNewWindow(*current)) return current;
  CPlate* test = FindEnclosingTest(current);
  return test ? test->GetFirstPage() : current;
}

void OpenWebAddress(ActionContext& c) {
  std::u16string address = TextOrVariableValue(c.title, c.item.text);
  if (address.find_first_of(u":/") == std::u16string::npos) {
    const std::string local = ExistingFile(JoinFolder(c.view.FilesFolder(), address), false);
    if (!local.empty()) address = platform::Utf8ToWide(local);
  }
  CBrowser().OpenUrl(address, true);
}

void OpenTitleFile(ActionContext& c) {
  const std::u16string& text = c.item.text;
  const std::u16string path = IsAbsoluteStoredPath(text) ? text : JoinFolder(c.title.GetTitleFolder(), text);
  // Asked before the title is opened, so that the learner sees this one message and stays on
  // the page, instead of the opening's own message followed by this one.
  if (const std::string local = ExistingFile(path, true); local.empty() || !Readable(local)) {
    ShowError(kInvalidDataFile);
    return;
  }
  // Requests still waiting point into the title that is about to close.
  ExecutorQueue::Shared().Clear();
  if (!c.view.OpenTitleDocument(path)) ShowError(kInvalidDataFile);
}

// The walk goes on into the following assignable units; only a frame ends it.
void GoToReferenceList(ActionContext& c) {
  CPlate* current = c.page_window ? c.page_window->GetCurrentPage() : nullptr;
  const std::vector<CPlate*>& pages = c.title.PageList();
  for (auto it = std::find(pages.begin(), pages.end(), current); it != pages.end(); ++it) {
    CPlate* page = *it;
    if (page->GetTag() == tags::FRAM) return;
    if (page->GetTag() != tags::PAGE) continue;
    if (CBaseObject* list = FindReferenceListOnPage(*page)) {
      c.view.GoToPageObject(page, true, list, false);
      return;
    }
  }
}

void OpenInNewWindow(ActionContext& c, CPlate* page) {
  const CActionItem& item = c.item;
  NewWindowRequest request{.name = item.window_name,
                           .width = item.window_width,
                           .height = item.window_height,
                           .left = item.window_left,
                           .top = item.window_top,
                           .flags = item.flags,
                           .message_window = item.target_kind == kGoToMessageWindow};
  if (request.width == -1 || request.height == -1) page->GetPageSize(request.width, request.height);
  c.view.ShowInNewWindow(request, page, item.second_object);
}

}  // namespace

void RunGoTo(ActionContext& c) {
  const CActionItem& item = c.item;
  const std::int32_t kind = item.target_kind;
  CWndPage* page_window = c.page_window;
  CPlate* current = page_window ? page_window->GetCurrentPage() : nullptr;
  CPlate* target = nullptr;
  switch (kind) {
    case kGoToNextPage:
    case kGoToPreviousPage:
    case kGoToNextChapter:
    case kGoToPreviousChapter:
    case kGoToNextSection:
    case kGoToPreviousSection:
    case kGoToNode:
    case kGoToFirstPage:
    case kGoToMessageWindow:
    case kGoToCurrentPage: target = ResolveActionTarget(c.title, item, TargetBase(current)); break;
    case kGoToBack:
      if (!page_window) return;
      target = page_window->PopHistory();
      break;
    case kGoToWebAddress: OpenWebAddress(c); return;
    case kGoToTitleFile: OpenTitleFile(c); return;
    case kGoToReferenceList: GoToReferenceList(c); return;
    default: return;
  }
  const bool test_machinery = item.runtime_marks == kActionMarkTestMachinery;
  if (!target) {
    if (kind == kGoToNextPage && current && FindEnclosingTest(current) && c.title.GetRoot()) {
      c.view.GoToPage(c.title.GetRoot()->GetFirstPage(), false, test_machinery, true);
    } else if (kind == kGoToBack) {
      platform::Ui().Beep(platform::BEEP_WARNING);
    }
    return;
  }
  if ((item.new_window != 0 && kind != kGoToBack) || kind == kGoToMessageWindow) {
    OpenInNewWindow(c, target);
  } else if ((kind == kGoToNode || kind == kGoToCurrentPage) && item.second_object) {
    c.view.GoToPageObject(target, true, item.second_object, true);
  } else if (kind == kGoToPreviousPage) {
    c.view.GoToPage(target, false, true, true);
  } else {
    c.view.GoToPage(target, false, test_machinery, kind != kGoToBack);
  }
}

void RunMailTo(ActionContext& c) { CBrowser().MailTo(TextOrVariableValue(c.title, c.item.text)); }

void RunLaunch(ActionContext& c) {
  const bool packaged = c.item.flags & kActionFlagLaunchResource;
  std::u16string file;
  if (packaged) {
    CRes* resource = c.item.resource.Get();
    if (!resource) return;
    // A file of an appended title opens from its temporary copy, written out first.
    if (!ExistingFile(resource->GetFullPath(), false).empty() || c.view.WriteTemporaryCopy(*resource)) {
      file = resource->GetFullPath();
    } else {
      file = resource->GetStoredPath();
    }
  } else {
    file = TextOrVariableValue(c.title, c.item.text);
  }
  if (file.empty()) return;
  const std::u16string path =
      IsAbsoluteStoredPath(file) ? file : JoinFolder(packaged ? c.view.FilesFolder() : c.title.GetTitleFolder(), file);
  const std::string local = ExistingFile(path, false);
  std::string error;
  if (local.empty() || !platform::OpenWithDesktop(local, error)) ShowError(kCannotLaunch, file);
}

void RunExit(ActionContext& c) {
  CWndPage* page_window = c.page_window;
  // A page already waiting for its leave work (an earlier Exit or page change) waits for it
  // here too, so the frame closes once, after the hide actions.
  const bool leaving = page_window && (page_window->HasLeaveActions() || page_window->IsLeavePending());
  if (leaving && !(c.item.flags & kActionFlagExitDirect)) {
    page_window->SetPage(nullptr, false, false);
    // The page window asks again, with the direct flag, when its leave work is done.
    if (page_window->HasPendingLeave()) return;
  }
  if (c.title.GetLmsMode() == 2 && !c.view.IsFullScreen()) ActionFlows().ScoreUnitWithoutTests(c.view);
  c.view.CloseFrame();
}
