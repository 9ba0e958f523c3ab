#include "player/AppCommon.h"

#include <sys/stat.h>

#include <cassert>

#include "model/AssignableUnit.h"
#include "model/StringResource.h"
#include "model/TitleRandom.h"
#include "platform/system/Folders.h"
#include "platform/system/Profile.h"
#include "platform/system/Utf.h"
#include "platform/win/Clock.h"
#include "player/OnlineCheck.h"
#include "player/TitleStateHooks.h"
#include "player/VeltryView.h"

namespace {

CAppCommon* g_app_common = nullptr;

constexpr std::uint32_t kAppTitleString = 57344;
constexpr std::uint32_t kMakerKeyString = 32272;
constexpr std::uint32_t kMyTitlesString = 32406;

constexpr AppCursor kCursorOrder[6] = {AppCursor::DragItem, AppCursor::Drag, AppCursor::Page,
                                       AppCursor::Link,     AppCursor::Pause, AppCursor::Play};

// A built-in cursor picture when the program carries one, else the nearest standard shape.
platform::Cursor LoadAppCursor(AppCursor which) {
  const std::string name = "cursors/" + std::to_string(int(which)) + ".png";
  platform::Cursor cursor = platform::Cursor::FromResource(name);
  if (cursor.IsValid()) return cursor;
  switch (which) {
    case AppCursor::Drag:
      return platform::CursorShape::SizeAll;
    case AppCursor::Page:
      return platform::CursorShape::Arrow;
    default:
      return platform::CursorShape::Hand;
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
  assert(!g_app_common && "one application object at a time");
  g_app_common = this;
  title_.SetMessageTexts(&message_texts_);
}

CAppCommon::~CAppCommon() {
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
  if (executable_folder_.empty()) executable_folder_ = platform::ExecutableFolder();
  for (std::size_t i = 0; i < 6; ++i) cursors_[i] = LoadAppCursor(kCursorOrder[i]);
  // Profile names first: the default titles folder reads the profile.
  platform::SetProfileNames(maker_key_, app_title_);
  const std::u16string folder = GetDefaultTitlesFolder();
  title_.SetTitleFolder(folder);
  title_.SetParentFolder(folder);
  message_texts_.LoadMessageTexts();
  return true;
}

void CAppCommon::SetExecutableFolder(std::string folder) { executable_folder_ = std::move(folder); }

const platform::Cursor& CAppCommon::GetAppCursor(AppCursor which) const {
  for (std::size_t i = 0; i < 6; ++i) {
    if (kCursorOrder[i] == which) return cursors_[i];
  }
  return cursors_[0];
}

void CAppCommon::CloseTitle() {
  if (main_view_ && main_view_->IsCreated()) main_view_->GoToPage(nullptr, false, false, false);
  title_.Clear();
}

void CAppCommon::Shutdown() {
  CloseTitle();
  for (platform::Cursor& cursor : cursors_) cursor = platform::Cursor();
}

std::u16string CAppCommon::GetDefaultTitlesFolder() const {
  std::u16string folder = platform::GetProfileString(u"general", u"DefTitlesDir");
  // There is no drive root here; the documents folder takes its place.
  if (folder.empty()) {
    folder = platform::Utf8ToWide(platform::DocumentsFolder()) + u"/" + LoadStringResource(kMyTitlesString);
  }
  return folder;
}

void CAppCommon::ResetRuntimeState(CBaseObject& node) {
  const ObjectTag tag = node.GetTag();
  if (tag == tags::TITL) {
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
  for (const auto& child : node.Children()) {
    if (IsResetTag(child->GetTag())) ResetRuntimeState(*child);
  }
}

bool CAppCommon::IsOnline() const { return IsMachineOnline(); }

bool IsFileMissing(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) != 0 || info.st_size == 0;
}
