// The table-manager event file: an outside table-management system learns from it when the master's
// tables are ordered, printed, paid and cleared. The registry queues the events of its changes (on the
// master only, under the registry lock) and the till's 200 ms tick appends them to the file named by
// "TABLEMGRFILE"; without that setting no events are kept.
#pragma once
#include <string>

namespace brenlo::registry {

enum TblMgrEventCode { kTblOrdered = 0, kTblPrinted = 1, kTblPaid = 2, kTblCleared = 3 };

// Reads "TABLEMGRFILE" (default section, at most 99 characters); an empty value turns the events off.
void TblMgrInit();
// Forgets the file name and the queued events.
void TblMgrFree();
bool TblMgrEnabled();
// Queues one event: 0 done, 2 the queue was full (its 1000 events and this one are dropped, logged).
int TblMgrAdd(int table, int split, int event);
// On the master with a file name set, appends the queued events in order and empties the queue; a file
// that cannot be opened keeps them for the next tick.
void TblMgrFlush();
// The line of one event: name, ETB, table, and "." split when the split is not 0.
std::string TblMgrLine(int table, int split, int event);
int TblMgrQueued();

}  // namespace brenlo::registry
