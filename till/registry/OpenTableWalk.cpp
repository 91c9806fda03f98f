// The open table bills of the site, one loaded transaction at a time: the end-of-day export writes each
// of them. The configured tables are read first, so the walk holds no recordset while it loads files.
#include <vector>

#include "db/records/SiteRecords.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

namespace brenlo::registry {

int CYQRegistryTrx::ForEachOpenTable(void (*each)(CTransaction& tran, void* ctx), void* ctx) {
  std::vector<int> tables;
  CTable rows;
  if (rows.OpenGet("SELECT * FROM Tables ORDER BY TblNo"))
    for (; !rows.EndOfFile(); rows.MoveNext()) tables.push_back(rows.m_Rec.TblNo);
  int loaded = 0;
  for (const int table : tables) {
    yqtrx_def e;
    for (int after = -1; FindNextSplit(table, after, e) && static_cast<int>(e.Split) > after; after = e.Split) {
      if (!e.TrnNo) continue;   // a reserved place without a file
      const std::string path = TrnFilePath(e.TrnNo);
      if (!IsLocal()) {
        CTransaction probe;
        const bool current = e.SavedByTill == Till() && probe.LoadFrom(path, 1) && probe.head.SavedTime == e.SavedTime;
        if (!current && FetchFromMaster(e.TrnNo, "ForEachOpenTable") != 0) continue;
      }
      CTransaction t;
      if (!t.LoadFrom(path)) continue;
      ++loaded;
      if (each) each(t, ctx);
    }
  }
  return loaded;
}

}  // namespace brenlo::registry
