// A results server on 127.0.0.1 for end-to-end tests of the real player: prints its port, then
// answers every request as told (500, or never: it takes the request and keeps silent) and
// prints a line per request, until its standard input closes. A line "accept" on its standard
// input makes it answer 200 from then on, a line "refuse" as told again.
//
//   results_server error|silent
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "tests/support/LocalHttpServer.h"

int main(int argc, char** argv) {
  const bool silent = argc == 2 && std::strcmp(argv[1], "silent") == 0;
  if (argc != 2 || (!silent && std::strcmp(argv[1], "error") != 0)) {
    std::fprintf(stderr, "usage: results_server error|silent\n");
    return 1;
  }
  std::atomic<bool> accept{false};  // outlives the server, which reads it
  testsupport::LocalHttpServer server;
  server.SetHandler([silent, &accept](const testsupport::LocalHttpServer::Request& request) {
    std::printf("request %s %s %zu\n", request.method.c_str(), request.target.c_str(), request.body.size());
    std::fflush(stdout);
    if (accept) return testsupport::LocalHttpServer::Reply::With(200);
    return silent ? testsupport::LocalHttpServer::Reply::Held()
                  : testsupport::LocalHttpServer::Reply::With(500, "broken");
  });
  std::printf("port %d\n", server.Port());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "accept" || line == "refuse") accept = line == "accept";
  }
  return 0;
}
