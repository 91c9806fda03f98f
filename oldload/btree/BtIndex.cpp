// The tree of one index file: signed-byte key order (duplicates told apart by a 24-bit sequence
// number in the key's last 3 bytes), insertion splitting a full node 7 + 1 + 7, deletion borrowing
// from or merging with a sibling below 7 entries, and the cursor moves.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "oldload/btree/BtEngine.h"

namespace brenlo::oldload::bt {
namespace {

// Engine-wide working state of one operation.
unsigned char g_SearchKey[kMaxKey + 1];
int32_t g_InsRecord = 0;
int32_t g_LastFound = 0;
bool g_InsertMode = false;
bool g_PassUp = false;
struct UpEntry {
  unsigned char key[32] = {};
  int32_t record = 0;
  int32_t child = 0;
} g_Up;

int UserLen(const FileSlot& s) { return s.dups ? s.keyLen - 3 : s.keyLen; }

int32_t Seq(const unsigned char* key, int k) { return int32_t(key[k - 3]) | int32_t(key[k - 2]) << 8 | int32_t(key[k - 1]) << 16; }
void PutSeq(unsigned char* key, int k, int32_t v) {
  key[k - 3] = uint8_t(v);
  key[k - 2] = uint8_t(v >> 8);
  key[k - 1] = uint8_t(v >> 16);
}

int UserCompare(const FileSlot& s, const unsigned char* a, const unsigned char* b) {
  const int n = UserLen(s);
  int i = 0;
  // Eight bytes at a time up to the first that differs (keys next to each other in a walk share
  // most of their bytes); its order is that of those two bytes.
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) {
        const int k = i + __builtin_ctzll(x ^ y) / 8;
        return int(static_cast<signed char>(a[k])) - int(static_cast<signed char>(b[k]));
      }
    }
  }
  for (; i < n; ++i) {
    const int d = int(static_cast<signed char>(a[i])) - int(static_cast<signed char>(b[i]));
    if (d) return d;
  }
  return 0;
}

int keyCompare(FileSlot& s, unsigned char* a, const unsigned char* b) {
  const int d = UserCompare(s, a, b);
  if (d || !s.dups) return d;
  const int k = s.keyLen;
  if (g_InsertMode && Seq(a, k) == 0) {
    ++s.seq;
    PutSeq(a, k, s.seq & 0xFFFFFF);
    return 1;
  }
  const int32_t sa = Seq(a, k), sb = Seq(b, k);
  return sa < sb ? -1 : sa > sb ? 1 : 0;
}

// Full-key order (user part, then sequence) with no side effects: for the cursor moves.
int Order(const FileSlot& s, const unsigned char* a, const unsigned char* b) {
  const int d = UserCompare(s, a, b);
  if (d || !s.dups) return d;
  const int32_t sa = Seq(a, s.keyLen), sb = Seq(b, s.keyLen);
  return sa < sb ? -1 : sa > sb ? 1 : 0;
}

struct Pos {
  int lo, hi, mid;
  bool found;
};

Pos BinarySearch(FileSlot& s, NodeBuf& n, unsigned char* key) {
  Pos p{0, n.count - 1, -1, false};
  while (p.lo <= p.hi) {
    const int mid = (p.lo + p.hi) / 2;
    const int c = keyCompare(s, key, n.e[mid].key);
    if (c > 0)
      p.lo = mid + 1;
    else if (c < 0)
      p.hi = mid - 1;
    else {
      p.found = true;
      p.mid = mid;
      p.lo = mid + 1;
      p.hi = mid - 1;
    }
  }
  return p;
}

void CopyEntry(const FileSlot& s, NodeEntry& to, const NodeEntry& from) {
  std::memmove(to.key, from.key, size_t(s.keyLen));
  to.record = from.record;
  to.child = from.child;
}

bool Push(FileSlot& s, int32_t n) {
  if (s.depth >= kPathDepth) return false;
  s.path[s.depth++] = n;
  return true;
}

// Puts the up entry into node N after position p; splits a full node (the middle entry goes up).
int nodInsertEntry(int slot, NodeBuf& N, int p) {
  FileSlot& s = g_Slots[slot];
  const int k = s.keyLen;
  struct Flat {
    unsigned char key[kMaxKey];
    int32_t record, child;
  } all[kMaxEntries + 1];
  int m = 0;
  for (int i = 0; i < N.count; ++i) {
    if (i == p + 1) {
      std::memcpy(all[m].key, g_Up.key, size_t(k));
      all[m].record = g_Up.record;
      all[m++].child = g_Up.child;
    }
    std::memcpy(all[m].key, N.e[i].key, size_t(k));
    all[m].record = N.e[i].record;
    all[m++].child = N.e[i].child;
  }
  if (p + 1 >= N.count) {
    std::memcpy(all[m].key, g_Up.key, size_t(k));
    all[m].record = g_Up.record;
    all[m++].child = g_Up.child;
  }
  auto put = [k](NodeEntry& e, const Flat& f) {
    std::memcpy(e.key, f.key, size_t(k));
    e.record = f.record;
    e.child = f.child;
  };
  if (m <= kMaxEntries) {
    for (int i = 0; i < m; ++i) put(N.e[i], all[i]);
    N.count = int16_t(m);
    g_PassUp = false;
    return 0;
  }
  NodeBuf R;
  const int32_t r = nodNew(slot, R);
  if (r < 0) return -1;
  for (int i = 0; i < 7; ++i) put(N.e[i], all[i]);
  N.count = 7;
  for (int i = 0; i < 7; ++i) put(R.e[i], all[8 + i]);
  R.count = 7;
  R.left = all[7].child;
  std::memcpy(g_Up.key, all[7].key, size_t(k));
  g_Up.record = all[7].record;
  g_Up.child = r;
  if (nodWrite(slot, r, R) != 0) return -1;
  return 0;   // the pass-up flag stays set
}

// The search ran below a leaf: the key is not in the tree. The cursor stands where it would be; in
// insertion mode it becomes the entry to put in on the way back up.
void BelowLeaf(FileSlot& s) {
  std::memcpy(s.curKey, g_SearchKey, size_t(s.keyLen));
  std::memcpy(g_Up.key, g_SearchKey, size_t(s.keyLen));
  g_Up.record = g_InsRecord;
  g_Up.child = 0;
  g_PassUp = true;
  if (g_InsertMode) {
    ++s.keyCount;
    g_LastFound = g_InsRecord;
  }
}

int Descend(int slot, int32_t n) {
  FileSlot& s = g_Slots[slot];
  NodeBuf N;
  if (nodRead(slot, n, N) != 0) return -1;
  const Pos p = BinarySearch(s, N, g_SearchKey);
  if (p.found) {
    g_LastFound = N.e[p.mid].record;
    std::memcpy(s.curKey, g_SearchKey, size_t(s.keyLen));
    g_PassUp = false;
    return 0;
  }
  const int32_t child = p.hi == -1 ? N.left : N.e[p.hi].child;
  if (child != 0) {
    if (!Push(s, child) || Descend(slot, child) != 0) return -1;
  } else {
    BelowLeaf(s);
  }
  if (g_PassUp) {
    if (!g_InsertMode) {
      g_PassUp = false;
    } else {
      if (nodInsertEntry(slot, N, p.hi) != 0 || nodWrite(slot, n, N) != 0) return -1;
    }
  }
  return 0;
}

int32_t idxSearch(int slot, const unsigned char* key, int32_t record) {
  FileSlot& s = g_Slots[slot];
  std::memset(g_SearchKey, 0, sizeof g_SearchKey);
  std::memcpy(g_SearchKey, key, size_t(s.keyLen));
  if (s.dups) PutSeq(g_SearchKey, s.keyLen, 0);
  g_InsRecord = record;
  g_LastFound = 0;
  g_PassUp = false;
  s.depth = 0;
  Push(s, s.root);
  int rc = 0;
  if (s.root != 0) {
    rc = Descend(slot, s.root);
  } else {
    BelowLeaf(s);
  }
  if (rc == 0 && g_PassUp && g_InsertMode) {
    NodeBuf top;
    const int32_t n = nodNew(slot, top);
    if (n < 0) {
      rc = -1;
    } else {
      top.count = 1;
      std::memcpy(top.e[0].key, g_Up.key, size_t(s.keyLen));
      top.e[0].record = g_Up.record;
      top.e[0].child = g_Up.child;
      top.left = s.root;
      if (nodWrite(slot, n, top) != 0) rc = -1;
      else s.root = n;
    }
  }
  g_PassUp = false;
  nodFreeAll();
  return rc == 0 ? g_LastFound : -1;
}

bool Usable(int slot) { return slot >= 0 && slot < kSlots && g_Slots[slot].fd && g_Slots[slot].kind == kKindIndex; }

int32_t Take(FileSlot& s, const NodeEntry& e, unsigned char* out) {
  std::memcpy(s.curKey, e.key, size_t(s.keyLen));
  if (out) {
    std::memcpy(out, e.key, size_t(UserLen(s)));
    out[UserLen(s)] = 0;
  }
  return e.record;
}

using KeptNode = FileSlot::KeptNode;

// A walk meets the data file's records in key order, anywhere in the file, and the index's nodes
// anywhere in theirs: the bytes a later step takes are asked of memory ahead, and fetched while the
// steps before it are made. Nothing is asked for a file not held in memory or a number out of it.
// Both are inlined where they are used: the compiler counts a call to a function that only asks
// memory for bytes as doing nothing, and drops it.
[[gnu::always_inline]] inline void PrefetchBytes(const FileSlot& f, int32_t n) {
  const unsigned char* image = f.image.get();
  const long at = kHeaderSize + long(n - 1) * f.recSize;
  if (image == nullptr || n <= 0 || at + f.recSize > f.imageSize) return;
  for (long b = 0; b < f.recSize + 63; b += 64) __builtin_prefetch(image + at + std::min<long>(b, f.recSize - 1));
}

// The record of entry i of a node's records (of `count`), when there is one.
[[gnu::always_inline]] inline void PrefetchRecord(const FileSlot& s, const int32_t* records, int i, int count) {
  if (i >= 0 && i < count && s.dataSlot >= 0) PrefetchBytes(g_Slots[s.dataSlot], records[i]);
}

// Node n at place `level` of the cursor's path: the one kept there while nothing was written since,
// else read (and checked) now and kept. Null when it cannot be read.
const KeptNode* PathNode(int slot, int level, int32_t n) {
  FileSlot& s = g_Slots[slot];
  KeptNode& k = s.kept[level];
  if (k.node == n && k.writes == WriteCount()) return &k;
  k.node = 0;
  if (nodReadKept(slot, n, k) != 0) return nullptr;
  k.node = n;
  k.writes = WriteCount();
  return &k;
}

// Entry i of a kept node becomes the cursor's key.
int32_t TakeKept(FileSlot& s, const KeptNode& N, int i, unsigned char* out) {
  s.at = i;
  std::memcpy(s.curKey, N.keys[i], size_t(s.keyLen));
  if (out) {
    std::memcpy(out, N.keys[i], size_t(UserLen(s)));
    out[UserLen(s)] = 0;
  }
  return N.records[i];
}

// The step along the leaf the cursor stands in, when its key is still at its place there and the
// neighbour in the step's direction is in the same leaf and ordered after (or before) it; 0 when it
// does not apply.
int32_t StepInLeaf(FileSlot& s, bool forward, unsigned char* out) {
  if (s.depth <= 0) return 0;
  const KeptNode& N = s.kept[s.depth - 1];
  if (N.node == 0 || N.node != s.path[s.depth - 1] || N.writes != WriteCount() || N.left != 0) return 0;
  const int next = forward ? s.at + 1 : s.at - 1;
  if (s.at < 0 || s.at >= N.count || next < 0 || next >= N.count ||
      std::memcmp(N.keys[s.at], s.curKey, size_t(s.keyLen)) != 0)
    return 0;
  const int c = Order(s, N.keys[next], s.curKey);
  if (forward ? c <= 0 : c >= 0) return 0;
  return TakeKept(s, N, next, out);
}

// From node n down its leftmost (or last) children to a leaf, pushing each; takes the leaf's first
// (or last) entry.
int32_t DownTo(int slot, int32_t n, bool last, unsigned char* out) {
  FileSlot& s = g_Slots[slot];
  for (;;) {
    if (!Push(s, n)) return -1;
    const KeptNode* N = PathNode(slot, s.depth - 1, n);
    if (!N || N->count == 0) return -1;
    const int32_t child = last ? N->children[N->count - 1] : N->left;
    if (child == 0) {
      // all the leaf's records asked for at once, so that their fetches (and the look-ups of their
      // pages) overlap where one a step waited for each in turn
      for (int j = 0; j < N->count; ++j) PrefetchRecord(s, N->records, last ? N->count - 1 - j : j, N->count);
      return TakeKept(s, *N, last ? N->count - 1 : 0, out);
    }
    n = child;
  }
}

int32_t FirstOrLast(int slot, bool last, unsigned char* out) {
  if (!Usable(slot)) return -1;
  FileSlot& s = g_Slots[slot];
  if (s.root == 0) return 0;
  s.depth = 0;
  const int32_t r = DownTo(slot, s.root, last, out);
  nodFreeAll();
  return r;
}

int32_t Step(int slot, bool forward, unsigned char* out) {
  if (!Usable(slot)) return -1;
  FileSlot& s = g_Slots[slot];
  if (s.root == 0) return 0;
  if (s.depth <= 0) {
    const int32_t r = DownTo(slot, s.root, !forward, out);
    nodFreeAll();
    return r;
  }
  int32_t result = -1;
  const int32_t top = s.path[s.depth - 1];
  const KeptNode* N = PathNode(slot, s.depth - 1, top);
  if (!N) {
    nodFreeAll();
    return -1;
  }
  if (forward) {
    int i = -1;
    while (i + 1 < N->count && Order(s, N->keys[i + 1], s.curKey) <= 0) ++i;
    const int32_t child = i == -1 ? N->left : N->children[i];
    if (child != 0) {
      // after the subtree below: this node's next entry, then the subtree right of it
      PrefetchRecord(s, N->records, i + 1, N->count);
      if (i + 1 < N->count) PrefetchBytes(s, N->children[i + 1]);
      result = DownTo(slot, child, false, out);
    } else if (i + 1 < N->count) {
      result = TakeKept(s, *N, i + 1, out);
    } else {
      result = 0;
      for (--s.depth; s.depth > 0 && result == 0; --s.depth) {
        const KeptNode* A = PathNode(slot, s.depth - 1, s.path[s.depth - 1]);
        if (!A) {
          result = -1;
          break;
        }
        for (int j = 0; j < A->count; ++j)
          if (Order(s, A->keys[j], s.curKey) > 0) {
            result = TakeKept(s, *A, j, out);
            break;
          }
        if (result != 0) break;
      }
      if (result == 0) {
        nodFreeAll();
        return FirstOrLast(slot, true, out);
      }
    }
  } else {
    int i = 0;
    while (i < N->count && Order(s, N->keys[i], s.curKey) < 0) ++i;
    const int32_t child = i == 0 ? N->left : N->children[i - 1];
    if (child != 0) {
      PrefetchRecord(s, N->records, i - 1, N->count);
      if (i >= 2) PrefetchBytes(s, N->children[i - 2]);
      else if (i == 1) PrefetchBytes(s, N->left);
      result = DownTo(slot, child, true, out);
    } else if (i > 0) {
      result = TakeKept(s, *N, i - 1, out);
    } else {
      result = 0;
      for (--s.depth; s.depth > 0 && result == 0; --s.depth) {
        const KeptNode* A = PathNode(slot, s.depth - 1, s.path[s.depth - 1]);
        if (!A) {
          result = -1;
          break;
        }
        for (int j = A->count - 1; j >= 0; --j)
          if (Order(s, A->keys[j], s.curKey) < 0) {
            result = TakeKept(s, *A, j, out);
            break;
          }
        if (result != 0) break;
      }
      if (result == 0) {
        nodFreeAll();
        return FirstOrLast(slot, false, out);
      }
    }
  }
  nodFreeAll();
  return result;
}

// Deletion.
int FixUnderflow(int slot, NodeBuf& P, int s) {
  FileSlot& f = g_Slots[slot];
  const int32_t cNo = s == -1 ? P.left : P.e[s].child;
  NodeBuf C;
  if (nodRead(slot, cNo, C) != 0) return -1;
  if (s + 1 < P.count) {
    NodeEntry& sep = P.e[s + 1];
    const int32_t sNo = sep.child;
    NodeBuf S;
    if (nodRead(slot, sNo, S) != 0) return -1;
    const int k = (S.count - 6) / 2;
    const int c0 = C.count;
    CopyEntry(f, C.e[c0], sep);
    C.e[c0].child = S.left;
    C.count = int16_t(c0 + 1);
    if (k >= 1) {
      for (int i = 0; i < k - 1; ++i) CopyEntry(f, C.e[C.count++], S.e[i]);
      std::memcpy(sep.key, S.e[k - 1].key, size_t(f.keyLen));
      sep.record = S.e[k - 1].record;
      S.left = S.e[k - 1].child;
      for (int i = k; i < S.count; ++i) CopyEntry(f, S.e[i - k], S.e[i]);
      S.count = int16_t(S.count - k);
      g_PassUp = false;
      return nodWrite(slot, sNo, S) == 0 && nodWrite(slot, cNo, C) == 0 ? 0 : -1;
    }
    for (int i = 0; i < S.count; ++i) CopyEntry(f, C.e[C.count++], S.e[i]);
    for (int i = s + 1; i + 1 < P.count; ++i) CopyEntry(f, P.e[i], P.e[i + 1]);
    --P.count;
    if (recFree(slot, sNo) != 0) return -1;
    g_PassUp = P.count < kMinEntries;
    return nodWrite(slot, cNo, C);
  }
  // C is the last child: its left sibling L.
  NodeEntry& sep = P.e[s];
  const int32_t lNo = s == 0 ? P.left : P.e[s - 1].child;
  NodeBuf L;
  if (nodRead(slot, lNo, L) != 0) return -1;
  const int k = (L.count - 6) / 2;
  if (k >= 1) {
    for (int i = C.count - 1; i >= 0; --i) CopyEntry(f, C.e[i + k], C.e[i]);
    CopyEntry(f, C.e[k - 1], sep);
    C.e[k - 1].child = C.left;
    for (int i = 0; i < k - 1; ++i) CopyEntry(f, C.e[i], L.e[L.count - (k - 1) + i]);
    const NodeEntry& up = L.e[L.count - k];
    std::memcpy(sep.key, up.key, size_t(f.keyLen));
    sep.record = up.record;
    C.left = up.child;
    C.count = int16_t(C.count + k);
    L.count = int16_t(L.count - k);
    g_PassUp = false;
    return nodWrite(slot, cNo, C) == 0 && nodWrite(slot, lNo, L) == 0 ? 0 : -1;
  }
  CopyEntry(f, L.e[L.count], sep);
  L.e[L.count].child = C.left;
  ++L.count;
  for (int i = 0; i < C.count; ++i) CopyEntry(f, L.e[L.count++], C.e[i]);
  --P.count;
  if (recFree(slot, cNo) != 0) return -1;
  g_PassUp = P.count < kMinEntries;
  return nodWrite(slot, lNo, L);
}

int TakePredecessor(int slot, int32_t c, NodeBuf& N, int m, int depth) {
  FileSlot& f = g_Slots[slot];
  if (depth > kPathDepth) return -1;
  NodeBuf C;
  if (nodRead(slot, c, C) != 0 || C.count == 0) return -1;
  const int last = C.count - 1;
  if (C.e[last].child != 0) {
    if (TakePredecessor(slot, C.e[last].child, N, m, depth + 1) != 0) return -1;
    if (g_PassUp && FixUnderflow(slot, C, last) != 0) return -1;
    return nodWrite(slot, c, C);
  }
  std::memcpy(N.e[m].key, C.e[last].key, size_t(f.keyLen));
  N.e[m].record = C.e[last].record;
  --C.count;
  g_PassUp = C.count < kMinEntries;
  return nodWrite(slot, c, C);
}

int DeleteFrom(int slot, int32_t n, int depth) {
  FileSlot& f = g_Slots[slot];
  if (n == 0) {
    g_PassUp = false;
    return 0;
  }
  if (depth > kPathDepth) return -1;
  NodeBuf N;
  if (nodRead(slot, n, N) != 0) return -1;
  const Pos p = BinarySearch(f, N, g_SearchKey);
  const int32_t child = p.hi == -1 ? N.left : N.e[p.hi].child;
  if (p.found) {
    g_LastFound = N.e[p.mid].record;
    --f.keyCount;
    if (child == 0) {
      for (int i = p.mid; i + 1 < N.count; ++i) CopyEntry(f, N.e[i], N.e[i + 1]);
      --N.count;
      g_PassUp = N.count < kMinEntries;
    } else {
      if (TakePredecessor(slot, child, N, p.mid, depth + 1) != 0) return -1;
      if (g_PassUp && FixUnderflow(slot, N, p.hi) != 0) return -1;
    }
    return nodWrite(slot, n, N);
  }
  if (child == 0) {
    g_PassUp = false;
    return 0;
  }
  if (DeleteFrom(slot, child, depth + 1) != 0) return -1;
  if (g_PassUp) {
    if (FixUnderflow(slot, N, p.hi) != 0) return -1;
    return nodWrite(slot, n, N);
  }
  return 0;
}

// Shape check of one subtree: its depth, keys within (lo, hi), counts.
struct CheckState {
  std::string why;
  int leafDepth = -1;
  int32_t keys = 0, nodes = 0;
  std::vector<unsigned char> prev;
  bool havePrev = false;
};

void CheckNode(int slot, int32_t n, int depth, bool isRoot, CheckState& c) {
  FileSlot& s = g_Slots[slot];
  if (!c.why.empty()) return;
  if (depth > kPathDepth) {
    c.why = "deeper than 10 levels";
    return;
  }
  NodeBuf N;
  if (nodRead(slot, n, N) != 0) {
    c.why = "node " + std::to_string(n) + " cannot be read";
    return;
  }
  ++c.nodes;
  if (N.count > kMaxEntries || N.count < (isRoot ? 1 : kMinEntries)) {
    c.why = "node " + std::to_string(n) + " holds " + std::to_string(N.count) + " entries";
    return;
  }
  // A copy, so that the node buffers go back before the walk goes down (a tree has more nodes than
  // the stack has places).
  const int32_t left = N.left;
  const int count = N.count;
  std::vector<std::vector<unsigned char>> keys(static_cast<size_t>(count));
  std::vector<int32_t> children(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    keys[size_t(i)].assign(N.e[i].key, N.e[i].key + s.keyLen);
    children[size_t(i)] = N.e[i].child;
  }
  nodFreeAll();
  const bool leaf = left == 0;
  if (leaf) {
    if (c.leafDepth < 0) c.leafDepth = depth;
    if (c.leafDepth != depth) {
      c.why = "leaves at depths " + std::to_string(c.leafDepth) + " and " + std::to_string(depth);
      return;
    }
  } else {
    CheckNode(slot, left, depth + 1, false, c);
  }
  for (int i = 0; i < count && c.why.empty(); ++i) {
    if (c.havePrev && Order(s, c.prev.data(), keys[size_t(i)].data()) >= 0) {
      c.why = "keys out of order in node " + std::to_string(n);
      return;
    }
    c.prev = keys[size_t(i)];
    c.havePrev = true;
    ++c.keys;
    if (!leaf) CheckNode(slot, children[size_t(i)], depth + 1, false, c);
  }
}

}  // namespace

int32_t idxInsert(int slot, const unsigned char* key, int32_t record) {
  if (!Usable(slot)) return -1;
  g_InsertMode = true;
  ResetAllocated();
  const int32_t r = idxSearch(slot, key, record);
  g_InsertMode = false;
  if (r >= 0 && AllocatedSinceReset()) {
    unsigned char again[kMaxKey + 1];
    std::memcpy(again, g_SearchKey, sizeof again);
    idxSearch(slot, again, 0);
  }
  return r;
}

int32_t idxLookup(int slot, const unsigned char* key) {
  if (!Usable(slot)) return -1;
  FileSlot& s = g_Slots[slot];
  if (s.root == 0) return 0;
  const int32_t r = idxSearch(slot, key, 0);
  if (r != 0) return r;
  if (!s.dups) return 0;
  unsigned char next[kMaxKey + 1];
  const int32_t n = idxNext(slot, next);
  if (n <= 0) return n < 0 ? -1 : 0;
  return UserCompare(s, s.curKey, key) == 0 ? n : 0;
}

int32_t idxLookupRecord(int slot, const unsigned char* key, int32_t record) {
  if (!Usable(slot)) return 0;
  FileSlot& s = g_Slots[slot];
  int32_t r = idxLookup(slot, key);
  if (r <= 0) return 0;
  if (!s.dups) return r == record ? record : 0;
  unsigned char out[kMaxKey + 1];
  while (r != record) {
    unsigned char before[kMaxKey + 1];
    std::memcpy(before, s.curKey, size_t(s.keyLen));
    r = idxNext(slot, out);
    if (r <= 0 || UserCompare(s, s.curKey, key) != 0 || std::memcmp(before, s.curKey, size_t(s.keyLen)) == 0) return 0;
  }
  return record;
}

int32_t idxDelete(int slot, const unsigned char* key) {
  if (!Usable(slot)) return -1;
  FileSlot& s = g_Slots[slot];
  if (s.root == 0) return 0;
  g_LastFound = 0;
  if (key) {
    unsigned char k[kMaxKey + 1] = {};
    std::memcpy(k, key, size_t(s.keyLen));
    const int32_t r = idxLookup(slot, k);
    if (r <= 0) return r;
  }
  std::memset(g_SearchKey, 0, sizeof g_SearchKey);
  std::memcpy(g_SearchKey, s.curKey, size_t(s.keyLen));
  s.depth = 0;
  g_LastFound = 0;
  g_PassUp = false;
  int rc = DeleteFrom(slot, s.root, 1);
  if (rc == 0 && g_PassUp) {
    NodeBuf R;
    if (nodRead(slot, s.root, R) != 0) {
      rc = -1;
    } else if (R.count == 0) {
      const int32_t old = s.root;
      s.root = R.left;
      if (recFree(slot, old) != 0) rc = -1;
    }
  }
  g_PassUp = false;
  nodFreeAll();
  return rc == 0 ? g_LastFound : -1;
}

int32_t idxFirst(int slot, unsigned char* out) { return FirstOrLast(slot, false, out); }
int32_t idxLast(int slot, unsigned char* out) { return FirstOrLast(slot, true, out); }

namespace {
// A step that goes back (a tree from outside with its keys out of order) would let a walk run for
// ever: it fails instead. A step that stays (the end of the walk) is no failure.
int32_t CheckedStep(int slot, bool forward, unsigned char* out) {
  if (!Usable(slot)) return -1;
  FileSlot& s = g_Slots[slot];
  // a step along the leaf has checked the order of its two keys itself
  if (s.root != 0)
    if (const int32_t r = StepInLeaf(s, forward, out)) return r;
  unsigned char before[kMaxKey + 1];
  std::memcpy(before, s.curKey, sizeof before);
  const bool placed = s.depth > 0;
  const int32_t r = Step(slot, forward, out);
  if (r > 0 && placed) {
    const int c = Order(s, s.curKey, before);
    if (forward ? c < 0 : c > 0) {
      NoteCorrupt();
      return -1;
    }
  }
  return r;
}
}  // namespace

int32_t idxNext(int slot, unsigned char* out) { return CheckedStep(slot, true, out); }
int32_t idxPrev(int slot, unsigned char* out) { return CheckedStep(slot, false, out); }

int32_t idxFind(int slot, const unsigned char* key, unsigned char* out) {
  if (!Usable(slot)) return -1;
  FileSlot& s = g_Slots[slot];
  if (s.root == 0) return 0;
  if (idxSearch(slot, key, 0) < 0) return -1;
  int32_t result = 0;
  for (; s.depth > 0 && result == 0; --s.depth) {
    NodeBuf N;
    if (nodRead(slot, s.path[s.depth - 1], N) != 0) {
      nodFreeAll();
      return -1;
    }
    for (int i = 0; i < N.count; ++i)
      if (UserCompare(s, N.e[i].key, key) >= 0) {
        result = Take(s, N.e[i], out);
        break;
      }
    if (result != 0) break;
  }
  nodFreeAll();
  return result != 0 ? result : idxLast(slot, out);
}

std::string idxCheck(int slot) {
  if (!Usable(slot)) return "not an open index file";
  FileSlot& s = g_Slots[slot];
  CheckState c;
  if (s.root != 0) CheckNode(slot, s.root, 1, true, c);
  nodFreeAll();
  if (!c.why.empty()) return c.why;
  if (c.keys != s.keyCount) return "key count " + std::to_string(s.keyCount) + ", keys found " + std::to_string(c.keys);
  if (c.nodes != s.inUse) return "nodes in use " + std::to_string(s.inUse) + ", nodes found " + std::to_string(c.nodes);
  return std::string();
}

}  // namespace brenlo::oldload::bt
