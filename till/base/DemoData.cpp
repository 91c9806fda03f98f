/*
 * Inserts the two settings rows only where they are missing, so existing settings stay as they
 * are. If the second insert fails, the first row remains.
 */
#include "till/base/DemoData.h"

#include <algorithm>
#include <cstdio>

#include "db/records/SettingsRecords.h"

int LoadBuiltInDemoData(int till) {
  CCfgSys sys;
  if (!sys.Equ(1)) {
    cfgsys_def rec{};
    std::snprintf(rec.Name[0], sizeof rec.Name[0], "%s", "Brenlo Demo");
    rec.Numb = 1;
    // At least 8: till 3 gives 8, till 12 gives 12.
    rec.Tills = static_cast<uint16_t>(std::max(till, 8));
    rec.Master = 0;   // the till that reads it is the master
    std::snprintf(rec.Vatr, sizeof rec.Vatr, "%s", "ABCDEF");
    // The other five rates stay 0 from the zeroed record.
    rec.Vatv[0] = 20.0f;
    if (!sys.AddUpdate(rec)) return 0;
  }
  CCfgTill tillRow;
  if (!tillRow.Equ(till)) {
    cfgtill_def rec{};
    rec.TillNo = static_cast<uint16_t>(till);
    std::snprintf(rec.Name, sizeof rec.Name, "Till %d", till);
    rec.OptFlags = TILLOPT_VALID;
    rec.LogSize = 1024;
    rec.PrcDflt = 1;
    rec.KbNo = 1;
    if (!tillRow.AddUpdate(rec)) return 0;
  }
  return 1;
}
