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

KWDB8_API int PromClose(int handle) { return Close<CPromo>(handle); }
// Add, Equ, First and Next all work on CPromo through the caller's handle, so a caller must use
// the same handle through a sequence of calls and end it with PromClose.
KWDB8_API int PromAdd(int handle, promdet_def* record) { return Add<CPromo>(handle, record); }
// The key travels inside the record: PromNo must be set before the call, as the lambda passes it
// on to CPromo's own Equ.
KWDB8_API int PromEqu(int handle, promdet_def* record) {
  return Equ<CPromo>(handle, record, [](CPromo& o, promdet_def& r) { return o.Equ(r.PromNo); });
}
KWDB8_API int PromFirst(int handle, promdet_def* record) { return First<CPromo>(handle, record); }
// Gets nothing but the handle and the record, so the place in the walk can only be found through
// the handle that was given to PromFirst.
KWDB8_API int PromNext(int handle, promdet_def* record) { return Next<CPromo>(handle, record); }
KWDB8_API int PromDeleteAll() { return DeleteAll<CPromo>(); }

// ---- Payment methods ----

KWDB8_API int PymClose(int handle) { return Close<CPayMeth>(handle); }
KWDB8_API int PymAdd(int handle, paymeth_def* record) { return Add<CPayMeth>(handle, record); }
// PymNo in the record is the key and must be filled in by the caller.
KWDB8_API int PymEqu(int handle, paymeth_def* record) {
  return Equ<CPayMeth>(handle, record, [](CPayMeth& o, paymeth_def& r) { return o.Equ(r.PymNo); });
}
KWDB8_API int PymFirst(int handle, paymeth_def* record) { return First<CPayMeth>(handle, record); }
KWDB8_API int PymNext(int handle, paymeth_def* record) { return Next<CPayMeth>(handle, record); }
KWDB8_API int PymDeleteAll() { return DeleteAll<CPayMeth>(); }

// Takes no handle: the work is done on a local object that ends with the call, so there is nothing
// to close with PymClose. A null text is passed on as an empty one.
KWDB8_API int PymTextAdd(int method, const char* text) {
  CPayMeth object;
  return object.TextAdd(method, text ? text : "") ? kFlatOk : kFlatPymTextAddFailed;
}

KWDB8_API int PymTextGet(int method, char* buffer, int size) {
  // Refused before the database is asked, since there is nowhere to put even one character.
  if (!buffer || size < 1) return kFlatPymTextGetFailed;
  CPayMeth object;
  std::string text;
  // A failed lookup returns before CopyToBuffer, so the caller's buffer keeps its old content on
  // every failure path and must not be read as a text then.
  if (!object.TextGet(method, text)) return kFlatPymTextGetFailed;
  CopyToBuffer(text, buffer, size);
  return kFlatOk;
}

// ---- Foreign currencies ----

KWDB8_API int ExchClose(int handle) { return Close<CForex>(handle); }
KWDB8_API int ExchAdd(int handle, forex_def* record) { return Add<CForex>(handle, record); }
KWDB8_API int ExchEqu(int handle, forex_def* record) {
  return Equ<CForex>(handle, record, [](CForex& o, forex_def& r) { return o.Equ(r.ForexNo); });
}
KWDB8_API int ExchFirst(int handle, forex_def* record) { return First<CForex>(handle, record); }
KWDB8_API int ExchNext(int handle, forex_def* record) { return Next<CForex>(handle, record); }
KWDB8_API int ExchDeleteAll() { return DeleteAll<CForex>(); }

// ---- Mix-and-match offers ----

KWDB8_API int MMClose(int handle) { return Close<CMixMatch>(handle); }
KWDB8_API int MMAdd(int handle, mixmatch2_def* record) { return Add<CMixMatch>(handle, record); }
KWDB8_API int MMEqu(int handle, mixmatch2_def* record) {
  return Equ<CMixMatch>(handle, record, [](CMixMatch& o, mixmatch2_def& r) { return o.Equ(r.MMNo); });
}
KWDB8_API int MMFirst(int handle, mixmatch2_def* record) { return First<CMixMatch>(handle, record); }
KWDB8_API int MMNext(int handle, mixmatch2_def* record) { return Next<CMixMatch>(handle, record); }
KWDB8_API int MMDeleteAll() { return DeleteAll<CMixMatch>(); }

// ---- Time-plan entries ----

KWDB8_API int TPlanClose(int handle) { return Close<CTimePlan>(handle); }
KWDB8_API int TPlanAdd(int handle, schedule_def* record) { return Add<CTimePlan>(handle, record); }
// An entry is named by two numbers, so both PlanNo and EntryNo must be set in the record.
KWDB8_API int TPlanEqu(int handle, schedule_def* record) {
  return Equ<CTimePlan>(handle, record, [](CTimePlan& o, schedule_def& r) { return o.Equ(r.PlanNo, r.EntryNo); });
}
// PlanNo is input here, so a record reused from an earlier walk must have it set to 0 to walk all
// plans. With PlanNo 3 the statement selects WHERE PlanNo=3, in EntryNo order.
KWDB8_API int TPlanFirst(int handle, schedule_def* record) {
  // A plan number in the record walks only that plan's entries.
  if (record && record->PlanNo != 0)
    return First<CTimePlan>(
        handle, record,
        Format("SELECT * FROM TIMEPLANENTRYS WHERE PlanNo=%d ORDER BY PlanNo, EntryNo", record->PlanNo));
  // Reached with PlanNo 0 and also with a null record, which the test above lets through to First.
  return First<CTimePlan>(handle, record);
}
KWDB8_API int TPlanNext(int handle, schedule_def* record) { return Next<CTimePlan>(handle, record); }
// A planNo of 0 counts the entries of all plans; 3 counts those of plan 3 only.
KWDB8_API int TPlanCount(int handle, int planNo) {
  const int count = planNo != 0
                        ? CountWhere<CTimePlan>(handle, Format("SELECT * FROM TimePlanEntrys WHERE PlanNo=%d", planNo))
                        : Count<CTimePlan>(handle);
  // The count is already held in a local, so the handle can be closed before returning. This is
  // the same call as TPlanClose: do not count on a handle whose TPlanFirst walk is still to go on.
  Close<CTimePlan>(handle);
  return count;
}
KWDB8_API int TPlanDeleteAll() { return DeleteAll<CTimePlan>(); }
// Unlike in TPlanCount, 0 has no special meaning here: it deletes the rows whose PlanNo is 0, not
// the whole table.
KWDB8_API int TPlanDeletePlan(int planNo) {
  return DeleteWhere<CTimePlan>(Format("DELETE FROM TimePlanEntrys WHERE PlanNo=%d", planNo));
}

}  // extern "C"
}  // namespace brenlo::flat
