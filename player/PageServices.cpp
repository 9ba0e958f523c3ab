#include "player/PageServices.h"

#include <utility>

#include "platform/ServiceSlot.h"

namespace {

IPageQuestions stand_in_questions;
IQuestion stand_in_question;
platform::ServiceSlot<IPageQuestions> g_questions{stand_in_questions};
BackgroundSoundFactory g_sound_factory = nullptr;
FeedbackPageShower g_feedback_shower = nullptr;

// Plays nothing: no media back-end is built yet.
class SilentSound : public IBackgroundSound {
 public:
  bool PlayLooping(CRes&, const std::u16string&) override { return true; }
  void Stop() override {}
};

}  // namespace

IQuestion& IPageQuestions::Question(CBaseObject& /*object*/) { return stand_in_question; }

IPageQuestions& PageQuestions() { return *g_questions.Get(); }

IPageQuestions* SetPageQuestions(IPageQuestions* questions) { return g_questions.Install(questions); }

FeedbackPageShower SetFeedbackPageShower(FeedbackPageShower shower) {
  FeedbackPageShower previous = g_feedback_shower;
  g_feedback_shower = shower;
  return previous;
}

void ShowFeedbackPage(CWndPage& page, CBaseObject& target) {
  // Without a registered shower the call does nothing.
  if (g_feedback_shower) g_feedback_shower(page, target);
}

std::unique_ptr<IBackgroundSound> MakeBackgroundSound(platform::Window& parent) {
  if (g_sound_factory) return g_sound_factory(parent);
  return std::make_unique<SilentSound>();
}

BackgroundSoundFactory SetBackgroundSoundFactory(BackgroundSoundFactory factory) {
  // Returns the previous factory, so a caller can restore it.
  return std::exchange(g_sound_factory, factory);
}
