/*
 * Checks that CBrowser passes an address to xdg-open, or to a browser program it is given, as a
 * single argument, builds mailto addresses, and reports a failed start in a message box. Each test
 * creates a LauncherRecorder before the CBrowser and then reads the program starts it recorded as
 * argument lists, after setting its fail_with or installed fields as needed. The last test queries
 * the real launcher from platform::GetLauncher instead.
 */
#include "player/Browser.h"

#include <gtest/gtest.h>

#include "tests/support/LauncherRecorder.h"
#include "tests/support/UiRecorder.h"

namespace browser_test {

namespace {

using Argv = std::vector<std::string>;

TEST(Browser, AddressesReachTheBrowserAsOneArgument) {
  // Each address carries a character a shell would treat specially. The expected argument is the
  // address unchanged, so nothing is quoted or escaped when the address is passed as its own
  // argument.
  const struct {
    const char16_t* address;
    const char* argument;
  } cases[] = {
      {u"http://example.org/a b", "http://example.org/a b"},      // a blank
      {u"http://x/\"quoted\"", "http://x/\"quoted\""},            // a double quote
      {u"http://x/;rm -rf ~", "http://x/;rm -rf ~"},              // a semicolon
      {u"http://x/\u00e9t\u00e9", "http://x/\xc3\xa9t\xc3\xa9"},  // UTF-8 on the way out
  };
  for (const auto& c : cases) {
    // A new recorder for each case, so starts holds only this case's launch.
    testsupport::LauncherRecorder launcher;
    CBrowser browser;
    EXPECT_TRUE(browser.OpenUrl(c.address, true));
    EXPECT_EQ(launcher.starts, (std::vector<Argv>{{"xdg-open", c.argument}}));
  }
}

TEST(Browser, AGivenBrowserProgramIsStartedItself) {
  testsupport::LauncherRecorder launcher;
  CBrowser browser;
  // The given program replaces xdg-open as the first element, and the address follows it
  // unchanged.
  browser.OpenUrl(u"http://x/", false, u"/usr/bin/firefox");
  EXPECT_EQ(launcher.starts, (std::vector<Argv>{{"/usr/bin/firefox", "http://x/"}}));
}

TEST(Browser, MailToAddsTheSchemeAndASubjectOnlyWhenGiven) {
  testsupport::LauncherRecorder launcher;
  CBrowser browser;
  // Without a subject only the mailto: scheme is added. With one, "?subject=" and the subject text
  // follow, and the blank is kept as it is.
  browser.MailTo(u"someone@example.org");
  browser.MailTo(u"a@b.c", u"Hello there");
  EXPECT_EQ(launcher.starts, (std::vector<Argv>{{"xdg-open", "mailto:someone@example.org"},
                                                {"xdg-open", "mailto:a@b.c?subject=Hello there"}}));
}

TEST(Browser, ABrowserThatCannotStartShowsTheReason) {
  testsupport::ScopedUiRecorder ui;
  testsupport::LauncherRecorder launcher;
  // The start fails with this text, and the same text becomes the message box's text.
  launcher.fail_with = "No such file or directory";
  CBrowser browser;
  EXPECT_FALSE(browser.OpenUrl(u"http://x/", false));
  ASSERT_EQ(ui.message_boxes.size(), 1u);
  EXPECT_EQ(ui.message_boxes[0].text, u"No such file or directory");
  EXPECT_EQ(ui.message_boxes[0].flags, platform::MB_ICONINFORMATION | platform::MB_TOPMOST);
}

TEST(Browser, WithoutADesktopProgramForAddressesNothingHappens) {
  testsupport::ScopedUiRecorder ui;
  testsupport::LauncherRecorder launcher;
  // Without xdg-open installed, OpenUrl with true and MailTo both return false, start nothing and
  // show no box.
  launcher.installed = false;
  CBrowser browser;
  EXPECT_FALSE(browser.OpenUrl(u"http://x/", true));
  EXPECT_FALSE(browser.MailTo(u"a@b.c"));
  EXPECT_TRUE(launcher.starts.empty());
  EXPECT_TRUE(ui.message_boxes.empty());
}

TEST(Browser, TheRealLauncherFindsProgramsOnThePathOrByTheirPath) {
  const platform::Launcher& real = platform::GetLauncher();
  // A bare name is found on PATH and a full path is checked directly. This relies on /bin/sh
  // existing on the test machine.
  EXPECT_TRUE(real.IsInstalled("sh"));
  EXPECT_TRUE(real.IsInstalled("/bin/sh"));
  EXPECT_FALSE(real.IsInstalled("no-such-program-here"));
  EXPECT_FALSE(real.IsInstalled("/no/such/program"));
}

}  // namespace

}  // namespace browser_test
