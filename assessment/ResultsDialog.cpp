/*
 * Shows a results text in a read-only multiline edit with OK and Print buttons, all placed in
 * dialog units. OnInitDialog creates the controls and fills the edit. OnMessage handles the two
 * buttons' clicks and keeps the edit free of a visible selection. OnPrint reads the edit's lines
 * back and passes them to PrintResultsLines.
 */
#include "assessment/ResultsDialog.h"

#include <utility>
#include <vector>

#include "assessment/DialogUnits.h"
#include "assessment/ResultsPrinting.h"
#include "platform/win/Printer.h"
#include "player/KeyedText.h"

namespace {

// Keys of the two button captions, looked up through KeyedText.
constexpr std::uint32_t kOkText = 32465;
constexpr std::uint32_t kPrintText = 32466;
// A line of the results text is printed up to this many characters.
constexpr std::size_t kLongestPrintedLine = 260;

}  // namespace

CResultsDialog::CResultsDialog(std::u16string results, std::u16string caption, platform::Window* parent)
    : results_(std::move(results)), caption_(std::move(caption)), parent_(parent) {}

CResultsDialog::~CResultsDialog() { Destroy(); }

int CResultsDialog::DoModal() {
  // An empty caption falls back to "Results".
  return ModalDialog::DoModal(parent_, caption_.empty() ? u"Results" : caption_, DialogUnitSize(282, 234));
}

void CResultsDialog::OnInitDialog() {
  const platform::LogFont font = DialogFont();
  text_.Create(*this, DialogUnitRect(7, 7, 268, 193), kResultsTextId, platform::ES_MULTILINE | platform::ES_READONLY);
  ok_.Create(*this, DialogUnitRect(85, 213, 50, 14), platform::IDOK, platform::BS_DEFPUSHBUTTON, KeyedText(kOkText));
  print_.Create(*this, DialogUnitRect(146, 213, 50, 14), kPrintId, platform::BS_PUSHBUTTON, KeyedText(kPrintText));
  for (platform::Control* control : {static_cast<platform::Control*>(&text_), static_cast<platform::Control*>(&ok_),
                                     static_cast<platform::Control*>(&print_)}) {
    control->SetFont(font);
  }
  // Read-only, yet black on white like an edit the learner could type in.
  text_.SetColors(platform::RGB(0, 0, 0), platform::RGB(255, 255, 255));
  text_.SetText(results_);
  // The selection is cleared now and again when the posted message arrives, which comes after the
  // messages already queued when setup ends.
  text_.SetSel(-1, -1);
  Post(kMsgClearSelection);
}

platform::LRESULT CResultsDialog::OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) {
  // Clicks on OK and Print are handled here and never reach the base dialog.
  if (message == platform::WM_COMMAND && platform::CommandCode(wparam) == platform::BN_CLICKED) {
    if (platform::CommandId(wparam) == platform::IDOK) {
      OnOK();
      return 0;
    }
    if (platform::CommandId(wparam) == kPrintId) {
      OnPrint();
      return 0;
    }
  }
  // The base dialog handles the message first, so any selection it makes is cleared afterwards.
  const platform::LRESULT result = ModalDialog::OnMessage(message, wparam, lparam);
  // Whatever the edit does when it is shown or takes the focus, the text shows no selection.
  if ((message == platform::WM_SHOWWINDOW || message == kMsgClearSelection) && text_.IsCreated()) text_.SetSel(-1, -1);
  return result;
}

void CResultsDialog::OnPrint() {
  // Lines are read from the edit, not from results_.
  const int count = text_.GetLineCount();
  // An empty edit prints nothing and shows no print dialog. Cancelling the print dialog also
  // returns without printing.
  if (count <= 0) return;
  platform::Printer printer;
  if (!printer.ShowPrintDialog({})) return;
  std::vector<std::u16string> lines;
  lines.reserve(std::size_t(count));
  // A 300-character line prints only its first 260 characters.
  for (int i = 0; i < count; ++i) lines.push_back(text_.GetLine(i).substr(0, kLongestPrintedLine));
  PrintResultsLines(printer, lines);
}
