// Flat record functions of the sales rules and means of payment: promotions, payment methods and their
// texts, foreign currencies, mix-and-match offers and time-plan entries.
#include <string>

#include "db/flat/FlatHandles.h"
#include "db/flat/FlatRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"

using brenlo::text::Format;

namespace brenlo::flat {
extern "C" {

// ---- Promotions ----

int PromClose(int handle) { return Close<CPromo>(handle); }
int PromAdd(int handle, promdet_def* record) { return Add<CPromo>(handle, record); }
int PromEqu(int handle, promdet_def* record) {
  return Equ<CPromo>(handle, record, [](CPromo& o, promdet_def& r) { return o.Equ(r.PromNo); });
}
int PromFirst(int handle, promdet_def* record) { return First<CPromo>(handle, record); }
int PromNext(int handle, promdet_def* record) { return Next<CPromo>(handle, record); }
int PromDeleteAll() { return DeleteAll<CPromo>(); }

// ---- Payment methods ----

int PymClose(int handle) { return Close<CPayMeth>(handle); }
int PymAdd(int handle, paymeth_def* record) { return Add<CPayMeth>(handle, record); }
int PymEqu(int handle, paymeth_def* record) {
  return Equ<CPayMeth>(handle, record, [](CPayMeth& o, paymeth_def& r) { return o.Equ(r.PymNo); });
}
int PymFirst(int handle, paymeth_def* record) { return First<CPayMeth>(handle, record); }
int PymNext(int handle, paymeth_def* record) { return Next<CPayMeth>(handle, record); }
int PymDeleteAll() { return DeleteAll<CPayMeth>(); }

int PymTextAdd(int method, const char* text) {
  CPayMeth object;
  return object.TextAdd(method, text ? text : "") ? kFlatOk : kFlatPymTextAddFailed;
}

int PymTextGet(int method, char* buffer, int size) {
  if (!buffer || size < 1) return kFlatPymTextGetFailed;
  CPayMeth object;
  std::string text;
  if (!object.TextGet(method, text)) return kFlatPymTextGetFailed;
  CopyToBuffer(text, buffer, size);
  return kFlatOk;
}

// ---- Foreign currencies ----

int ExchClose(int handle) { return Close<CForex>(handle); }
int ExchAdd(int handle, forex_def* record) { return Add<CForex>(handle, record); }
int ExchEqu(int handle, forex_def* record) {
  return Equ<CForex>(handle, record, [](CForex& o, forex_def& r) { return o.Equ(r.ForexNo); });
}
int ExchFirst(int handle, forex_def* record) { return First<CForex>(handle, record); }
int ExchNext(int handle, forex_def* record) { return Next<CForex>(handle, record); }
int ExchDeleteAll() { return DeleteAll<CForex>(); }

// ---- Mix-and-match offers ----

int MMClose(int handle) { return Close<CMixMatch>(handle); }
int MMAdd(int handle, mixmatch2_def* record) { return Add<CMixMatch>(handle, record); }
int MMEqu(int handle, mixmatch2_def* record) {
  return Equ<CMixMatch>(handle, record, [](CMixMatch& o, mixmatch2_def& r) { return o.Equ(r.MMNo); });
}
int MMFirst(int handle, mixmatch2_def* record) { return First<CMixMatch>(handle, record); }
int MMNext(int handle, mixmatch2_def* record) { return Next<CMixMatch>(handle, record); }
int MMDeleteAll() { return DeleteAll<CMixMatch>(); }

// ---- Time-plan entries ----

int TPlanClose(int handle) { return Close<CTimePlan>(handle); }
int TPlanAdd(int handle, schedule_def* record) { return Add<CTimePlan>(handle, record); }
int TPlanEqu(int handle, schedule_def* record) {
  return Equ<CTimePlan>(handle, record, [](CTimePlan& o, schedule_def& r) { return o.Equ(r.PlanNo, r.EntryNo); });
}
int TPlanFirst(int handle, schedule_def* record) {
  // A plan number in the record walks only that plan's entries.
  if (record && record->PlanNo != 0)
    return First<CTimePlan>(
        handle, record,
        Format("SELECT * FROM TIMEPLANENTRYS WHERE PlanNo=%d ORDER BY PlanNo, EntryNo", record->PlanNo));
  return First<CTimePlan>(handle, record);
}
int TPlanNext(int handle, schedule_def* record) { return Next<CTimePlan>(handle, record); }
int TPlanCount(int handle, int planNo) {
  const int count = planNo != 0
                        ? CountWhere<CTimePlan>(handle, Format("SELECT * FROM TimePlanEntrys WHERE PlanNo=%d", planNo))
                        : Count<CTimePlan>(handle);
  Close<CTimePlan>(handle);
  return count;
}
int TPlanDeleteAll() { return DeleteAll<CTimePlan>(); }
int TPlanDeletePlan(int planNo) {
  return DeleteWhere<CTimePlan>(Format("DELETE FROM TimePlanEntrys WHERE PlanNo=%d", planNo));
}

}  // extern "C"
}  // namespace brenlo::flat
