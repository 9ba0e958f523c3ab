// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show a
// window of the default page's size. Like the player run with MARIVEL_EXIT_AFTER_FIRST_PAINT,
// it prints "first paint" and ends once its first paint is on a shown window. With --text it
// also draws one line of text, and so reads the system's font configuration and loads a font
// first, as every page with text needs.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class Page : public QWidget {
 public:
  explicit Page(bool text) : text_(text) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (text_) painter.drawText(20, 40, QStringLiteral("Welcome to the lesson"));
    if (done_ || !windowHandle() || !windowHandle()->isExposed()) return;
    done_ = true;
    QTimer::singleShot(0, [] {
      std::fputs("first paint\n", stdout);
      std::fflush(stdout);
      std::_Exit(0);
    });
  }

 private:
  bool text_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  Page page(argc > 1 && std::strcmp(argv[1], "--text") == 0);
  page.resize(785, 600);
  page.show();
  return application.exec();
}
