// Drawer sequences: each drawer's takings are counted in sequences that start again when the drawer
// is emptied (banking, session close) and the next sale opens it.
#include <vector>

#include "till/base/Log.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/payments/Payments.h"

void DrawerSeqNext(int till) {
  CTillVars vars;
  const int drawers = DrawerCount() > 1 ? DrawerCount() : 1;
  for (int d = 1; d <= drawers; ++d) {
    int32_t seq = 0;
    const bool known = vars.GetValue("DrawerSeqNo", d, seq) == 1;
    if (known && vars.Value("DrawerSeqNoPend", d) == 0) continue;
    vars.SetValue("DrawerSeqNo", d, seq + 1);
    vars.SetValue("DrawerSeqNoPend", d, 0);
    // The servers' access counts of the drawer start again with the new sequence.
    CTillData data;
    std::vector<int32_t> indexes;
    int32_t index = 0;
    totrec_def rec;
    for (bool more = data.FirstTot(10, till, d, "ServerAccess", index, rec); more; more = data.NextTot(index, rec))
      indexes.push_back(index);
    for (int32_t i : indexes) data.TotSet(10, till, d, "ServerAccess", i, int32_t{0}, 0.0);
    LogPrintf("DrawerSeqNext till %d drawer %d: %d", till, d, seq + 1);
  }
}
