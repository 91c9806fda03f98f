// The audit trail: operations of the staff as short records to the journal printer and to the log,
// each by its own switches (this till's AuditFlags and the function's Audit and Log).
#pragma once
#include <cstdarg>

// The format of an audit type ("Unknown audit type" above 259; null for types that write nothing).
const char* AuditFormat(int type);

void Audit(int type, ...);
void AuditForced(int force, int type, ...);
// Journal by this till's AuditFnc and log by LogitFnc only.
void AuditSystem(int type, ...);

// Destinations of one entry: the journal printer and/or the log.
void AuditWrite(int type, bool journal, bool log, va_list args);
