// A results server on 127.0.0.1 for end-to-end tests of the real player and helper: prints its
// port, then answers every request as told (500; never: it takes the request and keeps
// silent; or 200) and prints a line per request, until its standard input closes. A line
// "error", "silent" or "ok" on its standard input changes how it answers from then on.
//
//   results_server error|silent|ok
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "tests/support/LocalHttpServer.h"

namespace {

enum Mode { kError, kSilent, kOk, kUnknown };

Mode ModeNamed(const std::string& name) {
  if (name == "error") return kError;
  if (name == "silent") return kSilent;
  if (name == "ok") return kOk;
  return kUnknown;
}

}  // namespace

int main(int argc, char** argv) {
  const Mode first = argc == 2 ? ModeNamed(argv[1]) : kUnknown;
  if (first == kUnknown) {
    std::fprintf(stderr, "usage: results_server error|silent|ok\n");
    return 1;
  }
  std::atomic<Mode> mode{first};
  testsupport::LocalHttpServer server;
  server.SetHandler([&mode](const testsupport::LocalHttpServer::Request& request) {
    std::printf("request %s %s %zu\n", request.method.c_str(), request.target.c_str(), request.body.size());
    std::fflush(stdout);
    switch (mode.load()) {
      case kSilent: return testsupport::LocalHttpServer::Reply::Held();
      case kOk: return testsupport::LocalHttpServer::Reply::With(200, "thanks");
      default: return testsupport::LocalHttpServer::Reply::With(500, "broken");
    }
  });
  std::printf("port %d\n", server.Port());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
    const Mode next = ModeNamed(line);
    if (next != kUnknown) mode = next;
  }
  return 0;
}
