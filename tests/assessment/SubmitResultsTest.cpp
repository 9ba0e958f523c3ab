#include "assessment/SubmitResults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "assessment/FormFields.h"
#include "assessment/HttpSubmit.h"
#include "assessment/MailSubmit.h"
#include "platform/system/Folders.h"
#include "platform/system/HttpClient.h"
#include "platform/system/Utf.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MailRecorder.h"

namespace submit_results_test {

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using testsupport::LocalHttpServer;

// A results document as the XML writer makes it: two questions, the second in section 7.
constexpr char16_t kTwoQuestionXml[] =
    u"<mariveltest>\r\n"
    u"\t<testname>Quiz &amp; more</testname>\r\n"
    u"\t<studentname>Ren\u00e9e</studentname>\r\n"
    u"\t<email>r@x.org</email>\r\n"
    u"\t<question>\r\n"
    u"\t\t<questionnumber>1</questionnumber>\r\n"
    u"\t\t<questiontext>2 &lt; 3?</questiontext>\r\n"
    u"\t\t<questiontype>1</questiontype>\r\n"
    u"\t\t<id>41</id>\r\n"
    u"\t\t<correctanswer>True</correctanswer>\r\n"
    u"\t\t<answer>True</answer>\r\n"
    u"\t</question>\r\n"
    u"\t<question>\r\n"
    u"\t\t<questiontext>Essay</questiontext>\r\n"
    u"\t\t<questiontype>4</questiontype>\r\n"
    u"\t\t<id>42</id>\r\n"
    u"\t\t<sectionref>7</sectionref>\r\n"
    u"\t\t<answer>a b&amp;c</answer>\r\n"
    u"\t</question>\r\n"
    u"\t<section>\r\n"
    u"\t\t<id>7</id>\r\n"
    u"\t\t<truefalsescore>1/1</truefalsescore>\r\n"
    u"\t</section>\r\n"
    u"\t<passinggrade>75</passinggrade>\r\n"
    u"\t<score>100</score>\r\n"
    u"\t<passed />\r\n"
    u"</mariveltest>\r\n";

std::vector<std::u16string> Names(const std::vector<FormField>& fields) {
  std::vector<std::u16string> names;
  for (const FormField& field : fields) names.push_back(field.name);
  return names;
}

TEST(FormFields, TestXmlGivesItsFieldsInTheOrderOfItsLines) {
  const std::vector<FormField> fields = XmlToFieldList(kTwoQuestionXml);
  EXPECT_THAT(Names(fields),
              ElementsAre(u"TestName", u"name", u"email", u"Question1", u"QuestionType1", u"QuestionID1",
                          u"CorrectAnswer1", u"Answer1", u"Question2", u"QuestionType2", u"QuestionID2", u"Section2",
                          u"Answer2", u"TrueFalseSection7", u"PassingGrade", u"Score", u"NumQuestions"));
  EXPECT_EQ(fields[0].value, u"Quiz & more");
  EXPECT_EQ(fields[3].value, u"2 < 3?");
  EXPECT_EQ(fields[12].value, u"a b&c");
  EXPECT_EQ(fields.back().value, u"2");
}

TEST(FormFields, SeveralAnswersJoinWithLineFeedsAndEmptyAnswersStay) {
  const std::vector<FormField> fields = XmlToFieldList(
      u"<marivelsurvey>\n<question>\n<correctanswer>A</correctanswer>\n<correctanswer>B</correctanswer>\n"
      u"<answer>B</answer>\n<answer>A</answer>\n</question>\n<question>\n</question>\n</marivelsurvey>\n");
  EXPECT_EQ(fields,
            (std::vector<FormField>{
                {u"CorrectAnswer1", u"A\nB"}, {u"Answer1", u"B\nA"}, {u"Answer2", u""}, {u"NumQuestions", u"2"}}));
}

TEST(FormFields, VariablesXmlGivesNameValuePairsWithoutACount) {
  const std::vector<FormField> fields = XmlToFieldList(
      u"<marivelvariables>\r\n\t<variable>\r\n\t\t<variablename>city</variablename>\r\n"
      u"\t\t<variablevalue>Paris%0ANord</variablevalue>\r\n\t</variable>\r\n</marivelvariables>\r\n");
  EXPECT_EQ(fields, (std::vector<FormField>{{u"city", u"Paris%0ANord"}}));
}

TEST(FormFields, FormUrlEncodeKeepsLettersAndEncodedLineFeeds) {
  const struct {
    std::u16string_view in;
    std::u16string_view out;
  } cases[] = {
      {u"a b&c", u"a+b%26c"},
      {u"Ren\u00e9e_1", u"Ren\u00e9e_1"},     // Latin-1 letters stay, sent in the 8-bit code page
      {u"x%0Ay", u"x%0Ay"},                   // an encoded line feed passes through
      {u"50%", u"50%25"},                     // any other "%" is encoded
      {u"a-b.c\r\n", u"a%2Db%2Ec%0D%0A"},     // punctuation and controls
      {u"\u00d7\u00f7\u00a9", u"%D7%F7%A9"},  // Latin-1 signs that are not letters
      {u"\\u20AC", u"%5Cu20AC"},              // how EscapeNonAscii leaves a euro sign
  };
  for (const auto& [in, out] : cases) {
    std::u16string encoded;
    FormUrlEncode(in, encoded);
    EXPECT_EQ(encoded, out) << platform::WideToUtf8(in);
  }
}

TEST(FormFields, XmlUnescapeTakesTheFourEntitiesOnly) {
  const struct {
    std::u16string_view in;
    std::u16string_view out;
  } cases[] = {
      {u"&lt;b&gt; &amp;amp;", u"<b> &amp;"},
      {u"&#x00e9;&#x20AC;", u"\u00e9\u20ac"},
      {u"&#233; &quot; &#x12; &#xZZZZ; &", u"&#233; &quot; &#x12; &#xZZZZ; &"},
  };
  for (const auto& [in, out] : cases) {
    std::u16string text;
    XmlUnescape(in, text);
    EXPECT_EQ(text, out) << platform::WideToUtf8(in);
  }
}

TEST(FormFields, GetTagValueNeedsTheTagAndAClosingTag) {
  std::u16string value;
  EXPECT_TRUE(GetTagValue(u"\t<score>80</score>", u"<score>", value));
  EXPECT_EQ(value, u"80");
  EXPECT_FALSE(GetTagValue(u"<score>80", u"<score>", value));
  EXPECT_FALSE(GetTagValue(u"<id>80</id>", u"<score>", value));
}

TEST(SubmitAddress, SplitsSchemeHostPortAndObject) {
  const struct {
    std::u16string_view address;
    bool ok;
    bool secure;
    std::u16string_view host;
    int port;
    std::u16string_view object;
  } cases[] = {
      {u"https://results.example:8443/cgi/post.cgi", true, true, u"results.example", 8443, u"/cgi/post.cgi"},
      {u"HTTP://host/a/b?c=1", true, false, u"host", 80, u"/a/b?c=1"},
      {u"Https://host/", true, true, u"host", 443, u"/"},
      {u"host:81/x", true, false, u"host", 81, u"/x"},
      {u"host.example", false, false, u"", 80, u""},
      // An IPv6 literal keeps its brackets; only a ":" after them gives the port.
      {u"http://[::1]:8080/results", true, false, u"[::1]", 8080, u"/results"},
      {u"https://[2001:db8::7]/r", true, true, u"[2001:db8::7]", 443, u"/r"},
      {u"[fe80::1%25eth0]:81/x", true, false, u"[fe80::1%25eth0]", 81, u"/x"},
  };
  for (const auto& c : cases) {
    SubmitAddress parts;
    ASSERT_EQ(SplitSubmitAddress(c.address, parts), c.ok) << platform::WideToUtf8(c.address);
    if (!c.ok) continue;
    EXPECT_EQ(parts.secure, c.secure);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.object, c.object);
  }
}

TEST(MailSubmit, RecipientsSplitAtCommasAndSemicolons) {
  EXPECT_THAT(SplitRecipients(u"a@x.org, b@y.org;c@z.org"), ElementsAre(u"a@x.org", u" b@y.org", u"c@z.org"));
  EXPECT_THAT(SplitRecipients(u";a@x.org,,"), ElementsAre(u"a@x.org"));
  EXPECT_THAT(SplitRecipients(u"a@x.org"), ElementsAre(u"a@x.org"));
}

// SubmitResults end to end: HTTP against a real server on 127.0.0.1, mail through the
// recorder, messages through the recording user interface.
class SubmitResultsTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    timeouts_ = platform::SetHttpTimeouts({2000, 3000});
  }
  void TearDown() override {
    platform::SetHttpTimeouts(timeouts_);
    HeadlessTest::TearDown();
  }
  std::u16string Address(const std::string& object) const { return platform::Utf8ToWide(server_.Origin() + object); }

  LocalHttpServer server_;
  platform::HttpTimeouts timeouts_;
};

// A server listening on the IPv6 loopback only, addressed by its literal address.
TEST_F(SubmitResultsTest, AnIpv6LiteralAddressIsRequested) {
  if (!LocalHttpServer::HasIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback on this machine";
  LocalHttpServer server(LocalHttpServer::Loopback::Ipv6);
  const std::u16string address = platform::Utf8ToWide(server.Origin() + "/cgi/post.cgi");
  EXPECT_EQ(SubmitResults(address, kSubmitHttpPost, u"subject", kTwoQuestionXml), kSubmitSent);
  EXPECT_EQ(SubmitResults(address, kSubmitHttpGet, u"subject", u"<mariveltest>\n</mariveltest>\n"), kSubmitSent);
  EXPECT_TRUE(ui_.message_boxes.empty());
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/cgi/post.cgi");
  EXPECT_EQ(requests[0].headers.at("host"), "[::1]:" + std::to_string(server.Port()));
  EXPECT_EQ(requests[1].target, "/cgi/post.cgi?NumQuestions=0");
}

TEST_F(SubmitResultsTest, PostSendsTheFormFieldsInTheEightBitCodePage) {
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(200, "ok \xE9t\xE9"); });
  std::u16string reply = u"old";
  EXPECT_EQ(SubmitResults(Address("/cgi/post.cgi"), kSubmitHttpPost, u"subject", kTwoQuestionXml, &reply, 4097),
            kSubmitSent);
  EXPECT_TRUE(ui_.message_boxes.empty());
  EXPECT_EQ(reply, u"ok \u00e9t\u00e9");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/cgi/post.cgi");
  EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].headers.at("user-agent"), "Brevant");
  EXPECT_EQ(requests[0].body,
            "TestName=Quiz+%26+more&name=Ren\xE9"
            "e&email=r%40x%2Eorg&Question1=2+%3C+3%3F&QuestionType1=1&"
            "QuestionID1=41&CorrectAnswer1=True&Answer1=True&Question2=Essay&QuestionType2=4&QuestionID2=42&"
            "Section2=7&Answer2=a+b%26c&TrueFalseSection7=1%2F1&PassingGrade=75&Score=100&NumQuestions=2");
}

TEST_F(SubmitResultsTest, GetAppendsTheFormTextAndCharactersBeyondLatin1TravelAsEscapes) {
  EXPECT_EQ(SubmitResults(Address("/get"), kSubmitHttpGet, u"s",
                          u"<marivelvariables>\n<variable>\n<variablename>price</variablename>\n"
                          u"<variablevalue>5 \u20ac</variablevalue>\n</variable>\n</marivelvariables>\n"),
            kSubmitSent);
  // Nothing to send: the object alone, without "?".
  EXPECT_EQ(SubmitResults(Address("/empty"), kSubmitHttpGet, u"s", u"<nothing/>"), kSubmitSent);
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/get?price=5+%5Cu20AC");
  EXPECT_TRUE(requests[0].body.empty());
  EXPECT_EQ(requests[0].headers.count("content-type"), 0u);
  EXPECT_EQ(requests[1].target, "/empty");
}

TEST_F(SubmitResultsTest, ARefusingOrFailingServerIsNotSent) {
  const std::u16string refused =
      platform::Utf8ToWide("http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/post");
  EXPECT_EQ(SubmitResults(refused, kSubmitHttpPost, u"s", kTwoQuestionXml), kSubmitFailed);
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::With(500, "oops"); });
  EXPECT_EQ(SubmitResults(Address("/post"), kSubmitHttpPost, u"s", kTwoQuestionXml), kSubmitFailed);
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32339u, 32339u));
  EXPECT_EQ(ui_.message_boxes[0].caption, u"Submit Results");
  EXPECT_TRUE(ui_.message_boxes[0].flags & platform::MB_TOPMOST);
}

TEST_F(SubmitResultsTest, AServerThatNeverAnswersEndsAtTheTimeOut) {
  platform::SetHttpTimeouts({500, 500});
  server_.SetHandler([](const LocalHttpServer::Request&) { return LocalHttpServer::Reply::Held(); });
  EXPECT_EQ(SubmitResults(Address("/slow"), kSubmitHttpPost, u"s", kTwoQuestionXml), kSubmitFailed);
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32339u));
}

TEST_F(SubmitResultsTest, BadAddressesAndTypesAreRefusedWithTheirMessages) {
  EXPECT_EQ(SubmitResults(u"", kSubmitHttpPost, u"s", kTwoQuestionXml), kSubmitFailed);
  EXPECT_EQ(SubmitResults(Address("/x"), 0, u"s", kTwoQuestionXml), kSubmitFailed);
  EXPECT_EQ(SubmitResults(u"results.example", kSubmitHttpPost, u"s", kTwoQuestionXml), kSubmitFailed);
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32342u, 32342u, 32079u));
  EXPECT_EQ(ui_.message_boxes[2].text, u"Connection to results.example failed");
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(SubmitResultsTest, AServerAskingForAPasswordGetsTheLearnersAnswer) {
  // "learner:pa ss" in base64.
  server_.SetHandler([](const LocalHttpServer::Request& request) {
    const auto auth = request.headers.find("authorization");
    if (auth != request.headers.end() && auth->second == "Basic bGVhcm5lcjpwYSBzcw==") {
      return LocalHttpServer::Reply::With(200);
    }
    return LocalHttpServer::Reply::With(401, "", {"WWW-Authenticate: Basic realm=\"results\""});
  });
  // A wrong password first, then the right one.
  for (const char16_t* answer : {u"learner", u"wrong", u"learner", u"pa ss"}) ui_.AnswerNextPrompt(answer);
  EXPECT_EQ(SubmitResults(Address("/private"), kSubmitHttpPost, u"s", kTwoQuestionXml), kSubmitSent);
  ASSERT_EQ(ui_.prompts.size(), 4u);
  EXPECT_FALSE(ui_.prompts[0].masked);
  EXPECT_TRUE(ui_.prompts[1].masked) << "the password is not shown as it is typed";
  const auto requests = server_.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().headers.at("authorization"), "Basic bGVhcm5lcjpwYSBzcw==");
  EXPECT_EQ(requests.back().body, requests.front().body) << "the form is sent again whole";

  // Cancelling the question gives up: not sent.
  ui_.prompts.clear();
  ui_.AnswerNextPrompt(std::nullopt);
  EXPECT_EQ(SubmitResults(Address("/private"), kSubmitHttpPost, u"s", kTwoQuestionXml), kSubmitFailed);
  EXPECT_EQ(ui_.prompts.size(), 1u);
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(32339u));
}

TEST_F(SubmitResultsTest, TheInternetLibrarysOwnFailureShowsItsTextAndAnswersTwo) {
  EXPECT_EQ(SubmitResults(u"http://[bad/x", kSubmitHttpPost, u"s", kTwoQuestionXml), kSubmitInternetError);
  ASSERT_EQ(ui_.message_boxes.size(), 1u);
  EXPECT_FALSE(ui_.message_boxes[0].text.empty());
  EXPECT_EQ(ui_.message_boxes[0].caption, u"Submit Results");
}

TEST_F(SubmitResultsTest, MailGoesToEachRecipientWithSubjectAndBody) {
  testsupport::MailRecorder mail;
  std::u16string reply = u"stale";
  EXPECT_EQ(SubmitResults(u"a@x.org, b@y.org;c@z.org", kSubmitMailText, u"Quiz results", u"Score=80\r\n", &reply, 4097),
            kSubmitSent);
  EXPECT_TRUE(reply.empty());
  ASSERT_EQ(mail.messages.size(), 1u);
  EXPECT_EQ(mail.messages[0].recipients, (std::vector<std::string>{"a@x.org", " b@y.org", "c@z.org"}));
  EXPECT_EQ(mail.messages[0].subject, "Quiz results");
  EXPECT_EQ(mail.messages[0].body, "Score=80\r\n");
  EXPECT_TRUE(ui_.message_boxes.empty());
}

TEST_F(SubmitResultsTest, AFailedMailSaysSoAndACancelledOneSaysNothing) {
  testsupport::MailRecorder mail;
  mail.result = platform::MailSendResult::Failed;
  EXPECT_EQ(SubmitResults(u"a@x.org", kSubmitMailXml, u"s", u"<x/>"), kSubmitFailed);
  mail.result = platform::MailSendResult::Cancelled;
  EXPECT_EQ(SubmitResults(u"a@x.org", kSubmitMailXml, u"s", u"<x/>"), kSubmitFailed);
  EXPECT_THAT(ui_.MessageIds(), ElementsAre(61842u));
  EXPECT_EQ(ui_.message_boxes[0].text, u"Send Mail failed to send message.");
}

// Without a mail program (no mail tool at all, or one that finds no program behind it) the
// body lands in a file to mail by hand, which counts as sent.
TEST_F(SubmitResultsTest, WithoutAMailProgramTheBodyLandsInAFileToMailByHand) {
  const struct {
    const char* why;
    bool tool;
    std::size_t handed_over;
  } cases[] = {
      {"no mail tool", false, 0},
      {"a mail tool that finds no mail program", true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ui_.message_boxes.clear();
    testsupport::MailRecorder mail;
    mail.available = c.tool;
    mail.result = platform::MailSendResult::NoMailProgram;
    const std::u16string body = u"Name=Ren\u00e9e\r\nScore=80\r\n";
    // The files of that name in the Documents folder; earlier tests of this program may have left some.
    const auto mail_files = [] {
      std::set<fs::path> files;
      for (const auto& entry : fs::directory_iterator(platform::DocumentsFolder())) {
        if (entry.path().filename().string().starts_with("QZT")) files.insert(entry.path());
      }
      return files;
    };
    const std::set<fs::path> before = mail_files();
    EXPECT_EQ(SubmitResults(u"teacher@x.org", kSubmitMailText, u"s", body), kSubmitSent);
    EXPECT_EQ(mail.messages.size(), c.handed_over);
    ASSERT_THAT(ui_.MessageIds(), ElementsAre(32029u)) << "not the mail failure";
    EXPECT_EQ(ui_.message_boxes[0].flags & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);

    std::vector<fs::path> files;
    std::ranges::set_difference(mail_files(), before, std::back_inserter(files));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".TXT");
    const std::string message = platform::WideToUtf8(ui_.message_boxes[0].text);
    EXPECT_NE(message.find(files[0].string()), std::string::npos) << message;
    EXPECT_NE(message.find("teacher@x.org"), std::string::npos);
    std::ifstream in(files[0], std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(),
              "<?xml version=\"1.0\" standalone=\"yes\"?>\n<submitto>teacher@x.org</submitto>\n"
              "<submittype>1</submittype>\nName=Ren\xC3\xA9"
              "e\r\nScore=80\r\n");
    fs::remove(files[0]);
  }
}

// The seam for callers' tests: an installed transport takes the whole send.
TEST(ResultsTransport, AnInstalledTransportReplacesTheSend) {
  struct Fake : IResultsTransport {
    int SubmitResults(const std::u16string& address, int type, const std::u16string&, const std::u16string& body,
                      std::u16string* reply, std::size_t) override {
      seen = address + u"|" + std::u16string(1, static_cast<char16_t>(u'0' + type)) + u"|" + body;
      if (reply) *reply = u"fake reply";
      return 7;
    }
    std::u16string seen;
  } fake;
  IResultsTransport* previous = SetResultsTransport(&fake);
  std::u16string reply;
  EXPECT_EQ(SubmitResults(u"http://h/x", kSubmitHttpGet, u"s", u"body", &reply, 10), 7);
  EXPECT_EQ(fake.seen, u"http://h/x|4|body");
  EXPECT_EQ(reply, u"fake reply");
  EXPECT_EQ(SetResultsTransport(previous), &fake);
}

}  // namespace

}  // namespace submit_results_test
