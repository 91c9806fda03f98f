// Export by hand: transaction files an operator put into "C:\Tpro\CashRspByHand" are posted to the
// back-office export files again. A file that does not load is kept as ".BAD" for the operator.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/consolidation/Consol.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::consolidation {

int ConsolExportByHand() {
  const std::string folder = brenlo::paths::Map("C:\\Tpro\\CashRspByHand");
  std::vector<std::string> names;
  brenlo::file::FileList(folder, "*.TRN", [&](const std::string& name, uint32_t) { names.push_back(name); });
  std::sort(names.begin(), names.end());
  int recalc = 0;
  IniGetInt(nullptr, "CASHRSPBYHANDRECALCMM", &recalc);
  int posted = 0;
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    CTransaction t(0);
    t.SetNoSave(1);
    if (!t.LoadFrom(path, 0)) {
      LogPrintf("CashRsp by Hand fail %d: %s", t.LastError, name.c_str());
      brenlo::file::FileRename(path, path.substr(0, path.size() - 4) + ".BAD");
      continue;
    }
    if (recalc) RunMixMatch(t, 1);
    auto post = transaction::TranHooks().cashRspPostTransaction;
    if (!post) {
      // No back-office export in this till: the file stays for when there is one.
      if (LogOnce("CashRsp by Hand: export"))
        LogPrintf("CashRsp by Hand: back-office export not available, %s kept", name.c_str());
      continue;
    }
    if (post(t)) {
      if (transaction::TranHooks().cashRspPostDeposits) transaction::TranHooks().cashRspPostDeposits(t);
      LogPrintf("CashRsp by Hand: %s", name.c_str());
      ++posted;
    } else {
      LogPrintf("CashRsp by Hand: %s not posted", name.c_str());
    }
    ConsolDeleteFile(path, 50);
  }
  return posted;
}

}  // namespace brenlo::consolidation
