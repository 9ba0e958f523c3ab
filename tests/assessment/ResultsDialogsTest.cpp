// The results dialog and the student-name dialog, run modally in the headless harness with a
// script that plays the learner.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "assessment/NameDialog.h"
#include "assessment/ResultsDialog.h"
#include "assessment/ResultsPrinting.h"
#include "assessment/StudentName.h"
#include "platform/system/SystemInfo.h"
#include "platform/win/Controls.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/Printer.h"
#include "tests/assessment/DialogScript.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputInjector.h"

namespace results_dialogs_test {
namespace {

using namespace dialogtest;
using platform::IDCANCEL;
using platform::IDOK;

// Sets the shared student name for one test and empties it on destruction, so the next test starts
// with no name.
class StudentNameScope {
 public:
  explicit StudentNameScope(std::u16string name) { SetStudentName(std::move(name)); }
  ~StudentNameScope() { SetStudentName({}); }
};

class NameDialogTest : public testsupport::HeadlessTest {};

// The script's steps run in order while the dialog is open, and Played() reports three. Step one
// reads the offered text and the prompt, empties the field and presses OK; step two checks that
// the dialog stayed open and types a name; step three presses OK. One error beep is recorded.
TEST_F(NameDialogTest, AnEmptyNameBeepsAndKeepsTheDialogOpenUntilANameIsGiven) {
  StudentNameScope none(u"");
  std::u16string offered;
  std::u16string prompt;
  bool open_after_empty_ok = false;
  DialogScript script({[&] {
                         auto* field = DialogControl<platform::EditControl>(u"Name", CNameDialog::kNameId);
                         ASSERT_NE(field, nullptr);
                         offered = field->GetText();
                         prompt = DialogControl<platform::StaticControl>(u"Name", CNameDialog::kPromptId)->GetText();
                         field->SetText(u"");
                         Press(u"Name", IDOK);
                       },
                       [&] {
                         open_after_empty_ok = OpenDialog(u"Name") != nullptr;
                         auto* field = DialogControl<platform::EditControl>(u"Name", CNameDialog::kNameId);
                         ASSERT_NE(field, nullptr);
                         field->SetFocus();
                         testsupport::InjectText(u"Zo\u00eb Quinn");
                       },
                       [&] { Press(u"Name", IDOK); }});
  CNameDialog dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(script.Played(), 3u);
  // With no name yet the field offers the computer's owner.
  EXPECT_EQ(offered, platform::RegisteredOwner());
  EXPECT_EQ(prompt,
            u"Enter your name in the space provided below.\nIt must be valid to submit your test results/survey data.");
  EXPECT_TRUE(open_after_empty_ok);
  EXPECT_EQ(ui_.beeps, (std::vector<std::uint32_t>{platform::BEEP_ERROR}));
  EXPECT_EQ(GetStudentName(), u"Zo\u00eb Quinn");
  EXPECT_EQ(OpenDialog(u"Name"), nullptr);
}

// The field is edited but Cancel is pressed, so the stored name stays as it was and no beep
// sounds.
TEST_F(NameDialogTest, ShowsTheKnownNameAndCancelKeepsIt) {
  StudentNameScope known(u"Ann Lee");
  std::u16string offered;
  DialogScript script({[&] {
    auto* field = DialogControl<platform::EditControl>(u"Name", CNameDialog::kNameId);
    ASSERT_NE(field, nullptr);
    offered = field->GetText();
    field->SetText(u"Somebody else");
    Press(u"Name", IDCANCEL);
  }});
  CNameDialog dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(offered, u"Ann Lee");
  EXPECT_EQ(GetStudentName(), u"Ann Lee");
  EXPECT_TRUE(ui_.beeps.empty());
}

TEST_F(NameDialogTest, EnterInTheFieldIsOk) {
  StudentNameScope known(u"Ann Lee");
  // Return closes the dialog with IDOK, which keeps the name it offered.
  DialogScript script({[&] { testsupport::InjectKeyPress(platform::VK_RETURN); }});
  CNameDialog dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(GetStudentName(), u"Ann Lee");
}

// The number of pages of a PDF file.
int PdfPages(const std::string& path) {
  // Reads the whole file into one string; a missing file gives an empty string and a count of 0.
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // [^s] skips "/Pages" tree nodes, so only page objects are counted.
  const std::regex page("/Type\\s*/Page[^s]");
  return int(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

class ResultsDialogTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The process id keeps concurrent test runs apart. TearDown deletes the folder and clears the
    // print handler.
    folder_ = std::filesystem::temp_directory_path() / ("results-dialog-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    platform::SetPrintDialogHandler({});
    std::filesystem::remove_all(folder_);
    HeadlessTest::TearDown();
  }
  // Print dialogs answer OK and print into a PDF file.
  std::string PrintToPdf(const std::string& name) {
    const std::string path = (folder_ / name).string();
    // The handler checks that the results dialog offers neither selection nor page ranges, then
    // sends the output to path. Returning true stands for OK, and path is captured by value
    // because the handler outlives this call.
    platform::SetPrintDialogHandler([path](platform::Printer& printer, const platform::PrintDialogOptions& options) {
      EXPECT_FALSE(options.allow_selection);
      EXPECT_FALSE(options.allow_page_numbers);
      printer.SetOutputFile(path);
      return true;
    });
    return path;
  }
  std::filesystem::path folder_;
};

std::u16string Lines(int count) {
  std::u16string text;
  for (int i = 1; i <= count; ++i) {
    const std::string number = std::to_string(i);
    // Widens the ASCII digits one by one. Every line ends in "\r\n".
    text += u"Line " + std::u16string(number.begin(), number.end()) + u"\r\n";
  }
  return text;
}

// Lines per sheet: every line whose top lies at 799 or less of the 640 x 830 grid.
int LinesPerSheet(const std::string& scratch) {
  platform::Printer printer;
  printer.SetOutputFile(scratch);
  EXPECT_TRUE(printer.StartDoc(u""));
  EXPECT_TRUE(printer.StartPage());
  platform::DeviceContext& dc = *printer.Dc();
  // Maps the 640 x 830 grid onto the page and selects the font the printout is expected to use,
  // then discards the scratch document once it has been measured.
  dc.SetIsotropicMapping(640, 830, dc.DeviceWidth(), dc.DeviceHeight());
  platform::LogFont font;
  font.height = -11;
  font.face_name = u"Arial";
  dc.SelectFont(font);
  const platform::TextMetrics metrics = dc.GetTextMetrics();
  printer.AbortDoc();
  const int line_height = metrics.height + metrics.external_leading;
  EXPECT_GT(line_height, 10);
  EXPECT_LT(line_height, 20);
  // Line tops fall at 0, h, 2h and so on, so 799 / h + 1 lines start within the grid. For example,
  // h = 13 gives 61 + 1 = 62.
  return 799 / line_height + 1;
}

TEST_F(ResultsDialogTest, ShowsTheTextUnselectedUnderTheTestsNameWithTheKeyedButtons) {
  const std::u16string results = u"Quiz\r\n\r\nSCORE: 50%\r\nFAILED\r\n";
  std::u16string shown;
  std::vector<bool> selected;
  std::u16string ok_text;
  std::u16string print_text;
  DialogScript script(
      {[&] {
         auto* text = DialogControl<platform::EditControl>(u"Quiz", CResultsDialog::kResultsTextId);
         ASSERT_NE(text, nullptr);
         shown = text->GetText();
         selected.push_back(text->HasSelection());
         ok_text = DialogControl<platform::ButtonControl>(u"Quiz", IDOK)->GetText();
         print_text = DialogControl<platform::ButtonControl>(u"Quiz", CResultsDialog::kPrintId)->GetText();
         text->SetFocus();
       },
       [&] {
         selected.push_back(
             DialogControl<platform::EditControl>(u"Quiz", CResultsDialog::kResultsTextId)->HasSelection());
         Press(u"Quiz", IDOK);
       }});
  CResultsDialog dialog(results, u"Quiz", nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(shown, results);
  EXPECT_EQ(selected, (std::vector<bool>{false, false}));
  EXPECT_EQ(ok_text, u"OK");
  EXPECT_EQ(print_text, u"Print");
  EXPECT_EQ(OpenDialog(u"Quiz"), nullptr);
}

TEST_F(ResultsDialogTest, WithoutACaptionItIsCalledResults) {
  bool found = false;
  DialogScript script({[&] {
    found = OpenDialog(u"Results") != nullptr;
    testsupport::InjectKeyPress(platform::VK_RETURN);
  }});
  CResultsDialog dialog(u"text", u"", nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(found);
}

TEST_F(ResultsDialogTest, PrintsEveryLineOnAsManySheetsAsTheyNeed) {
  const int per_sheet = LinesPerSheet((folder_ / "scratch.pdf").string());
  // Each count prints through the dialog into its own file. Three lines plus the empty one fit one
  // sheet; with 62 per sheet, 120 lines give (121 + 61) / 62 = 2 sheets.
  for (const int count : {3, 120}) {
    SCOPED_TRACE(count);
    const std::string pdf = PrintToPdf("results" + std::to_string(count) + ".pdf");
    DialogScript script({[&] { Press(u"Results", CResultsDialog::kPrintId); }, [&] { Press(u"Results", IDOK); }});
    CResultsDialog dialog(Lines(count), u"", nullptr);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The text's last line feed leaves one more, empty, line.
    EXPECT_EQ(PdfPages(pdf), (count + 1 + per_sheet - 1) / per_sheet);
  }
  // Holds whatever per_sheet measured, so 120 lines always need more than one sheet.
  EXPECT_GE(PdfPages((folder_ / "results120.pdf").string()), 2);
}

TEST_F(ResultsDialogTest, ACancelledPrintDialogPrintsNothing) {
  bool asked = false;
  // Returning false cancels the dialog, so no PDF is written and the folder stays empty.
  platform::SetPrintDialogHandler([&](platform::Printer&, const platform::PrintDialogOptions&) {
    asked = true;
    return false;
  });
  DialogScript script({[&] { Press(u"Results", CResultsDialog::kPrintId); }, [&] { Press(u"Results", IDOK); }});
  CResultsDialog dialog(Lines(5), u"", nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(ResultsDialogTest, PrintedSheetsBreakAfterTheLastLineThatStartsWithinTheGrid) {
  const int per_sheet = LinesPerSheet((folder_ / "scratch.pdf").string());
  // Calls PrintResultsLines directly with no trailing empty line, so the counts 1, per_sheet,
  // per_sheet + 1 and 2 per_sheet + 1 give 1, 1, 2 and 3 sheets by ceiling division.
  for (const int count : {1, per_sheet, per_sheet + 1, 2 * per_sheet + 1}) {
    SCOPED_TRACE(count);
    std::vector<std::u16string> lines(std::size_t(count), u"A line of results");
    platform::Printer printer;
    const std::string pdf = (folder_ / ("lines" + std::to_string(count) + ".pdf")).string();
    printer.SetOutputFile(pdf);
    ASSERT_TRUE(PrintResultsLines(printer, lines));
    EXPECT_EQ(PdfPages(pdf), (count + per_sheet - 1) / per_sheet);
  }
}

}  // namespace
}  // namespace results_dialogs_test
