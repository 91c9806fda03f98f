// Start of the registry on the till's main worker: its settings, the master's folder of transaction
// files and the restore folder, and on the master the registry's command handlers.
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/sql/SqlError.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/opdb/ClosedTran.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/TranHistory.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/CustomerTables.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/registry/TableManager.h"
#include "till/registry/Trnno.h"
#include "till/transaction/Transaction.h"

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
  TblMgrInit();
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
    Net().RegisterHandler(network::YQCMD_TABLELOOKUP, &TableLookupHandler);
    Net().RegisterHandler(network::YQCMD_DAYSEQNO, &DaySeqNoHandler);
    Net().RegisterHandler(network::YQCMD_SRVRWHERE, &CSrvrWhere::Handler);
  }
  // Every till answers the server log-on commands; only the master says yes.
  Net().RegisterHandler(network::YQCMD_SRVLOGON, &ServerLogOnHandler);
  Net().RegisterHandler(network::YQCMD_SRVLOGOFF, &ServerLogOffHandler);
  if (IsLocal()) Recover();
  CNInit(&Net(), Till());
  CustTableInit(&Net(), Till());   // after the names: it serves command 87 when both are on
  return true;
}

}  // namespace brenlo::registry

namespace brenlo::registry {

// On the master (or off-line) the registry is rebuilt from the transaction files left in the
// master's folder: open bills are registered again, finished ones are cleared away.
namespace {

bool Archived(uint32_t trnNo) {
  CTranHistory history;
  try {
    return history.FindTrnno(trnNo) != 0;
  } catch (const sql::SqlError&) {
    return false;
  }
}

}  // namespace

void CYQRegistryTrx::Recover() {
  Reset();
  CTillVars vars;
  const uint32_t lastClose = static_cast<uint32_t>(vars.Value("LastClose", 0));
  const std::string folder = paths::Map("DATA\\TRN8");
  if (folder.empty()) return;
  std::vector<std::string> names;
  file::FileList(folder, "*.TRN", [&](const std::string& name, uint32_t) { names.push_back(name); });
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    CTransaction t;
    if (!t.LoadFrom(path)) {
      LogPrintf("CYQRegistryTrx::Init failed %s", path.c_str());
      continue;
    }
    const yqtrx_def e = EntryOfTransaction(t);
    if (e.StateFlags & (regflags::kClosed | regflags::kExcluded)) {
      // The master keeps a closed bill until its history has it: the file is the bill's only record
      // until then.
      const bool keep = (e.TrnNo == lastClose && !e.Void()) ||
                        (network::MasterTill() == Till() && (e.StateFlags & regflags::kClosed) && !Archived(e.TrnNo));
      if (!keep) file::FileRemove(path);
      continue;
    }
    // An open bill stays whatever its room-account-settle mark says; deleting it would lose it.
    if (t.head.ExtraFlags & trnflags::kRoomAccountSettle)
      LogPrintf("CYQRegistryTrx::Init %08x open with the room-account-settle mark: kept", e.TrnNo);
    CClosedTran rows;
    if (rows.FindTrnno(e.TrnNo)) {
      file::FileRemove(path);
      continue;
    }
    yqtrx_def at;
    if (!GetEntry(e.TblNo, e.TblNo ? e.Split : e.SrvNo, at) || at.Closed()) Add(e, 1);
    RecordKnown(e.TrnNo, 1);
    t.UpdateServerTab();
  }
}

}  // namespace brenlo::registry
