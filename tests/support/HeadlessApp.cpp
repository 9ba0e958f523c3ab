#include "tests/support/HeadlessApp.h"

#include "platform/win/Clock.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/Window.h"

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace testsupport {

void EnsureHeadlessApplication() {
  static int argc = 1;
  static char name[] = "marivel-tests";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> application;
  if (QApplication::instance()) return;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QCoreApplication::setOrganizationName(QStringLiteral("Marivel"));
  QCoreApplication::setApplicationName(QStringLiteral("marivel-tests"));
  application = std::make_unique<QApplication>(argc, argv);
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
