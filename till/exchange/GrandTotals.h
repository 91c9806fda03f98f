// The grand totals of a till reset: the start of day, a session opened on request and the management
// functions call it.
#pragma once

// Till variables "GrandTotalsReset" (the time as "%A %d.%m.%Y %H:%M") and "GrandTotalsResetRequest"
// (0) of the till, the till's totals "GrandTotals" 2 and 3 of type 50 zeroed, and the log line "Grand
// Totals[ (till N)] reset - <reason>".
void GrandTotalsReset(int till, const char* reason);
