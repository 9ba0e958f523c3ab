#pragma once
// Results sent to a web server: the address split into server, port and object, the form
// text posted or appended to the object, and a server's request for a password answered by
// asking the learner.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/system/HttpClient.h"

struct SubmitAddress {
  bool secure = false;
  std::u16string host;
  int port = 80;
  std::u16string object;  // from the first "/" after the host on
};

// "http://" (port 80), "https://" (port 443, secure) or no scheme (port 80), compared
// without regard to case; a ":" in the host gives the port. An IPv6 literal host keeps its
// brackets ("[::1]"), and only a ":" after them gives the port. False without a "/" after the host.
bool SplitSubmitAddress(std::u16string_view address, SubmitAddress& out);

// Sends the request, showing the learner that it is under way and letting them cancel it;
// when the server or a proxy asks for a password (401 or 407), asks the learner and sends
// again for as long as the learner answers. 0 when the request could not be sent or was
// cancelled (`response` says why), 401 or 407 when the learner gave up, else 200 (the real
// status is in `response`). The password is wiped from the request afterwards.
int SendRequestWithAuthRetry(platform::HttpRequest& request, platform::HttpResponse& response);

// The HTTP part of SubmitResults (types 3 and 4): 0 sent, 1 failed, 2 the library failed,
// each after its message; 1 without a message when the learner cancelled the wait.
int SubmitByHttp(const std::u16string& address, int submit_type, const std::u16string& body, std::u16string* reply,
                 std::size_t reply_limit);
