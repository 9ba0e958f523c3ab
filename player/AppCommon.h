#pragma once
// The state every part of the player reaches: the loaded title, the application title and
// maker key, the executable's folder, the cursors, the full-screen flag, the main view and
// the keyed message texts; and a few services used elsewhere (default titles folder, runtime
// reset, online check, desktop shortcut for offline submission).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/MessageTexts.h"
#include "model/TitleData.h"
#include "platform/win/Cursor.h"

namespace platform {
struct Rect;
namespace richtext {
class RichTextView;
}
}  // namespace platform

class CBaseObject;
class CBmp;
class CMainFrame;
class CVeltryView;

// The six cursors, named by their resource numbers.
enum class AppCursor { DragItem = 141, Drag = 142, Link = 145, Page = 146, Pause = 167, Play = 168 };

class CAppCommon {
 public:
  CAppCommon();
  virtual ~CAppCommon();
  CAppCommon(const CAppCommon&) = delete;
  CAppCommon& operator=(const CAppCommon&) = delete;

  bool InitAppCommon();
  // Closes the title and releases what InitAppCommon took.
  void Shutdown();
  // The main view shows no page; the title data is cleared.
  void CloseTitle();

  CTitleData& TitleData() { return title_; }
  CMessageTexts& MessageTexts() { return message_texts_; }
  const std::u16string& AppTitle() const { return app_title_; }
  const std::u16string& MakerKey() const { return maker_key_; }
  // UTF-8, without a trailing '/'.
  const std::string& ExecutableFolder() const { return executable_folder_; }
  const platform::Cursor& GetAppCursor(AppCursor which) const;

  bool IsFullScreen() const { return full_screen_; }
  void SetFullScreen(bool full_screen) { full_screen_ = full_screen; }
  // The first view created; views of new-window frames never replace it.
  CVeltryView* MainView() const { return main_view_; }
  void SetMainView(CVeltryView* view) { main_view_ = view; }
  virtual CMainFrame* MainFrame() const { return nullptr; }

  // The profile's "DefTitlesDir", else "My Titles" in the documents folder.
  std::u16string GetDefaultTitlesFolder() const;
  // Resets the runtime state of a subtree: variables, unit times, test attempts.
  void ResetRuntimeState(CBaseObject& node);
  // Whether the machine looks connected to a network.
  bool IsOnline() const;
  // Puts a launcher for the offline-submission helper on the desktop: nonzero on success;
  // `created` becomes 1 when no launcher of that name existed before.
  int CreateDesktopShortcut(const std::u16string& name, const std::u16string& arguments, int& created);

  // Scales a picture to x and y percent (0 for x: the main view's zoom; 0 for y: as x);
  // true when it has the requested scale. Empty, alpha and metafile pictures are not scaled.
  bool ZoomBitmap(CBmp& picture, int x, int y) const;
  // Fills a rich-text template: `text` comes in as plain text (UTF-8) and goes out as the
  // template's RTF with that text inserted at its end (insert) or in place of its text, in the
  // format of its first character (replace); the rectangle grows to hold the result.
  void ReplaceRichText(std::string_view rtf, std::string& text, platform::Rect& rect, bool insert);

  // Tests run the player from a folder of their choosing; set before InitAppCommon.
  void SetExecutableFolder(std::string folder);

 private:
  CTitleData title_;
  CMessageTexts message_texts_;
  std::u16string app_title_;
  std::u16string maker_key_;
  std::string executable_folder_;
  platform::Cursor cursors_[6];
  bool full_screen_ = false;
  CVeltryView* main_view_ = nullptr;
  std::unique_ptr<platform::richtext::RichTextView> rich_text_work_;
};

// The one application object's common part; it exists while a CApp lives.
CAppCommon& AppCommon();
bool HasAppCommon();

// True when the file's status cannot be read or its size is 0 (UTF-8 path).
bool IsFileMissing(const std::string& path);
