#include "player/TitleStateHooks.h"

namespace {

class StandInHooks : public ITitleStateHooks {
 public:
  void SaveTitleState(CPlate*) override {}
  void RestoreTitleState() override {}
  void ResetTestAttempt(CPlate&) override {}
};

StandInHooks stand_in;
ITitleStateHooks* installed = &stand_in;

}  // namespace

ITitleStateHooks& TitleStateHooks() { return *installed; }

ITitleStateHooks* SetTitleStateHooks(ITitleStateHooks* hooks) {
  ITitleStateHooks* previous = installed == &stand_in ? nullptr : installed;
  installed = hooks ? hooks : &stand_in;
  return previous;
}
