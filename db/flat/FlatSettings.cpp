// Flat record functions of the settings: printers, the per-till rows and the system row.
#include <cstring>
#include <string>

#include "db/flat/FlatHandles.h"
#include "db/flat/FlatRecords.h"
#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"

using brenlo::text::Format;

namespace brenlo::flat {
extern "C" {

// ---- Printers ----

KWDB8_API int PrtClose(int handle) { return Close<CPrinter>(handle); }
KWDB8_API int PrtAdd(int handle, cfgprt_def* record) { return Add<CPrinter>(handle, record); }
// A printer is found by till number and name together, both read from the record.
KWDB8_API int PrtEqu(int handle, cfgprt_def* record) {
  return Equ<CPrinter>(handle, record, [](CPrinter& o, cfgprt_def& r) {
    // Name is a fixed array that may be full with no terminator, so strnlen stops at its size and
    // the string adds the terminator that c_str needs. The temporary string lives until Equ has
    // returned.
    return o.Equ(r.TillNo, std::string(r.Name, strnlen(r.Name, sizeof r.Name)).c_str());
  });
}
// A TillNo left in the record from an earlier call narrows the walk; set it to 0 for the printers
// of all tills.
KWDB8_API int PrtFirst(int handle, cfgprt_def* record) {
  // A till number in the record walks only that till's printers.
  if (record && record->TillNo != 0)
    return First<CPrinter>(handle, record,
                           Format("SELECT * FROM Printers WHERE TillNo=%d ORDER BY TillNo, Name", record->TillNo));
  return First<CPrinter>(handle, record);
}
KWDB8_API int PrtNext(int handle, cfgprt_def* record) { return Next<CPrinter>(handle, record); }
KWDB8_API int PrtDeleteAll() { return DeleteAll<CPrinter>(); }
// A tillNo of 0 removes only rows stored with TillNo 0; PrtDeleteAll is the call that empties the
// table.
KWDB8_API int PrtDeleteTill(int tillNo) { return DeleteWhere<CPrinter>(Format("DELETE FROM Printers WHERE TillNo=%d", tillNo)); }

// ---- Per-till settings ----

KWDB8_API int CfgTillLoad(int handle, int tillNo, cfgtill_def* record) {
  // The key is the tillNo argument, captured by the lambda; whatever till the record holds on
  // entry is not looked at.
  return Equ<CCfgTill>(handle, record, [tillNo](CCfgTill& o, cfgtill_def&) { return o.Equ(tillNo); },
                       kFlatCfgNotFound);
}
// Has no till argument, unlike CfgTillLoad, so the record alone must say which row is meant.
KWDB8_API int CfgTillSave(int handle, cfgtill_def* record) { return Add<CCfgTill>(handle, record, kFlatCfgSaveFailed); }
KWDB8_API int CfgTillClose(int handle) { return Close<CCfgTill>(handle); }

// ---- System settings ----

KWDB8_API int CfgSysLoad(int handle, cfgsys_def* record) {
  // Load takes no key, so the record needs no preparation by the caller.
  return Equ<CCfgSys>(handle, record, [](CCfgSys& o, cfgsys_def&) { return o.Load(); }, kFlatCfgNotFound);
}
KWDB8_API int CfgSysSave(int handle, cfgsys_def* record) { return Add<CCfgSys>(handle, record, kFlatCfgSaveFailed); }
KWDB8_API int CfgSysClose(int handle) { return Close<CCfgSys>(handle); }

}  // extern "C"
}  // namespace brenlo::flat
