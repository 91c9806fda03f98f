// Engine files: header, numbered records with a free list, slots, the node page cache and the node
// buffer stack.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "oldload/btree/BtEngine.h"
#include "platform/paths/Paths.h"

namespace brenlo::oldload::bt {

namespace {

// Memory of files read whole, kept from one file to the next (plain records: nothing to destroy at
// the process's end, and the system takes the pages back then).
constexpr int kPoolPlaces = 4;
constexpr size_t kPoolMax = size_t(64) << 20;   // bytes kept at most, as much as one file read whole
struct PoolPlace {
  unsigned char* bytes;
  size_t room;
};
PoolPlace g_Pool[kPoolPlaces];
size_t g_PoolBytes = 0;

size_t PageRoom(size_t size) {
  const size_t page = size_t(::sysconf(_SC_PAGESIZE));
  return (size + page - 1) / page * page;
}

// New memory made present at once: the kernel sets its pages up in one go, where a first touch of
// each, a fault each, costs about twice as much. A kernel without the advice faults them in the read.
unsigned char* NewRoom(size_t room) {
  void* bytes = ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (bytes == MAP_FAILED) return nullptr;
#ifdef MADV_POPULATE_WRITE
  ::madvise(bytes, room, MADV_POPULATE_WRITE);
#endif
  return static_cast<unsigned char*>(bytes);
}

}  // namespace

ImageBytes::ImageBytes(ImageBytes&& other) noexcept : bytes_(other.bytes_), room_(other.room_) {
  other.bytes_ = nullptr;
  other.room_ = 0;
}

ImageBytes& ImageBytes::operator=(ImageBytes&& other) noexcept {
  if (this != &other) {
    Release();
    bytes_ = other.bytes_;
    room_ = other.room_;
    other.bytes_ = nullptr;
    other.room_ = 0;
  }
  return *this;
}

bool ImageBytes::Take(size_t size) {
  Release();
  if (size == 0) return false;
  // the kept room that fits closest; one of more than twice the size stays for a file it fits better
  int best = -1;
  for (int i = 0; i < kPoolPlaces; ++i)
    if (g_Pool[i].bytes && g_Pool[i].room >= size && g_Pool[i].room <= 2 * size + 65536 &&
        (best < 0 || g_Pool[i].room < g_Pool[best].room))
      best = i;
  if (best >= 0) {
    bytes_ = g_Pool[best].bytes;
    room_ = g_Pool[best].room;
    g_PoolBytes -= room_;
    g_Pool[best] = PoolPlace{};
    return true;
  }
  room_ = PageRoom(size);
  bytes_ = NewRoom(room_);
  if (!bytes_) room_ = 0;
  return bytes_ != nullptr;
}

void ImageBytes::Release() {
  if (!bytes_) return;
  // a free place, else the place of the smallest room kept when it is smaller than this one (the
  // small tables of an installation would otherwise keep every place from its large ones)
  PoolPlace* place = &g_Pool[0];
  for (PoolPlace& p : g_Pool) {
    if (!p.bytes) {
      place = &p;
      break;
    }
    if (p.room < place->room) place = &p;
  }
  if (place->bytes && place->room < room_) {
    ::munmap(place->bytes, place->room);
    g_PoolBytes -= place->room;
    *place = PoolPlace{};
  }
  if (!place->bytes && g_PoolBytes + room_ <= kPoolMax) {
    *place = PoolPlace{bytes_, room_};
    g_PoolBytes += room_;
  } else {
    ::munmap(bytes_, room_);
  }
  bytes_ = nullptr;
  room_ = 0;
}

FileSlot g_Slots[kSlots];

namespace {

struct CachePage {
  int slot = -1;
  int32_t node = 0;   // 0: empty
  bool dirty = false;
  uint32_t stamp = 0;
  unsigned char page[kPageSize] = {};
};

CachePage g_Cache[kCachePages];
uint32_t g_UseCounter = 1;
unsigned char* g_Stack[kStackDepth] = {};
unsigned char g_LastHeader[kHeaderSize] = {};
bool g_Allocated = false;
bool g_Corrupt = false;
uint64_t g_Writes = 0;   // records and nodes written or freed, files opened or closed

int16_t Get16(const unsigned char* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
int32_t Get32(const unsigned char* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void Put16(unsigned char* p, int v) {
  const int16_t x = int16_t(v);
  std::memcpy(p, &x, 2);
}
void Put32(unsigned char* p, int32_t v) { std::memcpy(p, &v, 4); }
int32_t Get24(const unsigned char* p) { return int32_t(p[0]) | int32_t(p[1]) << 8 | int32_t(p[2]) << 16; }
void Put24(unsigned char* p, int32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
}

bool Valid(int slot) { return slot >= 0 && slot < kSlots && g_Slots[slot].fd; }

// Records move with positioned reads and writes on the file's descriptor: one call each, and no
// stream buffer to be thrown away at every seek.
bool ReadAt(FILE* f, long at, void* buffer, size_t size) {
  return ::pread(fileno(f), buffer, size, off_t(at)) == ssize_t(size);
}
bool WriteAt(FILE* f, long at, const void* buffer, size_t size) {
  return ::pwrite(fileno(f), buffer, size, off_t(at)) == ssize_t(size);
}

bool ReadHeader(FILE* f, unsigned char* h) { return ReadAt(f, 0, h, kHeaderSize); }
bool WriteHeader(FILE* f, const unsigned char* h) { return WriteAt(f, 0, h, kHeaderSize); }

// The header of a file from outside: the format mark, a known kind, a key length and record size
// that fit each other, counts within the records the file holds.
bool HeaderSound(const unsigned char* h, long fileSize) {
  const int kind = Get16(h + kHdrKind), k = Get16(h + kHdrKeyLen), size = Get16(h + kHdrRecSize);
  if (Get16(h + kHdrMark) != kFormatMark) return false;
  if (kind == kKindIndex) {
    if (k < 1 || k > kMaxKey || size != NodeSize(k)) return false;
    if (Get16(h + kHdrDups) == 1 && k < 4) return false;
  } else if (kind == kKindData) {
    if (k < 1 || size != k) return false;
  } else {
    return false;
  }
  const long records = (fileSize - kHeaderSize) / size;
  const int32_t inUse = Get32(h + kHdrInUse), freeHead = Get32(h + kHdrFree), root = Get32(h + kHdrRoot);
  if (inUse < 0 || inUse > records || freeHead < 0 || freeHead > records || root < 0 || root > records) return false;
  if (kind == kKindIndex && (Get32(h + kHdrKeys) < 0 || (root == 0) != (Get32(h + kHdrKeys) == 0))) return false;
  return true;
}

std::string DiskPath(const std::string& name) { return paths::Map(name); }

// The in-use flag goes to disk before the first record write since the open or the last sync.
bool MarkBusy(FileSlot& s) {
  if (s.busyWritten) return true;
  unsigned char h[kHeaderSize];
  if (!ReadHeader(s.fd, h)) return false;
  Put16(h + kHdrBusy, 1);
  if (!WriteHeader(s.fd, h)) return false;
  std::memcpy(g_LastHeader, h, kHeaderSize);
  s.busyWritten = true;
  return true;
}

CachePage* FindPage(int slot, int32_t n, bool& hit) {
  CachePage* victim = nullptr;
  for (CachePage& p : g_Cache) {
    if (p.node == 0) {
      hit = false;
      return victim && victim->node == 0 ? victim : &p;
    }
    if (p.slot == slot && p.node == n) {
      hit = true;
      return &p;
    }
    if (!victim || p.stamp < victim->stamp) victim = &p;
  }
  hit = false;
  return victim;
}

bool WriteBack(CachePage& p) {
  if (!p.dirty) return true;
  if (recWrite(p.slot, p.node, p.page) == 0) return false;
  p.dirty = false;
  return true;
}

unsigned char* CacheGet(int slot, int32_t n) {
  bool hit = false;
  CachePage* p = FindPage(slot, n, hit);
  if (hit) {
    p->stamp = g_UseCounter++;
    return p->page;
  }
  if (p->node != 0 && !WriteBack(*p)) return nullptr;
  p->node = 0;
  if (recRead(slot, n, p->page) == 0) return nullptr;
  p->slot = slot;
  p->node = n;
  p->dirty = false;
  p->stamp = g_UseCounter++;
  return p->page;
}

unsigned char* CacheGetForWrite(int slot, int32_t n) {
  bool hit = false;
  CachePage* p = FindPage(slot, n, hit);
  if (!hit) {
    if (p->node != 0 && !WriteBack(*p)) return nullptr;
    std::memset(p->page, 0, sizeof p->page);
  }
  p->slot = slot;
  p->node = n;
  p->dirty = true;
  p->stamp = g_UseCounter++;
  return p->page;
}

// Drops the pages of one slot (its file is closing); dirty ones were written back by the flush.
void ForgetSlot(int slot) {
  for (CachePage& p : g_Cache)
    if (p.node != 0 && p.slot == slot) p = CachePage();
}

}  // namespace

bool AllocatedSinceReset() { return g_Allocated; }

uint64_t WriteCount() { return g_Writes; }
void ResetAllocated() { g_Allocated = false; }
bool NodeWasCorrupt() { return g_Corrupt; }
void ResetCorrupt() { g_Corrupt = false; }
void NoteCorrupt() { g_Corrupt = true; }

int filCreate(const std::string& name, int length, int kind, int dups) {
  if (kind == kKindIndex && dups && length > kMaxKey - 3) return -1;
  if (length < 1 || length > 32767 || (kind != kKindIndex && kind != kKindData)) return -1;
  const std::string path = DiskPath(name);
  if (path.empty()) return -1;
  if (FILE* existing = std::fopen(path.c_str(), "r+b")) {
    std::fclose(existing);
    return -1;
  }
  FILE* f = std::fopen(path.c_str(), "w+b");
  if (!f) return -1;
  ::chmod(path.c_str(), 0600);
  unsigned char h[kHeaderSize] = {};
  std::strncpy(reinterpret_cast<char*>(h), name.c_str(), kNameField);
  const int k = kind == kKindIndex && dups ? length + 3 : length;
  Put16(h + kHdrMark, kFormatMark);
  Put16(h + kHdrKind, kind);
  Put16(h + kHdrKeyLen, k);
  Put16(h + kHdrDups, kind == kKindIndex && dups ? 1 : 0);
  Put16(h + kHdrRecSize, kind == kKindIndex ? NodeSize(k) : length);
  if (kind == kKindIndex && NodeSize(k) > 32767) {
    std::fclose(f);
    return -1;
  }
  const bool ok = WriteHeader(f, h);
  std::memcpy(g_LastHeader, h, kHeaderSize);
  std::fclose(f);
  return ok ? 0 : -1;
}

int filOpen(const std::string& name) {
  ++g_Writes;
  int slot = 0;
  while (slot < kSlots && g_Slots[slot].fd) ++slot;
  if (slot == kSlots) return -1;
  const std::string path = DiskPath(name);
  if (path.empty()) return -1;
  FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) return -1;
  unsigned char h[kHeaderSize];
  struct stat st {};
  if (!ReadHeader(f, h) || ::fstat(fileno(f), &st) != 0 || Get16(h + kHdrBusy) != 0 || !HeaderSound(h, long(st.st_size))) {
    std::fclose(f);
    return -1;
  }
  std::memcpy(g_LastHeader, h, kHeaderSize);
  FileSlot& s = g_Slots[slot];
  s = FileSlot();
  s.fd = f;
  s.kind = Get16(h + kHdrKind);
  s.keyLen = Get16(h + kHdrKeyLen);
  s.recSize = Get16(h + kHdrRecSize);
  s.dups = Get16(h + kHdrDups) == 1 ? 1 : 0;
  s.freeHead = Get32(h + kHdrFree);
  s.root = Get32(h + kHdrRoot);
  s.keyCount = Get32(h + kHdrKeys);
  s.inUse = Get32(h + kHdrInUse);
  s.seq = Get32(h + kHdrSeq);
  s.name = name;
  s.diskPath = path;
  s.fileRecords = int32_t((long(st.st_size) - kHeaderSize) / s.recSize);
  return slot;
}

int filSync(int slot) {
  if (!Valid(slot)) return -1;
  FileSlot& s = g_Slots[slot];
  if (s.kind == kKindIndex && nodCacheFlush() != 0) return -1;
  unsigned char h[kHeaderSize];
  if (!ReadHeader(s.fd, h)) return -1;
  std::memset(h, 0, kNameField);
  std::strncpy(reinterpret_cast<char*>(h), s.name.c_str(), kNameField);
  Put32(h + kHdrFree, s.freeHead);
  Put32(h + kHdrRoot, s.root);
  Put32(h + kHdrKeys, s.keyCount);
  Put32(h + kHdrInUse, s.inUse);
  Put32(h + kHdrSeq, s.seq);
  Put16(h + kHdrBusy, 0);
  if (!WriteHeader(s.fd, h)) return -1;
  std::memcpy(g_LastHeader, h, kHeaderSize);
  std::fclose(s.fd);
  s.fd = std::fopen(s.diskPath.c_str(), "r+b");
  s.busyWritten = false;
  if (!s.fd) {
    // The slot stays taken but unusable: every later transfer on it fails.
    s.fd = std::fopen("/dev/null", "rb");
    return -1;
  }
  return 0;
}

int filClose(int slot) {
  ++g_Writes;
  if (!Valid(slot)) return -1;
  // A file nothing was written to is closed as it is (a refused file from outside stays untouched).
  bool dirty = g_Slots[slot].busyWritten;
  for (const CachePage& p : g_Cache)
    if (p.node != 0 && p.slot == slot && p.dirty) dirty = true;
  if (dirty && filSync(slot) != 0) return -1;
  ForgetSlot(slot);
  std::fclose(g_Slots[slot].fd);
  g_Slots[slot] = FileSlot();
  return 0;
}

namespace {

constexpr long kImageMax = 64L << 20;   // a file read whole only up to this size

// The file's bytes, read once; a file that cannot be read whole is read record by record.
void ReadImage(FileSlot& s) {
  s.imageRead = true;
  struct stat st {};
  if (::fstat(fileno(s.fd), &st) != 0 || st.st_size <= kHeaderSize || st.st_size > kImageMax) return;
  if (!s.image.Take(size_t(st.st_size))) return;
  s.imageSize = long(st.st_size);
  if (!ReadAt(s.fd, 0, s.image.get(), size_t(s.imageSize))) {
    s.image.Release();
    s.imageSize = 0;
  }
}

}  // namespace

int recRead(int slot, int32_t n, void* buffer) {
  if (!Valid(slot) || n < 1) return 0;
  FileSlot& s = g_Slots[slot];
  const long at = kHeaderSize + long(n - 1) * s.recSize;
  if (!s.imageRead) ReadImage(s);
  if (at + s.recSize <= s.imageSize) {
    std::memcpy(buffer, s.image.get() + at, size_t(s.recSize));
    return s.recSize;
  }
  return ReadAt(s.fd, at, buffer, size_t(s.recSize)) ? s.recSize : 0;
}

int recWrite(int slot, int32_t n, const void* buffer) {
  if (!Valid(slot) || n < 1) return 0;
  ++g_Writes;
  FileSlot& s = g_Slots[slot];
  if (!MarkBusy(s)) return 0;
  const long at = kHeaderSize + long(n - 1) * s.recSize;
  const bool written = WriteAt(s.fd, at, buffer, size_t(s.recSize));
  if (written && at + s.recSize <= s.imageSize) {
    std::memcpy(s.image.get() + at, buffer, size_t(s.recSize));
  } else if (s.image.get()) {
    // past the bytes read, or the file's bytes are not known: read from the file from here on
    s.image.Release();
    s.imageSize = 0;
  }
  if (!written) return 0;
  if (n > s.fileRecords) s.fileRecords = n;
  return s.recSize;
}

int32_t recAlloc(int slot) {
  if (!Valid(slot)) return -1;
  FileSlot& s = g_Slots[slot];
  int32_t n;
  if (s.freeHead == 0) {
    if (s.inUse >= 0xFFFFFF) return -1;   // node and record numbers are 24-bit
    n = s.inUse + 1;
  } else {
    n = s.freeHead;
    unsigned char first[4];
    if (s.kind == kKindData) {
      unsigned char* buf = static_cast<unsigned char*>(std::calloc(1, size_t(s.recSize)));
      if (!buf) return -1;
      const bool ok = recRead(slot, n, buf) != 0;
      std::memcpy(first, buf, 4);
      std::free(buf);
      if (!ok) return -1;
    } else {
      const unsigned char* page = CacheGet(slot, n);
      if (!page) return -1;
      std::memcpy(first, page, 4);
    }
    const int32_t next = Get32(first);
    if (next < 0 || next > s.fileRecords) return -1;   // a free list that leaves the file
    s.freeHead = next;
  }
  ++s.inUse;
  if (n > s.fileRecords) s.fileRecords = n;
  g_Allocated = true;
  return n;
}

int recFree(int slot, int32_t n) {
  if (!Valid(slot) || n < 1) return -1;
  ++g_Writes;
  FileSlot& s = g_Slots[slot];
  if (s.kind == kKindData) {
    unsigned char* buf = static_cast<unsigned char*>(std::calloc(1, size_t(s.recSize)));
    if (!buf) return -1;
    Put32(buf, s.freeHead);
    const bool ok = recWrite(slot, n, buf) != 0;
    std::free(buf);
    if (!ok) return -1;
  } else {
    unsigned char* page = CacheGetForWrite(slot, n);
    if (!page) return -1;
    std::memset(page, 0, size_t(s.recSize));
    Put32(page, s.freeHead);
  }
  --s.inUse;
  s.freeHead = n;
  return 0;
}

int32_t filCount(int slot) {
  if (!Valid(slot)) return -1;
  return g_Slots[slot].kind == kKindData ? g_Slots[slot].inUse : g_Slots[slot].keyCount;
}
int filRecordSize(int slot) { return Valid(slot) ? g_Slots[slot].recSize : -1; }
int filDuplicates(int slot) { return Valid(slot) ? g_Slots[slot].dups : 0; }
int filIsEmpty(int slot) { return filCount(slot) == 0 ? -1 : 0; }

unsigned char* nodAlloc(size_t size) {
  int free = 0;
  while (free < kStackDepth && g_Stack[free]) ++free;
  if (free == kStackDepth) {
    std::fputs("nodAlloc: no page stack space left\n", stdout);
    return nullptr;
  }
  unsigned char* block = static_cast<unsigned char*>(std::calloc(1, size));
  if (!block) {
    std::fputs("nodAlloc: can't allocate any more space\n", stdout);
    return nullptr;
  }
  g_Stack[free] = block;
  return block;
}

void nodFreeAll() {
  for (unsigned char*& block : g_Stack) {
    if (!block) continue;   // most operations take few blocks, or none
    std::free(block);
    block = nullptr;
  }
}

namespace {
bool KeyBlock(int slot, NodeBuf& node) {
  const int k = g_Slots[slot].keyLen;
  unsigned char* block = nodAlloc(size_t(kMaxEntries) * (k + 1));
  if (!block) return false;
  node.count = 0;
  node.left = 0;
  for (int i = 0; i < kMaxEntries; ++i) node.e[i] = NodeEntry{block + i * (k + 1), 0, 0};
  return true;
}
}  // namespace

int32_t nodNew(int slot, NodeBuf& node) {
  if (!Valid(slot) || !KeyBlock(slot, node)) return -1;
  return recAlloc(slot);
}

namespace {
// Node n's page, checked: a node from outside holds at most 14 entries, its children all 0 (a leaf) or
// all within the file, its record numbers within the table's data file. Null when it cannot be read
// or fails (the failure noted).
const unsigned char* CheckedPage(int slot, int32_t n) {
  const FileSlot& s = g_Slots[slot];
  const unsigned char* page = CacheGet(slot, n);
  if (!page) return nullptr;
  const int k = s.keyLen;
  const int count = page[0];
  const int32_t left = Get24(page + 1);
  const int32_t records = s.dataSlot >= 0 && g_Slots[s.dataSlot].fd ? g_Slots[s.dataSlot].fileRecords : 0xFFFFFF;
  bool sound = count <= kMaxEntries && left <= s.fileRecords;
  for (int i = 0; sound && i < count; ++i) {
    const unsigned char* e = page + 4 + i * (k + 6);
    const int32_t child = Get24(e + k), record = Get24(e + k + 3);
    sound = (child == 0) == (left == 0) && child <= s.fileRecords && child != n && record >= 1 && record <= records;
  }
  if (!sound || left == n) {
    g_Corrupt = true;
    return nullptr;
  }
  return page;
}
}  // namespace

int nodRead(int slot, int32_t n, NodeBuf& node) {
  if (!Valid(slot)) return -1;
  const unsigned char* page = CheckedPage(slot, n);
  if (!page || !KeyBlock(slot, node)) return -1;
  const int k = g_Slots[slot].keyLen;
  const int count = page[0];
  node.count = int16_t(count);
  node.left = Get24(page + 1);
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = page + 4 + i * (k + 6);
    std::memcpy(node.e[i].key, e, size_t(k));
    node.e[i].child = Get24(e + k);
    node.e[i].record = Get24(e + k + 3);
  }
  return 0;
}

int nodReadKept(int slot, int32_t n, FileSlot::KeptNode& kept) {
  if (!Valid(slot)) return -1;
  const unsigned char* page = CheckedPage(slot, n);
  if (!page) return -1;
  const int k = g_Slots[slot].keyLen;
  kept.count = page[0];
  kept.left = Get24(page + 1);
  for (int i = 0; i < kept.count; ++i) {
    const unsigned char* e = page + 4 + i * (k + 6);
    std::memcpy(kept.keys[i], e, size_t(k));
    kept.children[i] = Get24(e + k);
    kept.records[i] = Get24(e + k + 3);
  }
  return 0;
}

int nodWrite(int slot, int32_t n, const NodeBuf& node) {
  if (!Valid(slot) || node.count < 0 || node.count > kMaxEntries) return -1;
  ++g_Writes;
  const int k = g_Slots[slot].keyLen;
  unsigned char* page = CacheGetForWrite(slot, n);
  if (!page) return -1;
  page[0] = uint8_t(node.count);
  Put24(page + 1, node.left);
  for (int i = 0; i < node.count; ++i) {
    unsigned char* e = page + 4 + i * (k + 6);
    std::memcpy(e, node.e[i].key, size_t(k));
    Put24(e + k, node.e[i].child);
    Put24(e + k + 3, node.e[i].record);
  }
  // Places past the count mean nothing; zeros keep the file the same whatever wrote it.
  std::memset(page + 4 + node.count * (k + 6), 0, size_t(kMaxEntries - node.count) * (k + 6));
  return 0;
}

int nodCacheFlush() {
  for (CachePage& p : g_Cache) {
    if (p.node == 0) break;
    if (!WriteBack(p)) return -1;
  }
  for (CachePage& p : g_Cache) p = CachePage();
  g_UseCounter = 1;
  return 0;
}

void filDumpHeader(FILE* out) {
  std::fprintf(out, "Header Size : %d\n", kHeaderSize);
  std::fprintf(out, "Record Size : %d\n", Get16(g_LastHeader + kHdrRecSize));
}

void curSave(int slot, unsigned char* buffer) {
  if (!Valid(slot)) return;
  const FileSlot& s = g_Slots[slot];
  std::memcpy(buffer, &s.depth, 2);
  std::memcpy(buffer + 2, s.path, sizeof s.path);
  std::memcpy(buffer + 42, s.curKey, size_t(s.keyLen));
}

void curRestore(int slot, const unsigned char* buffer) {
  if (!Valid(slot)) return;
  FileSlot& s = g_Slots[slot];
  std::memcpy(&s.depth, buffer, 2);
  std::memcpy(s.path, buffer + 2, sizeof s.path);
  std::memcpy(s.curKey, buffer + 42, size_t(s.keyLen));
  if (s.depth < 0 || s.depth > kPathDepth) s.depth = 0;
}

}  // namespace brenlo::oldload::bt
