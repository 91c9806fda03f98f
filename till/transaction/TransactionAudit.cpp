// Audit entries of a transaction's payments.
#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Audit.h"
#include "till/transaction/Transaction.h"

void CTransaction::AuditPayment(int index) {
  const payment3_def* p = GetPayment(index);
  if (!p) return;
  const int method = p->PayMeth + 1;
  std::string name;
  CPayMeth meth;
  name = meth.Equ(method) ? std::string(meth.GetName(0)) : brenlo::text::Format("PAY%d", method);
  const char* label = "Surplus";
  int32_t amount = p->Surplus;
  if (p->Change != 0) {
    label = "Change";
    amount = p->Change;
  } else if (p->Gratuity != 0) {
    label = "Gratuity";
    amount = p->Gratuity;
  }
  // The entry goes to the journal of the till that owns the transaction, not necessarily this one.
  AuditForTran(*this, 18 + method, static_cast<int>(head.TblNo), static_cast<int>(head.SrvNo), name.c_str(),
               p->Tender / 100.0, label, amount / 100.0);
}
