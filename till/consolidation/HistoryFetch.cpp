// Fetching an archived transaction file from the till that holds the history: through the inter-till
// file transfer or over the till's share, the history folder first and the keep folder second. The
// fetched file lands below this till's own root, under its own name. The clear-out of the start of day.
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/exchange/YQUtil.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/opdb/TranHistory.h"
#include "till/consolidation/Consol.h"
#include "till/transaction/Transaction.h"

namespace {

// The till holding the history: the data master on a system without a master flag that has one,
// else the master.
int HistoryTill() {
  int dataMaster = 0;
  if (CfgSysNoMaster() && CfgSysGetInt("DataMasterTill", &dataMaster) && dataMaster > 0) return dataMaster;
  return brenlo::network::MasterTill();
}

}  // namespace

int CTranHistory::Fetch(uint32_t trnNo, std::string& path, int sourceTill) {
  if (sourceTill == 0) sourceTill = HistoryTill();
  const std::string name = brenlo::text::Format("%08x.TRN", trnNo);
  const std::string local = "TRANHIST\\" + name;
  path = brenlo::paths::Map(local);
  if (sourceTill == g_TillNo || sourceTill <= 0) {
    path = TranHistPath(trnNo);
    return 1;
  }
  brenlo::paths::MakeDirs(brenlo::paths::Map("TRANHIST"));
  int usePpos = 0;
  IniGetInt(nullptr, "TRANHISTUSEPPOSFETCH", &usePpos);
  if (usePpos) {
    const int rc =
        brenlo::network::TheYQNet().NetFetch(sourceTill, ("C:\\Tpro\\" + local).c_str(), local.c_str(), "F");
    if (rc != 0) {
      LogPrintf("CTranHistory::Fetch (%d) %s", rc, name.c_str());
      return 0;
    }
    return 1;
  }
  int error = 0;
  if (CYQUtil::GetFile(sourceTill, ("\\Tpro\\TRANHIST\\" + name).c_str(), local.c_str(), &error)) return 1;
  const std::string kept = "TRANHIST\\Keeps\\" + name;
  brenlo::paths::MakeDirs(brenlo::paths::Map("TRANHIST\\Keeps"));
  if (CYQUtil::GetFile(sourceTill, ("\\Tpro\\" + kept).c_str(), kept.c_str(), &error)) {
    path = brenlo::paths::Map(kept);
    return 1;
  }
  LogPrintf("CTranHistory::Fetch %s from till %d failed (%d)", name.c_str(), sourceTill, error);
  return 0;
}

namespace brenlo::consolidation {

bool TranHistIsAccountSale(const std::string& path) {
  CTransaction t(0);
  t.SetNoSave(1);
  return t.LoadFrom(path, 0) && t.head.AccountTran != 0;
}

int TranHistClearOut(int days) {
  CTranHistory history;
  return history.ClearOut(days, &TranHistIsAccountSale);
}

}  // namespace brenlo::consolidation
