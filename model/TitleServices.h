#pragma once
// What the title services ask of the test, form and assignable-unit logic built in higher
// layers. Those layers register themselves at start-up; until then the stand-in gives the
// simplest answers: no retain settings, no test flags, every test walks all its pages, no
// unit time, and the unit's own lesson id.

#include <cstdint>
#include <string>
#include <vector>

class CBaseObject;
class CPlate;
class CTitleData;

class ITitleRuntimeHooks {
 public:
  virtual ~ITitleRuntimeHooks() = default;
  // The retain setting of a form element, radio group, form or question.
  virtual bool HasRetainSetting(const CBaseObject& object) = 0;
  // The test's flags (0x40 retain score and answers, 0x100 survey ...).
  virtual std::uint32_t GetTestFlags(const CPlate& test) = 0;
  // Draws the test's question set and gives the pages drawn, in order.
  virtual std::vector<CBaseObject*> DrawQuestionSet(CPlate& test) = 0;
  // The assignable unit's time variable follows the elapsed time (LMS mode 2).
  virtual void UpdateUnitTimeVariable(CTitleData& title) = 0;
  // The lesson id of an assignable unit.
  virtual std::u16string GetLessonId(const CPlate& unit) = 0;
};

ITitleRuntimeHooks& TitleRuntimeHooks();
// Installs the hooks; nullptr restores the stand-in. Returns the previous ones.
ITitleRuntimeHooks* SetTitleRuntimeHooks(ITitleRuntimeHooks* hooks);

// Writes text for an XML element: CR (and CR LF) as "<br />", "&", "<" and ">" as entities,
// printable characters below 256 as they are, every other code point as "&#N;". A character
// XML cannot hold (control characters, a lone surrogate, U+FFFE, U+FFFF) is written as U+FFFD.
void EscapeXmlText(std::u16string_view text, std::u16string& out);

// Whether XML can hold the code point at all, even as a character reference: not a control
// character other than tab, line feed and carriage return, nor a surrogate, U+FFFE or U+FFFF.
bool IsXmlCharacter(char32_t code);

// XML element text read back: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" and numeric character
// references ("&#8364;", "&#x20AC;") of characters XML can hold become their characters; any
// other "&" stays as it stands, so text that was never escaped reads as it is.
std::u16string UnescapeXmlText(std::u16string_view text);
