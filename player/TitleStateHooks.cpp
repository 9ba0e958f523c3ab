/*
 * TitleStateHooks returns whatever the slot holds, which starts as a StandInHooks object whose
 * methods all do nothing. SetTitleStateHooks swaps in other hooks.
 */
#include "player/TitleStateHooks.h"

#include "platform/ServiceSlot.h"

namespace {

class StandInHooks : public ITitleStateHooks {
 public:
  void SaveTitleState(CPlate*) override {}
  void RestoreTitleState() override {}
  void ResetTestAttempt(CPlate&) override {}
};

StandInHooks stand_in;
platform::ServiceSlot<ITitleStateHooks> installed{stand_in};

}  // namespace

ITitleStateHooks& TitleStateHooks() { return *installed.Get(); }

ITitleStateHooks* SetTitleStateHooks(ITitleStateHooks* hooks) { return installed.Install(hooks); }
