/*
 * Keeps the open title's bookmarks in the profile and in the system menu. The profile is the
 * record. Rebuild reads it into list_ and refills the Bookmarks popup; Add and Edit change list_,
 * write it back and then call Rebuild. Bookmarks hold page ids, which are looked up in the title
 * again when read and when gone to. Popup command n is entry n of list_. The system menu items
 * past its base items are managed by UpdateSystemMenu.
 */
#include "player/Bookmarks.h"

#include <climits>

#include "model/Plate.h"
#include "model/StringResource.h"
#include "platform/system/Profile.h"
#include "platform/system/Utf.h"
#include "platform/win/UiServices.h"
#include "player/App.h"
#include "player/BookmarkDlg.h"
#include "player/KeyedText.h"
#include "player/MainFrame.h"
#include "player/PlayerMessages.h"
#include "player/VeltryDoc.h"
#include "player/VeltryView.h"
#include "player/WndPage.h"
#include "player/WndTitle.h"

namespace {

// The first is a string resource id for the About entry; the others are KeyedText keys.
constexpr std::uint32_t kAboutString = 208;
constexpr std::uint32_t kAddBookmarkText = 32475;
constexpr std::uint32_t kEditBookmarksText = 32476;
constexpr std::uint32_t kBookmarksText = 32477;
// The menu has a command for each of at most this many bookmarks.
constexpr std::size_t kMostBookmarks = kCmdLastBookmark - kCmdFirstBookmark + 1;

template <class Number>
std::u16string Decimal(Number value) {
  return platform::Utf8ToWide(std::to_string(value));
}

std::u16string NameKey(std::size_t n) { return u"Bookmark" + Decimal(n) + u"-Name"; }
std::u16string PageKey(std::size_t n) { return u"Bookmark" + Decimal(n) + u"-Page"; }

// The leading decimal number of the text from `at` (blanks and a sign allowed, as the C
// library reads it); 0 when there is none. `at` moves past what was read.
long long LeadingNumber(const std::u16string& text, std::size_t& at) {
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  long long value = 0;
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
    // Digits stop adding once the value reaches INT_MAX, so the long long cannot overflow; the
    // result may still be outside int range, which callers check.
    if (value < INT_MAX) value = value * 10 + (text[at] - u'0');
    ++at;
  }
  return negative ? -value : value;
}

std::vector<std::int32_t> ParsePageIds(const std::u16string& value, CTitleData& title) {
  std::vector<std::int32_t> ids;
  std::size_t at = 0;
  while (at < value.size()) {
    const long long id = LeadingNumber(value, at);
    // An id is kept only when it fits in 32 bits and names a page (a CPlate) of the title; other
    // pieces are dropped.
    if (id >= INT_MIN && id <= INT_MAX && dynamic_cast<CPlate*>(title.FindObjectById(std::int32_t(id)))) {
      ids.push_back(std::int32_t(id));
    }
    // Anything after the number, up to the next colon, is skipped. For 12:x:40 the pieces read 12,
    // 0 and 40.
    const std::size_t colon = value.find(u':', at);
    if (colon == std::u16string::npos) break;
    at = colon + 1;
  }
  return ids;
}

// The place a bookmark keeps for a page: a page of a test that draws a subset of its pages
// stands for the test, by its name and first page.
std::pair<std::u16string, CPlate*> PlaceOf(CPlate* page) {
  // The first plate that draws a subset of pages, searching from the page up through its parents,
  // wins. With none, the page stands for itself, and a null page gives an empty name.
  for (CBaseObject* node = page; node; node = node->GetParent()) {
    auto* plate = dynamic_cast<CPlate*>(node);
    if (plate && plate->GetPagesToDraw() > 0) {
      CPlate* first = plate->GetFirstPage();
      return {plate->GetName(), first ? first : page};
    }
  }
  return {page ? page->GetName() : std::u16string(), page};
}

}  // namespace

CBookmarks::CBookmarks(CApp& app, CMainFrame& frame) : app_(app), frame_(frame) {
  system_menu_.AppendItem(kCmdSysClose, u"Close");
  // Items past this count belong to UpdateSystemMenu, which trims the menu back to it.
  system_menu_count_ = system_menu_.Count();
}

CBookmarks::~CBookmarks() = default;

std::u16string CBookmarks::SectionName(const std::u16string& document_path, const std::u16string& title_name) {
  // For dir/intro.vlt and title Intro this gives Bookmarks-intro.vlt(Intro); without a document
  // path it gives Bookmarks-(Intro). Either slash ends the folder part.
  if (document_path.empty()) return u"Bookmarks-(" + title_name + u")";
  const std::size_t last = document_path.find_last_of(u"\\/");
  const std::u16string file = last == std::u16string::npos ? document_path : document_path.substr(last + 1);
  return u"Bookmarks-" + file + u"(" + title_name + u")";
}

bool CBookmarks::HasTitle() const { return app_.TitleData().GetRoot() != nullptr; }

std::u16string CBookmarks::Section() const {
  const CPlate* root = app_.TitleData().GetRoot();
  const CVeltryDoc* document = app_.Document();
  return SectionName(document ? platform::Utf8ToWide(document->GetPathName()) : std::u16string(),
                     root ? root->GetName() : std::u16string());
}

void CBookmarks::ReadBookmarks() {
  list_.clear();
  if (!HasTitle()) return;
  const std::u16string section = Section();
  const int total = platform::GetProfileInt(section, u"TotalNum", 0);
  // TotalNum is capped at the number of bookmark commands. A missing name reads as Bookmark, and a
  // bookmark whose pages all fail to resolve is still listed.
  for (int n = 0; n < total && std::size_t(n) < kMostBookmarks; ++n) {
    std::u16string name = platform::GetProfileString(section, NameKey(n), u"Bookmark");
    std::vector<std::int32_t> pages =
        ParsePageIds(platform::GetProfileString(section, PageKey(n), u""), app_.TitleData());
    list_.push_back(std::make_unique<CBookmark>(std::move(name), std::move(pages)));
  }
}

void CBookmarks::Rebuild() {
  popup_.RemoveAll();
  ReadBookmarks();
  popup_.AppendItem(kCmdAddBookmark, KeyedText(kAddBookmarkText));
  for (std::size_t n = 0; n < list_.size(); ++n) {
    // Edit Bookmarks and its separator appear only when at least one bookmark exists.
    if (n == 0) {
      popup_.AppendItem(kCmdEditBookmarks, KeyedText(kEditBookmarksText));
      popup_.AppendSeparator();
    }
    // Command kCmdFirstBookmark + n is entry n of list_, which OnCommand maps back.
    popup_.AppendItem(kCmdFirstBookmark + std::uint32_t(n), list_[n]->GetName());
  }
  UpdateCommandStates();
  UpdateSystemMenu();
}

void CBookmarks::UpdateCommandStates() {
  const bool loaded = HasTitle();
  popup_.EnableItem(kCmdAddBookmark, loaded);
  popup_.EnableItem(kCmdEditBookmarks, loaded && !list_.empty());
  for (std::size_t n = 0; n < list_.size(); ++n) popup_.EnableItem(kCmdFirstBookmark + std::uint32_t(n), loaded);
}

void CBookmarks::UpdateSystemMenu() {
  // A title with the no-bookmarks option gets only About after the base items.
  const bool no_bookmarks = HasTitle() && (app_.TitleData().GetOptions() & kGlobalsNoBookmarks);
  if (no_bookmarks) {
    while (system_menu_.Count() > system_menu_count_) system_menu_.RemoveAt(system_menu_.Count() - 1);
    system_menu_.AppendItem(kCmdAppAbout, LoadStringResource(kAboutString));
    return;
  }
  // Extra items without Add Bookmark are left over from such a title, so they are removed before
  // About, the separator and the popup are added. When the popup is already attached, nothing is
  // added.
  if (system_menu_.Count() > system_menu_count_ && !system_menu_.Find(kCmdAddBookmark)) {
    // Bookmarks shown again after a title without them: the About entry goes first.
    while (system_menu_.Count() > system_menu_count_) system_menu_.RemoveAt(system_menu_.Count() - 1);
  }
  if (system_menu_.Count() != system_menu_count_) return;
  system_menu_.AppendItem(kCmdAppAbout, LoadStringResource(kAboutString));
  system_menu_.AppendSeparator();
  system_menu_.AppendPopup(popup_, KeyedText(kBookmarksText));
}

void CBookmarks::OnCommand(std::uint32_t command) {
  if (!HasTitle()) return;
  if (command == kCmdAddBookmark) {
    AddBookmark();
  } else if (command == kCmdEditBookmarks) {
    if (!list_.empty()) EditBookmarks();
  } else if (command >= kCmdFirstBookmark && command <= kCmdLastBookmark) {
    GoToBookmark(int(command - kCmdFirstBookmark));
  }
}

void CBookmarks::AddBookmark() {
  CVeltryView* view = frame_.GetView();
  if (!view || !HasTitle()) return;
  const auto [name, page] = PlaceOf(view->GetCurrentPage());
  std::vector<std::int32_t> pages;
  // In a title with panes, the place page of each pane is stored first and the main page last.
  if (auto* frames = dynamic_cast<CWndTitle*>(view->GetPageHost())) {
    for (int i = 0; i < frames->PaneCount(); ++i) {
      CWndPage* pane = frames->PanePage(i);
      if (CPlate* pane_page = pane ? PlaceOf(pane->GetCurrentPage()).second : nullptr) {
        pages.push_back(pane_page->GetId());
      }
    }
  }
  if (page) pages.push_back(page->GetId());
  if (pages.empty()) return;
  // A bookmark beyond what the commands can hold is refused with a beep.
  if (list_.size() >= kMostBookmarks) {
    platform::Ui().Beep(platform::BEEP_WARNING);
    return;
  }
  list_.push_back(std::make_unique<CBookmark>(name, std::move(pages)));
  WriteBookmarks();
  Rebuild();
}

void CBookmarks::GoToBookmark(int index) {
  CVeltryView* view = frame_.GetView();
  if (!view || index < 0 || std::size_t(index) >= list_.size()) return;
  // Ids are looked up again: the bookmark outlives nothing it points to.
  std::vector<CPlate*> pages;
  for (std::int32_t id : list_[std::size_t(index)]->GetPageIds()) {
    if (auto* page = dynamic_cast<CPlate*>(app_.TitleData().FindObjectById(id))) pages.push_back(page);
  }
  // Pages are visited in stored order, panes before the main page; the second argument is true
  // only for the last one.
  for (std::size_t i = 0; i < pages.size(); ++i) view->GoToPage(pages[i], i + 1 == pages.size(), false, true);
}

void CBookmarks::EditBookmarks() {
  CEditBookmarksDlg dialog(list_);
  if (dialog.DoModal(&frame_) != platform::IDOK) return;
  WriteBookmarks();
  Rebuild();
}

void CBookmarks::WriteBookmarks() {
  const std::u16string section = Section();
  platform::WriteProfileInt(section, u"TotalNum", int(list_.size()));
  for (std::size_t n = 0; n < list_.size(); ++n) {
    std::u16string ids;
    // Ids are joined with colons, so {12, 40} becomes 12:40, which ParsePageIds reads back.
    for (std::int32_t id : list_[n]->GetPageIds()) {
      if (!ids.empty()) ids += u':';
      ids += Decimal(id);
    }
    platform::WriteProfileString(section, NameKey(n), list_[n]->GetName());
    platform::WriteProfileString(section, PageKey(n), ids);
  }
  // Entries past the new count are deleted until one whose page value does not start with a number
  // of at least 1. Going from 5 to 3 bookmarks deletes entries 3 and 4, and the missing entry 5
  // ends the loop.
  for (std::size_t n = list_.size();; ++n) {
    std::size_t at = 0;
    if (LeadingNumber(platform::GetProfileString(section, PageKey(n), u""), at) < 1) break;
    platform::DeleteProfileEntry(section, PageKey(n));
    platform::DeleteProfileEntry(section, NameKey(n));
  }
}
