/*
 * Checks the UI services in two ways. In the fixture, a recorder stands behind platform::Ui(): it
 * answers message boxes, prompts and open-file requests from answers scripted in advance, falls
 * back to a default answer, and records each request for checking. With MakeDesktopUi, real Qt
 * dialogs appear, and QTimer::singleShot callbacks find them through activeModalWidget and press
 * their buttons. Filter strings, the clipboard, the application icon and ModalDialog are also
 * covered, the dialog being driven by SetModalIdleHandler, which injects keys or posts a close.
 */
#include "platform/win/Application.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DesktopUi.h"
#include "platform/win/Dispatcher.h"
#include "platform/win/ModalDialog.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/UiServices.h"
#include "tests/platform/RecordingWindow.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputInjector.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ui_services_test {

namespace {

using platform::Rect;
using ::testing::ElementsAre;

// The headless fixture supplies ui_, the recorder that platform::Ui() returns here.
class UiServicesTest : public testsupport::HeadlessTest {};

TEST_F(UiServicesTest, RecorderAnswersFromItsScriptThenWithTheDefaultButton) {
  ui_.AnswerNextMessageBox(platform::IDNO);
  // Only this box has a scripted answer, IDNO. Its string id 32017 is kept in the record.
  EXPECT_EQ(platform::ShowMessage(u"Save?", platform::MB_YESNO | platform::MB_ICONQUESTION, 32017), platform::IDNO);
  // With no script left, the default button answers: IDYES for Yes/No and IDOK for OK/Cancel.
  EXPECT_EQ(platform::ShowMessage(u"Save?", platform::MB_YESNO), platform::IDYES);
  EXPECT_EQ(platform::ShowMessage(u"Done", platform::MB_OKCANCEL), platform::IDOK);
  ASSERT_EQ(ui_.message_boxes.size(), 3u);
  EXPECT_EQ(ui_.message_boxes[0].text, u"Save?");
  EXPECT_EQ(ui_.message_boxes[0].string_id, 32017u);
  EXPECT_EQ(ui_.message_boxes[0].flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
  // Beeps are recorded too, rather than sounded.
  platform::Ui().Beep(platform::BEEP_WARNING);
  EXPECT_THAT(ui_.beeps, ElementsAre(platform::BEEP_WARNING));
}

TEST_F(UiServicesTest, RecorderPromptsRetryUntilAccepted) {
  // Answers are used in order: "wrong" is refused by the validator, so the recorder tries
  // "secret", which is accepted. Both tries appear in one prompt record.
  ui_.AnswerNextPrompt(u"wrong");
  ui_.AnswerNextPrompt(u"secret");
  platform::TextPromptRequest request{u"Password", u"Enter the password", true,
                                      [](const std::u16string& text) { return text == u"secret"; }};
  std::u16string text;
  EXPECT_TRUE(platform::Ui().PromptText(request, text));
  EXPECT_EQ(text, u"secret");
  ASSERT_EQ(ui_.prompts.size(), 1u);
  EXPECT_TRUE(ui_.prompts[0].masked);
  EXPECT_THAT(ui_.prompts[0].tried, ElementsAre(u"wrong", u"secret"));
  // A nullopt answer stands for cancelling, and PromptText then returns false.
  ui_.AnswerNextPrompt(std::nullopt);
  EXPECT_FALSE(platform::Ui().PromptText(request, text));
  // The text is cleared, even though it held "secret" from the earlier call.
  EXPECT_TRUE(text.empty());
}

TEST_F(UiServicesTest, RecorderOpenFile) {
  ui_.AnswerNextOpenFile("/tmp/a.qzt");
  std::string path;
  EXPECT_TRUE(platform::Ui().OpenFile({u"Open", u"Titles (*.qzt)|*.qzt||", ""}, path));
  EXPECT_EQ(path, "/tmp/a.qzt");
  // With no scripted path the request fails, but it is still recorded, which makes two.
  EXPECT_FALSE(platform::Ui().OpenFile({}, path));
  EXPECT_EQ(ui_.open_files.size(), 2u);
}

TEST_F(UiServicesTest, RecorderCanLetTheDispatcherRunWhileABoxIsOpen) {
  std::vector<std::string> log;
  testsupport::RecordingWindow window(&log, "w");
  ASSERT_TRUE(window.CreateChild(nullptr, Rect::FromSize(0, 0, 10, 10), false));
  // Posted before the box, and never pumped here.
  window.Post(9789);
  // With this set, the recorder runs the dispatcher while the box is open, so the message is
  // delivered during ShowMessage.
  ui_.SetDispatchWhileOpen(true);
  platform::ShowMessage(u"x", platform::MB_OK);
  EXPECT_THAT(log, ElementsAre("w:msg 9789 0"));
}

TEST(FileFilterTest, PlatformFiltersBecomeQtNameFilters) {
  struct Case {
    std::u16string filter;
    std::u16string expected;
  };
  // Pairs of description and patterns are split by "|", and a closing "||" is optional. "*.*"
  // becomes "*". A ";" list becomes a space list, added in parentheses to a description that has
  // none. An empty filter gives an empty result.
  const Case cases[] = {
      {u"Titles (*.qzt)|*.qzt|All files (*.*)|*.*||", u"Titles (*.qzt);;All files (*)"},
      {u"Pictures|*.bmp;*.gif;*.jpg||", u"Pictures (*.bmp *.gif *.jpg)"},
      {u"Titles (*.qzt)|*.qzt", u"Titles (*.qzt)"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FilterToNameFilters(c.filter), c.expected);
}

TEST_F(UiServicesTest, ClipboardKeepsTextAndRtf) {
  // Setting plain text leaves no RTF behind.
  platform::SetClipboardText(u"plain \u00e9");
  EXPECT_EQ(platform::ClipboardText(), u"plain \u00e9");
  EXPECT_EQ(platform::ClipboardRtf(), "");
  // RTF is set together with its plain-text form, so readers of either format get something.
  platform::SetClipboardRtf("{\\rtf1 bold}", u"bold");
  EXPECT_EQ(platform::ClipboardRtf(), "{\\rtf1 bold}");
  EXPECT_EQ(platform::ClipboardText(), u"bold");
}

// The desktop services show real Qt dialogs; a timer answers them.
TEST(DesktopUiTest, MessageBoxReturnsThePressedButton) {
  testsupport::EnsureHeadlessApplication();
  std::unique_ptr<platform::UiServices> ui = platform::MakeDesktopUi();
  bool top_most = false;
  // Zero-delay timers run from within the blocking MessageBox call, once its dialog's own loop
  // turns.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // The top-most hint is kept to be checked after the box has closed.
    top_most = box->windowFlags() & Qt::WindowStaysOnTopHint;
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    // Clicking No closes the box, and MessageBox returns IDNO.
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(ui->MessageBox(
                {u"Really?", u"Caption", platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_TOPMOST}),
            platform::IDNO);
  EXPECT_TRUE(top_most);
}

TEST(DesktopUiTest, PromptKeepsAskingUntilAcceptedAndMasksPasswords) {
  testsupport::EnsureHeadlessApplication();
  std::unique_ptr<platform::UiServices> ui = platform::MakeDesktopUi();
  std::vector<std::u16string> offered;
  const char* answers[] = {"bad", "good"};
  int round = 0;
  int closings = 0;
  std::function<void()> answer = [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The connection is made only in round 0, so closings counts how often that one dialog
    // finished.
    if (round == 0) QObject::connect(dialog, &QDialog::finished, [&] { ++closings; });
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(edit->text().isEmpty()) << "a refused text is cleared";
    // The round counter moves after indexing. The next answer is queued before the click, so it
    // runs on a later turn of the dialog's loop, after the refusal has cleared the field.
    edit->setText(QString::fromLatin1(answers[round++]));
    if (round < 2) QTimer::singleShot(0, answer);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Ok)->click();
  };
  QTimer::singleShot(0, answer);
  // The validator keeps every text it is offered, which shows that both answers were checked.
  platform::TextPromptRequest request{u"Password", u"Password:", true, [&](const std::u16string& text) {
                                        offered.push_back(text);
                                        return text == u"good";
                                      }};
  std::u16string text;
  EXPECT_TRUE(ui->PromptText(request, text));
  EXPECT_EQ(text, u"good");
  EXPECT_THAT(offered, ElementsAre(u"bad", u"good"));
  EXPECT_EQ(closings, 1) << "a refused text leaves the dialog open";
}

TEST(ApplicationIconTest, EveryWindowShowsTheProgramsIcon) {
  testsupport::EnsureHeadlessApplication();
  // The icon is installed application-wide, so a new widget picks it up without any call of its
  // own.
  ASSERT_TRUE(platform::Application::InstallIcon());
  QWidget window;
  const QImage picture = window.windowIcon().pixmap(32, 32).toImage();
  ASSERT_EQ(picture.size(), QSize(32, 32));
  EXPECT_EQ(picture.pixelColor(4, 16), QColor(0x1D, 0x36, 0x8B)) << "the blue ground";
  EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << "rounded, transparent corners";
  // The application icon is reset, so later tests do not inherit it.
  QApplication::setWindowIcon(QIcon());
}

// Notes at OK time whether the owner was disabled and whether its own widget was enabled. Escape
// never reaches OnOK, so for Escape both flags stay false.
class NameDialog : public platform::ModalDialog {
 public:
  bool owner_was_disabled = false;
  bool native_enabled = false;
  platform::Window* owner = nullptr;

 protected:
  // The dialog takes the focus, so that the injected key reaches it.
  void OnInitDialog() override { SetFocus(); }
  void OnOK() override {
    owner_was_disabled = owner && !owner->IsEnabled();
    native_enabled = platform::detail::WindowAccess::Widget(*this)->isEnabled();
    // The base OnOK closes the dialog with IDOK.
    ModalDialog::OnOK();
  }
};

TEST_F(UiServicesTest, ModalDialogDisablesItsOwnerAndAnswersEnterAndEsc) {
  testsupport::RecordingWindow owner;
  ASSERT_TRUE(owner.CreateChild(nullptr, Rect::FromSize(0, 0, 300, 200)));
  struct Case {
    int key;
    int expected;
  };
  for (const Case c : {Case{platform::VK_RETURN, platform::IDOK}, Case{platform::VK_ESCAPE, platform::IDCANCEL}}) {
    NameDialog dialog;
    dialog.owner = &owner;
    // The idle handler runs while DoModal waits, and injects the case's key into the dialog.
    platform::SetModalIdleHandler([&] {
      testsupport::InjectKeyPress(c.key);
      return true;
    });
    // Enter gives IDOK through OnOK; Escape gives IDCANCEL.
    EXPECT_EQ(dialog.DoModal(&owner, u"Name", {200, 100}), c.expected);
    EXPECT_EQ(dialog.owner_was_disabled, c.key == platform::VK_RETURN);
    EXPECT_EQ(dialog.native_enabled, c.key == platform::VK_RETURN) << "the desktop still delivers its input";
    // The owner is enabled again and the dialog is destroyed once DoModal returns.
    EXPECT_TRUE(owner.IsEnabled());
    EXPECT_FALSE(dialog.IsCreated());
  }
}

TEST_F(UiServicesTest, ModalDialogClosedByItsCloseButtonIsCancelled) {
  NameDialog dialog;
  // The close is posted from within the modal loop, and its answer is the dialog's cancel code.
  platform::SetModalIdleHandler([&] { return dialog.Post(platform::WM_CLOSE); });
  EXPECT_EQ(dialog.DoModal(nullptr, u"Name", {200, 100}), platform::IDCANCEL);
}

}  // namespace

}  // namespace ui_services_test
