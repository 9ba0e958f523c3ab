// The wait while results are posted: the wait cursor at once, the "Sending results..." window
// after two seconds with Cancel, and a cancelled or silent send that counts as not sent. On the
// virtual clock with a client whose requests end when the test says (as a server that takes a
// request and answers late, or never, would), and on the real clock against a real server
// that never answers.
#include "assessment/SendProgress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTimer>

#include <optional>

#include "assessment/SubmitResults.h"
#include "platform/system/HttpClient.h"
#include "platform/system/Utf.h"
#include "platform/win/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/ModalLoop.h"
#include "tests/assessment/LateHttpClient.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputInjector.h"
#include "tests/support/LocalHttpServer.h"

namespace send_progress_test {

namespace {

using testsupport::LateClient;
using testsupport::LocalHttpServer;

constexpr char16_t kResults[] =
    u"<mariveltest>\r\n\t<testname>Quiz</testname>\r\n\t<score>80</score>\r\n\t<passed />\r\n</mariveltest>\r\n";

platform::Window* ProgressWindow() {
  platform::Window* window = platform::FindTopLevelWindow(platform::ModalDialog::kDialogClassName, u"Submit Results");
  return window && window->IsVisible() ? window : nullptr;
}

std::u16string TextOf(platform::Window& window) {
  for (platform::Window* child : window.Children()) {
    if (auto* text = dynamic_cast<platform::StaticControl*>(child)) return text->GetText();
  }
  return {};
}

platform::Window* CancelButton(platform::Window* window) {
  if (!window) return nullptr;
  for (platform::Window* child : window->Children()) {
    auto* button = dynamic_cast<platform::ButtonControl*>(child);
    if (button && button->GetText() == u"Cancel") return button;
  }
  return nullptr;
}

class SendProgressTest : public testsupport::HeadlessTest {
 protected:
  void TearDown() override {
    platform::SetModalIdleHandler(nullptr);
    HeadlessTest::TearDown();
  }
};

TEST_F(SendProgressTest, TheWindowComesAfterTwoSecondsAndCancelKeepsTheResultsUnsent) {
  enum class Act { Answer, Fail, CancelButton, CloseBox, EscKey };
  const struct {
    const char* why;
    std::int64_t at_ms;  // when the learner or the server acts
    Act act;
    bool window_seen;
    int result;
  } cases[] = {
      {"an answer within two seconds: no window", 1999, Act::Answer, false, kSubmitSent},
      {"an answer after the window showed", 2600, Act::Answer, true, kSubmitSent},
      {"a server error after the window showed", 4000, Act::Fail, true, kSubmitFailed},
      {"Cancel", 2000, Act::CancelButton, true, kSubmitFailed},
      {"the close box", 3000, Act::CloseBox, true, kSubmitFailed},
      {"Esc", 2500, Act::EscKey, true, kSubmitFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    LateClient client;
    ui_.message_boxes.clear();
    const std::int64_t start = clock_.NowMs();
    std::optional<bool> cursor_at_start;
    bool window_at_start = false;
    bool window_seen = false;
    std::u16string window_text;
    platform::SetModalIdleHandler([&] {
      const std::int64_t elapsed = clock_.NowMs() - start;
      if (!cursor_at_start) {
        cursor_at_start = platform::WaitCursor::Depth() > 0;
        window_at_start = ProgressWindow() != nullptr;
      }
      if (elapsed < c.at_ms) {
        clock_.Advance(c.at_ms - elapsed);
        return true;
      }
      platform::Window* window = ProgressWindow();
      window_seen = window != nullptr;
      if (window) window_text = TextOf(*window);
      switch (c.act) {
        case Act::Answer: client.current->End(platform::HttpOutcome::Answered, 200); break;
        case Act::Fail: client.current->End(platform::HttpOutcome::Answered, 500); break;
        case Act::CancelButton:
          if (platform::Window* button = CancelButton(window)) {
            testsupport::InjectClick(*button, {button->ClientRect().Width() / 2, button->ClientRect().Height() / 2});
          }
          break;
        case Act::CloseBox: platform::PostMessage(window, platform::WM_CLOSE); break;
        case Act::EscKey:
          if (window) testsupport::InjectKeyPress(platform::VK_ESCAPE, 0, window);
          break;
      }
      return true;
    });
    EXPECT_EQ(SubmitResults(u"http://results.example/post", kSubmitHttpPost, u"s", kResults), c.result);
    platform::SetModalIdleHandler(nullptr);
    EXPECT_EQ(client.started, 1);
    EXPECT_EQ(cursor_at_start, std::optional<bool>(true)) << "the wait cursor shows at once";
    EXPECT_FALSE(window_at_start);
    EXPECT_EQ(window_seen, c.window_seen);
    if (c.window_seen) {
      EXPECT_EQ(window_text, u"Sending results...");
    }
    const bool cancelled = c.act != Act::Answer && c.act != Act::Fail;
    EXPECT_EQ(client.cancels, cancelled ? 1 : 0);
    // Only a server's failure is a failure to contact it; a learner's Cancel needs no message.
    EXPECT_EQ(ui_.MessageIds(), c.act == Act::Fail ? std::vector<std::uint32_t>{32339u} : std::vector<std::uint32_t>{});
    EXPECT_EQ(ProgressWindow(), nullptr) << "the window went with the wait";
    EXPECT_EQ(platform::WaitCursor::Depth(), 0);
  }
}

// The real client on the real clock against a server that takes the request and never answers:
// after two seconds the window shows; Cancel ends the wait rather than the time-out, and the
// results count as not sent.
TEST_F(SendProgressTest, ASilentServerIsLeftWithCancelOnTheRealClock) {
  LocalHttpServer server;
  server.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::Held(); });
  platform::Clock* virtual_clock = platform::SetClock(nullptr);
  // A time-out would end the wait too, with a message; Cancel ends it without one.
  const platform::HttpTimeouts timeouts = platform::SetHttpTimeouts({5000, 30000});
  bool window_seen = false;
  std::u16string window_text;
  bool cursor_before_window = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    platform::Window* window = ProgressWindow();
    if (!window) {
      if (server.Requests().size() == 1) cursor_before_window = platform::WaitCursor::Depth() > 0;
      return;
    }
    if (window_seen) return;
    window_seen = true;
    window_text = TextOf(*window);
    platform::PostMessage(window, platform::WM_COMMAND,
                          platform::MakeCommandParam(platform::IDCANCEL, platform::BN_CLICKED));
  });
  poll.start();
  const int result = SubmitResults(platform::Utf8ToWide(server.Origin() + "/silent"), kSubmitHttpPost, u"s", kResults);
  poll.stop();
  platform::SetHttpTimeouts(timeouts);
  platform::SetClock(virtual_clock);
  EXPECT_EQ(result, kSubmitFailed);
  EXPECT_TRUE(window_seen);
  EXPECT_EQ(window_text, u"Sending results...");
  EXPECT_TRUE(cursor_before_window);
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(ui_.message_boxes.empty()) << "Cancel ended the wait, not the time-out with its message";
}

}  // namespace

}  // namespace send_progress_test
