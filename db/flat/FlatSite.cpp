// Flat record functions of the staff and the site: servers and restaurant tables.
#include "db/flat/FlatHandles.h"
#include "db/flat/FlatRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"

namespace brenlo::flat {
extern "C" {

// ---- Servers ----

int SrvrClose(int handle) { return Close<CServer>(handle); }
int SrvrAdd(int handle, srvr_def* record) { return Add<CServer>(handle, record); }
int SrvrEqu(int handle, srvr_def* record) {
  return Equ<CServer>(handle, record, [](CServer& o, srvr_def& r) { return o.Equ(r.SrvNo); });
}
int SrvrFirst(int handle, srvr_def* record) { return First<CServer>(handle, record); }
int SrvrNext(int handle, srvr_def* record) { return Next<CServer>(handle, record); }
int SrvrDeleteAll() { return DeleteAll<CServer>(); }

// ---- Restaurant tables ----

int TableClose(int handle) { return Close<CTable>(handle); }
int TableAdd(int handle, table_def* record) { return Add<CTable>(handle, record); }
int TableGte(int handle, table_def* record) {
  if (!record) return kFlatNotFound;
  return Get<CTable>(handle, record,
                     brenlo::text::Format("SELECT * FROM Tables WHERE TblNo >= %d ORDER BY TblNo", record->TblNo),
                     kFlatNotFound);
}
int TableEqu(int handle, table_def* record) {
  return Equ<CTable>(handle, record, [](CTable& o, table_def& r) { return o.Equ(r.TblNo); });
}
int TableFirst(int handle, table_def* record) { return First<CTable>(handle, record); }
int TableNext(int handle, table_def* record) { return Next<CTable>(handle, record); }
int TableDeleteAll() { return DeleteAll<CTable>(); }

}  // extern "C"
}  // namespace brenlo::flat
