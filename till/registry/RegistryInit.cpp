// Start of the registry on the till's main worker: its settings, the master's folder of transaction
// files and the restore folder, and on the master the registry's command handlers.
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"

namespace brenlo::registry {

namespace {
std::string g_TrnRestorePath;
}

const std::string& TrnRestorePath() { return g_TrnRestorePath; }

bool CYQRegistryTrx::Init() {
  dispatchMode_ = fetchMode_ = 0;
  IniGetInt(nullptr, "TRANDISPATCHMODE", &dispatchMode_);
  IniGetInt(nullptr, "TRANFETCHMODE", &fetchMode_);
  paths::MakeDirs(paths::Map("DATA\\TRN8"));
  g_TrnRestorePath = "C:\\Tpro\\DATA\\TRNRestore";
  paths::MakeDirs(paths::Map(g_TrnRestorePath));
  if (IsMasterHere()) {
    masterBackupTill_ = 0;
    tblMax_ = 1000;
    CfgSysGetInt("MasterBackupTill", &masterBackupTill_);
    CfgSysGetInt("TblMax", &tblMax_);
    if (tblMax_ < 0) tblMax_ = 0;
    {
      CKWLocker hold(lock_);
      groupLocks_.assign(static_cast<size_t>(tblMax_) + 1, 0);
    }
    Net().RegisterHandler(network::YQCMD_TABLESPLITS, &TableSplitsHandler);
    Net().RegisterHandler(network::YQCMD_REGISTRY, &RegistryRequestHandler);
    Net().RegisterHandler(network::YQCMD_TRANSUMMARY, &TranSummaryHandler);
    Net().RegisterHandler(network::YQCMD_TRANSUMMARY2, &TranSummaryHandler);
    Net().RegisterHandler(network::YQCMD_DAYSEQNO, &DaySeqNoHandler);
  }
  return true;
}

}  // namespace brenlo::registry
