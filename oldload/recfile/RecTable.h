// Sorted record-file tables: a file of fixed-size records (no header; bytes 0-1 of each record "1A"
// live, "ZZ" deleted, never compacted) with an in-memory index of the live records sorted by key.
// One descriptor per table names its file, gives its sizes and supplies four small functions.
//
// Each user hands the descriptor its own base folder (RecBase): the till's copy works below its root,
// the loader's below the old data folder, and the two never share one. Names are the system's
// ("DATA\SRVR.DAT"); platform/paths maps them to files on this machine, names found without regard to
// case. Plain C++; one caller thread per table.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace brenlo::oldload {

// Results of the table operations.
enum RecResult : int {
  kRecOk = 0,
  kRecNotFound = -1,       // open: neither opened nor created; find: no entry with that key
  kRecSeek = -2,           // the file cannot be positioned at the record
  kRecRead = -3,           // the record cannot be read (or written)
  kRecEnd = -10,           // first/last on an empty table, next past the end, previous before the start
  kRecReopen = -11,        // open: created but cannot be opened again for update
  kRecNoMemory = -19,      // no room for the index, or more than 65535 live records
  kRecNoEntry = -20,       // delete: no entry with the record's key
  kRecNoBuffer = -23,      // open: no record buffer
};

// The live-record limit: counts are 16-bit in the file format's users.
inline constexpr uint32_t kRecMaxEntries = 65535;

// The folder below which a table's relative names are opened. Unset counts as empty (names then taken
// below the installation root, as platform/paths takes a relative path).
struct RecBase {
  std::string folder;
};

struct RecTable {
  int (*compare)(const void* a, const void* b) = nullptr;                  // two index entries
  int (*buildEntry)(void* entry, const void* record, uint32_t offset) = nullptr;
  int (*markDeleted)(void* record) = nullptr;                              // writes "ZZ"
  int (*isInactive)(const void* record) = nullptr;                         // nonzero unless "1A"
  uint16_t recordSize = 0;
  uint16_t entrySize = 0;
  uint16_t initialCapacity = 0;
  // Nonzero when compare is the plain byte order of the entry's bytes [keyAt, keyAt + keyBytes): the
  // open then sorts by those bytes directly.
  uint16_t keyAt = 0;
  uint16_t keyBytes = 0;
  const char* fileName = nullptr;      // relative to the base ("DATA\SRVR.DAT")
  const RecBase* base = nullptr;

  // State while open.
  FILE* file = nullptr;
  uint32_t count = 0;                  // entries in use
  std::vector<unsigned char> index;    // count entries, sorted by compare; its size is the capacity
  // The file's bytes as read at open, kept equal to the file by every write through the table: a
  // record is read from here (a file bigger than kRecHeldMax is read from the file).
  std::vector<unsigned char> bytes;
  bool held = false;
  long current = -1;                   // position of the current entry, -1 none
  unsigned flags = 0;                  // bit 0: loaded
};

inline constexpr unsigned kRecLoaded = 1;
inline constexpr long kRecHeldMax = 16L << 20;

int rfOpen(RecTable& t);
void rfClose(RecTable& t);
int rfFind(const void* key, RecTable& t);          // exact; current on it, or -1 and no current
int rfFindAtOrAfter(const void* key, RecTable& t); // first entry not ordered before the key
int rfReadCurrent(void* record, RecTable& t);
int rfFirst(void* record, RecTable& t);
int rfLast(void* record, RecTable& t);
int rfNext(void* record, RecTable& t);
int rfPrevious(void* record, RecTable& t);
const void* rfCurrent(const RecTable& t);          // the current entry, null when none
void rfSetCurrent(const void* entry, RecTable& t); // an entry of this table's index, or null
int rfWrite(const void* record, RecTable& t);      // update in place, else append and insert sorted
int rfDelete(void* record, RecTable& t);           // marks "ZZ" in place (also in the caller's record)
uint32_t rfCount(const RecTable& t);
uint32_t rfCapacity(const RecTable& t);
// Beside "X.DAT" a text file "X.UPD" holding the table's file name and CR LF, for the peers that watch
// for changes; nothing for other names. False when it could not be written.
bool rfWriteChangeMarker(const RecTable& t);

// The record's entry key as the descriptor builds it (offset 0), into a buffer of entrySize bytes.
void rfKeyOf(const void* record, void* entry, const RecTable& t);

// File operations below a base: a name that begins with "\" stands alone, others are joined to the
// base with one "\" between. rfPath gives the on-disk path ("" when the name cannot be mapped).
std::string rfSystemPath(const RecBase* base, const char* name);
std::string rfPath(const RecBase* base, const char* name);
FILE* rfFopen(const RecBase* base, const char* name, const char* mode);
int rfRename(const RecBase* base, const char* from, const char* to);
int rfRemove(const RecBase* base, const char* name);
int rfAccess(const RecBase* base, const char* name, int mode);

}  // namespace brenlo::oldload
