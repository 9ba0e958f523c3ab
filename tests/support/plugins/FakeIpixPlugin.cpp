// A panorama viewer plug-in for tests: it keeps a log of the calls the player makes, and loads
// a panorama only when its file exists. Built as a complete plug-in and, with
// FAKE_IPIX_INCOMPLETE, as one that lacks ipxGetDestDibAddr.
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string& Log() {
  static std::string log;
  return log;
}

int viewers = 0;

void Note(const std::string& line) { Log() += line + "\n"; }

}  // namespace

extern "C" {

int ipxAttachIPIX(std::uintptr_t window, int a, int b, int c, void** viewer) {
  Note("attach " + std::to_string(window != 0) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
       std::to_string(c));
  *viewer = new int(++viewers);
  return 0;
}

int ipxLoad(void* viewer, const char* path, int flag) {
  Note("load " + std::string(path) + " " + std::to_string(flag) + " viewer " +
       std::to_string(*static_cast<int*>(viewer)));
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return 1;
  std::fclose(file);
  return 0;
}

int ipxClose(void* viewer) {
  Note("close viewer " + std::to_string(*static_cast<int*>(viewer)));
  return 0;
}

int ipxDetachIPIX(void* viewer) {
  Note("detach viewer " + std::to_string(*static_cast<int*>(viewer)));
  delete static_cast<int*>(viewer);
  return 0;
}

int ipxGetIPIXInfo2() { return 0; }
int ipxGetIPIXInfo() { return 0; }
int ipxSetNotification() { return 0; }
#ifndef FAKE_IPIX_INCOMPLETE
int ipxGetDestDibAddr() { return 0; }
#endif

// For the tests: the calls so far, one a line, and a fresh start.
const char* fakeIpixLog() { return Log().c_str(); }
void fakeIpixReset() {
  Log().clear();
  viewers = 0;
}
}
