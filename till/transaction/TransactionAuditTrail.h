// The audit trail of a transaction as a whole: the line written when a transaction is selected, and
// the lines of its items, its close and its payments, each to the journal printer and the log of the
// transaction's till as that till's transaction and item switches ask (0 off, 1 on, 2 only on a table).
#pragma once

class CTransaction;

namespace brenlo::transaction {

// "Tran %s selected (%d)" (with the item count) to the log when the transaction switch of the log is on.
void AuditTranSelected(const CTransaction& tran);

// The lines not written yet: the opening header once, every item not yet audited, and once the
// transaction is closed its closing line, discounts, surcharges, payments and loyalty points. Each
// written item and the header and close are marked in the transaction, so a later call writes only what
// is new. With `dispatch`, and unless "DISPATCHAFTERAUDIT" is 0, the transaction is then saved and
// handed to the registry; its own close and merge pass false, as they save and dispatch it themselves.
void AuditTranItems(CTransaction& tran, bool dispatch = true);

}  // namespace brenlo::transaction
