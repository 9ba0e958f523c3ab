/*
 * Sends form results to a web server. SubmitByHttp turns the XML body into URL-encoded form text
 * and splits the address. It then rebuilds a full URL with an explicit port and hands the request
 * to SendRequestWithAuthRetry. That function sends through CSendProgress, and when the server or
 * proxy answers 401 or 407 it asks the learner for credentials and sends again. A password stays
 * in the request only from the prompt until the send loop ends, and is then overwritten with
 * zeros.
 */
#include "assessment/HttpSubmit.h"

#include <algorithm>

#include "assessment/FormFields.h"
#include "assessment/SendProgress.h"
#include "assessment/SubmitMessages.h"
#include "assessment/SubmitResults.h"
#include "model/CodePage.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"

namespace {

constexpr std::uint32_t kConnectionFailedString = 32079;
constexpr std::uint32_t kCouldNotContactString = 32339;
constexpr char kUserAgent[] = "Brevant";

// Folds only ASCII capitals in `text`, so `prefix` must already be lower case.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char16_t ch = text[i];
    if (ch >= u'A' && ch <= u'Z') ch = static_cast<char16_t>(ch - u'A' + u'a');
    if (ch != prefix[i]) return false;
  }
  return true;
}

// Reads leading decimal digits only, so an empty or non-numeric port gives 0; reading stops once
// the value passes 65535.
int ParsePort(std::u16string_view text) {
  long value = 0;
  for (std::size_t i = 0; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value <= 65535; ++i) {
    value = value * 10 + (text[i] - u'0');
  }
  return static_cast<int>(value);
}

// Writes zeros through a volatile pointer so the stores are not dropped as dead before the clear.
// It serves both the UTF-8 request password and the UTF-16 prompt text.
template <typename Text>
void Wipe(Text& text) {
  volatile auto* data = text.data();
  for (std::size_t i = 0; i < text.size(); ++i) data[i] = 0;
  text.clear();
}

// Asks the learner for the name and password that the server (or the proxy) wants.
bool AskCredentials(const std::u16string& host, bool proxy, platform::HttpRequest& request) {
  platform::TextPromptRequest prompt;
  prompt.caption = LoadStringResource(32165);
  prompt.label = (proxy ? u"User name for the proxy of " : u"User name for ") + host + u":";
  // Any text is accepted, including an empty name. Cancelling either prompt returns false and
  // leaves the request as it was.
  prompt.accept = [](const std::u16string&) { return true; };
  std::u16string user;
  if (!platform::Ui().PromptText(prompt, user)) return false;
  prompt.label = u"Password:";
  prompt.masked = true;
  std::u16string password;
  if (!platform::Ui().PromptText(prompt, password)) {
    Wipe(password);
    return false;
  }
  // The previous password is wiped before it is replaced. `proxy_credentials` marks whether the
  // pair answers a 407 rather than a 401.
  Wipe(request.password);
  request.user = platform::WideToUtf8(user);
  request.password = platform::WideToUtf8(password);
  request.proxy_credentials = proxy;
  Wipe(password);
  return true;
}

std::u16string HostOfUrl(const std::string& url) {
  const std::size_t start = url.find("://");
  const std::size_t from = start == std::string::npos ? 0 : start + 3;
  return AnsiToWide(url.substr(from, url.find('/', from) - from));
}

}  // namespace

bool SplitSubmitAddress(std::u16string_view address, SubmitAddress& out) {
  out = {};
  std::u16string_view rest = address;
  // An address with no scheme is read as host and path, on port 80 without TLS.
  if (StartsWithNoCase(rest, u"http://")) {
    rest.remove_prefix(7);
  } else if (StartsWithNoCase(rest, u"https://")) {
    rest.remove_prefix(8);
    out.secure = true;
    out.port = 443;
  }
  const std::size_t slash = rest.find(u'/');
  if (slash == std::u16string_view::npos) return false;
  std::u16string_view host = rest.substr(0, slash);
  out.object.assign(rest.substr(slash));
  // An IPv6 literal stands in brackets (RFC 3986 3.2.2): its colons are not the port's, which
  // may follow the closing bracket. The brackets stay, as the address needs them.
  std::size_t colon = host.find(u':');
  if (host.starts_with(u'[')) {
    const std::size_t close = host.find(u']');
    if (close != std::u16string_view::npos) colon = host.find(u':', close);
  }
  // For example "[::1]:8080" gives host "[::1]" and port 8080, while "[::1]" alone keeps the
  // default port because no colon follows the bracket.
  if (colon != std::u16string_view::npos) {
    out.port = ParsePort(host.substr(colon + 1));
    host = host.substr(0, colon);
  }
  out.host.assign(host);
  return true;
}

int SendRequestWithAuthRetry(platform::HttpRequest& request, platform::HttpResponse& response) {
  int result = 0;
  while (true) {
    // Each round uses a new progress sender. The loop ends on anything that is not an answer. An
    // answer other than 401 or 407 reports 200 whatever its status, and SubmitByHttp then checks
    // response.status.
    response = CSendProgress().Send(request);
    if (response.outcome != platform::HttpOutcome::Answered) break;
    if (response.status != 401 && response.status != 407) {
      result = 200;
      break;
    }
    if (!AskCredentials(HostOfUrl(request.url), response.status == 407, request)) {
      result = static_cast<int>(response.status);
      break;
    }
  }
  // The password is wiped on every exit, success included.
  Wipe(request.password);
  return result;
}

int SubmitByHttp(const std::u16string& address, int submit_type, const std::u16string& body, std::u16string* reply,
                 std::size_t reply_limit) {
  std::u16string form;
  // The body is converted before the address is checked, so running out of memory fails without a
  // message.
  if (!XmlToFormFields(body, form)) return kSubmitFailed;
  SubmitAddress parts;
  if (!SplitSubmitAddress(address, parts)) {
    ShowSubmitMessage(FormatText(LoadStringResource(kConnectionFailedString), {address}), platform::MB_ICONERROR,
                      kConnectionFailedString);
    return kSubmitFailed;
  }

  platform::HttpRequest request;
  request.user_agent = kUserAgent;
  request.headers = {"Pragma: no-cache", "Cache-Control: no-cache"};
  std::u16string object = parts.object;
  if (submit_type == kSubmitHttpGet) {
    request.method = "GET";
    // For GET, the form text is appended after a "?" when there is any. For POST, it goes in the
    // body, converted with WideToAnsi.
    if (!form.empty()) object += u"?" + form;
  } else {
    request.method = "POST";
    request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    request.body = WideToAnsi(form);
  }
  request.url = (parts.secure ? "https://" : "http://") + WideToAnsi(parts.host) + ":" + std::to_string(parts.port) +
                WideToAnsi(object);
  const bool wants_reply = reply && reply_limit != 0;
  // One byte of the limit is held back, so a limit of 256 lets at most 255 reply bytes through. A
  // zero limit or a null reply asks for no limit.
  if (wants_reply) request.max_reply_bytes = reply_limit - 1;

  platform::HttpResponse response;
  const int sent = SendRequestWithAuthRetry(request, response);
  // The learner chose to stop waiting: the results are not sent, which needs no message.
  if (response.outcome == platform::HttpOutcome::Cancelled) return kSubmitFailed;
  if (response.outcome == platform::HttpOutcome::LibraryError) {
    const std::u16string text =
        response.error.empty() ? LoadStringResource(kCouldNotContactString) : platform::Utf8ToWide(response.error);
    ShowSubmitMessage(text, platform::MB_ICONERROR, 0);
    return kSubmitInternetError;
  }
  // The reply is stored whenever the server answered, even with an error status.
  if (wants_reply && response.outcome == platform::HttpOutcome::Answered) *reply = AnsiToWide(response.body);
  // A learner who gave up on credentials, or any status other than 200, gets the could-not-contact
  // message.
  if (sent != 200 || response.status != 200) {
    ShowSubmitMessage(LoadStringResource(kCouldNotContactString), platform::MB_ICONERROR, kCouldNotContactString);
    return kSubmitFailed;
  }
  return kSubmitSent;
}
