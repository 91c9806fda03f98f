// The master's bookkeeping of finished transactions in ClosedTrans: rows for closed entries, rows a
// till's renumbering made stale, and the purge of old rows.
#pragma once
#include <cstdint>

namespace brenlo::registry {

// One step of the purge of rows older than 30 days: at most 100 rows examined and 10 deleted from the
// cursor on; true when it deleted 10 (more may wait).
bool ClosedTransPurge(int32_t& cursor);

}  // namespace brenlo::registry
