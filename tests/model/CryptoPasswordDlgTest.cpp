/*
 * Runs the decrypt password dialog against scripted answers, checking what it records and returns,
 * and then checks the title cipher functions it relies on. Each test builds a verifier from a
 * known password with MakePasswordVerifier, queues typed answers through a TypingUi recorder and
 * runs DoModal. The recorder's prompts, beeps and message boxes show how each answer was handled.
 * The unicode flag must match between making the verifier and opening the dialog, so the same text
 * is refused under the other flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DecryptPasswordDlg.h"
#include "model/StringResource.h"
#include "model/TitleCipher.h"
#include "platform/win/UiServices.h"
#include "tests/support/UiRecorder.h"

namespace crypto_password_dlg_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A recorder whose prompt answers are the given texts typed one after another; when they run
// out the learner presses Cancel.
struct TypingUi : testsupport::ScopedUiRecorder {
  // Answers are queued before the dialog runs, so the recorder must outlive DoModal; an empty list
  // means the first prompt is cancelled.
  explicit TypingUi(const std::vector<std::u16string>& typed) {
    for (const auto& text : typed) AnswerNextPrompt(text);
  }
};

TEST(DecryptPasswordDlg, AcceptsOnlyTheRightPassword) {
  const struct {
    const char* name;
    bool unicode;
    std::vector<std::u16string> typed;
    int result;
    std::size_t refusals;  // wrong passwords: each beeps and shows 32376
    std::size_t empties;   // empty texts: each beeps alone
  } cases[] = {
      {"right at once", false, {u"Open\u00e9 sesame"}, platform::IDOK, 0, 0},
      {"right at once, QZU", true, {u"Open\u00e9 sesame"}, platform::IDOK, 0, 0},
      {"empty, wrong twice, then right",
       false,
       {u"", u"open\u00e9 sesame", u"x", u"Open\u00e9 sesame"},
       platform::IDOK,
       2,
       1},
      {"wrong then cancel", false, {u"wrong"}, platform::IDCANCEL, 1, 0},
      {"cancel at once", true, {}, platform::IDCANCEL, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes verifier = MakePasswordVerifier(u"Open\u00e9 sesame", c.unicode);
    TypingUi ui(c.typed);
    // A sentinel value shows that the dialog writes the password only when it accepts one.
    std::u16string password = u"unchanged";
    CDecryptPasswordDlg dialog(verifier, c.unicode, password);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(password, c.result == platform::IDOK ? u"Open\u00e9 sesame" : u"unchanged");

    // However many answers are typed, only one prompt is recorded, so every retry is answered in
    // that same masked prompt.
    ASSERT_EQ(ui.prompts.size(), 1u);
    EXPECT_TRUE(ui.prompts[0].masked);
    EXPECT_EQ(ui.prompts[0].caption, u"Title Password Protected");
    // Example: the third case types one empty text and two wrong ones, giving three beeps and two
    // message boxes.
    EXPECT_EQ(ui.beeps.size(), c.refusals + c.empties);
    ASSERT_EQ(ui.message_boxes.size(), c.refusals);
    for (const auto& m : ui.message_boxes) {
      // The warning is identified by resource id, and its text must equal the loaded resource.
      EXPECT_EQ(m.string_id, 32376u);
      EXPECT_EQ(m.text, LoadStringResource(32376));
      EXPECT_EQ(m.flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);
      EXPECT_TRUE(m.flags & platform::MB_TOPMOST);
    }
  }
}

TEST(DecryptPasswordDlg, KeyingFollowsTheTitleSignature) {
  // The same password typed in a title of the other kind keys the cipher differently.
  for (bool unicode : {false, true}) {
    const Bytes verifier = MakePasswordVerifier(u"secret", unicode);
    TypingUi ui({u"secret"});
    std::u16string password;
    // Under the other flag the right password is refused once; the queued answers then run out and
    // the dialog cancels.
    EXPECT_EQ(CDecryptPasswordDlg(verifier, !unicode, password).DoModal(), platform::IDCANCEL);
    EXPECT_EQ(ui.message_boxes.size(), 1u);
  }
}

TEST(DecryptPasswordDlg, GarbageVerifierOpensNothing) {
  // An empty verifier, a header-only one declaring a two-by-one block, and 40 repeated bytes each
  // refuse both typed passwords, giving two message boxes and then Cancel.
  for (const Bytes& verifier : {Bytes{}, Bytes{'K', 'V', 2, 0, 1, 0}, Bytes(40, 0x41)}) {
    TypingUi ui({u"a", u"b"});
    std::u16string password;
    EXPECT_EQ(CDecryptPasswordDlg(verifier, false, password).DoModal(), platform::IDCANCEL);
    EXPECT_EQ(ui.message_boxes.size(), 2u);
  }
}

TEST(TitleCipher, BodyDeciphersWithTheAcceptedPassword) {
  Bytes chunks(5000);
  // Each byte is i*7 truncated to eight bits, so the body is 5000 varied but repeatable bytes.
  for (std::size_t i = 0; i < chunks.size(); ++i) chunks[i] = static_cast<std::uint8_t>(i * 7);
  for (bool unicode : {false, true}) {
    const Bytes body = EncryptTitleBody(chunks, u"pass", unicode);
    EXPECT_EQ(DecryptTitleBody(body, u"pass", unicode), chunks);
    // The wrong flag yields different bytes, which need not be empty.
    EXPECT_NE(DecryptTitleBody(body, u"pass", !unicode), chunks);
    // An empty password, or a body with no blocks, gives an empty result.
    EXPECT_TRUE(DecryptTitleBody(body, u"", unicode).empty());
    EXPECT_TRUE(DecryptTitleBody(Bytes{'K', 'X', 2, 0, 1, 0}, u"pass", unicode).empty());
  }
  // An empty password produces neither a verifier nor a body.
  EXPECT_TRUE(MakePasswordVerifier(u"", false).empty());
  EXPECT_TRUE(EncryptTitleBody(chunks, u"", true).empty());
}

}  // namespace

}  // namespace crypto_password_dlg_test
