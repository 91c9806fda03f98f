// The queue side of the consolidation: a closed transaction file is copied into "DATA\QLocal" under a
// temporary name, synced and renamed to its TRQ name, so that the consolidation thread only ever sees
// whole files.
#pragma once
#include <mutex>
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
// The close of a sale, from before its file is written closed until its copy is queued: the file's
// name goes on the pending list first (written durably), so that a close cut short anywhere, before or
// during its queue copy, is queued by the next pass (the till's start makes one). A pass waits while a
// close of this process is under way.
class ConsolClosing {
 public:
  explicit ConsolClosing(const std::string& trnFile);
  ~ConsolClosing();
  ConsolClosing(const ConsolClosing&) = delete;
  ConsolClosing& operator=(const ConsolClosing&) = delete;
  // Queues the file, then drops it from the pending list; a failed copy keeps it there. True when queued.
  bool Dispatch();

 private:
  std::unique_lock<std::mutex> hold_;
  std::string file_;
};

// Whether a pending file is to be queued: its transaction closed (not cancelled) and not folded yet.
using ConsolQueueable = bool (*)(const std::string& trnFile);
// Queues each pending file again and drops it from the list once queued; a file whose name the queue
// already holds is logged and dropped (never queued twice), as is one whose transaction file is gone
// or that `queueable` (when given) refuses. Temporary files of copies cut short are removed first.
// The number still pending.
int ConsolPendingRetry(ConsolQueueable queueable = nullptr);
// The files waiting on the pending list, oldest first.
std::vector<std::string> ConsolPendingList();
