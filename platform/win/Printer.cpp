/*
 * Wraps a high-resolution QPrinter in a print job whose painter and printer device context live
 * from StartDoc until EndDoc or AbortDoc. The painter, the in_page flag and the page count enforce
 * the order: StartDoc, then StartPage/EndPage pairs, then EndDoc. The first StartPage uses the
 * sheet QPainter::begin already opened. The print dialog can be replaced by one process-wide
 * handler kept in a function-local static.
 */
#include "platform/win/Printer.h"

#include "platform/win/DeviceContextQt.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>

namespace platform {

namespace {

PrintDialogHandler& DialogHandler() {
  static PrintDialogHandler handler;
  return handler;
}

}  // namespace

struct Printer::Impl {
  QPrinter printer{QPrinter::HighResolution};
  std::unique_ptr<QPainter> painter;
  std::unique_ptr<DeviceContext> dc;
  bool in_page = false;
  int pages = 0;  // sheets begun in this document
};

Printer::Printer() : impl_(std::make_unique<Impl>()) {}
// Destroying a printer in the middle of a document aborts it rather than finishing the output.
Printer::~Printer() { AbortDoc(); }

bool Printer::ShowPrintDialog(const PrintDialogOptions& options) {
  // An installed handler answers instead of the dialog; without a QApplication no widget dialog
  // can be shown, so the answer is false.
  if (const PrintDialogHandler& handler = DialogHandler()) return handler(*this, options);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  QPrintDialog dialog(&impl_->printer);
  QAbstractPrintDialog::PrintDialogOptions flags =
      QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
  if (options.allow_selection) flags |= QAbstractPrintDialog::PrintSelection;
  if (options.allow_page_numbers) {
    flags |= QAbstractPrintDialog::PrintPageRange;
    dialog.setMinMax(options.min_page, options.max_page);
  }
  dialog.setOptions(flags);
  return dialog.exec() == QDialog::Accepted;
}

void Printer::SetOutputFile(const std::string& path) {
  impl_->printer.setOutputFormat(QPrinter::PdfFormat);
  impl_->printer.setOutputFileName(QString::fromStdString(path));
}

void Printer::SetLandscape(bool landscape) {
  impl_->printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool Printer::IsLandscape() const { return impl_->printer.pageLayout().orientation() == QPageLayout::Landscape; }

bool Printer::StartDoc(const std::u16string& document_name) {
  // A second StartDoc while a document is open fails and leaves that document as it is.
  if (impl_->painter) return false;
  impl_->printer.setDocName(QString::fromStdU16String(document_name));
  auto painter = std::make_unique<QPainter>();
  // When begin fails, the painter is dropped and no device context is made, so Dc stays nullptr.
  if (!painter->begin(&impl_->printer)) return false;
  impl_->painter = std::move(painter);
  // The painter's origin is the printable area's corner; the device is that area.
  impl_->dc = MakePrinterDeviceContext(impl_->painter.get(), impl_->printer.width(), impl_->printer.height(),
                                       impl_->printer.resolution());
  impl_->pages = 0;
  impl_->in_page = false;
  return true;
}

bool Printer::StartPage() {
  if (!impl_->painter || impl_->in_page) return false;
  // QPainter::begin opened the first sheet; every later one is a new page.
  if (impl_->pages > 0 && !impl_->printer.newPage()) return false;
  // Pages counts sheets begun, so the third StartPage is the second that calls newPage.
  ++impl_->pages;
  impl_->in_page = true;
  return true;
}

bool Printer::EndPage() {
  if (!impl_->painter || !impl_->in_page) return false;
  impl_->in_page = false;
  return true;
}

bool Printer::EndDoc() {
  if (!impl_->painter || impl_->in_page) return false;
  // The device context goes before the painter ends, since it was made over that painter.
  impl_->dc.reset();
  const bool ok = impl_->painter->end();
  impl_->painter.reset();
  return ok;
}

void Printer::AbortDoc() {
  if (!impl_->painter) return;
  impl_->dc.reset();
  impl_->printer.abort();
  impl_->painter->end();
  impl_->painter.reset();
  impl_->in_page = false;
}

DeviceContext* Printer::Dc() { return impl_->dc.get(); }

PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler) {
  // The new handler is installed and the old one handed back in one step.
  return std::exchange(DialogHandler(), std::move(handler));
}

}  // namespace platform
