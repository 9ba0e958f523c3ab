/*
 * For as long as it lives, a CloseHold keeps an application-wide event filter installed. The
 * filter drops every Close event except one aimed at the closable window's own widget. The
 * constructor installs the filter, and the destructor removes and deletes it.
 */
#include "platform/win/CloseHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include "platform/win/Dispatcher.h"

namespace platform {

struct CloseHold::Filter : QObject {
  explicit Filter(const Window* closable) : closable_(closable) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only close requests are touched; every other event passes on.
    if (event->type() != QEvent::Close) return false;
    const QWidget* open = closable_ ? detail::WindowAccess::Widget(*closable_) : nullptr;
    // Any other widget's close, or every close when closable is null, is ignored and swallowed so
    // the widget stays open.
    if (open && watched == open) return false;
    event->ignore();
    return true;
  }

  const Window* closable_;
};

CloseHold::CloseHold(const Window* closable) : filter_(new Filter(closable)) {
  // With no application object yet, the filter is never installed and the hold blocks nothing.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(filter_);
}

CloseHold::~CloseHold() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(filter_);
  delete filter_;
}

}  // namespace platform
