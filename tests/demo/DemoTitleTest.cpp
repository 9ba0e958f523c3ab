// The bundled demo title, as built, in the headless player: its menu bar reaches every page,
// the name typed into its form shows in the text block below (again when the learner comes
// back), its quiz question answers with its feedback at once, and its buttons lead through the
// lesson.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "assessment/AssessmentRegistration.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndFormEntry.h"
#include "objwnd/WndFormRadio.h"
#include "objwnd/WndMenu.h"
#include "objwnd/WndText.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Ids the demo writer gives its pages and objects.
constexpr std::int32_t kWelcomePage = 11, kPicturesPage = 15, kNamePage = 50, kQuizPage = 22, kResultsPage = 28;
constexpr std::int32_t kMenu = 3, kNextButton = 13, kPicturesNextButton = 43, kNameField = 53, kNameShown = 54,
                       kFinishButton = 29;
constexpr std::int32_t kWrongChoice = 25, kRightChoice = 26;
constexpr std::int32_t kScoreText = 61, kPassedText = 62, kFailedText = 63;
constexpr std::int32_t kLearnerName = 903, kQuizAnswer = 904;

class DemoTitleTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    RegisterAssessment();
    // The title with the pictures and the sound written beside it.
    const std::filesystem::path built = MARIVEL_DEMO_TITLE;
    for (const auto& entry : std::filesystem::directory_iterator(built.parent_path())) {
      if (entry.is_regular_file() && entry.path().filename().string().starts_with("demo")) {
        std::filesystem::copy_file(entry.path(), folder_ + "/" + entry.path().filename().string());
      }
    }
    ASSERT_TRUE(Start(folder_ + "/" + built.filename().string()));
  }
  void TearDown() override {
    ShellTest::TearDown();
    UnregisterAssessment();
  }

  CTitleData& Title() { return app_->TitleData(); }
  CWndPage& Page() { return *View().GetActivePageWnd(); }
  template <class T = CWndObject>
  T& Window(std::int32_t id) {
    auto* window = dynamic_cast<T*>(Page().FindObjectWnd(Title().FindObjectById(id)));
    EXPECT_NE(window, nullptr) << id;
    return *window;
  }
  // Pages come in with transitions: let them finish.
  void Settle() {
    for (int i = 0; i < 40; ++i) {
      Advance(100);
      Pump();
    }
  }
  std::int32_t CurrentPage() { return View().GetCurrentPage() ? View().GetCurrentPage()->GetId() : 0; }
  std::u16string Variable(std::int32_t id) { return Title().FindVariableById(id)->GetValue(); }
  void ClickMenuEntry(int entry) {
    CWndMenu& bar = Window<CWndMenu>(kMenu);
    const platform::Rect r = bar.ItemRects()[std::size_t(entry)];
    const platform::Point at{r.left + 3, (r.top + r.bottom) / 2};
    testsupport::InjectMouseMove(bar, at);
    testsupport::InjectMouseMove(bar, at);
    Pump();
    testsupport::InjectMouseDown(bar, at);
    testsupport::InjectMouseUp(bar, at);
    Settle();
  }
  void ClickButton(std::int32_t id) {
    testsupport::InjectClick(Window(id), {10, 10});
    Settle();
  }
  void ClickChoice(std::int32_t id) {
    testsupport::InjectClick(Window<CWndFormRadio>(id).Control(), {5, 12});
    Pump();
  }
  std::u16string NameShown() {
    char16_t shown[32];
    const int length = Window<CWndText>(kNameShown).GetText(shown, 32);
    return std::u16string(shown, std::size_t(std::max(length, 0)));
  }
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> texts;
    for (const auto& box : ui_.message_boxes) texts.push_back(box.text);
    ui_.message_boxes.clear();
    return texts;
  }
};

TEST_F(DemoTitleTest, TheMenuBarReachesEveryPageFromEveryPage) {
  ASSERT_EQ(CurrentPage(), kWelcomePage);
  const std::int32_t pages[] = {kWelcomePage, kPicturesPage, kNamePage, kQuizPage};
  for (std::int32_t from : pages) {
    for (int entry = 0; entry < 4; ++entry) {
      View().GoToPage(dynamic_cast<CPlate*>(Title().FindObjectById(from)), false, false, true);
      Settle();
      ClickMenuEntry(entry);
      EXPECT_EQ(CurrentPage(), pages[entry]) << "from page " << from << ", entry " << entry;
    }
  }
  // Leaving the quiz unanswered is allowed and says nothing.
  EXPECT_THAT(Messages(), IsEmpty());
}

// The button showing its hover picture holds the mouse, so the move onto the bar goes to the
// button, which lets go; the click that follows at once still opens the entry.
TEST_F(DemoTitleTest, AMenuClickStraightFromAHoveredButtonOpensTheEntry) {
  ClickMenuEntry(1);
  ASSERT_EQ(CurrentPage(), kPicturesPage);
  CWndObject& next = Window(kPicturesNextButton);
  testsupport::InjectMouseMove(next, {10, 10});
  Pump();
  ASSERT_EQ(platform::Window::Capture(), &next) << "the hovered button holds the mouse";
  CWndMenu& bar = Window<CWndMenu>(kMenu);
  const platform::Rect r = bar.ItemRects()[2];
  const platform::Point at{r.left + 3, (r.top + r.bottom) / 2};
  testsupport::InjectMouseMove(bar, at);
  Pump();
  testsupport::InjectMouseDown(bar, at);
  testsupport::InjectMouseUp(bar, at);
  Settle();
  EXPECT_EQ(CurrentPage(), kNamePage);
}

TEST_F(DemoTitleTest, TheNameTypedShowsInTheTextBlock) {
  ClickMenuEntry(2);
  ASSERT_EQ(CurrentPage(), kNamePage);
  EXPECT_EQ(NameShown(), u"(no name yet)");
  Window<CWndFormEntry>(kNameField).Control().SetFocus();
  testsupport::InjectText(u"Zoë");
  Pump();
  EXPECT_EQ(Variable(kLearnerName), u"Zoë");
  EXPECT_EQ(NameShown(), u"Zoë");
}

// Back on the page after another, the field and the text block below it both show the name.
TEST_F(DemoTitleTest, TheNameTypedShowsAgainOnComingBack) {
  ClickMenuEntry(2);
  ASSERT_EQ(CurrentPage(), kNamePage);
  Window<CWndFormEntry>(kNameField).Control().SetFocus();
  testsupport::InjectText(u"Zoë");
  Pump();
  ClickMenuEntry(1);
  ASSERT_EQ(CurrentPage(), kPicturesPage);
  ClickMenuEntry(2);
  ASSERT_EQ(CurrentPage(), kNamePage);
  EXPECT_EQ(Window<CWndFormEntry>(kNameField).Control().GetText(), u"Zoë");
  EXPECT_EQ(NameShown(), u"Zoë");
}

TEST_F(DemoTitleTest, AChoiceOfTheQuizGivesItsFeedbackAtOnceAndNotAgainOnLeaving) {
  ClickMenuEntry(3);
  ASSERT_EQ(CurrentPage(), kQuizPage);
  ClickChoice(kWrongChoice);
  EXPECT_EQ(Variable(kQuizAnswer), u"A picture file");
  EXPECT_THAT(Messages(), ElementsAre(u"Not quite: a picture is shown by an image, not by a text block."));
  ClickChoice(kRightChoice);
  EXPECT_EQ(Variable(kQuizAnswer), u"The value of a variable");
  EXPECT_THAT(Messages(), ElementsAre(u"Right: a text block can show the value of a variable."));
  ClickButton(kFinishButton);
  EXPECT_EQ(CurrentPage(), kResultsPage);
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(DemoTitleTest, FinishSubmitsTheQuizAndShowsItsResultsPageWithTheScore) {
  const struct {
    std::int32_t choice;
    const char16_t* score;
    bool passed;
  } cases[] = {{kRightChoice, u"100", true}, {kWrongChoice, u"0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    ClickMenuEntry(3);
    ASSERT_EQ(CurrentPage(), kQuizPage);
    ClickChoice(c.choice);
    Messages();
    ClickButton(kFinishButton);
    EXPECT_EQ(CurrentPage(), kResultsPage);
    EXPECT_EQ(Title().FindVariableByName(u"Short quiz", nullptr, u"_Score")->GetValue(), c.score);
    // The results page shows the score and the outcome that applies.
    char16_t shown[32];
    const int length = Window<CWndText>(kScoreText).GetText(shown, 32);
    EXPECT_EQ(std::u16string(shown, std::size_t(length)), std::u16string(c.score) + u"%");
    EXPECT_EQ(Window(kPassedText).IsVisible(), c.passed);
    EXPECT_EQ(Window(kFailedText).IsVisible(), !c.passed);
    EXPECT_THAT(Messages(), IsEmpty()) << "nothing is sent and no name is asked";
  }
}

TEST_F(DemoTitleTest, TheNextButtonsLeadThroughTheLesson) {
  ClickButton(kNextButton);
  EXPECT_EQ(CurrentPage(), kPicturesPage);
}

TEST_F(DemoTitleTest, TheChimeBesideTheTitleIsAWaveFile) {
  std::ifstream file(folder_ + "/demo_chime.wav", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  // The RIFF length counts everything after its own eight bytes.
  const auto riff = std::uint32_t(std::uint8_t(bytes[4])) | std::uint32_t(std::uint8_t(bytes[5])) << 8 |
                    std::uint32_t(std::uint8_t(bytes[6])) << 16 | std::uint32_t(std::uint8_t(bytes[7])) << 24;
  EXPECT_EQ(riff, bytes.size() - 8);
}

}  // namespace
}  // namespace shelltest
