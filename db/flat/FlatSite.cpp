// Flat record functions of the staff and the site: servers and restaurant tables.
#include "db/flat/FlatHandles.h"
#include "db/flat/FlatRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"

namespace brenlo::flat {
extern "C" {

// ---- Servers ----

KWDB8_API int SrvrClose(int handle) { return Close<CServer>(handle); }
KWDB8_API int SrvrAdd(int handle, srvr_def* record) { return Add<CServer>(handle, record); }
// SrvNo in the record is the key to set before the call.
KWDB8_API int SrvrEqu(int handle, srvr_def* record) {
  return Equ<CServer>(handle, record, [](CServer& o, srvr_def& r) { return o.Equ(r.SrvNo); });
}
KWDB8_API int SrvrFirst(int handle, srvr_def* record) { return First<CServer>(handle, record); }
KWDB8_API int SrvrNext(int handle, srvr_def* record) { return Next<CServer>(handle, record); }
KWDB8_API int SrvrDeleteAll() { return DeleteAll<CServer>(); }

// ---- Restaurant tables ----

KWDB8_API int TableClose(int handle) { return Close<CTable>(handle); }
KWDB8_API int TableAdd(int handle, table_def* record) { return Add<CTable>(handle, record); }
// Finds the first table whose number is TblNo or higher: with tables 5, 12 and 20 stored, TblNo 6
// selects 12 and TblNo 12 selects 12 as well, while 21 matches none.
KWDB8_API int TableGte(int handle, table_def* record) {
  // The statement below reads TblNo before Get is entered, so a null record has to be turned away
  // here.
  if (!record) return kFlatNotFound;
  // The ORDER BY makes the lowest matching number the first row; without it the server may return
  // the matches in any order.
  return Get<CTable>(handle, record,
                     brenlo::text::Format("SELECT * FROM Tables WHERE TblNo >= %d ORDER BY TblNo", record->TblNo),
                     kFlatNotFound);
}
// Exact match only, where TableGte would go on to the next higher number.
KWDB8_API int TableEqu(int handle, table_def* record) {
  return Equ<CTable>(handle, record, [](CTable& o, table_def& r) { return o.Equ(r.TblNo); });
}
KWDB8_API int TableFirst(int handle, table_def* record) { return First<CTable>(handle, record); }
KWDB8_API int TableNext(int handle, table_def* record) { return Next<CTable>(handle, record); }
KWDB8_API int TableDeleteAll() { return DeleteAll<CTable>(); }

}  // extern "C"
}  // namespace brenlo::flat
