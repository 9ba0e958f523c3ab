#pragma once
// A print job: the print dialog, then a printer device context with document and page
// brackets. Printing to a PDF file instead of a printer serves tests.

#include "platform/win/DeviceContext.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

struct PrintDialogOptions {
  bool allow_selection = false;
  bool allow_page_numbers = false;
  int min_page = 1;
  int max_page = 1;
};

class Printer {
 public:
  Printer();
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Shows the print dialog (or asks the installed handler); false when the user cancels.
  bool ShowPrintDialog(const PrintDialogOptions& options);
  // Prints into a PDF file (UTF-8 path) instead of the chosen printer.
  void SetOutputFile(const std::string& path);
  void SetLandscape(bool landscape);
  bool IsLandscape() const;

  // StartDoc begins the document; StartPage and EndPage bracket each sheet; EndDoc finishes.
  // Each answers false when out of order or when the printer fails.
  bool StartDoc(const std::u16string& document_name);
  bool StartPage();
  bool EndPage();
  bool EndDoc();
  // Drops the document (nothing more is printed).
  void AbortDoc();

  // The device context of the current document: valid from StartDoc to EndDoc, nullptr otherwise.
  // Its surface is the printable area of the sheet, in printer pixels.
  DeviceContext* Dc();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Answers print dialogs instead of showing them (tests); returns the previous handler. An empty
// handler restores the dialog.
using PrintDialogHandler = std::function<bool(Printer& printer, const PrintDialogOptions& options)>;
PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler);

}  // namespace platform
