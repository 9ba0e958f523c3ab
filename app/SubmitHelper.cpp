// The offline-submission helper: sends the results and learner data that the player left
// in a folder for later.
#include <cstdio>
#include <string>
#include <vector>

#include "assessment/OfflineHelper.h"
#include "platform/system/Utf.h"

int main(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(platform::Utf8ToWide(argv[i]));
  OfflineHelperOptions options;
  if (!ParseOfflineHelperArguments(arguments, options)) {
    std::fputs("Usage: ptxModule.exe /TITLE=<title name> /DIR=<folder> [/SUBJECT=<subject>] [/DISCONN] [/Q]\n", stderr);
    return kHelperBadArguments;
  }
  return RunOfflineHelper(options);
}
