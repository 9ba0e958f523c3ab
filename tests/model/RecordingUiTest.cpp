// The former recorder's interface, kept for tests written against it, behaves as it did.
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

namespace recording_ui_test {

namespace {

TEST(RecordingUi, ScriptedAnswersThenDefaultsWhileInstalled) {
  platform::UiServices* before = &platform::Ui();
  {
    RecordingUi ui;
    ASSERT_EQ(&platform::Ui(), &ui);
    ui.answers.push_back(platform::IDNO);
    EXPECT_EQ(platform::Ui().MessageBox({u"first", u"", platform::MB_YESNO, 7}), platform::IDNO);
    EXPECT_EQ(platform::Ui().MessageBox({u"second", u"", platform::MB_YESNO, 0}), platform::IDYES);
    EXPECT_EQ(platform::Ui().MessageBox({u"third", u"", platform::MB_OK, 9}), platform::IDOK);
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].text, u"first");
    EXPECT_EQ(ui.MessageIds(), (std::vector<std::uint32_t>{7, 0, 9}));

    // A rejected text is followed by the next; when the texts run out the prompt is cancelled.
    ui.prompt_texts = {u"bad", u"good", u"later"};
    platform::TextPromptRequest request;
    request.accept = [](const std::u16string& text) { return text != u"bad"; };
    std::u16string text;
    EXPECT_TRUE(platform::Ui().PromptText(request, text));
    EXPECT_EQ(text, u"good");
    EXPECT_TRUE(platform::Ui().PromptText(request, text));
    EXPECT_EQ(text, u"later");
    EXPECT_FALSE(platform::Ui().PromptText(request, text));
    EXPECT_TRUE(text.empty());
  }
  EXPECT_EQ(&platform::Ui(), before);
}

}  // namespace

}  // namespace recording_ui_test
