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
    // The library leaves pooled connections to the process's end; closed here, a leak report means a
    // leak of the code under test. Registered after the root was made, so it runs before the root goes.
    std::atexit([] { DBClose(); });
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

// Before the first input: a site's set-up is slow under the sanitizers and must not count as the time of
// an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kwdbfuzz::FuzzDbReady();
  return 0;
}
