// The audit trail: operations of the staff as short records to the journal printer and to the log,
// each by its own switches (this till's AuditFlags and the function's Audit and Log).
#pragma once
#include <cstdarg>
#include <string>
#include <type_traits>
#include <vector>

#include "till/base/SaleStamp.h"

// The format of an audit type ("Unknown audit type" above 259; null for types that write nothing).
const char* AuditFormat(int type);

void Audit(int type, ...);
void AuditForced(int force, int type, ...);
// Journal by this till's AuditFnc and log by LogitFnc only.
void AuditSystem(int type, ...);

// A number that moves the sale stamp goes through "..." as its wrapper, not as the number the audit's
// format reads: such a call does not compile (pass static_cast<int>(field)).
template <class... A>
  requires(kIsStamped<std::remove_cvref_t<A>> || ...)
void Audit(int type, A&&... args) = delete;
template <class... A>
  requires(kIsStamped<std::remove_cvref_t<A>> || ...)
void AuditForced(int force, int type, A&&... args) = delete;
template <class... A>
  requires(kIsStamped<std::remove_cvref_t<A>> || ...)
void AuditSystem(int type, A&&... args) = delete;

// As Audit, with the configuration row of another till (this till's when that till has none) and
// that till's journal printer.
void AuditForTillV(int till, int type, va_list args);
// As Audit, for the till that owns the transaction.
template <class Transaction, class... A>
  requires(kIsStamped<std::remove_cvref_t<A>> || ...)
void AuditForTran(const Transaction& tran, int type, A&&... args) = delete;
template <class Transaction>
void AuditForTran(const Transaction& tran, int type, ...) {
  va_list args;
  va_start(args, type);
  AuditForTillV(static_cast<int>(tran.GetOwnerTill()), type, args);
  va_end(args);
}

// Destinations of one entry: the journal printer of a till (0: this till) and/or the log.
void AuditWrite(int type, bool journal, bool log, va_list args, int till = 0);
// The output lines of one entry (prefix, format filled in, split at "\\n", continuations marked with
// ">"); none for a type that writes nothing.
std::vector<std::string> AuditEntryLinesV(int type, va_list args);
// Lines gathered by a caller: the journal lines as one print job on a till's journal printer (0: this
// till), the log lines one by one.
void AuditWriteLines(const std::vector<std::string>& journal, const std::vector<std::string>& log, int till = 0);
