// The Flash control host: the ExternalInterface requests it sends, the answers it takes, the
// video player's variables, and the player state it keeps from the movie's reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "objwnd/ShockwaveFlash.h"
#include "platform/media/FlashInvoke.h"
#include "tests/support/HeadlessApp.h"

namespace shockwave_flash_test {

namespace {

using ::testing::ElementsAre;

// Records the requests and answers as a movie with the function would.
class RecordingFlash : public CShockwaveFlash {
 public:
  // Every request is recorded before the refuse check, so refused calls still show in requests. A
  // refusal throws the dispatch error, which the host has to turn into a failure result.
  std::u16string CallFunction(const std::u16string& request) override {
    requests.push_back(request);
    if (refuse) throw platform::FlashDispatchError(u"");
    return answer;
  }
  std::vector<std::u16string> requests;
  // The default answer is an undefined value, which CallFlashFunctionResult reads as an empty
  // string.
  std::u16string answer = u"<undefined/>";
  bool refuse = false;
};

// Builds the invoke the player sends with an object carrying its id and new state. The function
// name can be changed, as the below-Flash-9 test does to send onDone.
std::u16string StateReport(const std::u16string& state, const std::u16string& name = u"OnStateChange") {
  return platform::BuildInvokeWithObject(name, {{u"id", u"player"}, {u"newstate", state}});
}

// Each request wraps the function name and its string arguments in an invoke element asking for an
// xml return. CallFlashFunctionObject wraps its argument in an object element instead of a string.
TEST(ShockwaveFlashTest, RequestsTakeNoneOneOrTwoStrings) {
  RecordingFlash flash;
  EXPECT_EQ(flash.CallFlashFunction(u"rewind"), 1);
  EXPECT_EQ(flash.CallFlashFunction(u"sendEvent", u"PLAY"), 1);
  EXPECT_EQ(flash.CallFlashFunction(u"addModelListener", u"STATE", u"OnStateChange"), 1);
  flash.CallFlashFunctionObject(u"loadPlayerVars", u"<property id=\"a\"><string>1</string></property>");
  EXPECT_THAT(
      flash.requests,
      ElementsAre(
          u"<invoke name=\"rewind\" returntype=\"xml\"><arguments></arguments></invoke>",
          u"<invoke name=\"sendEvent\" returntype=\"xml\"><arguments><string>PLAY</string></arguments></invoke>",
          u"<invoke name=\"addModelListener\" returntype=\"xml\"><arguments><string>STATE</string><string>"
          u"OnStateChange</string></arguments></invoke>",
          u"<invoke name=\"loadPlayerVars\" returntype=\"xml\"><arguments><object><property id=\"a\"><string>"
          u"1</string></property></object></arguments></invoke>"));
  // A refused call makes CallFlashFunction return 0 instead of 1.
  flash.refuse = true;
  EXPECT_EQ(flash.CallFlashFunction(u"sendEvent", u"PLAY"), 0);
}

TEST(ShockwaveFlashTest, ResultsAreTheTextInsideTheAnswer) {
  RecordingFlash flash;
  std::u16string result = u"old";
  flash.answer = u"<string>42 points</string>";
  // An empty argument sends no argument at all: the recorded request has empty arguments.
  EXPECT_EQ(flash.CallFlashFunctionResult(u"score", u"", result), 1);
  EXPECT_EQ(result, u"42 points");
  EXPECT_EQ(flash.requests.back(), u"<invoke name=\"score\" returntype=\"xml\"><arguments></arguments></invoke>");
  flash.answer = u"<undefined/>";
  // An undefined answer still counts as success and yields an empty result.
  EXPECT_EQ(flash.CallFlashFunctionResult(u"f", u"x", result), 1);
  EXPECT_EQ(result, u"");
  flash.refuse = true;
  result = u"old";
  // A refused call returns 0 and clears the result rather than leaving "old" in place.
  EXPECT_EQ(flash.CallFlashFunctionResult(u"f", u"x", result), 0);
  EXPECT_EQ(result, u"");
}

// BuildFlvPlayerParams returns the property list used by Flash 9 and also sets the host's
// flashvars property used by older players. Each case checks both.
TEST(ShockwaveFlashTest, PlayerVariablesInBothWays) {
  struct Case {
    const char* why;
    FlvPlayerParams params;
    std::u16string list;  // empty below Flash 9
    std::u16string vars;
  };
  // The first case turns every option on, which adds fullscreen, autostart and repeat properties
  // to the list, and usefullscreen, autostart, the event and done callbacks and repeat to
  // flashvars. The second splits an address that starts with RTMP, in any case, at its last slash
  // into file and streamer, while flashvars keeps the whole address. The third, below Flash 9,
  // gives an empty list, and its hidden bar adds displayheight.
  const Case cases[] = {
      {"Flash 9, everything on",
       {.file = u"clip.flv",
        .flash9 = true,
        .rect = {0, 0, 300, 20},
        .autostart = true,
        .repeat = true,
        .report_completion = true,
        .named_events = true,
        .full_screen = true},
       u"<property id=\"file\"><string>clip.flv</string></property><property id=\"type\"><string>flv</string>"
       u"</property><property id=\"stretching\"><string>exactfit</string></property><property id=\"width\"><number>"
       u"300</number></property><property id=\"height\"><number>20</number></property><property id=\"displayclick\">"
       u"<string>none</string></property><property id=\"fullscreen\"><true/></property><property id=\"autostart\">"
       u"<true/></property><property id=\"repeat\"><string>always</string></property>",
       u"file=clip.flv&enablejs=true&overstretch=fit&usefullscreen=true&width=300&height=20&&autostart=true"
       u"&funcOnEvent=onEvent&repeat=true&funcOnDone=onDone"},
      {"a streamed address splits into file and streamer",
       {.file = u"RTMP://media.example/app/clip", .flash9 = true, .rect = {0, 0, 10, 10}, .youtube = true},
       u"<property id=\"file\"><string>clip</string></property><property id=\"streamer\"><string>"
       u"RTMP://media.example/app</string></property><property id=\"type\"><string>youtube</string></property>"
       u"<property id=\"stretching\"><string>exactfit</string></property><property id=\"width\"><number>10</number>"
       u"</property><property id=\"height\"><number>10</number></property><property id=\"displayclick\"><string>"
       u"none</string></property>",
       u"file=RTMP://media.example/app/clip&enablejs=true&overstretch=fit&width=10&height=10&"},
      {"below Flash 9, the bar hidden",
       {.file = u"c.flv", .rect = {0, 0, 160, 120}, .control_bar = false, .display_height = 20},
       u"",
       u"file=c.flv&enablejs=true&overstretch=fit&width=160&height=120&&displayheight=20"},
  };
  // SCOPED_TRACE names the failing case. Each case gets a fresh host so no property from an
  // earlier case carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CShockwaveFlash flash;
    EXPECT_EQ(BuildFlvPlayerParams(flash, c.params), c.list);
    EXPECT_EQ(flash.Property(u"flashvars"), c.vars);
  }
}

// Fixture for the reports the movie sends back. Flash 9 mode is on, done reports are wanted, and
// the handlers count completions and collect named events.
class PlayerCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mode is set through a static, so it affects every host. TearDown calls ResetProbes after
    // each test.
    CShockwaveFlash::SetFlash9Mode(true);
    handlers_.wants_done = true;
    handlers_.fire_done = [this] { ++done_; };
    handlers_.fire_named = [this](const std::u16string& name) { named_.push_back(name); };
  }
  void TearDown() override { CShockwaveFlash::ResetProbes(); }
  // Feeds one invoke string to the host as if the movie had called out, using the fixture's
  // handlers.
  void Report(const std::u16string& request) { flash_.HandlePlayerCall(request, handlers_); }

  RecordingFlash flash_;
  CShockwaveFlash::PlayerCallHandlers handlers_;
  int done_ = 0;
  std::vector<std::u16string> named_;
};

// The first ready report sends two requests, and a second report sends none. Once the handlers
// report a skin, every ready report sends two more, making four.
TEST_F(PlayerCallTest, ReadyAddsTheListenersOnce) {
  Report(platform::BuildInvokeWithObject(u"playerReady", {{u"id", u"player"}}));
  EXPECT_TRUE(flash_.IsPlayerReady());
  EXPECT_EQ(flash_.requests.size(), 2u);
  Report(platform::BuildInvokeWithObject(u"playerReady", {{u"id", u"player"}}));
  EXPECT_EQ(flash_.requests.size(), 2u);
  handlers_.has_skin = true;  // a skinned player adds them at every report
  Report(platform::BuildInvokeWithObject(u"playerReady", {{u"id", u"player"}}));
  EXPECT_EQ(flash_.requests.size(), 4u);
}

// Repeated COMPLETED reports with nothing between them fire done once. A BUFFERING report between
// two completions lets the next one fire again, bringing the count to 2.
TEST_F(PlayerCallTest, EachCompletionFiresDonePlayingOnce) {
  Report(StateReport(u"PLAYING"));
  EXPECT_EQ(flash_.PlayerState(), u"PLAYING");
  Report(StateReport(u"COMPLETED"));
  Report(StateReport(u"COMPLETED"));
  EXPECT_EQ(done_, 1);
  Report(StateReport(u"BUFFERING"));
  Report(StateReport(u"COMPLETED"));
  EXPECT_EQ(done_, 2);
  Report(StateReport(u"NONSENSE"));  // not a state: nothing changes
  EXPECT_EQ(flash_.PlayerState(), u"COMPLETED");
  EXPECT_EQ(done_, 2);
}

// Below Flash 9 a COMPLETED state report under the usual name fires nothing. Only the same object
// sent as onDone counts.
TEST_F(PlayerCallTest, BelowFlash9OnlyTheDoneReportCounts) {
  CShockwaveFlash::SetFlash9Mode(false);
  Report(StateReport(u"COMPLETED"));
  EXPECT_EQ(done_, 0);
  Report(StateReport(u"COMPLETED", u"onDone"));
  EXPECT_EQ(done_, 1);
}

// The cue is forwarded only while the last state is PLAYING. After PAUSED the same cue is dropped,
// so one name is recorded.
TEST_F(PlayerCallTest, NamedEventsFireOnlyWhilePlaying) {
  const std::u16string cue = platform::BuildInvokeWithObject(u"onEvent", {{u"name", u"intro"}});
  Report(StateReport(u"PLAYING"));
  Report(cue);
  Report(StateReport(u"PAUSED"));
  Report(cue);
  EXPECT_THAT(named_, ElementsAre(u"intro"));
}

// State names match regardless of case, while an unknown name and the empty string are rejected.
TEST(ShockwaveFlashTest, KnowsThePlayerStatesInAnyCase) {
  for (const char16_t* state : {u"IDLE", u"buffering", u"Playing", u"PAUSED", u"completed"})
    EXPECT_TRUE(IsKnownPlayerState(state));
  EXPECT_FALSE(IsKnownPlayerState(u"STOPPED"));
  EXPECT_FALSE(IsKnownPlayerState(u""));
}

}  // namespace

}  // namespace shockwave_flash_test
