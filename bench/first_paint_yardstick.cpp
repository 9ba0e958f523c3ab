// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show a
// window of the default page's size. Like the player run with MARIVEL_EXIT_AFTER_FIRST_PAINT,
// it prints "first paint" and ends once its first paint is on a shown window.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

class Page : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::white);
    if (done_ || !windowHandle() || !windowHandle()->isExposed()) return;
    done_ = true;
    QTimer::singleShot(0, [] {
      std::fputs("first paint\n", stdout);
      std::fflush(stdout);
      std::_Exit(0);
    });
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Page page;
  page.resize(785, 600);
  page.show();
  return application.exec();
}
