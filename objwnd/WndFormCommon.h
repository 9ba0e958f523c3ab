#pragma once
// What the three form element windows share: where an element sits (question, radio group),
// the page's font and text colour for its control, and the question's bookkeeping after the
// learner answered through a control.

#include <cstdint>

#include "platform/win/GdiTypes.h"
#include "platform/win/Window.h"

class CBaseObject;
class CObjFormRadioGroup;
class IQuestion;
class CPlate;
class CWndObject;

// The control of every form element window has this id (the drop-down list's has 100).
inline constexpr int kFormControlId = 99;
inline constexpr int kFormComboId = 100;

// The question the element belongs to, or null.
CBaseObject* EnclosingQuestion(const CBaseObject& element);
// The radio group the element is a member of, or null.
CObjFormRadioGroup* EnclosingRadioGroup(const CBaseObject& element);

// The page's default font at the zoom and its text colour. With `black_on_white_back`, white
// text becomes black when the element's back colour is none or white (a white field would
// hide it).
platform::LogFont FormFont(const CPlate* page, int zoom, platform::COLORREF& text_colour);
void MakeTextReadable(platform::COLORREF& text_colour, std::int32_t back_colour);

// The question takes the time spent, shows its feedback when asked to, and is to be processed
// again.
void QuestionAnswered(CWndObject& window, IQuestion& question, bool feedback);

// A hidden window to make a control on for one drawing of an element without a window.
class CTemporaryControlHost : public platform::Window {
 public:
  // `size` is the element's: the control is made over all of it.
  explicit CTemporaryControlHost(platform::Size size);
  ~CTemporaryControlHost() override { Destroy(); }
};
