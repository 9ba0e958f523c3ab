/*
 * Keeps one replaceable text per row of a fixed table that pairs a key with a string-table id.
 * Texts are found by a linear search on the id, so callers name a text by its id, not by its row.
 * The constructor loads every default, SetMessageText overwrites one text, and GetMessageText
 * reads one, optionally escaped for embedding in a quoted script string.
 */
#include "model/MessageTexts.h"

#include "model/StringResource.h"
#include "model/TextFormat.h"

namespace {

// Row i's text lives in texts_[i], so reordering rows moves the texts but changes no lookup by id.
constexpr std::array<MessageTextRow, kMessageTextCount> kRows = {{
    {u"YourAnswer", 32181},
    {u"YourAnswerCorrect", 32182},
    {u"YourAnswerCorrectSelected", 34554},
    {u"YourAnswerIncorrectSelected", 34555},
    {u"YourAnswerCorrectNotSelected", 34556},
    {u"YourAnswerIncorrectNotSelected", 34557},
    {u"CorrectAnswer", 32179},
    {u"NotAnswered", 32178},
    {u"Question", 32180},
    {u"GoToQuestion", 34537},
    {u"TestFailed", 32183},
    {u"TestPassed", 32184},
    {u"TestNotGraded", 34527},
    {u"TestScore", 32185},
    {u"TestStudent", 32186},
    {u"TestSubmitted", 32188},
    {u"SurveySubmitted", 34544},
    {u"InfoSubmitted", 32370},
    {u"ErrCDSubmit", 32018},
    {u"ErrCDConnect", 32163},
    {u"PrevLessonLoc", 32019},
    {u"MustAnswer", 32041},
    {u"Loading", 32474},
    {u"EmailDate", 32461},
    {u"EmailFrom", 32462},
    {u"EmailSubject", 32463},
    {u"EmailTo", 32464},
    {u"MessageBoxOK", 32465},
    {u"MessageBoxCancel", 32467},
    {u"MessageBoxPrint", 32466},
    {u"MessageBoxDetails", 32468},
    {u"MoveUp", 32478},
    {u"MoveDown", 32479},
    {u"Rename", 32480},
    {u"Delete", 32481},
    {u"YourName", 32173},
    {u"MissingName", 32174},
    {u"YourEMail", 32175},
    {u"MissingEMail", 32176},
    {u"InvalidEMail", 32177},
    {u"AddBookmark", 32475},
    {u"EditBookmark", 32476},
    {u"BookmarkMenu", 32477},
    {u"CompCDPrompt", 32336},
    {u"MAPIError", 61842},
    {u"TMTimeout", 32189},
    {u"TMWrongNumQuests", 32190},
    {u"TMAlreadySubmitted", 32191},
    {u"TMLogin", 32458},
    {u"TMErrorSubmit", 32459},
    {u"AICCErrorConn", 32460},
    {u"ErrorIO", 32469},
    {u"ErrorMail", 32470},
    {u"ErrorURL", 32471},
    {u"ErrorSecurity", 32472},
    {u"ErrorHost", 32473},
}};

// Linear scan that returns the first matching row's index, or -1 when no row carries the id; the
// setter and the getter both treat -1 as nothing to do.
int FindRow(std::uint32_t string_id) {
  for (std::size_t i = 0; i < kRows.size(); ++i)
    if (kRows[i].string_id == string_id) return static_cast<int>(i);
  return -1;
}

// CR LF and LF become "\n", an apostrophe "\'", and characters above 255 "\uXXXX".
std::u16string EscapeForScript(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    // A CR LF pair becomes one \n and the LF is skipped; a lone CR falls through to the last
    // branch and is copied as is. Example: It's CR LF ok becomes It\'s\nok.
    if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      out += u"\\n";
      ++i;
    } else if (ch == u'\'') {
      out += u"\\'";
    } else if (ch == u'\n') {
      out += u"\\n";
    } else if (ch >= 256) {
      out += FormatText(u"\\u%04X", {static_cast<unsigned>(ch)});
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

}  // namespace

const std::array<MessageTextRow, kMessageTextCount>& MessageTextRows() { return kRows; }

void CMessageTexts::LoadMessageTexts() {
  for (std::size_t i = 0; i < kRows.size(); ++i) texts_[i] = LoadStringResource(kRows[i].string_id);
}

void CMessageTexts::SetMessageText(std::uint32_t string_id, std::u16string_view text) {
  int row = FindRow(string_id);
  if (row >= 0) texts_[row].assign(text);
}

bool CMessageTexts::GetMessageText(std::uint32_t string_id, std::u16string& out, bool escape) const {
  int row = FindRow(string_id);
  // An empty stored text counts as missing, so a text cleared through SetMessageText reads back as
  // false, just like an unknown id.
  if (row < 0 || texts_[row].empty()) {
    out.clear();
    return false;
  }
  out = escape ? EscapeForScript(texts_[row]) : texts_[row];
  return true;
}
