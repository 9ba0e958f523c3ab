/*
 * Collects a process and all its descendants, depth first with the given pid first, by reading the
 * children list of each of its threads under /proc.
 */
#include "tests/support/ProcessTree.h"

#include <dirent.h>

#include <fstream>
#include <string>

namespace testsupport {

std::vector<pid_t> ProcessTree(pid_t pid) {
  std::vector<pid_t> tree{pid};
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      // Skips "." and "..".
      if (entry->d_name[0] == '.') continue;
      std::ifstream children(tasks + "/" + entry->d_name + "/children");
      pid_t child = 0;
      while (children >> child)
        for (pid_t descendant : ProcessTree(child)) tree.push_back(descendant);
    }
    closedir(dir);
  }
  return tree;
}

}  // namespace testsupport
