#include "player/PageServices.h"

#include <utility>

#include "platform/ServiceSlot.h"

namespace {

IPageQuestions stand_in_questions;
platform::ServiceSlot<IPageQuestions> g_questions{stand_in_questions};
BackgroundSoundFactory g_sound_factory = nullptr;

// Plays nothing: no media back-end is built yet.
class SilentSound : public IBackgroundSound {
 public:
  bool PlayLooping(const CRes&, const std::u16string&) override { return true; }
  void Stop() override {}
};

}  // namespace

IPageQuestions& PageQuestions() { return *g_questions.Get(); }

IPageQuestions* SetPageQuestions(IPageQuestions* questions) { return g_questions.Install(questions); }

std::unique_ptr<IBackgroundSound> MakeBackgroundSound(platform::Window& parent) {
  if (g_sound_factory) return g_sound_factory(parent);
  return std::make_unique<SilentSound>();
}

BackgroundSoundFactory SetBackgroundSoundFactory(BackgroundSoundFactory factory) {
  return std::exchange(g_sound_factory, factory);
}
