/*
 * Opens, resets and closes the player's title for the document, while the title data itself stays
 * in the application object. OnOpenDocument saves and closes the current title, sets the title
 * folder and its parent from the file path, and reads the file. If the read fails it falls back to
 * OnNewDocument. Both paths then number the pages, reset runtime state, restore the saved title
 * state, show the current page and fit the frame. SaveModified asks about saving only when the
 * modified flag is set. The path helpers split at either a backslash or a slash.
 */
#include "player/VeltryDoc.h"

#include "model/StringResource.h"
#include "platform/system/Utf.h"
#include "platform/win/UiServices.h"
#include "player/App.h"
#include "player/MainFrame.h"
#include "player/PlayerMessages.h"
#include "player/TitleStateHooks.h"
#include "player/VeltryView.h"

namespace {

// String resource ids. The save-changes text is expected to carry a %s for the file name, and its
// id is also passed to ShowMessage as the box's id.
constexpr std::uint32_t kSaveChangesString = 34542;
constexpr std::uint32_t kUntitledString = 61443;

// Accepts both separator kinds, the same set that find_last_of(u"\\/") searches for in
// GetFolderOfPath and SaveModified.
bool IsSeparator(char16_t ch) { return ch == u'\\' || ch == u'/'; }

// A freshly read title: its pages numbered and its runtime state reset.
void PrepareTitle(CAppCommon& app) {
  // The title must have a root: both callers check GetRoot first, because ResetRuntimeState
  // dereferences it.
  CTitleData& title = app.TitleData();
  title.PageList().clear();
  title.NumberPages(nullptr, nullptr, 1, true);
  app.ResetRuntimeState(*title.GetRoot());
}

}  // namespace

// Returns everything before the last backslash or slash, without that separator, or an empty
// string when there is none. For example, u"C:\\t\\a.vt" gives u"C:\\t" and u"a.vt" gives an empty
// string.
std::u16string GetFolderOfPath(const std::u16string& path) {
  const std::size_t last = path.find_last_of(u"\\/");
  return last == std::u16string::npos ? std::u16string() : path.substr(0, last);
}

// Only one trailing separator is dropped. So u"C:\\t\\" becomes u"C:\\t" and then gives u"C:",
// while u"C:\\t\\\\" gives u"C:\\t".
std::u16string GetParentFolder(const std::u16string& folder) {
  std::u16string trimmed = folder;
  if (!trimmed.empty() && IsSeparator(trimmed.back())) trimmed.pop_back();
  return GetFolderOfPath(trimmed);
}

// Clears the path and the modified flag, then prepares the title the application already holds,
// but only when it has a root. Without a main frame it stops there and shows no page. Returns true
// on every path.
bool CVeltryDoc::OnNewDocument() {
  path_.clear();
  modified_ = false;
  CApp& app = App();
  if (app.TitleData().GetRoot()) PrepareTitle(app);
  CMainFrame* frame = app.MainFrame();
  if (!frame) return true;
  TitleStateHooks().RestoreTitleState();
  if (CVeltryView* view = app.MainView()) view->ShowCurrentPage();
  // Runs after ShowCurrentPage; the frame title is updated last.
  frame->Send(kMsgFitFrameToPage, 1, 0);
  frame->OnUpdateFrameTitle();
  return true;
}

bool CVeltryDoc::OnOpenDocument(const std::string& path) {
  CApp& app = App();
  // The outgoing title's state is saved with a null page before CloseTitle discards that title.
  TitleStateHooks().SaveTitleState(nullptr);
  app.CloseTitle();
  // The path arrives as UTF-8. It is converted once, and the result serves both the folder split
  // and the read.
  const std::u16string wide_path = platform::Utf8ToWide(path);
  const std::u16string folder = GetFolderOfPath(wide_path);
  CTitleData& title = app.TitleData();
  // Both folders are set before ReadTitleData runs. path_ is also set before the read, so it
  // briefly names a file that may fail to load.
  title.SetTitleFolder(folder);
  title.SetParentFolder(GetParentFolder(folder));
  modified_ = false;
  path_ = path;

  CMainFrame* frame = app.MainFrame();
  // On a failed read, the partly read title is closed and OnNewDocument clears path_ and modified_
  // again. The method still returns true, so callers cannot tell failure from the return value.
  if (!title.ReadTitleData(wide_path)) {
    app.CloseTitle();
    OnNewDocument();
    return true;
  }
  if (title.GetRoot()) {
    PrepareTitle(app);
    if (frame) {
      TitleStateHooks().RestoreTitleState();
      if (CVeltryView* view = app.MainView()) view->ShowCurrentPage();
      // Only an opened title rebuilds the bookmarks; OnNewDocument does not send this message.
      frame->Send(kMsgRebuildBookmarks);
      frame->Send(kMsgFitFrameToPage, 1, 0);
      frame->OnUpdateFrameTitle();
    }
  } else if (frame) {
    frame->Send(kMsgFitFrameToPage, 1, 0);
  }
  return true;
}

bool CVeltryDoc::SaveModified() {
  // An unmodified document may close without a prompt.
  if (!modified_) return true;
  std::u16string name;
  if (!path_.empty()) {
    const std::u16string wide = platform::Utf8ToWide(path_);
    const std::size_t last = wide.find_last_of(u"\\/");
    // Takes the name after the last separator, or the whole path when there is no separator.
    name = last == std::u16string::npos ? wide : wide.substr(last + 1);
  }
  if (name.empty()) name = LoadStringResource(kUntitledString);
  std::u16string text = LoadStringResource(kSaveChangesString);
  // Only the first "%s" is replaced. A text without one is shown unchanged.
  if (const std::size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, name);
  // Only Cancel returns false and keeps the frame open; Yes, No and any other result let it close.
  switch (platform::ShowMessage(text, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION, kSaveChangesString)) {
    case platform::IDCANCEL: return false;
    case platform::IDYES:
      // The player has nothing to save: a title is never edited.
      return true;
    default: return true;
  }
}
