/*
 * Keeps a file of fixed-size records behind a sorted index in memory. rfOpen scans the file and
 * builds one entry per active record; searches and walks move t.current over those entries, and
 * reads follow the entry's offset to the record. A file of up to kRecHeldMax bytes is also held
 * whole in memory, and that copy must match the file or be dropped. Changes go to the file first
 * and reach the index only once the write succeeded. The functions at the end turn table names
 * into paths under the base folder.
 */
#include "oldload/recfile/RecTable.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::oldload {
namespace {

// The pointer goes stale when Grow resizes the index, so it must be taken again after any Grow.
unsigned char* Entry(RecTable& t, uint32_t i) { return t.index.data() + size_t(i) * t.entrySize; }
const unsigned char* Entry(const RecTable& t, uint32_t i) { return t.index.data() + size_t(i) * t.entrySize; }

// Copied out because an entry size such as 6 or 18 leaves offsets unaligned.
uint32_t OffsetOf(const unsigned char* entry) {
  uint32_t off;
  std::memcpy(&off, entry, sizeof off);
  return off;
}

// Room for one more entry: the capacity grows geometrically; the count never passes the limit.
bool Grow(RecTable& t) {
  const uint32_t capacity = rfCapacity(t);
  if (t.count < capacity) return true;
  if (t.count >= kRecMaxEntries) return false;
  // Doubling, but by at least 10: capacity 0 becomes 10, 5 becomes 15 and 50 becomes 100.
  const uint32_t wanted = std::min<uint32_t>(kRecMaxEntries, std::max<uint32_t>(capacity + 10, capacity * 2));
  try {
    t.index.resize(size_t(wanted) * t.entrySize);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Falls back to the file when nothing is held or the record lies beyond the held bytes.
int ReadAt(uint32_t offset, void* record, RecTable& t) {
  if (t.held && size_t(offset) + t.recordSize <= t.bytes.size()) {
    std::memcpy(record, t.bytes.data() + offset, t.recordSize);
    return kRecOk;
  }
  if (!t.file || std::fseek(t.file, long(offset), SEEK_SET) != 0) return kRecSeek;
  if (std::fread(record, t.recordSize, 1, t.file) != 1) return kRecRead;
  return kRecOk;
}

// The held bytes follow a write at `offset` (a negative one is from the end: they are dropped).
void Hold(long offset, const void* record, RecTable& t) {
  if (!t.held) return;
  const size_t end = size_t(offset) + t.recordSize;
  // Past the limit the whole copy is given up, and later reads use the file.
  if (offset < 0 || end > size_t(kRecHeldMax)) {
    t.held = false;
    std::vector<unsigned char>().swap(t.bytes);
    return;
  }
  if (end > t.bytes.size()) t.bytes.resize(end, 0);
  std::memcpy(t.bytes.data() + offset, record, t.recordSize);
}

int WriteAt(long offset, const void* record, RecTable& t) {
  // The seek is needed even when the position is already right: C requires one when an update
  // stream turns from reading to writing.
  if (!t.file || std::fseek(t.file, offset, offset < 0 ? SEEK_END : SEEK_SET) != 0) return kRecSeek;
  const bool written = std::fwrite(record, t.recordSize, 1, t.file) == 1;
  const bool flushed = std::fflush(t.file) == 0;
  // What reached the file, or may have, is what the next read must see: the file itself when unsure.
  if (written && flushed) {
    Hold(offset, record, t);
  } else {
    t.held = false;
    std::vector<unsigned char>().swap(t.bytes);
  }
  return written && flushed ? kRecOk : kRecRead;
}

// Must give the same order as the sort in rfOpen, or the binary search would miss entries.
int Compare(const void* a, const void* b, const RecTable& t) {
  if (t.keyBytes == 0) return t.compare(a, b);
  return std::memcmp(static_cast<const unsigned char*>(a) + t.keyAt, static_cast<const unsigned char*>(b) + t.keyAt, t.keyBytes);
}

// The entries' positions in the byte order of their keys, equal keys in file order: one stable
// counting pass per key byte, the last byte first.
void SortByKeyBytes(std::vector<uint32_t>& order, const RecTable& t) {
  std::vector<uint32_t> other(order.size());
  uint32_t* from = order.data();
  uint32_t* to = other.data();
  const size_t n = order.size();
  const unsigned char* entries = t.index.data();
  const size_t size = t.entrySize;
  for (int b = int(t.keyBytes) - 1; b >= 0; --b) {
    const unsigned char* key = entries + t.keyAt + b;
    // Counts sit one slot up, so that after the running sum count[v] is the number of keys below
    // v, the first place for value v. Bytes 2, 1, 2 give place 0 to value 1 and place 1 to value
    // 2.
    uint32_t count[257] = {};
    for (size_t i = 0; i < n; ++i) ++count[key[size_t(from[i]) * size] + 1];
    if (count[key[size_t(from[0]) * size] + 1] == n) continue;   // one value: the order stands
    for (int v = 0; v < 256; ++v) count[v + 1] += count[v];
    for (size_t i = 0; i < n; ++i) to[count[key[size_t(from[i]) * size]]++] = from[i];
    std::swap(from, to);
  }
  // The buffers swap after each pass that moved something, so an odd number of passes leaves the
  // result in `other`.
  if (from != order.data()) std::memcpy(order.data(), from, n * sizeof(uint32_t));
}

// Binary search: the matching entry, else the insertion point; `found` tells which.
uint32_t Search(const void* key, const RecTable& t, bool& found) {
  // Signed, because hi becomes -1 for an empty table or a key below the first. With keys 10, 20,
  // 30, a search for 25 ends with lo at 2, the place of 30. Among equal keys it may land on any of
  // them.
  long lo = 0, hi = long(t.count) - 1;
  while (lo <= hi) {
    const long mid = (lo + hi) / 2;
    const int c = Compare(key, Entry(t, uint32_t(mid)), t);
    if (c < 0)
      hi = mid - 1;
    else if (c > 0)
      lo = mid + 1;
    else {
      found = true;
      return uint32_t(mid);
    }
  }
  found = false;
  return uint32_t(lo);
}

}  // namespace

uint32_t rfCapacity(const RecTable& t) { return t.entrySize ? uint32_t(t.index.size() / t.entrySize) : 0; }
uint32_t rfCount(const RecTable& t) { return t.count; }

// `entry` must have room for t.entrySize bytes. The offset in it is 0, so it serves as a search
// key and not for reading a record.
void rfKeyOf(const void* record, void* entry, const RecTable& t) {
  std::memset(entry, 0, t.entrySize);
  t.buildEntry(entry, record, 0);
}

// Closes the table first, so it can be called again to reload. A missing file is created and gives
// an empty table. Failures after the file is open leave it open until rfClose.
int rfOpen(RecTable& t) {
  rfClose(t);
  std::vector<unsigned char> record;
  try {
    record.resize(t.recordSize);
  } catch (const std::bad_alloc&) {
    return kRecNoBuffer;
  }
  t.file = rfFopen(t.base, t.fileName, "r+b");
  if (!t.file) {
    FILE* made = rfFopen(t.base, t.fileName, "wb");
    if (!made) return kRecNotFound;
    std::fclose(made);
    t.file = rfFopen(t.base, t.fileName, "r+b");
    if (!t.file) return kRecReopen;
  }
  t.count = 0;
  t.current = -1;
  try {
    t.index.assign(size_t(t.initialCapacity) * t.entrySize, 0);
  } catch (const std::bad_alloc&) {
    return kRecNoMemory;
  }
  // The file read whole: its records taken from memory here and by every later read.
  long size = -1;
  if (std::fseek(t.file, 0, SEEK_END) == 0) size = std::ftell(t.file);
  std::rewind(t.file);
  // A failed ftell leaves size at -1, which also means reading record by record.
  t.held = size >= 0 && size <= kRecHeldMax;
  try {
    t.bytes.resize(t.held ? size_t(size) : 0);
  } catch (const std::bad_alloc&) {
    t.held = false;
  }
  // An empty file is left out of the read check because fread returns 0 for a size of zero, which
  // would look like a failure.
  if (t.held && !t.bytes.empty() && std::fread(t.bytes.data(), t.bytes.size(), 1, t.file) != 1) t.held = false;
  if (!t.held) std::vector<unsigned char>().swap(t.bytes);
  std::rewind(t.file);
  uint32_t offset = 0;
  for (;;) {
    const unsigned char* at;
    if (t.held) {
      // A partial record at the end is ignored: with 14-byte records a 30-byte file yields those
      // at 0 and 14.
      if (size_t(offset) + t.recordSize > t.bytes.size()) break;
      at = t.bytes.data() + offset;
    } else {
      if (std::fread(record.data(), t.recordSize, 1, t.file) != 1) break;
      at = record.data();
    }
    if (!t.isInactive(at)) {
      if (!Grow(t)) {
        t.index.clear();
        t.count = 0;
        return kRecNoMemory;
      }
      std::memset(Entry(t, t.count), 0, t.entrySize);
      t.buildEntry(Entry(t, t.count), at, offset);
      ++t.count;
    }
    // Advances over inactive records too, since offsets count every record in the file.
    offset += t.recordSize;
  }
  // Sort the entries through a table of positions (entries are plain bytes of any size); equal keys
  // keep the file's order.
  std::vector<uint32_t> order(t.count);
  for (uint32_t i = 0; i < t.count; ++i) order[i] = i;
  // SortByKeyBytes looks at the first position, so it must not be given an empty order.
  if (t.keyBytes != 0 && t.count > 1) {
    SortByKeyBytes(order, t);
  } else {
    std::stable_sort(order.begin(), order.end(), [&t](uint32_t a, uint32_t b) {
      return t.compare(Entry(t, a), Entry(t, b)) < 0;
    });
  }
  // Sized as the whole index, not just the used part, to keep the spare slots for later inserts.
  std::vector<unsigned char> sorted(t.index.size());
  for (uint32_t i = 0; i < t.count; ++i) std::memcpy(sorted.data() + size_t(i) * t.entrySize, Entry(t, order[i]), t.entrySize);
  t.index.swap(sorted);
  t.flags |= kRecLoaded;
  return kRecOk;
}

// Harmless on a table already closed or only partly opened. Swapping with an empty vector gives
// the memory back, which clear() would not.
void rfClose(RecTable& t) {
  if (t.file) std::fclose(t.file);
  t.file = nullptr;
  std::vector<unsigned char>().swap(t.index);
  std::vector<unsigned char>().swap(t.bytes);
  t.held = false;
  t.count = 0;
  t.current = -1;
  t.flags &= ~kRecLoaded;
}

// A miss leaves no current entry, so a following rfNext returns kRecEnd.
int rfFind(const void* key, RecTable& t) {
  bool found = false;
  const uint32_t at = Search(key, t, found);
  t.current = found ? long(at) : -1;
  return found ? kRecOk : kRecNotFound;
}

// Also returns kRecOk for a key that is not there, if a greater one exists: with 10, 20, 30, a
// search for 25 stops at 30 and one for 35 fails.
int rfFindAtOrAfter(const void* key, RecTable& t) {
  bool found = false;
  const uint32_t at = Search(key, t, found);
  t.current = at < t.count ? long(at) : -1;
  return t.current >= 0 ? kRecOk : kRecNotFound;
}

int rfReadCurrent(void* record, RecTable& t) {
  if (t.current < 0 || uint32_t(t.current) >= t.count) return kRecSeek;
  return ReadAt(OffsetOf(Entry(t, uint32_t(t.current))), record, t);
}

int rfFirst(void* record, RecTable& t) {
  if (t.count == 0) return kRecEnd;
  t.current = 0;
  return rfReadCurrent(record, t);
}

int rfLast(void* record, RecTable& t) {
  if (t.count == 0) return kRecEnd;
  t.current = long(t.count) - 1;
  return rfReadCurrent(record, t);
}

// At the end the position stays on the last entry, so rfPrevious then gives the one before it.
int rfNext(void* record, RecTable& t) {
  if (t.current < 0 || uint32_t(t.current) + 1 >= t.count) return kRecEnd;
  ++t.current;
  return rfReadCurrent(record, t);
}

int rfPrevious(void* record, RecTable& t) {
  if (t.current <= 0 || uint32_t(t.current) > t.count) return kRecEnd;
  --t.current;
  return rfReadCurrent(record, t);
}

// The pointer leads into the index and holds only until an insert, a delete, a reopen or a close.
const void* rfCurrent(const RecTable& t) {
  return t.current >= 0 && uint32_t(t.current) < t.count ? Entry(t, uint32_t(t.current)) : nullptr;
}

void rfSetCurrent(const void* entry, RecTable& t) {
  const auto* p = static_cast<const unsigned char*>(entry);
  const auto* begin = t.index.data();
  // Only the start of a used entry is accepted: with 18-byte entries, distance 36 is position 2,
  // while 40 leaves a remainder and clears the position.
  if (!p || p < begin || p >= begin + size_t(t.count) * t.entrySize || (p - begin) % t.entrySize) {
    t.current = -1;
    return;
  }
  t.current = long((p - begin) / t.entrySize);
}

// The key alone decides between update and insert. A record whose key was changed is therefore
// added as new, and the one under the old key stays.
int rfWrite(const void* record, RecTable& t) {
  std::vector<unsigned char> entry(t.entrySize);
  rfKeyOf(record, entry.data(), t);
  if (rfFind(entry.data(), t) == kRecOk) {
    // In place. The entry is built again: its key is the same, but the data it carries beside the key
    // (a card link's table number) must follow the record.
    unsigned char* at = Entry(t, uint32_t(t.current));
    // Taken before the rebuild, which has to put the same offset back into the entry.
    const uint32_t offset = OffsetOf(at);
    const int rc = WriteAt(long(offset), record, t);
    if (rc == kRecOk) t.buildEntry(at, record, offset);
    return rc;
  }
  if (!t.file || std::fseek(t.file, 0, SEEK_END) != 0) return kRecSeek;
  // A new record goes after the last whole one: a torn tail (a write cut short) is written over, so
  // that every record stays at a multiple of the record size.
  long end = std::ftell(t.file);
  // With 14-byte records, an end of 30 becomes 28.
  if (end > 0) end -= end % t.recordSize;
  if (end < 0 || uint64_t(end) > UINT32_MAX - t.recordSize) return kRecSeek;
  std::memset(entry.data(), 0, t.entrySize);
  t.buildEntry(entry.data(), record, uint32_t(end));
  // Room is made before the write, so running out of memory leaves the file unchanged. It also
  // guarantees the slot that the move below shifts into.
  if (!Grow(t)) return kRecNoMemory;
  const int rc = WriteAt(end, record, t);
  if (rc != kRecOk) return rc;
  bool found = false;
  // rfFind has already missed this key, so the result is the insertion point.
  const uint32_t at = Search(entry.data(), t, found);
  std::memmove(Entry(t, at + 1), Entry(t, at), size_t(t.count - at) * t.entrySize);
  std::memcpy(Entry(t, at), entry.data(), t.entrySize);
  ++t.count;
  t.current = long(at);
  return kRecOk;
}

// The key finds the entry, but the caller's whole record, with its status changed in the caller's
// buffer, is written over the stored one. The file does not shrink. Afterwards there is no current
// entry, so a walk must find its place again.
int rfDelete(void* record, RecTable& t) {
  std::vector<unsigned char> entry(t.entrySize);
  rfKeyOf(record, entry.data(), t);
  if (rfFind(entry.data(), t) != kRecOk) return kRecNoEntry;
  t.markDeleted(record);
  const uint32_t at = uint32_t(t.current);
  const int rc = WriteAt(long(OffsetOf(Entry(t, at))), record, t);
  if (rc != kRecOk) return rc;
  std::memmove(Entry(t, at), Entry(t, at + 1), size_t(t.count - at - 1) * t.entrySize);
  --t.count;
  t.current = -1;
  return kRecOk;
}

// For "DATA\DEPT.DAT" this writes "DATA\DEPT.UPD", holding the table's name as one line. The
// ending must be ".DAT" in capitals with something before it, else the result is false.
bool rfWriteChangeMarker(const RecTable& t) {
  const std::string name = t.fileName ? t.fileName : "";
  if (name.size() < 5 || name.compare(name.size() - 4, 4, ".DAT") != 0) return false;
  const std::string marker = name.substr(0, name.size() - 3) + "UPD";
  const std::string path = rfPath(t.base, marker.c_str());
  if (path.empty()) return false;
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) paths::MakeDirs(path.substr(0, slash));
  text::TextFileWriter out;
  if (!out.Open(path, false)) return false;
  out.WriteLine(name);
  return out.Close();
}

std::string rfSystemPath(const RecBase* base, const char* name) {
  if (!name) return std::string();
  // A name starting with a backslash is taken as complete and the base folder is ignored.
  // Otherwise folder "C:\TILL" and "DATA\DEPT.DAT" give "C:\TILL\DATA\DEPT.DAT".
  if (name[0] == '\\') return name;
  std::string path = base ? base->folder : std::string();
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return path + name;
}

// A null name gives an empty path, which the functions below turn into a failure.
std::string rfPath(const RecBase* base, const char* name) {
  const std::string system = rfSystemPath(base, name);
  return system.empty() ? system : paths::Map(system);
}

FILE* rfFopen(const RecBase* base, const char* name, const char* mode) {
  const std::string path = rfPath(base, name);
  if (path.empty()) return nullptr;
  // A file made new gets its folder too (a data folder copied without its "DATA").
  if (mode && (mode[0] == 'w' || mode[0] == 'a')) {
    const size_t slash = path.rfind('/');
    // A slash at position 0 is the root folder, which needs no making.
    if (slash != std::string::npos && slash > 0) paths::MakeDirs(path.substr(0, slash));
  }
  return std::fopen(path.c_str(), mode);
}

int rfRename(const RecBase* base, const char* from, const char* to) {
  const std::string a = rfPath(base, from), b = rfPath(base, to);
  if (a.empty() || b.empty()) return -1;
  return file::MoveFile(a, b) ? 0 : -1;
}

int rfRemove(const RecBase* base, const char* name) {
  const std::string path = rfPath(base, name);
  return path.empty() ? -1 : std::remove(path.c_str());
}

// `mode` and the result are those of access(): 0 when allowed, -1 when not.
int rfAccess(const RecBase* base, const char* name, int mode) {
  const std::string path = rfPath(base, name);
  return path.empty() ? -1 : ::access(path.c_str(), mode);
}

}  // namespace brenlo::oldload
