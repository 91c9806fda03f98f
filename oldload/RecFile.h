// The keyed record files of the old-format data, as the till reaches its card table through them:
// open (load into memory), close, find or add a record, find a record in memory by its number, read
// the first record of a kind, write. The record layout belongs to this library; callers hand over a
// buffer of the record's size. Results: nonzero for success, 0 for failure or when not available.
//
// The old-format loader is not built on this system yet: every operation logs once that the record
// files are not available and answers 0 (nothing loaded, found or written).
#pragma once
#include <cstdint>

namespace brenlo::oldload {

// Where the library writes its log lines (a printf-style function of the host); null writes nothing.
using RecFileLogFn = void (*)(const char* fmt, ...);
void RecFileSetLog(RecFileLogFn log);

// The kind word at the start of a record, read by RecFileFirst.
inline constexpr int kRecKindOffset = 0;

int RecFileOpen(const char* path);                      // loads the file into memory
int RecFileClose();                                     // frees what RecFileOpen loaded
int RecFileFindAdd(void* record, int size);             // by the record's key; added when absent
int RecFileFind(int number, void* record, int size);    // in memory, by record number
int RecFileFirst(void* record, int size);               // first record of the kind set in the record
int RecFileWrite(const void* record, int size);

}  // namespace brenlo::oldload
