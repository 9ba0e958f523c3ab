#pragma once
// What the shell asks of the saved-state and test logic, which lives in a higher layer and
// registers itself at start-up. Until it does, nothing is saved or restored and a test's
// attempt has nothing to reset.

class CPlate;

class ITitleStateHooks {
 public:
  virtual ~ITitleStateHooks() = default;
  // Saves the title's state; `target` is the page being gone to, or none.
  virtual void SaveTitleState(CPlate* target) = 0;
  // Restores the saved state of the title just opened (once per opening).
  virtual void RestoreTitleState() = 0;
  // Starts a test's attempt afresh ("TEST" nodes, when the runtime state is reset).
  virtual void ResetTestAttempt(CPlate& test) = 0;
  // The title has been closed: the next one is restored before anything of it is saved.
  virtual void ForgetTitleState() {}
};

ITitleStateHooks& TitleStateHooks();
// Installs the hooks (nullptr restores the stand-in) and returns the previous ones.
ITitleStateHooks* SetTitleStateHooks(ITitleStateHooks* hooks);
