#pragma once
// The document: stands for the opened title. Opening reads a title file; a new document takes
// the title that start-up already loaded from the appended package. The title itself lives in
// the application object.

#include <string>

class CVeltryDoc {
 public:
  CVeltryDoc() = default;

  bool OnNewDocument();
  // Reads the title file at the path (UTF-8); true in every case.
  bool OnOpenDocument(const std::string& path);
  // True when the frame may close.
  bool SaveModified();
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }

  // The document's path (empty for a new document) and title.
  const std::string& GetPathName() const { return path_; }
  void SetPathName(std::string path) { path_ = std::move(path); }

 private:
  bool modified_ = false;
  std::string path_;
};

// The folder part of a stored or local path: everything before its last separator.
std::u16string GetFolderOfPath(const std::u16string& path);
// The folder above a folder: a trailing separator dropped first.
std::u16string GetParentFolder(const std::u16string& folder);
