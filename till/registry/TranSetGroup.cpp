// A table joining or leaving a group (the table grouping screen).
#include "platform/file/FileMeta.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

namespace brenlo::registry {

bool CYQRegistryTrx::TranSetGroup(int table, int lead, int server) {
  CTransaction t;
  if (!TranOpen(t, table, 0, server, false, true, false)) return false;
  if (!t.Started()) {
    // A free table leaving a group has nothing to keep.
    if (lead == 0) {
      RemoveTran(t);
      return true;
    }
    if (!t.Begin(0)) {
      const int error = t.LastError ? t.LastError : 1;
      RemoveTran(t);
      SetLastError(error);
      return false;
    }
  }
  t.head.RegWord = static_cast<uint16_t>(lead);
  t.head.TillActive = 0;
  if (!t.Save()) {
    SetLastError(t.LastError ? t.LastError : 1);
    TableUnlock(t);
    return false;
  }
  if (!TranDispatch(t)) return false;
  // An empty table out of its group leaves the registry.
  if (lead == 0 && t.ItemCount() == 0) {
    TableVerify(t);
    if (!IsLocal()) file::FileRemove(TrnFilePath(t.head.TrnNo));
  }
  return true;
}

}  // namespace brenlo::registry
