// Indexed tables: one data file (record 1 holds the key definitions) and one to five index files,
// open under handles 1 to 10, walked in the order of a selected index, all indexes kept in step.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "oldload/btree/BtEngine.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"

namespace brenlo::oldload::bt {

// Holds the code of the last failure. Nothing here sets it back to 0 on success, so it has a
// meaning only right after a call has returned a failure.
int btError = 0;

namespace {

struct BtTable {
  bool inUse = false;
  std::string base;
  // Engine slots of the open index files. -1 means no file, and CloseFiles relies on it to close
  // each slot once.
  int index[kMaxIndexes] = {-1, -1, -1, -1, -1};
  int data = -1;
  int selected = 0;
  int count = 0;
  KeyDef defs[kMaxIndexes];
  // Old key values are taken from this copy, so it must match what the indexes hold for the
  // current record. btOpen fixes its size at the record length, and the copies into it depend on
  // that size.
  std::vector<unsigned char> record;   // the current record's contents
  int32_t current = 0;
  // Where the selected index's cursor was left on the current record, and the engine's write count
  // then: a select of that index while both stand places nothing again.
  struct Placed {
    // 0 stands for no noted place: StillPlaced then fails, whatever the other fields hold.
    int32_t record = 0;
    int index = -1;
    uint64_t writes = 0;
    int16_t depth = 0;
    int32_t path[kPathDepth] = {};
    unsigned char key[kMaxKey + 1] = {};
  } placed;
};

// Handle h lives at h - 1, so handle 0 is not valid.
BtTable g_Tables[kMaxTables];
// Result of the last positioning call: -2 at the first record, -1 at the last, -3 otherwise. Move
// also sets -1 or -2 when a step could go no further.
int g_Status = 0;
// One buffer shared by all tables. The next KeyOf overwrites it, so a key needed for longer has to
// be copied out first.
unsigned char g_KeyBuf[kMaxKey + 1];

// Records the code and hands back the caller's own result, so that a failure is one return
// statement. Most callers choose between 0 and -1 with it.
int Fail(int code, int result) {
  btError = code;
  return result;
}

BtTable* Entry(int h) {
  if (h < 1 || h > kMaxTables) {
    btError = 141;
    return nullptr;
  }
  if (!g_Tables[h - 1].inUse) {
    btError = 142;
    return nullptr;
  }
  return &g_Tables[h - 1];
}

// Position and suffix go together: base "stock" with i = 2 gives "stock.nx2". btDelInx renames
// files to keep this so.
std::string IndexName(const std::string& base, int i) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".nx%d", i);
  return base + suffix;
}

// Key i of a record into the key buffer (zero-filled, then a zero byte after it).
const unsigned char* KeyOf(const BtTable& t, int i, const void* record) {
  // An index number at or past t.count gives an all-zero key, so a new index has to be counted
  // before its keys can be built.
  std::memset(g_KeyBuf, 0, sizeof g_KeyBuf);
  if (i < t.count) std::memcpy(g_KeyBuf, static_cast<const unsigned char*>(record) + t.defs[i].offset, size_t(t.defs[i].length));
  return g_KeyBuf;
}

// Zeroes the record copy without shrinking it, since later loads copy a whole record into it.
void ClearCurrent(BtTable& t) {
  t.current = 0;
  t.placed.record = 0;
  std::fill(t.record.begin(), t.record.end(), 0);
}

// The selected index's cursor stands on the current record.
void NotePlaced(BtTable& t) {
  const FileSlot& s = g_Slots[t.index[t.selected]];
  t.placed.record = t.current;
  t.placed.index = t.selected;
  t.placed.writes = WriteCount();
  t.placed.depth = s.depth;
  std::memcpy(t.placed.path, s.path, sizeof t.placed.path);
  std::memcpy(t.placed.key, s.curKey, sizeof t.placed.key);
}

// Nothing was written and nothing moved the cursor since NotePlaced on this record.
bool StillPlaced(const BtTable& t) {
  // The write count covers the engine's files as a whole, so a write elsewhere also makes this
  // fail. That costs one more placing from the root, never a wrong cursor.
  if (t.current == 0 || t.placed.record != t.current || t.placed.index != t.selected ||
      t.placed.writes != WriteCount())
    return false;
  const FileSlot& s = g_Slots[t.index[t.selected]];
  // A cursor can move without anything being written, so its path and key are compared as well as
  // the write count.
  return s.depth == t.placed.depth && std::memcmp(s.path, t.placed.path, sizeof s.path) == 0 &&
         std::memcmp(s.curKey, t.placed.key, sizeof s.curKey) == 0;
}

int RecordLength(const BtTable& t) { return g_Slots[t.data].recSize; }

int Load(BtTable& t, int32_t r, void* buffer) {
  // An entry number of 0 (nothing there) or below (failure) leaves the current record and its copy
  // as they were.
  if (r <= 0) return Fail(r < 0 && NodeWasCorrupt() ? 110 : 138, 0);
  if (recRead(t.data, r, buffer) == 0) return Fail(139, -1);
  t.current = r;
  std::memcpy(t.record.data(), buffer, t.record.size());
  return 1;
}

// Load of the record the selected index's cursor moved to.
int LoadPlaced(BtTable& t, int32_t r, void* buffer) {
  const int rc = Load(t, r, buffer);
  // Noted only after a full load: otherwise t.current would still name the record before the move.
  if (rc == 1) NotePlaced(t);
  return rc;
}

// Layout of record 1: a 16-bit count, then a 16-bit offset and length for each key. Key 1 has its
// offset at byte 6 and its length at byte 8; the rest is zero.
int WriteKeyDefs(BtTable& t) {
  std::vector<unsigned char> rec(size_t(RecordLength(t)), 0);
  int16_t v = int16_t(t.count);
  std::memcpy(rec.data(), &v, 2);
  for (int i = 0; i < t.count; ++i) {
    v = int16_t(t.defs[i].offset);
    std::memcpy(rec.data() + 2 + 4 * i, &v, 2);
    v = int16_t(t.defs[i].length);
    std::memcpy(rec.data() + 4 + 4 * i, &v, 2);
  }
  return recWrite(t.data, 1, rec.data()) != 0 ? 1 : Fail(140, -1);
}

// Index order of btAdd and btWrite: every index but the selected one, then the selected one.
std::vector<int> Order(const BtTable& t) {
  // With three indexes and index 1 selected this gives 0, 2, 1. Each index appears once, so btAdd
  // can undo its work by going through the first j places again.
  std::vector<int> order;
  for (int i = 0; i < t.count; ++i)
    if (i != t.selected) order.push_back(i);
  order.push_back(t.selected);
  return order;
}

// Works on a half-opened table too, which is how btOpen uses it, and a second call closes nothing.
void CloseFiles(BtTable& t) {
  for (int& slot : t.index) {
    if (slot >= 0) filClose(slot);
    slot = -1;
  }
  if (t.data >= 0) filClose(t.data);
  t.data = -1;
}

}  // namespace

int btCreate(const std::string& base, int recordLength, const KeyDef* defs, int count, int dups) {
  if (count < 1 || count > kMaxIndexes) return Fail(100, -1);
  // Record 1 must hold the count and 4 bytes for each key: five indexes need at least 22 bytes.
  if (recordLength < 2 + 4 * count) return Fail(101, -1);
  if (filCreate(base + ".dt", recordLength, kKindData, 0) != 0) return Fail(143, 0);
  for (int i = 0; i < count; ++i) {
    if (defs[i].length < 1 || defs[i].length > kMaxKey || defs[i].offset < 0 || defs[i].offset + defs[i].length > recordLength)
      return Fail(102, -1);
    if (filCreate(IndexName(base, i), defs[i].length, kKindIndex, dups) != 0) return Fail(103, -1);
  }
  // A local table, just enough for WriteKeyDefs; no handle is taken.
  BtTable t;
  t.data = filOpen(base + ".dt");
  if (t.data < 0) return Fail(104, -1);
  int rc = 1;
  // The first record allocated has to be number 1, because btOpen reads the definitions from
  // there.
  if (recAlloc(t.data) != 1) {
    rc = Fail(105, -1);
  } else {
    t.count = count;
    for (int i = 0; i < count; ++i) t.defs[i] = defs[i];
    rc = WriteKeyDefs(t);
  }
  filClose(t.data);
  return rc;
}

int btOpen(const std::string& base) {
  int e = 0;
  while (e < kMaxTables && g_Tables[e].inUse) ++e;
  if (e == kMaxTables) return Fail(106, 0);
  BtTable& t = g_Tables[e];
  // The entry is reset now but marked in use only at the very end, so a failed open leaves it free
  // for the next one.
  t = BtTable();
  t.data = filOpen(base + ".dt");
  if (t.data < 0) return Fail(107, 0);
  const int length = RecordLength(t);
  if (length == -1) {
    CloseFiles(t);
    return Fail(108, -1);
  }
  std::vector<unsigned char> first(size_t(length), 0);
  if (g_Slots[t.data].kind != kKindData || recRead(t.data, 1, first.data()) == 0) {
    CloseFiles(t);
    return Fail(109, -1);
  }
  int16_t v;
  std::memcpy(&v, first.data(), 2);
  t.count = v;
  // Key definitions from outside: 1 to 5, each inside the record and 1 to 24 bytes long.
  bool sound = t.count >= 1 && t.count <= kMaxIndexes && length >= 2 + 4 * t.count;
  // The length test comes first and stops the loop from starting, so these reads stay inside the
  // record: three keys read up to byte 13 and need 14 bytes.
  for (int i = 0; sound && i < t.count; ++i) {
    int16_t off, len;
    std::memcpy(&off, first.data() + 2 + 4 * i, 2);
    std::memcpy(&len, first.data() + 4 + 4 * i, 2);
    t.defs[i] = KeyDef{off, len};
    sound = off >= 0 && len >= 1 && len <= kMaxKey && off + len <= length;
  }
  if (!sound) {
    CloseFiles(t);
    return Fail(109, -1);
  }
  for (int i = 0; i < t.count; ++i) {
    t.index[i] = filOpen(IndexName(base, i));
    const int slot = t.index[i];
    // The slot is tested first because it is the subscript of the tests that follow. An index with
    // duplicates carries 3 sequence bytes more than its definition says: a 10-byte key needs
    // keyLen 13.
    bool ok = slot >= 0 && g_Slots[slot].kind == kKindIndex &&
              g_Slots[slot].keyLen == t.defs[i].length + (g_Slots[slot].dups ? 3 : 0);
    if (ok) {
      // Tells the engine which file the entries' record numbers belong to, so that a walk can
      // prefetch the records ahead.
      g_Slots[slot].dataSlot = t.data;
      // The root is read once here, so that a bad one refuses the table now rather than later.
      ResetCorrupt();
      if (g_Slots[slot].root != 0) {
        NodeBuf root;
        ok = nodRead(slot, g_Slots[slot].root, root) == 0 && root.count >= 1;
        nodFreeAll();
      }
    }
    if (!ok) {
      CloseFiles(t);
      return Fail(110, -1);
    }
  }
  t.base = base;
  t.selected = 0;
  t.record.assign(size_t(length), 0);
  t.current = 0;
  t.inUse = true;
  g_Status = -3;
  return e + 1;
}

int btClose(int h) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  CloseFiles(*t);
  *t = BtTable();
  return 1;
}

void btCloseAll() {
  for (int h = 1; h <= kMaxTables; ++h)
    if (g_Tables[h - 1].inUse) btClose(h);
}

int btSync(int h) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  // Held back until the index files have had their turn, so a failure on the data file does not
  // keep them from being synced.
  const bool dataOk = filSync(t->data) == 0;
  for (int i = 0; i < t->count; ++i)
    if (filSync(t->index[i]) != 0) return Fail(111, -1);
  return dataOk ? 1 : Fail(111, -1);
}

int btGoto(int h, int32_t r) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  g_Status = -3;
  if (r == 0) {
    ClearCurrent(*t);
    return 0;
  }
  // The copy in memory serves when r is already current. Callers that want the record read again
  // set t->current to 0 first.
  if (r != t->current) {
    if (recRead(t->data, r, t->record.data()) == 0) {
      ClearCurrent(*t);
      return Fail(124, 0);
    }
    t->current = r;
  }
  // Looks for the key together with the record number, as several records may share the key.
  // btLookup drops the noted place, so NotePlaced has to come after it.
  if (btLookup(h, t->selected, KeyOf(*t, t->selected, t->record.data()), r) != r) {
    ClearCurrent(*t);
    return Fail(125, -1);
  }
  NotePlaced(*t);
  return 1;
}

// A walk selects its index again before each step: where the cursor still stands on the current
// record of that index, over a tree nothing has written since, placing it again from the root would
// find the same place.
int btSelect(int h, int index) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  if (index < 0 || index >= t->count) return Fail(126, 0);
  if (index == t->selected && StillPlaced(*t)) {
    g_Status = -3;
    return 1;
  }
  // The selection stands whatever btGoto returns; with no current record that is 0.
  t->selected = index;
  return btGoto(h, t->current);
}

// With record 0 it returns the record of the first entry with this key; otherwise it steps through
// the duplicates until it meets that record, and returns 0 if it does not. It moves the index's
// cursor but not the table's current record.
int32_t btLookup(int h, int index, const unsigned char* key, int32_t record) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  if (index < 0 || index >= t->count) return Fail(127, 0);
  t->placed.record = 0;   // the cursor moves to the key asked for
  // Zero-filled because the engine copies keyLen bytes, which with duplicates is 3 more than the
  // definition's length.
  unsigned char k[kMaxKey + 1] = {};
  std::memcpy(k, key, size_t(t->defs[index].length));
  return record == 0 ? idxLookup(t->index[index], k) : idxLookupRecord(t->index[index], k, record);
}

int btFind(int h, void* record) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  unsigned char key[kMaxKey + 1];
  // Taken out before anything else, since the found record is later read over the caller's buffer.
  std::memcpy(key, KeyOf(*t, t->selected, record), sizeof key);
  ClearCurrent(*t);
  unsigned char out[kMaxKey + 1];
  // Gives the first entry at or after the key, or the last entry when all are smaller. A result of
  // 1 therefore does not mean the key is equal.
  const int32_t r = idxFind(t->index[t->selected], key, out);
  if (r <= 0) return Fail(r < 0 && NodeWasCorrupt() ? 110 : 116, 0);
  if (recRead(t->data, r, record) == 0) return Fail(117, -1);
  t->current = r;
  std::memcpy(t->record.data(), record, t->record.size());
  g_Status = -3;
  return 1;
}

int btRead(int h, void* record) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  unsigned char key[kMaxKey + 1];
  std::memcpy(key, KeyOf(*t, t->selected, record), sizeof key);
  const int32_t r = idxLookup(t->index[t->selected], key);
  if (r <= 0) {
    const int32_t was = t->current;
    // The failed lookup moved the cursor. Zeroing the current record makes btGoto read it again
    // and put the cursor back; Fail comes afterwards so that 114 is the code left standing.
    t->current = 0;
    btGoto(h, was);
    return Fail(114, 0);
  }
  if (recRead(t->data, r, record) == 0) return Fail(115, -1);
  t->current = r;
  std::memcpy(t->record.data(), record, t->record.size());
  g_Status = -3;
  return 1;
}

int btStart(int h, void* record) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  // Clears the corruption mark, so that a 110 from Load speaks of this move and not of an earlier
  // one.
  ResetCorrupt();
  unsigned char out[kMaxKey + 1];
  const int32_t r = idxFirst(t->index[t->selected], out);
  g_Status = -2;
  return LoadPlaced(*t, r, record);
}

int btEnd(int h, void* record) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  ResetCorrupt();
  unsigned char out[kMaxKey + 1];
  const int32_t r = idxLast(t->index[t->selected], out);
  g_Status = -1;
  return LoadPlaced(*t, r, record);
}

namespace {
int Move(int h, void* record, bool forward) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  // Without a current record a step forward starts at the first record and a step back at the
  // last.
  if (t->current == 0) return forward ? btStart(h, record) : btEnd(h, record);
  ResetCorrupt();
  unsigned char out[kMaxKey + 1];
  const int slot = t->index[t->selected];
  const int32_t r = forward ? idxNext(slot, out) : idxPrev(slot, out);
  // At either end the engine returns the same entry again. If record 7 is last and current, btNext
  // loads 7 once more and returns 1, with status -1, so a walking loop has to look at btStatus to
  // stop.
  g_Status = r == t->current ? (forward ? -1 : -2) : -3;
  return LoadPlaced(*t, r, record);
}
}  // namespace

int btNext(int h, void* record) { return Move(h, record, true); }
int btPrev(int h, void* record) { return Move(h, record, false); }

int btAdd(int h, const void* record) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  const int32_t n = recAlloc(t->data);
  if (n <= 0) return Fail(112, 0);
  // The record is written before any index points to it, and recWrite returns 0 on failure.
  if (recWrite(t->data, n, record) == 0) {
    recFree(t->data, n);
    return Fail(113, -1);
  }
  const std::vector<int> order = Order(*t);
  for (size_t j = 0; j < order.size(); ++j) {
    const int i = order[j];
    // Returns n when the entry went in. In an index without duplicates a key already there gives
    // its owner's number instead, which becomes 121; a negative result becomes 113.
    const int32_t got = idxInsert(t->index[i], KeyOf(*t, i, record), n);
    if (got != n) {
      // Undo: the entries already added for n, the record, then the current record's cursor.
      for (size_t u = 0; u < j; ++u) {
        const int ui = order[u];
        // The lookup puts the cursor on the entry for n, and idxDelete with a null key removes the
        // entry under the cursor. Passing the key would remove the first of its duplicates,
        // perhaps another record's.
        if (idxLookupRecord(t->index[ui], KeyOf(*t, ui, record), n) == n) idxDelete(t->index[ui], nullptr);
      }
      recFree(t->data, n);
      const int32_t was = t->current;
      t->current = 0;
      btGoto(h, was);
      return Fail(got < 0 ? 113 : 121, 0);
    }
  }
  std::memcpy(t->record.data(), record, t->record.size());
  t->current = n;
  return 1;
}

int btWrite(int h, const void* record) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  if (t->current == 0) return Fail(118, 0);
  const int32_t c = t->current;
  const std::vector<int> order = Order(*t);
  std::vector<bool> changed(size_t(t->count), false);
  for (int i : order) {
    const KeyDef& d = t->defs[i];
    // Compares the new key bytes with the copy of the current record; an index whose key did not
    // change is left alone.
    changed[size_t(i)] = std::memcmp(static_cast<const unsigned char*>(record) + d.offset, t->record.data() + d.offset, size_t(d.length)) != 0;
    if (!changed[size_t(i)]) continue;
    // Places this index's cursor on the old entry of c, which the idxDelete below then removes.
    if (btLookup(h, i, KeyOf(*t, i, t->record.data()), c) != c) return Fail(119, -1);
    if (idxDelete(t->index[i], nullptr) != c) return Fail(120, -1);
  }
  for (int i : order)
    if (changed[size_t(i)] && idxInsert(t->index[i], KeyOf(*t, i, record), c) != c) return Fail(121, -1);
  if (recWrite(t->data, c, record) == 0) return Fail(113, -1);
  std::memcpy(t->record.data(), record, t->record.size());
  return 1;
}

int btDelete(int h) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  if (t->current == 0) return Fail(122, 0);
  const int32_t c = t->current;
  // Every index must have its entry for c before any is removed. Each index file keeps its own
  // cursor, so the placings made here still hold for the deletions in the next loop.
  for (int i = 0; i < t->count; ++i)
    if (btLookup(h, i, KeyOf(*t, i, t->record.data()), c) != c) return Fail(123, -1);
  for (int i = 0; i < t->count; ++i)
    if (idxDelete(t->index[i], nullptr) != c) return Fail(123, -1);
  if (recFree(t->data, c) != 0) return Fail(123, -1);
  // A copy, because btFind clears t->record and writes the found record over its argument. The
  // deleted key makes the record after it current, or the last one if none follows.
  std::vector<unsigned char> buffer = t->record;
  if (btFind(h, buffer.data()) != 1) ClearCurrent(*t);
  return 1;
}

int btAddInx(int h, int offset, int length, int progress) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  if (t->count >= kMaxIndexes) return Fail(130, 0);
  if (offset < 0 || length < 1 || offset + length > RecordLength(*t)) return Fail(131, 0);
  const int m = t->count;
  const std::string name = IndexName(t->base, m);
  if (progress) std::printf("1: Creating and opening index file '%s'\n", name.c_str());
  // Created with duplicates allowed, as records already in the table may share a value in this
  // field.
  if (filCreate(name, length, kKindIndex, 1) != 0) return Fail(132, 0);
  const int slot = filOpen(name);
  if (slot < 0) return Fail(133, -1);
  g_Slots[slot].dataSlot = t->data;
  t->defs[m] = KeyDef{offset, length};
  t->index[m] = slot;
  const int32_t was = t->current;
  const int32_t n = filCount(t->index[t->selected]);
  // Counted before the loop because KeyOf gives a zero key for an index not yet counted.
  t->count = m + 1;
  std::vector<unsigned char> record(t->record.size());
  if (n > 0 && btStart(h, record.data()) == -1) return Fail(134, 0);
  // Bounded by the entry count, not by a failing step: btNext stays on the last record, as it does
  // after the final insertion here.
  for (int32_t i = 0; i < n; ++i) {
    const unsigned char* key = KeyOf(*t, m, record.data());
    if (progress) std::printf("2: Inserting key '%s'...\r", reinterpret_cast<const char*>(key));
    if (idxInsert(slot, key, t->current) != t->current) {
      t->count = m;
      t->index[m] = -1;
      filClose(slot);
      std::remove(paths::Map(name).c_str());
      return Fail(135, 0);
    }
    btNext(h, record.data());
  }
  // Record 1 is rewritten only when every key is in, so a failed insertion leaves the stored
  // definitions unchanged.
  WriteKeyDefs(*t);
  if (progress) std::printf("\n3: All done!\n");
  t->current = 0;
  btGoto(h, was);
  return 1;
}

int btDelInx(int h, int index) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  if (index < 0 || index >= t->count) return Fail(128, 0);
  if (t->count == 1) return Fail(129, 0);
  filClose(t->index[index]);
  std::remove(paths::Map(IndexName(t->base, index)).c_str());
  // Later indexes move down one place, definition and file alike. Deleting index 1 of three turns
  // ".nx2" into ".nx1"; each file is closed for the move and opened again under its new name.
  for (int j = index + 1; j < t->count; ++j) {
    t->defs[j - 1] = t->defs[j];
    filClose(t->index[j]);
    file::MoveFile(paths::Map(IndexName(t->base, j)), paths::Map(IndexName(t->base, j - 1)));
    t->index[j - 1] = filOpen(IndexName(t->base, j - 1));
    if (t->index[j - 1] >= 0) g_Slots[t->index[j - 1]].dataSlot = t->data;
  }
  --t->count;
  // The last place's slot was closed above, so its number must not stay for CloseFiles to close
  // again.
  t->index[t->count] = -1;
  WriteKeyDefs(*t);
  if (t->selected >= t->count) {
    t->selected = 0;
    ClearCurrent(*t);
  }
  return 1;
}

int32_t btCount(int h) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  const int32_t n = filCount(t->index[0]);
  for (int i = 1; i < t->count; ++i)
    if (filCount(t->index[i]) != n) return Fail(136, -1);
  // The data file holds one record more than there are keys, for the key definitions: 5 entries go
  // with 6 records.
  if (filCount(t->data) != n + 1) return Fail(137, -1);
  return n;
}

int32_t btCurrent(int h, void* buffer) {
  BtTable* t = Entry(h);
  if (!t) return -1;
  g_Status = -3;
  if (t->current == 0) return 0;
  // Served from memory without reading the file; a null buffer asks for the number alone.
  if (buffer) std::memcpy(buffer, t->record.data(), t->record.size());
  return t->current;
}

int btStatus() { return g_Status; }

int btSelected(int h) {
  BtTable* t = Entry(h);
  return t ? t->selected : -1;
}

const char* btName(int h) {
  BtTable* t = Entry(h);
  // Points into the table's own string, so it is good only until the table is closed.
  return t ? t->base.c_str() : nullptr;
}

const char* btErrorText() { return "??"; }

int btRecordLength(int h) {
  BtTable* t = Entry(h);
  return t ? RecordLength(*t) : -1;
}

int btIndexSlot(int h, int index) {
  BtTable* t = Entry(h);
  // A bad handle sets btError, while a bad index number gives -1 and leaves btError as it was.
  return t && index >= 0 && index < t->count ? t->index[index] : -1;
}

}  // namespace brenlo::oldload::bt
