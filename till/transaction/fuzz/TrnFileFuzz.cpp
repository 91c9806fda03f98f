// Transaction files (versions 0xAA10..0xAA18) as any bytes: a broken file is refused with its error
// code, never a crash; a file that loads is saved in the current version and loads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace {

brenlo::paths::TempRoot& Root() {
  static brenlo::paths::TempRoot root;
  static bool ready = [] {
    brenlo::paths::MakeDirs(root.Path("DATA/TRN8"));
    g_TillNo = 2;
    g_VersionText = "4.2.686";
    tranenv::SetCurrentShift(1);
    tranenv::SetTradingDate(1700000000);
    tranenv::SetOffLine(true);
    return true;
  }();
  (void)ready;
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brenlo::paths::TempRoot& root = Root();
  root.Write("DATA/TRN8/02000001.TRN", std::string(reinterpret_cast<const char*>(data), size));
  const std::string path = root.Path("DATA/TRN8/02000001.TRN");

  CTransaction header;
  header.LoadFrom(path, 1);
  CTransaction loaded;
  if (!loaded.LoadFrom(path)) return 0;

  const std::vector<uint8_t> bytes = loaded.Serialize();
  root.Write("DATA/TRN8/02000002.TRN", std::string(bytes.begin(), bytes.end()));
  CTransaction again;
  if (!again.LoadFrom(root.Path("DATA/TRN8/02000002.TRN")) || !again.Equals(loaded)) {
    std::fprintf(stderr, "fuzz: a loaded transaction did not load back the same after saving (error %d)\n",
                 again.LastError);
    std::abort();
  }
  return 0;
}
