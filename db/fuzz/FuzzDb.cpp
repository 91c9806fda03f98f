#include "db/fuzz/FuzzDb.h"

#include <cstdio>
#include <cstdlib>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "platform/paths/TempRoot.h"

namespace kwdbfuzz {
namespace {

// The library's log lines are the fuzzed files' error reports: not wanted on the console.
void QuietLog(const char*, ...) {}

brenlo::paths::TempRoot& Root() {
  static brenlo::paths::TempRoot root;
  return root;
}

}  // namespace

const std::string& FuzzDbReady() {
  static bool ready = [] {
    Root();
    DBSetLog(&QuietLog);
    if (DBConnect("Provider=SQLOLEDB;Server=\\BRENLOSQL", "", "", "BRENLODB81") != 1 || SetupDB1() != 1 ||
        DBSetDefaultDB("BRENLODB81") != 1) {
      std::fprintf(stderr, "fuzz: the configuration database could not be set up\n");
      std::abort();
    }
    return true;
  }();
  (void)ready;
  return Root().Root();
}

void WriteInput(const std::string& relative, const unsigned char* data, size_t size) {
  if (!Root().Write(relative, std::string(reinterpret_cast<const char*>(data), size))) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", relative.c_str());
    std::abort();
  }
}

}  // namespace kwdbfuzz
