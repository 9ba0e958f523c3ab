#include "player/PageServices.h"

namespace {

IPageQuestions& StandInQuestions() {
  static IPageQuestions stand_in;
  return stand_in;
}

IPageQuestions* g_questions = nullptr;
BackgroundSoundFactory g_sound_factory = nullptr;

// Plays nothing: no media back-end is built yet.
class SilentSound : public IBackgroundSound {
 public:
  bool PlayLooping(CRes&, const std::u16string&) override { return true; }
  void Stop() override {}
};

}  // namespace

IPageQuestions& PageQuestions() { return g_questions ? *g_questions : StandInQuestions(); }

IPageQuestions* SetPageQuestions(IPageQuestions* questions) {
  IPageQuestions* previous = g_questions;
  g_questions = questions;
  return previous;
}

std::unique_ptr<IBackgroundSound> MakeBackgroundSound(platform::Window& parent) {
  if (g_sound_factory) return g_sound_factory(parent);
  return std::make_unique<SilentSound>();
}

BackgroundSoundFactory SetBackgroundSoundFactory(BackgroundSoundFactory factory) {
  BackgroundSoundFactory previous = g_sound_factory;
  g_sound_factory = factory;
  return previous;
}
