// The queue side of the consolidation: a closed transaction file is copied into "DATA\QLocal" and
// renamed from TRN to TRQ once complete, so that the consolidation thread only ever sees whole files.
#pragma once
#include <string>

// Queues the file of a closed transaction (a system path such as "...\DATA\TRN8\0300002a.TRN"). A file
// of that name already in the queue is not queued again. True when the TRQ file is in place.
bool TrnConsolDispatch(const std::string& trnFile);

// The queue folder "DATA\QLocal" below the installation root, on disk.
std::string ConsolQueueFolder();
