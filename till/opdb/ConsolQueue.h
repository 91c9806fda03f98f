// The queue side of the consolidation: a closed transaction file is copied into "DATA\QLocal" and
// renamed from TRN to TRQ once complete, so that the consolidation thread only ever sees whole files.
#pragma once
#include <string>
#include <vector>

// Queues the file of a closed transaction (a system path such as "...\DATA\TRN8\0300002a.TRN"). A file
// of that name already in the queue is not queued again. True when the TRQ file is in place.
bool TrnConsolDispatch(const std::string& trnFile);

// The queue folder "DATA\QLocal" below the installation root, on disk.
std::string ConsolQueueFolder();

// A closed transaction whose copy into the queue failed is not lost: its file name goes on the pending
// list "DATA\QPENDING.TXT" (written whole, then renamed), which the consolidation thread works through
// at each pass. Queues the file, else keeps it pending; true when queued now.
bool TrnConsolDispatchOrKeep(const std::string& trnFile);
// Queues each pending file again and drops it from the list once queued; a file whose name the queue
// already holds is logged and dropped (never queued twice), as is one whose transaction file is gone.
// The number still pending.
int ConsolPendingRetry();
// The files waiting on the pending list, oldest first.
std::vector<std::string> ConsolPendingList();
