#include "StillTime.h"

#include <cstdlib>

#include "platform/win/FirstPaint.h"
#include "platform/win/ModalLoop.h"
#include "player/App.h"
#include "player/PageSettle.h"

std::unique_ptr<StillTime> StillTime::FromEnvironment() {
  if (!std::getenv("MARIVEL_STILL_TIME")) return nullptr;
  std::unique_ptr<StillTime> still(new StillTime);
  platform::SetClock(&still->clock_);
  // The learner still answers dialogs: their loops wait for input while time stays still.
  platform::SetInputFromDesktop(true);
  return still;
}

StillTime::~StillTime() {
  platform::SetInputFromDesktop(false);
  platform::SetClock(nullptr);
}

void StillTime::SettleFirstPage(CApp& app) {
  // After the work held for the first paint (media, fonts), as pageshot has it before it
  // settles the page.
  platform::RunAfterFirstPaint([this, &app] {
    CVeltryView* view = app.MainView();
    if (!view) return;
    platform::DispatchPending();
    SettlePages(ShownPages(*view), clock_);
    platform::DispatchPending();
  });
}
