/*
 * Holds the player-wide state behind one global object registered by the constructor: the title
 * data, message texts, cursors, executable folder and profile names. InitAppCommon loads the
 * strings, cursors and default titles folder before any title is read. CloseTitle and Shutdown
 * take the state down again, detaching the windows that point into the title before clearing it.
 * Pictures can also be zoomed by percent, and a title tree's runtime state can be reset.
 */
#include "player/AppCommon.h"

#include <sys/stat.h>

#include <cassert>

#include "platform/richtext/RichTextView.h"

#include "model/AssignableUnit.h"
#include "model/StringResource.h"
#include "model/TitleRandom.h"
#include "model/TreeWalk.h"
#include "platform/system/Folders.h"
#include "platform/system/Profile.h"
#include "platform/system/Utf.h"
#include "platform/win/Clock.h"
#include "platform/win/DeviceContext.h"
#include "player/Bmp.h"
#include "player/MainFrame.h"
#include "player/OnlineCheck.h"
#include "player/TitleStateHooks.h"
#include "player/VeltryView.h"

namespace {

CAppCommon* g_app_common = nullptr;

constexpr std::uint32_t kAppTitleString = 57344;
constexpr std::uint32_t kMakerKeyString = 32272;
constexpr std::uint32_t kMyTitlesString = 32406;

// The cursor slots follow this order, and GetAppCursor finds a cursor's slot by searching it.
constexpr AppCursor kCursorOrder[6] = {AppCursor::DragItem, AppCursor::Drag,  AppCursor::Page,
                                       AppCursor::Link,     AppCursor::Pause, AppCursor::Play};

// A built-in cursor picture when the program carries one, else the nearest standard shape.
platform::Cursor LoadAppCursor(AppCursor which) {
  // The picture name comes from the enum's integer value.
  const std::string name = "cursors/" + std::to_string(int(which)) + ".png";
  platform::Cursor cursor = platform::Cursor::FromResource(name);
  if (cursor.IsValid()) return cursor;
  // With no built-in picture, Drag falls back to the size-all shape, Page to the arrow, and every
  // other cursor to the hand.
  switch (which) {
    case AppCursor::Drag: return platform::CursorShape::SizeAll;
    case AppCursor::Page: return platform::CursorShape::Arrow;
    default: return platform::CursorShape::Hand;
  }
}

// The node tags whose subtrees the runtime reset walks.
bool IsResetTag(ObjectTag tag) {
  using namespace tags;
  return tag == TSEC || tag == PAGE || tag == TITL || tag == FRAM || tag == CHAP || tag == SECT || tag == TEST ||
         tag == TRST || tag == QUST || tag == ASSU;
}

}  // namespace

CAppCommon::CAppCommon() {
  // A second live application object fails this assertion.
  assert(!g_app_common && "one application object at a time");
  g_app_common = this;
  // The title keeps a pointer to this member, which lives exactly as long as this object.
  title_.SetMessageTexts(&message_texts_);
}

CAppCommon::~CAppCommon() {
  // The rich-text work is released before the global pointer is cleared.
  rich_text_work_.reset();
  if (g_app_common == this) g_app_common = nullptr;
}

CAppCommon& AppCommon() {
  assert(g_app_common);
  return *g_app_common;
}

bool HasAppCommon() { return g_app_common != nullptr; }

bool CAppCommon::InitAppCommon() {
  app_title_ = LoadStringResource(kAppTitleString);
  maker_key_ = LoadStringResource(kMakerKeyString);
  // A folder already given through SetExecutableFolder is kept.
  if (executable_folder_.empty()) executable_folder_ = platform::ExecutableFolder();
  for (std::size_t i = 0; i < 6; ++i) cursors_[i] = LoadAppCursor(kCursorOrder[i]);
  // Profile names first: the default titles folder reads the profile.
  platform::SetProfileNames(maker_key_, app_title_);
  const std::u16string folder = GetDefaultTitlesFolder();
  title_.SetTitleFolder(folder);
  title_.SetParentFolder(folder);
  CBmp::ProbeAlphaBlend();
  message_texts_.LoadMessageTexts();
  return true;
}

void CAppCommon::SetExecutableFolder(std::string folder) { executable_folder_ = std::move(folder); }

const platform::Cursor& CAppCommon::GetAppCursor(AppCursor which) const {
  for (std::size_t i = 0; i < 6; ++i) {
    if (kCursorOrder[i] == which) return cursors_[i];
  }
  // A cursor not in the table gets the first slot.
  return cursors_[0];
}

void CAppCommon::CloseTitle() {
  // Pages in windows of their own point into the title too.
  if (CMainFrame* frame = MainFrame()) frame->CloseNewWindows();
  // Going to a null page makes the main view drop the page it shows before the title is cleared
  // beneath it.
  if (main_view_ && main_view_->IsCreated()) main_view_->GoToPage(nullptr, false, false, false);
  title_.Clear();
  TitleStateHooks().ForgetTitleState();
}

void CAppCommon::Shutdown() {
  CloseTitle();
  for (platform::Cursor& cursor : cursors_) cursor = platform::Cursor();
  rich_text_work_.reset();
}

bool CAppCommon::ZoomBitmap(CBmp& picture, int x, int y) const {
  // An x of 0 means the main view's zoom, or 100 when there is no main view; a y of 0 follows x.
  if (x == 0) x = main_view_ ? main_view_->GetZoom() : 100;
  if (y == 0) y = x;
  if (x == 100 && y == 100) return true;
  // Empty, alpha, metafile or DC-less pictures are not scaled, and the call gives false.
  if (picture.IsEmpty() || picture.HasAlpha() || picture.IsMetafile() || !picture.GetDC()) return false;
  const bool masked = picture.IsMaskMode();
  // A masked picture is two halves side by side: each half scales alike.
  const int half = picture.Width();
  // Example: a masked picture with halves 40 wide at x 150 gives halves of 60 each, so the width
  // is 120; at x 50 a half 33 wide becomes 16.
  const int width = masked ? 2 * (half * x / 100) : half * x / 100;
  const int height = picture.Height() * y / 100;
  // A zoom that rounds a side down to 0 fails and leaves the picture unchanged.
  if (width <= 0 || height <= 0) return false;
  CBmp scaled;
  if (!scaled.Create(width, height) || !scaled.GetDC()) return false;
  platform::DeviceContext& target = *scaled.GetDC();
  const int scaled_half = masked ? width / 2 : width;
  target.SetStretchMode(platform::HALFTONE);
  target.StretchBlt(0, 0, scaled_half, height, *picture.GetDC(), 0, 0, half, picture.Height(), platform::SRCCOPY);
  if (masked) {
    // The mask stays black and white.
    target.SetStretchMode(platform::COLORONCOLOR);
    target.StretchBlt(scaled_half, 0, scaled_half, height, *picture.GetDC(), half, 0, half, picture.Height(),
                      platform::SRCCOPY);
  }
  // The transparent colour is read before Copy replaces the picture, then restored after it along
  // with mask mode.
  const platform::COLORREF transparent = picture.GetTransparentColour();
  if (!picture.Copy(scaled)) return false;
  if (masked) picture.SetMaskMode(true);
  picture.SetTransparentColour(transparent);
  return true;
}

std::u16string CAppCommon::GetDefaultTitlesFolder() const {
  std::u16string folder = platform::GetProfileString(u"general", u"DefTitlesDir");
  // There is no drive root here; the documents folder takes its place.
  if (folder.empty()) {
    folder = platform::Utf8ToWide(platform::DocumentsFolder()) + u"/" + LoadStringResource(kMyTitlesString);
  }
  return folder;
}

void CAppCommon::ResetRuntimeState(CBaseObject& root) {
  WalkTree(root, [this](CBaseObject& node, CBaseObject* above) {
    const ObjectTag tag = node.GetTag();
    // The root is always visited; below it, only nodes with reset tags are entered, and their
    // subtrees walked.
    if (above && !IsResetTag(tag)) return false;
    if (tag == tags::TITL) {
      // Each reset reseeds the title's random numbers from the clock in milliseconds, then resets
      // every variable.
      SeedTitleRandom(std::uint32_t(platform::GetClock().NowMs()));
      for (const auto& variable : title_.Variables()) variable->Reset();
      title_.ResetVariableValues();
    } else if (tag == tags::ASSU) {
      if (auto* unit = dynamic_cast<CAssignableUnit*>(&node)) {
        unit->start_time = 0;
        unit->elapsed_time = 0;
      }
    } else if (tag == tags::TEST) {
      if (auto* test = dynamic_cast<CPlate*>(&node)) TitleStateHooks().ResetTestAttempt(*test);
    }
    return true;
  });
}

bool CAppCommon::IsOnline() const { return IsMachineOnline(); }

bool IsFileMissing(const std::string& path) {
  struct stat info {};
  // A file counts as missing when stat fails or when it is empty.
  return ::stat(path.c_str(), &info) != 0 || info.st_size == 0;
}
