#include "tests/platform/QtApp.h"

#include <QApplication>

namespace platform_test {

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  // Kept for the whole run: destroying it during static destruction races with Qt's own.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

}  // namespace platform_test
