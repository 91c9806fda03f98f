// A change script of the data monitor as any bytes: run on the configuration database as the monitor
// runs it (batch by batch, and whole), as an update file of several scripts, on this till's operational
// database, and taken from the master's input folder as a ".SQL" and a cut-short ".SQP" file. The site
// (both databases, this till the master and data master) is made once per process; what an input leaves
// in the monitor's folders goes before the next.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/exchange/DataMon.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillDBConn.h"

namespace {

brenlo::paths::TempRoot& Root() {
  static brenlo::paths::TempRoot root;
  return root;
}

void QuietLog(const char*, ...) {}

CDataMon& Monitor() {
  static CDataMon* mon = [] {
    Root();
    DBSetLog(&QuietLog);
    const char* const connect = "Provider=SQLOLEDB;Server=\\BRENLOSQL";
    g_TillNo = 1;
    g_IsMaster = 1;
    g_IsDataMaster = 1;
    brenlo::network::SetMasterTillOverride(1);
    CachedCfgSys.Master = 1;
    TillLow = 1;
    TillHigh = 2;
    if (DBConnect(connect, "", "", "BRENLODB81") != 1 || DBSetupDB() != 1 || DBSetupDB2() != 1 ||
        DBSetDefaultDB("BRENLODB81") != 1 || !DBConnInit(connect)) {
      std::fprintf(stderr, "fuzz: the site's databases could not be set up\n");
      std::abort();
    }
    CDataMon* made = brenlo::exchange::DataMonMake();
    // Closed before the root goes (registered after it was made).
    std::atexit([] {
      brenlo::exchange::DataMonRelease();
      DBConnMapClear();
      DBClose();
    });
    return made;
  }();
  return *mon;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

void Empty(const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Monitor();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CDataMon& mon = Monitor();
  const std::string script = Root().Path("FUZZ.SQL");
  Write(script, data, size);
  mon.ExecSQL(script);
  mon.ExecSQL(script, true);
  mon.SplitAndExecSQL(script);
  mon.ExecDB2SQL(script);

  const std::string in = Root().Path("FUZZIN");
  brenlo::paths::MakeDirs(in);
  Write(in + "/FUZZ.SQL", data, size);
  Write(in + "/CUT.SQP", data, size);
  mon.ProcessFolder(in);
  for (const std::string& folder : {in, mon.distFolder, mon.rejectFolder}) Empty(folder);
  return 0;
}
