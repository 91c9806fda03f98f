// The open account tables for the back office ("ACCTEXT.DAT" of the end-of-day export).
#pragma once

namespace brenlo::registry {

// "$ACCT,<version>", then for every configured table with the "Account" flag and each of its 16
// splits holding an open, loaded, not void transaction: "$TRAN" with the table, number, item count,
// covers, printed lines, the sum of the live priced items and the time, and an "$ITEM" line of each
// live priced item. Each transaction opened is released again. 1 written, 0 not.
int ExportAccounts(const char* path);

}  // namespace brenlo::registry
