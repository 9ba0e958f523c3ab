/*
 * Runs the tests against one Qt application on the offscreen platform and reads pictures back from
 * its windows. PumpUntilIdle drains the platform dispatcher. GrabWindow redraws a window into a
 * picture, while ShownPicture copies what the window's paints left in its top-level backing store.
 * HeadlessTest makes sure the application exists, then swaps in its own virtual clock and UI
 * recorder for each test. It puts the previous ones back in TearDown.
 */
#include "tests/support/HeadlessApp.h"

#include "platform/win/Clock.h"
#include "platform/win/Dispatcher.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/Window.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace testsupport {

void EnsureHeadlessApplication() {
  // These are static because QApplication keeps its argc and argv for as long as it lives.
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
  // Tests open and close windows freely, and closing the last one must not quit the application.
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

void PumpUntilIdle() { platform::DispatchPending(); }

platform::RgbaImage GrabWindow(const platform::Window& window) {
  PumpUntilIdle();
  return platform::GrabWindowPicture(window);
}

platform::RgbaImage ShownPicture(const platform::Window& window) {
  PumpUntilIdle();
  platform::RgbaImage result;
  QWidget* widget = platform::detail::WindowAccess::Widget(window);
  QBackingStore* store = widget ? widget->window()->backingStore() : nullptr;
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  // Only a backing store that paints into a QImage can be copied. Any other device gives an empty
  // picture.
  if (!device || device->devType() != QInternal::Image) return result;
  // The widget's rectangle in top-level coordinates, because the backing store covers the whole
  // top-level window.
  const QRect part(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
  const QImage image = static_cast<const QImage*>(device)->copy(part).convertToFormat(QImage::Format_RGBA8888);
  result.width = image.width();
  result.height = image.height();
  // Four bytes per pixel, so a 100 x 50 widget needs 20000 bytes.
  result.pixels.resize(std::size_t(result.width) * std::size_t(result.height) * 4);
  // Copies row by row through constScanLine rather than assuming the image's rows lie back to
  // back.
  for (int y = 0; y < result.height; ++y)
    std::memcpy(&result.pixels[std::size_t(y) * std::size_t(result.width) * 4], image.constScanLine(y),
                std::size_t(result.width) * 4);
  return result;
}

void HeadlessTest::SetUp() {
  EnsureHeadlessApplication();
  // SetClock and SetUi return what was installed before, and TearDown restores it.
  previous_clock_ = platform::SetClock(&clock_);
  previous_ui_ = platform::SetUi(&ui_);
}

void HeadlessTest::TearDown() {
  // Pending work runs first, while the test's clock and recorder are still installed. Restoring
  // then happens in the reverse order of SetUp.
  PumpUntilIdle();
  platform::Window::ReleaseCapture();
  platform::SetModalIdleHandler({});
  platform::SetUi(previous_ui_);
  platform::SetClock(previous_clock_);
}

}  // namespace testsupport
