#include "platform/win/CloseHold.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>

#include "platform/win/Dispatcher.h"
#include "tests/platform/RecordingWindow.h"
#include "tests/support/HeadlessApp.h"

namespace close_hold_test {

namespace {

using platform::Rect;
using testsupport::RecordingWindow;

// The desktop asks a frame to close, as its close box does.
void AskToClose(platform::Window& window) {
  QCloseEvent close;
  QCoreApplication::sendEvent(platform::detail::WindowAccess::Widget(window), &close);
}

int CloseRequests(const std::vector<std::string>& log, const std::string& name) {
  const std::string entry = name + ":msg " + std::to_string(platform::WM_CLOSE) + " 0";
  return int(std::count(log.begin(), log.end(), entry));
}

class CloseHoldTest : public testsupport::HeadlessTest {};

// While held, only the window left closable hears the desktop's close requests; afterwards
// every window hears them again.
TEST_F(CloseHoldTest, OnlyTheClosableWindowHearsCloseRequestsWhileHeld) {
  std::vector<std::string> log;
  RecordingWindow title(&log, "title");
  RecordingWindow wait(&log, "wait");
  ASSERT_TRUE(title.CreateChild(nullptr, Rect::FromSize(10, 10, 200, 100)));
  ASSERT_TRUE(wait.CreateChild(nullptr, Rect::FromSize(50, 50, 100, 50)));
  {
    const platform::CloseHold hold(&wait);
    AskToClose(title);
    AskToClose(wait);
    Pump();
    EXPECT_EQ(CloseRequests(log, "title"), 0);
    EXPECT_EQ(CloseRequests(log, "wait"), 1);
  }
  AskToClose(title);
  Pump();
  EXPECT_EQ(CloseRequests(log, "title"), 1);
}

}  // namespace

}  // namespace close_hold_test
