#include "tests/support/HeadlessApp.h"

#include "platform/win/Clock.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/Window.h"

#include <QApplication>

#include <cstdlib>

namespace testsupport {

void EnsureHeadlessApplication() {
  static int argc = 1;
  static char name[] = "marivel-tests";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process: destroying it among the static destructors would run
  // after parts of Qt it needs are gone.
  if (QApplication::instance()) return;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QCoreApplication::setOrganizationName(QStringLiteral("Marivel"));
  QCoreApplication::setApplicationName(QStringLiteral("marivel-tests"));
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

void PumpUntilIdle() { platform::DispatchPending(); }

platform::RgbaImage GrabWindow(const platform::Window& window) {
  PumpUntilIdle();
  return platform::GrabWindowPicture(window);
}

void HeadlessTest::SetUp() {
  EnsureHeadlessApplication();
  previous_clock_ = platform::SetClock(&clock_);
  previous_ui_ = platform::SetUi(&ui_);
}

void HeadlessTest::TearDown() {
  PumpUntilIdle();
  platform::Window::ReleaseCapture();
  platform::SetModalIdleHandler({});
  platform::SetUi(previous_ui_);
  platform::SetClock(previous_clock_);
}

}  // namespace testsupport
