#pragma once
// The single-document frame: no menu bar, sized to the title's page and centred, intro and
// outro pictures, the Bookmarks entries of the system menu, packaged resources written to
// temporary files, and an orderly close.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Window.h"

class CApp;
class CBookmarks;
class CNewWndFrame;
class CRes;
class CSplashDlg;
class CPreviewWnd;
class CVeltryView;

class CMainFrame : public platform::Window {
 public:
  explicit CMainFrame(CApp& app);
  ~CMainFrame() override;

  // Creates the frame (hidden) with its view; false when either cannot be made.
  bool CreateFrame();
  CVeltryView* GetView() const { return view_.get(); }
  CPreviewWnd* GetPreviewWnd() const { return preview_.get(); }
  void SetPreviewWnd(std::unique_ptr<CPreviewWnd> preview);
  // Gives the main view back to the frame and deletes the full-screen window.
  void LeaveFullScreen();
  // The caption: the title's name, or the application title without a title.
  void OnUpdateFrameTitle();
  bool IsClosing() const { return closing_; }
  // Keeps the largest and smallest sizes the learner may give the frame to the main view's page
  // (none without a page); the view calls it when its page changes size.
  void UpdateTrackSizes();

  // New-window frames are kept here while open, and never longer than the main frame; closed
  // ones go when the next one comes (unless a modal loop still runs in one).
  CNewWndFrame& AdoptNewWindow(std::unique_ptr<CNewWndFrame> frame);
  // The open new-window frame whose caption is the name, or null.
  CNewWndFrame* FindNewWindow(const std::u16string& name) const;
  // Closes every new-window frame (their windows go now, the objects with the next frame or
  // the main frame, as a request may still run in one of their views).
  void CloseNewWindows();
  CSplashDlg* GetSplash() const { return splash_.get(); }

  // 9813: writes the packaged resource's bytes to a new temporary file; true on success.
  bool WritePackagedResource(const std::vector<std::uint8_t>& bytes, CRes& resource);
  // 9814: for a title appended to the program, `folder` becomes the folder of its files (the
  // run's temporary folder with a trailing "/") and the answer is true; otherwise it is left.
  bool PackagedFolder(std::u16string& folder) const;

  // The Bookmarks popup and commands; the bookmarks engine installs itself here.
  struct BookmarkHooks {
    std::function<void()> rebuild;               // message 9810
    std::function<void(std::uint32_t)> command;  // commands 2000 to 2200
  };
  void SetBookmarkHooks(BookmarkHooks hooks) { bookmarks_ = std::move(hooks); }
  // The bookmarks and the system menu that lists them (made with the frame).
  CBookmarks* GetBookmarks() const { return bookmark_list_.get(); }

 protected:
  void OnClose() override;
  void OnDestroy() override;
  void OnSize(platform::Size size) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  // Copy: the first text of the current page that holds a selection copies it.
  void CopySelectedText();
  void FitToPage(bool size_to_page, bool centre);
  void OnBorderTold();
  // Where fitting puts the frame's client area, before it is held within the work area.
  platform::Rect FitTarget(bool size_to_page, bool centre);
  platform::Rect ViewRect() const;
  bool ShowSplashFile(const char* file_name);
  void OnHelperFinished(platform::Window* window);
  void FinishClose();

  CApp& app_;
  std::unique_ptr<CVeltryView> view_;
  std::unique_ptr<CSplashDlg> splash_;
  std::unique_ptr<CPreviewWnd> preview_;
  std::vector<std::unique_ptr<CNewWndFrame>> new_windows_;
  BookmarkHooks bookmarks_;
  std::unique_ptr<CBookmarks> bookmark_list_;
  bool closing_ = false;
  bool fitting_ = false;
  // Where the last fit centred the frame, and the desktop's border it counted with. A border
  // told only later (a window manager that says it once it has framed the window) centres the
  // frame again, while it is where the fit put it.
  struct Centred {
    platform::Rect client;
    platform::Rect margins;
  };
  std::optional<Centred> centred_;
  std::uint32_t temp_counter_ = 0;
};
