#include "player/PageServices.h"

namespace {

IPageQuestions& StandInQuestions() {
  static IPageQuestions stand_in;
  return stand_in;
}

IPageQuestions* g_questions = nullptr;
BackgroundSoundFactory g_sound_factory = nullptr;
FeedbackPageShower g_feedback_shower = nullptr;

// Plays nothing: no media back-end is built yet.
class SilentSound : public IBackgroundSound {
 public:
  bool PlayLooping(const CRes&, const std::u16string&) override { return true; }
  void Stop() override {}
};

}  // namespace

IPageQuestions& PageQuestions() { return g_questions ? *g_questions : StandInQuestions(); }

IPageQuestions* SetPageQuestions(IPageQuestions* questions) {
  IPageQuestions* previous = g_questions;
  g_questions = questions;
  return previous;
}

FeedbackPageShower SetFeedbackPageShower(FeedbackPageShower shower) {
  FeedbackPageShower previous = g_feedback_shower;
  g_feedback_shower = shower;
  return previous;
}

void ShowFeedbackPage(CWndPage& page, CBaseObject& target) {
  if (g_feedback_shower) g_feedback_shower(page, target);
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
