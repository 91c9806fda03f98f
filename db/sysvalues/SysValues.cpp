// SysValues flat functions and the customer mode switch.
#include "db/sysvalues/SysValues.h"

#include "db/flat/FlatHandles.h"
#include "db/records/CustomerRecord.h"
#include "db/records/SettingsRecords.h"

namespace brenlo::flat {
namespace {
// The one failure code of add and get: a missing object, a null name and a failed record call look
// the same to the caller.
constexpr int kSysValueFailed = 1;
constexpr int kSysValueTextMax = 150;   // the callers' buffers hold 151 bytes
}  // namespace

extern "C" {

KWDB8_API int SysValueAdd(int handle, const char* name, int index, const char* text, int value, double fvalue) {
  CSysValue* object = Slots<CSysValue>().Fill(handle);
  return object && name && object->AddUpdate(name, index, text, value, fvalue) ? kFlatOk : kSysValueFailed;
}

// The outputs are written only after the row is found, so a failure leaves them as they were. The
// text goes into the buffer that *text already points to; the size passed is 151, which is 150
// characters and the terminator.
KWDB8_API int SysValueGet(int handle, const char* name, int index, char** text, int* value, double* fvalue) {
  CSysValue* object = Slots<CSysValue>().Fill(handle);
  if (!object || !name || !object->Equ(name, index)) return kSysValueFailed;
  if (text && *text) CopyToBuffer(object->m_Rec.sValue, *text, kSysValueTextMax + 1);
  if (value) *value = object->m_Rec.iValue;
  if (fvalue) *fvalue = object->m_Rec.fValue;
  return kFlatOk;
}

KWDB8_API int SysValueClose(int handle) { return Close<CSysValue>(handle); }

// Mode 1 alone selects Customers2; another number, such as 2 or -1, selects Customers without an
// error.
KWDB8_API int CustomersSetMode(int mode) {
  CCustomer::SetModeForce(mode == 1 ? CCustomer::MODE_CUSTOMERS2 : CCustomer::MODE_CUSTOMERS);
  return 0;
}

}  // extern "C"
}  // namespace brenlo::flat
