// The B-tree index engine of the older till program's indexed record files: a data file of fixed
// records and up to five index files, each a B-tree of (key, record number) entries. All files share a
// 157-byte header; records are numbered from 1; every file keeps a free list. Up to ten files are open
// in slots, index nodes pass through a five-page write-back cache, and the key buffers of the nodes in
// memory come from a 20-entry stack released at the end of each operation.
//
// Files arrive from outside: headers and nodes are checked when read (format mark, kind, key length,
// node size, entry count, child and record numbers), and a bad one fails the operation, never more.
// Process-wide state, one thread at a time. Not exported from the loader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace brenlo::oldload::bt {

inline constexpr int kHeaderSize = 157;
inline constexpr int kNameField = 65;
inline constexpr int kFormatMark = 7;
inline constexpr int kKindIndex = 1;
inline constexpr int kKindData = 6;
inline constexpr int kSlots = 10;
inline constexpr int kMaxKey = 24;
inline constexpr int kMaxEntries = 14;
inline constexpr int kMinEntries = 7;
inline constexpr int kCachePages = 5;
inline constexpr int kPageSize = 425;
inline constexpr int kStackDepth = 20;
inline constexpr int kPathDepth = 10;
inline constexpr int kMaxTables = 10;
inline constexpr int kMaxIndexes = 5;

inline constexpr int NodeSize(int k) { return 14 * k + 89; }

// Header field offsets.
enum : int {
  kHdrMark = 65, kHdrKind = 67, kHdrKeyLen = 69, kHdrFree = 71, kHdrRecSize = 75, kHdrRoot = 77,
  kHdrKeys = 81, kHdrInUse = 85, kHdrBusy = 89, kHdrDups = 151, kHdrSeq = 153,
};

struct NodeEntry {
  unsigned char* key = nullptr;
  int32_t record = 0;
  int32_t child = 0;   // right child
};

struct NodeBuf {
  int16_t count = 0;
  int32_t left = 0;    // leftmost child
  NodeEntry e[kMaxEntries];
};

// The bytes of a file read whole. Their memory goes back to a small pool of the process when the
// file closes or drops them, and the next file read whole takes it from there: memory used before
// is a fraction of the cost of new memory's first touch, which for a large file is as much as
// reading it. Move-only; empty when no file is held.
class ImageBytes {
 public:
  ImageBytes() = default;
  ImageBytes(ImageBytes&& other) noexcept;
  ImageBytes& operator=(ImageBytes&& other) noexcept;
  ~ImageBytes() { Release(); }
  // Room for `size` bytes (their contents undefined until written): from the pool, else new. False
  // when there is no memory for it.
  bool Take(size_t size);
  void Release();   // back to the pool, or to the system when the pool is full
  unsigned char* get() const { return bytes_; }

 private:
  unsigned char* bytes_ = nullptr;
  size_t room_ = 0;
};

struct FileSlot {
  FILE* fd = nullptr;
  int kind = 0;
  int keyLen = 0;          // index: stored key length K; data: record length
  int recSize = 0;
  bool busyWritten = false;
  int32_t inUse = 0, keyCount = 0, freeHead = 0, root = 0;
  int dups = 0;
  int32_t seq = 0;
  std::string name;        // as given to filOpen
  std::string diskPath;
  int32_t fileRecords = 0; // records the file holds or that were handed out
  int dataSlot = -1;       // index file: the slot of its table's data file, for record-number checks
  // The file's bytes read whole at the first record or node read (a walk in key order reads the data
  // file's records in any order, and the index's nodes past what the page cache holds), kept equal
  // to the file by every write; empty when too big or not readable.
  ImageBytes image;   // not zeroed first: the read fills it
  long imageSize = 0;
  bool imageRead = false;
  // Cursor.
  int16_t depth = 0;
  int32_t path[kPathDepth] = {};
  unsigned char curKey[kMaxKey + 1] = {};
  // The nodes of the cursor's path as read, one a level, each with the engine's write count then: while
  // nothing was written since, a step reads none of them again. `at`: the place of the cursor's key
  // in the node it was taken from.
  struct KeptNode {
    int32_t node = 0;    // 0: none
    uint64_t writes = 0;
    int count = 0;
    int32_t left = 0;
    unsigned char keys[kMaxEntries][kMaxKey] = {};
    int32_t records[kMaxEntries] = {};
    int32_t children[kMaxEntries] = {};
  } kept[kPathDepth];
  int at = 0;
};

extern FileSlot g_Slots[kSlots];

// 31.101: files, records, nodes.
int filCreate(const std::string& name, int length, int kind, int dups);
int filOpen(const std::string& name);
int filClose(int slot);
int filSync(int slot);
int recRead(int slot, int32_t n, void* buffer);
int recWrite(int slot, int32_t n, const void* buffer);
int32_t recAlloc(int slot);
int recFree(int slot, int32_t n);
int32_t filCount(int slot);
int filRecordSize(int slot);
int filDuplicates(int slot);
int filIsEmpty(int slot);
int32_t nodNew(int slot, NodeBuf& node);
int nodRead(int slot, int32_t n, NodeBuf& node);
// Node n into a kept node of a cursor's path, checked as nodRead checks it, without key buffers.
int nodReadKept(int slot, int32_t n, FileSlot::KeptNode& kept);
int nodWrite(int slot, int32_t n, const NodeBuf& node);
unsigned char* nodAlloc(size_t size);
void nodFreeAll();
int nodCacheFlush();
void filDumpHeader(FILE* out);
void curSave(int slot, unsigned char* buffer);
void curRestore(int slot, const unsigned char* buffer);
bool AllocatedSinceReset();
void ResetAllocated();
// Counts every record or node written or freed and every file opened or closed: a cursor kept while
// it stands still was kept over an unchanged tree.
uint64_t WriteCount();
// True after a node failed its checks, until ResetCorrupt (the table layer reports it as 110).
bool NodeWasCorrupt();
void ResetCorrupt();
void NoteCorrupt();

// 31.103: the tree of one index file.
int32_t idxInsert(int slot, const unsigned char* key, int32_t record);
int32_t idxDelete(int slot, const unsigned char* key);
int32_t idxFirst(int slot, unsigned char* out);
int32_t idxLast(int slot, unsigned char* out);
int32_t idxNext(int slot, unsigned char* out);
int32_t idxPrev(int slot, unsigned char* out);
int32_t idxFind(int slot, const unsigned char* key, unsigned char* out);
int32_t idxLookup(int slot, const unsigned char* key);
int32_t idxLookupRecord(int slot, const unsigned char* key, int32_t record);
// The shape rules of an index: every node but the root 7 to 14 entries, the root 1 to 14, leaves at
// one depth, keys in order, key count and nodes in use as the header says. "" when sound, else why.
std::string idxCheck(int slot);

// 31.102: tables.
struct KeyDef {
  int offset = 0;
  int length = 0;
};
int btCreate(const std::string& base, int recordLength, const KeyDef* defs, int count, int dups);
int btOpen(const std::string& base);
int btClose(int h);
void btCloseAll();
int btSync(int h);
int btSelect(int h, int index);
int btFind(int h, void* record);
int btRead(int h, void* record);
int btStart(int h, void* record);
int btEnd(int h, void* record);
int btNext(int h, void* record);
int btPrev(int h, void* record);
int btAdd(int h, const void* record);
int btWrite(int h, const void* record);
int btDelete(int h);
int btAddInx(int h, int offset, int length, int progress);
int btDelInx(int h, int index);
int32_t btLookup(int h, int index, const unsigned char* key, int32_t record);
int btGoto(int h, int32_t record);
int32_t btCount(int h);
int32_t btCurrent(int h, void* buffer);
int btStatus();
int btSelected(int h);
const char* btName(int h);
const char* btErrorText();
int btRecordLength(int h);   // the data file's record length, -1 for a bad handle
int btIndexSlot(int h, int index);   // the file slot of an index, -1 when none
extern int btError;

}  // namespace brenlo::oldload::bt
