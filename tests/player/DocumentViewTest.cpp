// The document and the view: opening titles while the frame exists, blank views, the runtime
// reset and the default titles folder.
#include <gtest/gtest.h>

#include "model/Variable.h"
#include "platform/system/Folders.h"
#include "platform/system/Profile.h"
#include "platform/system/Utf.h"
#include "player/PlayerMessages.h"
#include "player/VeltryDoc.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"

namespace shelltest::document_view_test {
namespace {

using DocumentViewTest = ShellTest;

// Going to no page returns null, drops the page host and makes the width 0. Going back to the same
// page restores its width of 785, the width of BuildTitle's default page.
TEST_F(DocumentViewTest, GoingToNoPageBlanksTheViewUntilTheNextPage) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  CPlate* page = View().GetCurrentPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(View().GoToPage(nullptr, false, false, false), nullptr);
  EXPECT_EQ(View().GetPageHost(), nullptr);
  EXPECT_EQ(View().GetPageWidth(), 0);
  CWndPage* again = View().GoToPage(page, true, false, true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(View().GetCurrentPage(), page);
  EXPECT_EQ(View().GetPageWidth(), 785);
}

TEST_F(DocumentViewTest, OpeningAnotherTitleRestoresItsStateAndRefits) {
  ASSERT_TRUE(Start(AddTitle("first.qzt", BuildTitle({.name = u"First"}))));
  // state_ counts state restores and saves. Starting with the first title has restored once.
  ASSERT_EQ(state_.restores, 1);
  const int saves = state_.saves;
  ASSERT_TRUE(
      app_->OpenDocumentFile(AddTitle("second.qzt", BuildTitle({.name = u"Second", .width = 400, .height = 300}))));
  // Pump runs the queued messages so the second title has finished opening before the checks.
  Pump();
  EXPECT_EQ(state_.restores, 2);
  EXPECT_GT(state_.saves, saves) << "the first title's state is saved before it closes";
  EXPECT_EQ(Frame().Caption(), u"Second");
  EXPECT_EQ(View().GetPageWidth(), 400);
  // The frame is 404 wide, 4 more than the second title's 400-wide page, so the frame is resized
  // to fit the new page.
  EXPECT_EQ(Frame().WindowRect().Width(), 404);
}

TEST_F(DocumentViewTest, TitleThatFailsToOpenBlanksTheViewAndKeepsTheFrame) {
  ASSERT_TRUE(Start(AddTitle("first.qzt", BuildTitle())));
  // The two bytes are not a readable title, yet OpenDocumentFile still returns true. The failure
  // shows up afterwards as message 32005, an empty root and no current page, while the frame stays
  // created.
  ASSERT_TRUE(app_->OpenDocumentFile(AddTitle("broken.qzt", {'Q', 'Z'})));
  Pump();
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{32005});
  EXPECT_EQ(app_->TitleData().GetRoot(), nullptr);
  EXPECT_EQ(View().GetCurrentPage(), nullptr);
  EXPECT_TRUE(Frame().IsCreated());
  EXPECT_EQ(Frame().Caption(), u"Marivel");
}

TEST_F(DocumentViewTest, ViewMessagesShowAndGoToPages) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  CPlate* page = View().GetCurrentPage();
  View().GoToPage(nullptr, false, false, false);
  // Without page windows the title's first page is shown again.
  EXPECT_EQ(View().Send(kMsgShowCurrentPage), 1);
  EXPECT_EQ(View().GetCurrentPage(), page);
  View().GoToPage(nullptr, false, false, false);
  // The page pointer travels in the message's WPARAM.
  View().Send(kMsgGoToPage, reinterpret_cast<platform::WPARAM>(page), 1);
  EXPECT_EQ(View().GetCurrentPage(), page);
  EXPECT_EQ(View().Send(kMsgRecheckMedia), 0);
}

TEST_F(DocumentViewTest, NewWindowViewsNeverBecomeTheMainView) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  // A view built with false never takes over, and the app's main view stays the one created at
  // start.
  CVeltryView other(false);
  EXPECT_FALSE(other.IsMainView());
  EXPECT_EQ(app_->MainView(), &View());
}

TEST_F(DocumentViewTest, RuntimeResetRestoresVariablesAndResetsTests) {
  titlewriter::TitleWriter writer;
  writer.Glbl({.next_id = 100});
  writer.Variables(
      {{.id = 50, .name = u"Score", .initial = u"0"}, {.id = 51, .name = u"Kept", .initial = u"a", .flags = 0x1}});
  titlewriter::PlateFields root;
  root.base = {.id = 1, .name = u"Reset"};
  // The plates form a chain by parent: TITL 1, TEST 3 under it, PAGE 4 under the test.
  writer.Plate("TITL", root);
  titlewriter::PlateFields test;
  test.base = {.id = 3, .parent = 1, .name = u"Quiz"};
  writer.Plate("TEST", test);
  titlewriter::PlateFields page;
  page.base = {.id = 4, .parent = 3, .name = u"Question"};
  writer.Plate("PAGE", page);
  ASSERT_TRUE(Start(AddTitle("course.qzt", writer.Build())));
  // Opening the title already resets its tests once.
  EXPECT_EQ(state_.test_resets, 1);
  auto score = app_->TitleData().FindVariableById(50);
  auto kept = app_->TitleData().FindVariableById(51);
  ASSERT_TRUE(score && kept);
  score->SetValue(u"7");
  kept->SetValue(u"b");
  // The reset puts Score back to "0", leaves Kept at "b", and resets the tests a second time.
  app_->ResetRuntimeState(*app_->TitleData().GetRoot());
  EXPECT_EQ(score->GetValue(), u"0");
  EXPECT_EQ(kept->GetValue(), u"b");
  EXPECT_EQ(state_.test_resets, 2);
}

TEST_F(DocumentViewTest, DefaultTitlesFolderComesFromTheProfileElseTheDocuments) {
  NewApp().InitAppCommon();
  // With no DefTitlesDir entry in the profile, the folder is the Documents folder plus "/My
  // Titles".
  EXPECT_EQ(app_->GetDefaultTitlesFolder(), platform::Utf8ToWide(platform::DocumentsFolder()) + u"/My Titles");
  ASSERT_TRUE(platform::WriteProfileString(u"General", u"DefTitlesDir", u"/srv/titles"));
  EXPECT_EQ(app_->GetDefaultTitlesFolder(), u"/srv/titles");
  platform::DeleteProfileEntry(u"general", u"DefTitlesDir");
}

TEST(FolderNames, FolderAndParentOfStoredAndLocalPaths) {
  // Both backslash and slash count as separators. A bare file name has no folder, so the result is
  // empty, and a trailing separator is skipped before the parent is taken.
  EXPECT_EQ(GetFolderOfPath(u"C:\\Titles\\course.qzt"), u"C:\\Titles");
  EXPECT_EQ(GetFolderOfPath(u"/srv/titles/course.qzt"), u"/srv/titles");
  EXPECT_EQ(GetFolderOfPath(u"course.qzt"), u"");
  EXPECT_EQ(GetParentFolder(u"/srv/titles/"), u"/srv");
  EXPECT_EQ(GetParentFolder(u"C:\\Titles\\Sub"), u"C:\\Titles");
}

}  // namespace
}  // namespace shelltest::document_view_test
