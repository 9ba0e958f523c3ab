/*
 * Checks the condition between batches of events, each batch waiting at most 20 ms for new events
 * before the deadline is checked again.
 */
#include "tests/support/RealTimeLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace testsupport {

bool RunRealTimeUntil(const std::function<bool()>& done, int limit_ms) {
  QDeadlineTimer deadline(limit_ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

}  // namespace testsupport
