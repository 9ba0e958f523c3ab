#pragma once
// The application object: starts the player, finds the title (a package appended to the
// executable, the file named on the command line, the only title file in the current folder,
// or the File Open dialog), shows it in the main frame or full screen, and cleans up at exit.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Geometry.h"
#include "player/AppCommon.h"

class CMainFrame;
class CVeltryDoc;
class CFormGlyphPictures;

class CApp : public CAppCommon {
 public:
  CApp();
  ~CApp() override;

  // `title_file` is the file named on the command line (UTF-8), empty when none. True to run
  // the message loop; false ends the program (with a non-zero status).
  bool InitInstance(const std::string& title_file = {});
  // Closes the title, removes every extracted and temporary file; the exit code.
  int ExitInstance();

  // File New: the only non-empty "*.qzt" of the current folder, else File Open.
  void OnFileNew();
  // File Open: the dialog filtered to title files; opens the chosen one.
  void OnFileOpen();
  // The About box over the main frame.
  void OnAppAbout();
  // Opens a title file as the document (the framework's open step); false when the file
  // cannot be opened at all, which has been reported.
  bool OpenDocumentFile(const std::string& path);

  // The main frame once a document has been opened or made in it.
  CMainFrame* MainFrame() const override;
  // The frame whether or not it is the main frame yet.
  CMainFrame* Frame() const { return frame_.get(); }
  CVeltryDoc* Document() const { return document_.get(); }
  // The custom radio-button and check-box pictures.
  const CFormGlyphPictures& FormGlyphs() const { return *glyphs_; }
  // The title came from the package appended to the executable.
  bool IsEmbedded() const { return embedded_; }

  // The files written for this run (extracted package files, packaged resources), removed at exit.
  const std::vector<std::string>& TemporaryFiles() const { return temporary_files_; }
  void AddTemporaryFile(std::string path) { temporary_files_.push_back(std::move(path)); }

  // Full-screen display: the view's former parent and placement, kept while it is in the
  // full-screen window.
  struct SavedViewPlacement {
    bool saved = false;
    platform::Rect rect;
  };
  SavedViewPlacement& ViewPlacement() { return view_placement_; }

  // Called when the main frame has been destroyed: ends the message loop.
  void OnMainFrameDestroyed();

 private:
  // The document template: the frame with its view and the document, made on first use.
  bool EnsureFrame();
  std::uint64_t LocatePackageOffset() const;
  bool ExtractEmbeddedTitle(std::uint64_t offset);
  void EnterFullScreen();
  void RemoveTemporaryFiles();

  std::unique_ptr<CVeltryDoc> document_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<CFormGlyphPictures> glyphs_;
  std::vector<std::string> temporary_files_;
  SavedViewPlacement view_placement_;
  bool embedded_ = false;
  bool main_frame_set_ = false;
  bool exited_ = false;
};

// The one application object (exists while a CApp lives).
CApp& App();
