// The table plan giving a table to a server.
#include "platform/file/FileMeta.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

namespace brenlo::registry {

bool CYQRegistryTrx::TableSetServer(int table, int server, bool force) {
  CTransaction t;
  if (!TranOpen(t, table, 0, 0, force, true, false)) return false;
  if (!t.Started() && !t.Begin(0)) {
    const int error = t.LastError ? t.LastError : 1;
    RemoveTran(t);   // the reserved place goes back; a table that could not be begun is no success
    SetLastError(error);
    return false;
  }
  t.SetServer(server);
  t.head.TillActive = 0;
  t.Save();
  TranDispatch(t);
  if (t.ItemCount() == 0) {
    if (server == 0) TableVerify(t);
    // A slave keeps no copy of an empty table; a till working off-line holds the only one.
    if (!IsLocal()) file::FileRemove(TrnFilePath(t.head.TrnNo));
  }
  return true;
}

}  // namespace brenlo::registry
