// The B-tree engine on files it makes: headers, the free list, the in-use flag, splits and merges,
// duplicates, signed-byte order, the table operations, a long random run against std::multimap, and
// files from outside that are refused (in-use flag, entry counts, key length, node size, children).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "oldload/btree/BtEngine.h"
#include "platform/file/File.h"
#include "platform/paths/TempRoot.h"

namespace bt = brenlo::oldload::bt;

namespace {

std::string Bytes(const std::string& path) {
  std::vector<uint8_t> data;
  brenlo::file::ReadWholeFile(path, data);
  return std::string(data.begin(), data.end());
}

void Patch(const std::string& path, long at, const std::vector<unsigned char>& bytes) {
  FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, at, SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

int16_t H16(const std::string& file, int at) {
  int16_t v;
  std::memcpy(&v, file.data() + at, 2);
  return v;
}
int32_t H32(const std::string& file, int at) {
  int32_t v;
  std::memcpy(&v, file.data() + at, 4);
  return v;
}

class BtreeTest : public ::testing::Test {
 protected:
  brenlo::paths::TempRoot dir_;
  std::string base_ = dir_.Path("T");
  void TearDown() override {
    bt::btCloseAll();
    for (int s = 0; s < bt::kSlots; ++s)
      if (bt::g_Slots[s].fd) bt::filClose(s);
    bt::btError = 0;
  }
  // A table of 30-byte records keyed by 4 bytes at 0 (unique) and, when asked, 4 bytes at 8 (equal
  // keys allowed).
  int Table(bool second = false, bool dups = false) {
    bt::KeyDef defs[2] = {{0, 4}, {8, 4}};
    EXPECT_EQ(bt::btCreate(base_, 30, defs, second ? 2 : 1, dups ? 1 : 0), 1);
    return bt::btOpen(base_);
  }
  static std::vector<unsigned char> Rec(const char* k0, const char* k1 = "") {
    std::vector<unsigned char> r(30, 0);
    std::memcpy(r.data(), k0, std::min<size_t>(4, std::strlen(k0)));
    std::memcpy(r.data() + 8, k1, std::min<size_t>(4, std::strlen(k1)));
    return r;
  }
  static std::vector<std::string> Walk(int h) {
    std::vector<std::string> seen;
    std::vector<unsigned char> r(30);
    for (int rc = bt::btStart(h, r.data()); rc == 1; rc = bt::btNext(h, r.data())) {
      seen.emplace_back(reinterpret_cast<char*>(r.data()), strnlen(reinterpret_cast<char*>(r.data()), 4));
      if (bt::btStatus() == -1) {
        seen.pop_back();
        break;
      }
    }
    return seen;
  }
};

TEST_F(BtreeTest, CreatedFilesAreBareHeadersAndDuplicateKeysAreLimitedTo21) {
  ASSERT_EQ(bt::filCreate(base_ + ".nx0", 8, bt::kKindIndex, 1), 0);
  const std::string h = Bytes(base_ + ".nx0");
  ASSERT_EQ(h.size(), 157u);
  EXPECT_EQ(H16(h, 65), 7);
  EXPECT_EQ(H16(h, 67), 1);
  EXPECT_EQ(H16(h, 69), 11);    // 8 + 3 for the sequence number
  EXPECT_EQ(H16(h, 75), 243);   // 14 x 11 + 89
  EXPECT_EQ(H32(h, 77) | H32(h, 81) | H32(h, 85) | H16(h, 89), 0);
  EXPECT_EQ(H16(h, 151), 1);
  EXPECT_EQ(bt::filCreate(base_ + ".nx0", 8, bt::kKindIndex, 1), -1);   // exists: left alone
  EXPECT_EQ(Bytes(base_ + ".nx0"), h);
  EXPECT_EQ(bt::filCreate(base_ + ".nx1", 22, bt::kKindIndex, 1), -1);
  ASSERT_EQ(bt::filCreate(base_ + ".nx2", 21, bt::kKindIndex, 1), 0);
  const std::string h2 = Bytes(base_ + ".nx2");
  EXPECT_EQ(H16(h2, 69), 24);
  EXPECT_EQ(H16(h2, 75), 425);
}

TEST_F(BtreeTest, FreeListInUseFlagAndSlots) {
  ASSERT_EQ(bt::filCreate(base_ + ".dt", 16, bt::kKindData, 0), 0);
  const int s = bt::filOpen(base_ + ".dt");
  ASSERT_GE(s, 0);
  unsigned char rec[16] = {1};
  for (int i = 1; i <= 5; ++i) {
    ASSERT_EQ(bt::recAlloc(s), i);
    ASSERT_EQ(bt::recWrite(s, i, rec), 16);
  }
  EXPECT_EQ(H16(Bytes(base_ + ".dt"), 89), 1);   // marked in use on disk before the first write
  ASSERT_EQ(bt::recFree(s, 3), 0);
  EXPECT_EQ(bt::recAlloc(s), 3);
  EXPECT_EQ(bt::recAlloc(s), 6);
  ASSERT_EQ(bt::recWrite(s, 6, rec), 16);
  ASSERT_EQ(bt::filSync(s), 0);
  const std::string h = Bytes(base_ + ".dt");
  EXPECT_EQ(H16(h, 89), 0);
  EXPECT_EQ(H32(h, 85), 6);
  ASSERT_EQ(bt::recWrite(s, 1, rec), 16);
  EXPECT_EQ(bt::filOpen(base_ + ".dt"), -1);   // in use: refused
  ASSERT_EQ(bt::filClose(s), 0);
  // Ten slots at most.
  std::vector<int> open;
  for (int i = 0; i < 10; ++i) {
    open.push_back(bt::filOpen(base_ + ".dt"));
    EXPECT_EQ(open.back(), i);
  }
  EXPECT_EQ(bt::filOpen(base_ + ".dt"), -1);
  for (int slot : open) bt::filClose(slot);
}

TEST_F(BtreeTest, FifteenKeysSplitIntoARootOfOneAndTwoLeavesOfSeven) {
  const int h = Table();
  ASSERT_GT(h, 0);
  for (int i = 1; i <= 14; ++i) ASSERT_EQ(bt::btAdd(h, Rec(("k" + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str()).data()), 1);
  const int slot = bt::btIndexSlot(h, 0);
  EXPECT_EQ(bt::g_Slots[slot].inUse, 1);
  ASSERT_EQ(bt::btAdd(h, Rec("k15").data()), 1);
  EXPECT_EQ(bt::g_Slots[slot].inUse, 3);
  bt::NodeBuf root;
  ASSERT_EQ(bt::nodRead(slot, bt::g_Slots[slot].root, root), 0);
  ASSERT_EQ(root.count, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(root.e[0].key), 3), "k08");
  bt::NodeBuf left, right;
  ASSERT_EQ(bt::nodRead(slot, root.left, left), 0);
  ASSERT_EQ(bt::nodRead(slot, root.e[0].child, right), 0);
  EXPECT_EQ(left.count, 7);
  EXPECT_EQ(right.count, 7);
  bt::nodFreeAll();
  EXPECT_EQ(bt::idxCheck(slot), "");
  // An existing key in a unique index: refused, nothing changed.
  EXPECT_NE(bt::btAdd(h, Rec("k03").data()), 1);
  EXPECT_EQ(bt::btCount(h), 15);
  EXPECT_EQ(bt::g_Slots[bt::btIndexSlot(h, 0)].keyCount, 15);
  // Deleting from a leaf of 7 whose sibling holds 7 merges them into 14; the root goes.
  std::vector<unsigned char> r = Rec("k02");
  ASSERT_EQ(bt::btRead(h, r.data()), 1);
  ASSERT_EQ(bt::btDelete(h), 1);
  EXPECT_EQ(bt::g_Slots[slot].inUse, 1);
  EXPECT_EQ(bt::idxCheck(slot), "");
  EXPECT_EQ(Walk(h).size(), 14u);
}

// A walk that selects its index before every step, as the product walk does, with something else done
// to the table between two steps: the walk goes on from its current record whatever moved the cursor
// or changed the tree, and a select over a cursor left where it was places nothing again.
TEST_F(BtreeTest, ASelectBeforeEachStepGoesOnFromTheCurrentRecord) {
  struct Case {
    const char* what;
    void (*between)(int h);   // done after the walk reached k10
    std::vector<std::string> rest;   // the keys after k10
  } cases[] = {
      {"nothing", [](int) {}, {"k11", "k12", "k13", "k14", "k15", "k16", "k17", "k18", "k19", "k20"}},
      {"a look-up that moves the cursor",
       [](int h) {
         std::vector<unsigned char> r = Rec("k03", "b");
         EXPECT_GT(bt::btLookup(h, 0, r.data(), 0), 0);
       },
       {"k11", "k12", "k13", "k14", "k15", "k16", "k17", "k18", "k19", "k20"}},
      {"a look-up of the other index",
       [](int h) {
         std::vector<unsigned char> r = Rec("", "b");
         EXPECT_GT(bt::btLookup(h, 1, r.data() + 8, 0), 0);
       },
       {"k11", "k12", "k13", "k14", "k15", "k16", "k17", "k18", "k19", "k20"}},
      {"a record added after it",
       [](int h) {
         const int32_t was = bt::btCurrent(h, nullptr);
         ASSERT_EQ(bt::btAdd(h, Rec("k105", "b").data()), 1);
         ASSERT_EQ(bt::btGoto(h, was), 1);
       },
       {"k105", "k11", "k12", "k13", "k14", "k15", "k16", "k17", "k18", "k19", "k20"}},
      {"the next record deleted",
       [](int h) {
         const int32_t was = bt::btCurrent(h, nullptr);
         std::vector<unsigned char> r = Rec("k11");
         ASSERT_EQ(bt::btRead(h, r.data()), 1);
         ASSERT_EQ(bt::btDelete(h), 1);
         ASSERT_EQ(bt::btGoto(h, was), 1);
       },
       {"k12", "k13", "k14", "k15", "k16", "k17", "k18", "k19", "k20"}},
  };
  for (const Case& c : cases) {
    bt::btCloseAll();
    for (const char* ext : {".dt", ".nx0", ".nx1"}) std::remove((base_ + ext).c_str());
    const int h = Table(true, true);
    ASSERT_GT(h, 0) << c.what;
    for (int i = 20; i >= 1; --i)
      ASSERT_EQ(bt::btAdd(h, Rec(("k" + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str(), "b").data()), 1);
    std::vector<unsigned char> r(30);
    ASSERT_EQ(bt::btSelect(h, 0), 1);
    ASSERT_EQ(bt::btStart(h, r.data()), 1);
    for (int i = 1; i < 10; ++i) {
      ASSERT_EQ(bt::btSelect(h, 0), 1);
      ASSERT_EQ(bt::btNext(h, r.data()), 1);
    }
    ASSERT_EQ(std::string(reinterpret_cast<char*>(r.data()), 3), "k10") << c.what;
    c.between(h);
    std::vector<std::string> rest;
    for (;;) {
      ASSERT_EQ(bt::btSelect(h, 0), 1) << c.what;
      ASSERT_EQ(bt::btNext(h, r.data()), 1) << c.what;
      if (bt::btStatus() == -1) break;
      rest.emplace_back(reinterpret_cast<char*>(r.data()), strnlen(reinterpret_cast<char*>(r.data()), 4));
    }
    EXPECT_EQ(rest, c.rest) << c.what;
  }
}

// Steps along a tree of three levels opened again from its files, forward and back in random runs,
// with records added and the current one deleted between steps: every step lands where a sorted set
// says, at the ends the walk stays on the last (or first) record.
TEST_F(BtreeTest, StepsBothWaysWithWritesBetweenFollowASortedSet) {
  const int made = Table();
  ASSERT_GT(made, 0);
  std::set<std::string> model;
  std::mt19937 rng(131);
  auto key = [&rng] {
    char k[8];
    std::snprintf(k, sizeof k, "%04u", unsigned(rng() % 9000));
    return std::string(k);
  };
  while (model.size() < 3000) {
    const std::string k = key();
    if (model.insert(k).second) {
      ASSERT_EQ(bt::btAdd(made, Rec(k.c_str()).data()), 1);
    }
  }
  ASSERT_EQ(bt::btClose(made), 1);
  const int h = bt::btOpen(base_);
  ASSERT_GT(h, 0);
  std::vector<unsigned char> r(30);
  auto current = [&r] { return std::string(reinterpret_cast<char*>(r.data()), 4); };
  ASSERT_EQ(bt::btStart(h, r.data()), 1);
  auto it = model.begin();
  ASSERT_EQ(current(), *it);
  for (int step = 0; step < 20000; ++step) {
    const uint32_t what = rng() % 100;
    if (what < 3) {
      // a record added elsewhere, the cursor put back on the current record
      const std::string k = key();
      if (model.count(k)) continue;
      const int32_t was = bt::btCurrent(h, nullptr);
      ASSERT_EQ(bt::btAdd(h, Rec(k.c_str()).data()), 1) << step;
      ASSERT_EQ(bt::btGoto(h, was), 1) << step;
      model.insert(k);
      continue;
    }
    if (what < 5 && model.size() > 1) {
      // the current record deleted: the next one (or the last) becomes current
      ASSERT_EQ(bt::btDelete(h), 1) << step;
      it = model.erase(it);
      if (it == model.end()) it = std::prev(model.end());
      ASSERT_GT(bt::btCurrent(h, r.data()), 0) << step;
      ASSERT_EQ(current(), *it) << step;
      continue;
    }
    const bool forward = (step / 37) % 2 == 0 ? what < 80 : what < 25;   // long runs each way
    ASSERT_EQ(forward ? bt::btNext(h, r.data()) : bt::btPrev(h, r.data()), 1) << step;
    if (forward && std::next(it) == model.end()) {
      EXPECT_EQ(bt::btStatus(), -1) << step;
    } else if (!forward && it == model.begin()) {
      EXPECT_EQ(bt::btStatus(), -2) << step;
    } else {
      it = forward ? std::next(it) : std::prev(it);
      EXPECT_EQ(bt::btStatus(), -3) << step;
    }
    ASSERT_EQ(current(), *it) << step << (forward ? " next" : " prev");
  }
  EXPECT_EQ(bt::btCount(h), int32_t(model.size()));
  EXPECT_EQ(bt::idxCheck(bt::btIndexSlot(h, 0)), "");
}

// The data file is read whole at its first record read: records rewritten, freed and taken again from
// the free list, or added past the end afterwards, read as they now are on the file.
TEST_F(BtreeTest, RecordsReadAfterWritesAreTheWrittenOnes) {
  const int made = Table();
  ASSERT_GT(made, 0);
  for (const char* k : {"a1", "a2", "a3", "a4"}) ASSERT_EQ(bt::btAdd(made, Rec(k, "old").data()), 1);
  ASSERT_EQ(bt::btClose(made), 1);
  const int h = bt::btOpen(base_);   // opened again over the records on file, as a loader opens a table
  ASSERT_GT(h, 0);
  std::vector<unsigned char> r = Rec("a2");
  ASSERT_EQ(bt::btFind(h, r.data()), 1);   // the first read: the file's bytes are read whole
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.data()) + 8, 3), "old");
  struct Step {
    const char* what;
    void (*change)(int h);
    const char* key;
    const char* second;   // the record's bytes 8 to 11 read back
  } steps[] = {
      {"rewritten",
       [](int h) {
         std::vector<unsigned char> w = Rec("a2");
         ASSERT_EQ(bt::btFind(h, w.data()), 1);
         ASSERT_EQ(bt::btWrite(h, Rec("a2", "new").data()), 1);
       },
       "a2", "new"},
      {"freed and taken again",
       [](int h) {
         std::vector<unsigned char> d = Rec("a3");
         ASSERT_EQ(bt::btFind(h, d.data()), 1);
         ASSERT_EQ(bt::btDelete(h), 1);
         ASSERT_EQ(bt::btAdd(h, Rec("a5", "re").data()), 1);   // the freed record's number again
       },
       "a5", "re"},
      {"added past the end", [](int h) { ASSERT_EQ(bt::btAdd(h, Rec("a6", "end").data()), 1); }, "a6", "end"},
  };
  for (const Step& step : steps) {
    step.change(h);
    std::vector<unsigned char> got = Rec(step.key);
    ASSERT_EQ(bt::btFind(h, got.data()), 1) << step.what;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got.data()) + 8, std::strlen(step.second)), step.second) << step.what;
  }
  EXPECT_EQ(Walk(h), (std::vector<std::string>{"a1", "a2", "a4", "a5", "a6"}));
  EXPECT_EQ(bt::btCount(h), 5);
}

// Tables read whole one after another, larger and smaller, and two at once: the memory a closed
// table's bytes held serves the next, and every walk gives its own table's records, byte for byte,
// none of another table's bytes left in memory past a smaller file's end.
TEST_F(BtreeTest, TablesReadWholeOneAfterAnotherWalkTheirOwnRecords) {
  struct Case {
    const char* name;
    int records;
  } cases[] = {{"T3000", 3000}, {"T40", 40}, {"T5000", 5000}, {"T7", 7}, {"T2999", 2999}};
  const bt::KeyDef key{0, 4};
  std::map<std::string, std::vector<std::string>> made;   // each table's records in key order
  for (const Case& c : cases) {
    const std::string base = dir_.Path(c.name);
    ASSERT_EQ(bt::btCreate(base, 30, &key, 1, 0), 1);
    const int h = bt::btOpen(base);
    ASSERT_GT(h, 0);
    std::vector<int> order(static_cast<size_t>(c.records));
    for (int i = 0; i < c.records; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(c.records)));
    std::vector<std::string>& records = made[c.name];
    for (int i : order) {
      std::vector<unsigned char> r(30, 0);
      const uint32_t k = __builtin_bswap32(static_cast<uint32_t>(i + 1));   // byte order is key order
      std::memcpy(r.data(), &k, 4);
      std::snprintf(reinterpret_cast<char*>(r.data()) + 4, 26, "%s/%d", c.name, i);
      ASSERT_EQ(bt::btAdd(h, r.data()), 1);
      records.emplace_back(reinterpret_cast<char*>(r.data()), r.size());
    }
    std::sort(records.begin(), records.end(), [](const std::string& a, const std::string& b) {
      for (int i = 0; i < 4; ++i)   // keys sort by signed bytes
        if (a[size_t(i)] != b[size_t(i)]) return static_cast<signed char>(a[size_t(i)]) < static_cast<signed char>(b[size_t(i)]);
      return false;
    });
    ASSERT_EQ(bt::btClose(h), 1);
  }
  const auto walk = [](int h) {
    std::vector<std::string> seen;
    std::vector<unsigned char> r(30);
    for (int rc = bt::btStart(h, r.data()); rc == 1 && bt::btStatus() != -1; rc = bt::btNext(h, r.data()))
      seen.emplace_back(reinterpret_cast<char*>(r.data()), r.size());
    return seen;
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const int h = bt::btOpen(dir_.Path(c.name));
      ASSERT_GT(h, 0);
      EXPECT_EQ(walk(h), made[c.name]);
      std::vector<unsigned char> past(30, 0);
      ASSERT_EQ(bt::btEnd(h, past.data()), 1);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(past.data()), 30), made[c.name].back());
      ASSERT_EQ(bt::btClose(h), 1);
    }
    // two at once, the larger closed first
    const int big = bt::btOpen(dir_.Path("T5000"));
    const int small = bt::btOpen(dir_.Path("T40"));
    ASSERT_GT(big, 0);
    ASSERT_GT(small, 0);
    EXPECT_EQ(walk(big), made["T5000"]);
    EXPECT_EQ(walk(small), made["T40"]);
    ASSERT_EQ(bt::btClose(big), 1);
    const int next = bt::btOpen(dir_.Path("T2999"));
    ASSERT_GT(next, 0);
    EXPECT_EQ(walk(next), made["T2999"]);
    EXPECT_EQ(walk(small), made["T40"]);
    ASSERT_EQ(bt::btClose(next), 1);
    ASSERT_EQ(bt::btClose(small), 1);
  }
}

TEST_F(BtreeTest, AShortLeafBorrowsFromASiblingOfNine) {
  const int h = Table();
  ASSERT_GT(h, 0);
  for (int i = 1; i <= 17; ++i) ASSERT_EQ(bt::btAdd(h, Rec(("k" + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str()).data()), 1);
  std::vector<unsigned char> r = Rec("k01");
  ASSERT_EQ(bt::btRead(h, r.data()), 1);
  ASSERT_EQ(bt::btDelete(h), 1);
  const int slot = bt::btIndexSlot(h, 0);
  bt::NodeBuf root, left, right;
  ASSERT_EQ(bt::nodRead(slot, bt::g_Slots[slot].root, root), 0);
  ASSERT_EQ(root.count, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(root.e[0].key), 3), "k09");   // one key of the sibling up
  ASSERT_EQ(bt::nodRead(slot, root.left, left), 0);
  ASSERT_EQ(bt::nodRead(slot, root.e[0].child, right), 0);
  EXPECT_EQ(left.count, 7);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(left.e[6].key), 3), "k08");   // the separator down
  EXPECT_EQ(right.count, 8);
  bt::nodFreeAll();
  EXPECT_EQ(bt::idxCheck(slot), "");
}

TEST_F(BtreeTest, TheTwentyFirstNodeBufferFailsTheOperationNotTheProcess) {
  for (int i = 0; i < bt::kStackDepth; ++i) ASSERT_NE(bt::nodAlloc(16), nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(bt::nodAlloc(16), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "nodAlloc: no page stack space left\n");
  bt::nodFreeAll();
  EXPECT_NE(bt::nodAlloc(16), nullptr);
  bt::nodFreeAll();
}

TEST_F(BtreeTest, DuplicatesTakeSequenceNumbersAndBytesSortSigned) {
  ASSERT_EQ(bt::filCreate(base_ + ".nx0", 4, bt::kKindIndex, 1), 0);
  const int s = bt::filOpen(base_ + ".nx0");
  ASSERT_GE(s, 0);
  unsigned char key[8] = "same";
  for (int32_t r : {5, 7, 9}) {
    unsigned char k[8] = {};
    std::memcpy(k, key, 4);
    ASSERT_EQ(bt::idxInsert(s, k, r), r);
  }
  unsigned char out[32];
  EXPECT_EQ(bt::idxFirst(s, out), 5);
  EXPECT_EQ(bt::idxNext(s, out), 7);
  EXPECT_EQ(bt::idxNext(s, out), 9);
  EXPECT_EQ(bt::idxNext(s, out), 9);   // at the last: the same again
  unsigned char k[8] = {};
  std::memcpy(k, key, 4);
  EXPECT_EQ(bt::idxLookup(s, k), 5);
  EXPECT_EQ(bt::idxLookupRecord(s, k, 9), 9);
  EXPECT_EQ(bt::idxLookupRecord(s, k, 8), 0);
  // 0x80 sorts before 0x41.
  unsigned char high[8] = {0x80, 'x'}, low[8] = {0x41, 'x'};
  ASSERT_EQ(bt::idxInsert(s, low, 20), 20);
  ASSERT_EQ(bt::idxInsert(s, high, 21), 21);
  EXPECT_EQ(bt::idxFirst(s, out), 21);
  EXPECT_EQ(bt::idxNext(s, out), 20);
  EXPECT_EQ(bt::idxPrev(s, out), 21);
  EXPECT_EQ(bt::idxPrev(s, out), 21);   // at the first: the same again
  // Find: the first key not below; above every key: the last.
  unsigned char between[8] = {0x50};
  EXPECT_EQ(bt::idxFind(s, between, out), 5);
  unsigned char above[8] = {0x7f, 0x7f};
  EXPECT_EQ(bt::idxFind(s, above, out), 9);
  // Deleting the only keys empties the tree and frees its node.
  for (int i = 0; i < 5; ++i) {
    ASSERT_GT(bt::idxFirst(s, out), 0);
    EXPECT_GT(bt::idxDelete(s, nullptr), 0);   // the entry at the cursor
  }
  EXPECT_EQ(bt::g_Slots[s].root, 0);
  EXPECT_EQ(bt::g_Slots[s].keyCount, 0);
  EXPECT_EQ(bt::g_Slots[s].freeHead, 1);
}

TEST_F(BtreeTest, TableOperations) {
  const int h = Table(true, true);
  ASSERT_GT(h, 0);
  EXPECT_EQ(bt::btStatus(), -3);
  std::vector<unsigned char> r(30);
  EXPECT_EQ(bt::btCurrent(h, nullptr), 0);
  EXPECT_EQ(bt::btSelect(h, 5), 0);
  EXPECT_EQ(bt::btError, 126);
  EXPECT_EQ(bt::btSelected(h), 0);
  EXPECT_EQ(bt::btStart(h, r.data()), 0);
  EXPECT_EQ(bt::btError, 138);   // empty
  ASSERT_EQ(bt::btAdd(h, Rec("bbb", "2").data()), 1);
  // One record: start, next and previous give it, with the status of each end.
  ASSERT_EQ(bt::btStart(h, r.data()), 1);
  EXPECT_EQ(bt::btStatus(), -2);
  ASSERT_EQ(bt::btNext(h, r.data()), 1);
  EXPECT_EQ(bt::btStatus(), -1);
  ASSERT_EQ(bt::btPrev(h, r.data()), 1);
  EXPECT_EQ(bt::btStatus(), -2);
  ASSERT_EQ(bt::btAdd(h, Rec("ccc", "1").data()), 1);
  ASSERT_EQ(bt::btAdd(h, Rec("aaa", "3").data()), 1);
  EXPECT_EQ(Walk(h), (std::vector<std::string>{"aaa", "bbb", "ccc"}));
  // The second index's order, then a write that changes only its key.
  ASSERT_EQ(bt::btSelect(h, 1), 1);   // the walk's last record stays current
  EXPECT_EQ(Walk(h), (std::vector<std::string>{"ccc", "bbb", "aaa"}));
  r = Rec("ccc");
  ASSERT_EQ(bt::btSelect(h, 0), 1);
  ASSERT_EQ(bt::btRead(h, r.data()), 1);
  std::vector<unsigned char> moved = Rec("ccc", "9");
  ASSERT_EQ(bt::btWrite(h, moved.data()), 1);
  ASSERT_EQ(bt::btSelect(h, 1), 1);
  EXPECT_EQ(Walk(h), (std::vector<std::string>{"bbb", "aaa", "ccc"}));
  ASSERT_EQ(bt::btSelect(h, 0), 1);
  EXPECT_EQ(Walk(h), (std::vector<std::string>{"aaa", "bbb", "ccc"}));
  // Find: above every key gives the last; read of that key fails with 114, current unchanged.
  r = Rec("bbb");
  ASSERT_EQ(bt::btRead(h, r.data()), 1);
  const int32_t current = bt::btCurrent(h, nullptr);
  r = Rec("zzz");
  EXPECT_EQ(bt::btRead(h, r.data()), 0);
  EXPECT_EQ(bt::btError, 114);
  EXPECT_EQ(bt::btCurrent(h, nullptr), current);
  ASSERT_EQ(bt::btFind(h, r.data()), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.data()), 3), "ccc");
  // Deleting the middle one makes the third current; deleting the last, the one before.
  r = Rec("bbb");
  ASSERT_EQ(bt::btRead(h, r.data()), 1);
  ASSERT_EQ(bt::btDelete(h), 1);
  ASSERT_GT(bt::btCurrent(h, r.data()), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.data()), 3), "ccc");
  ASSERT_EQ(bt::btDelete(h), 1);
  ASSERT_GT(bt::btCurrent(h, r.data()), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.data()), 3), "aaa");
  EXPECT_EQ(bt::btCount(h), 1);
  EXPECT_STREQ(bt::btErrorText(), "??");
  // Closed and opened again: the same table.
  ASSERT_EQ(bt::btClose(h), 1);
  EXPECT_EQ(bt::btClose(h), -1);
  EXPECT_EQ(bt::btError, 142);
  EXPECT_EQ(bt::btClose(11), -1);
  EXPECT_EQ(bt::btError, 141);
  const int again = bt::btOpen(base_);
  ASSERT_GT(again, 0);
  EXPECT_EQ(Walk(again), (std::vector<std::string>{"aaa"}));
  EXPECT_EQ(bt::btOpen(dir_.Path("missing")), 0);
  EXPECT_EQ(bt::btError, 107);
}

TEST_F(BtreeTest, AddAndDropAnIndexOverExistingRecords) {
  const int h = Table();
  ASSERT_GT(h, 0);
  for (const char* k : {"d", "b", "c", "a"}) ASSERT_EQ(bt::btAdd(h, Rec(k, k[0] < 'c' ? "z" : "y").data()), 1);
  ASSERT_EQ(bt::btAddInx(h, 8, 4, 0), 1);
  ASSERT_EQ(bt::btSelect(h, 1), 1);
  // Equal keys in the order the new index met them: the first index's order.
  EXPECT_EQ(Walk(h), (std::vector<std::string>{"c", "d", "a", "b"}));
  EXPECT_EQ(bt::btCount(h), 4);
  ASSERT_EQ(bt::btDelInx(h, 0), 1);   // index 1 becomes index 0
  EXPECT_EQ(bt::btSelected(h), 0);
  EXPECT_EQ(Walk(h), (std::vector<std::string>{"c", "d", "a", "b"}));
  EXPECT_EQ(bt::btDelInx(h, 0), 0);
  EXPECT_EQ(bt::btError, 129);
}

// Records of 8 bytes: a 4-byte key with equal keys allowed (bytes of the whole range, so the signed
// order shows) and a 4-byte serial number, unique.
TEST_F(BtreeTest, TwentyThousandRandomInsertsAndDeletesMatchAMultimap) {
  bt::KeyDef defs[2] = {{0, 4}, {4, 4}};
  ASSERT_EQ(bt::btCreate(base_, 8, defs, 1, 1), 1);
  const int h = bt::btOpen(base_);
  ASSERT_GT(h, 0);
  auto less = [](const std::string& a, const std::string& b) {
    for (size_t i = 0; i < 4; ++i)
      if (a[i] != b[i]) return static_cast<signed char>(a[i]) < static_cast<signed char>(b[i]);
    return false;
  };
  std::multimap<std::string, uint32_t, decltype(less)> model(less);
  std::mt19937 rng(20240607);
  uint32_t serial = 0;
  for (int step = 1; step <= 20000; ++step) {
    const bool insert = model.empty() || rng() % 100 < 60;
    std::string key(4, '\0');
    const uint32_t pick = rng() % 600;   // few enough to repeat
    key[0] = char(pick % 256);
    key[1] = char(pick / 256 + 0xF0);
    key[2] = 'k';
    std::vector<unsigned char> r(8, 0);
    std::memcpy(r.data(), key.data(), 4);
    if (insert) {
      ++serial;
      std::memcpy(r.data() + 4, &serial, 4);
      ASSERT_EQ(bt::btAdd(h, r.data()), 1) << step;
      model.emplace(key, serial);
    } else {
      auto it = model.lower_bound(key);
      if (it == model.end() || less(key, it->first)) continue;
      ASSERT_EQ(bt::btRead(h, r.data()), 1) << step;
      uint32_t got;
      std::memcpy(&got, r.data() + 4, 4);
      ASSERT_EQ(got, it->second) << step;   // the first of equal keys is the oldest
      ASSERT_EQ(bt::btDelete(h), 1) << step;
      model.erase(it);
    }
    if (step % 1000 == 0) {
      ASSERT_EQ(bt::btCount(h), int32_t(model.size())) << step;
      ASSERT_EQ(bt::idxCheck(bt::btIndexSlot(h, 0)), "") << step;
      std::vector<unsigned char> w(8);
      auto it = model.begin();
      int rc = bt::btStart(h, w.data());
      for (; it != model.end(); ++it) {
        ASSERT_EQ(rc, 1) << step;
        uint32_t got;
        std::memcpy(&got, w.data() + 4, 4);
        ASSERT_EQ(got, it->second) << step;
        rc = bt::btNext(h, w.data());
      }
      EXPECT_EQ(bt::btStatus(), -1) << step;
    }
  }
  ASSERT_EQ(bt::btClose(h), 1);
  const int again = bt::btOpen(base_);
  ASSERT_GT(again, 0);
  EXPECT_EQ(bt::btCount(again), int32_t(model.size()));
  EXPECT_EQ(bt::idxCheck(bt::btIndexSlot(again, 0)), "");
}

// Keys of 8 to 21 bytes drawn from a few byte values either side of the sign bit, with long shared
// beginnings, so that neighbours first differ anywhere in the key: a walk both ways, a step taken back
// and forth, and each find follow the signed-byte order of a sorted copy (equal keys oldest first).
TEST_F(BtreeTest, LongKeysWalkAndFindInSignedByteOrder) {
  struct Case {
    int length;
    int dups;
  };
  for (const Case c : {Case{8, 0}, Case{9, 0}, Case{12, 1}, Case{16, 0}, Case{17, 1}, Case{21, 0}}) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " dups " << c.dups);
    const int size = c.length + 4;
    bt::KeyDef def{0, c.length};
    ASSERT_EQ(bt::btCreate(base_, size, &def, 1, c.dups), 1);
    const int h = bt::btOpen(base_);
    ASSERT_GT(h, 0);
    const unsigned char alphabet[] = {0x00, 0x01, 0x41, 0x7f, 0x80, 0x81, 0xfe, 0xff};
    std::mt19937 rng(uint32_t(c.length * 10 + c.dups));
    std::vector<std::pair<std::string, uint32_t>> model;   // key, serial
    std::set<std::string> used;
    for (uint32_t serial = 1; serial <= 400; ++serial) {
      std::string key(size_t(c.length), 'k');
      const size_t from = rng() % size_t(c.length);   // bytes before it stay the shared 'k'
      for (size_t i = from; i < key.size(); ++i) key[i] = char(alphabet[rng() % 8]);
      if (!c.dups && !used.insert(key).second) continue;
      std::vector<unsigned char> r(size_t(size), 0);
      std::memcpy(r.data(), key.data(), key.size());
      std::memcpy(r.data() + c.length, &serial, 4);
      ASSERT_EQ(bt::btAdd(h, r.data()), 1) << serial;
      model.emplace_back(key, serial);
    }
    auto less = [](const std::string& a, const std::string& b) {
      for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return static_cast<signed char>(a[i]) < static_cast<signed char>(b[i]);
      return false;
    };
    std::stable_sort(model.begin(), model.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    auto serialOf = [&](const std::vector<unsigned char>& r) {
      uint32_t v;
      std::memcpy(&v, r.data() + c.length, 4);
      return v;
    };
    std::vector<unsigned char> r(static_cast<size_t>(size));
    std::vector<uint32_t> forward, backward;
    for (int rc = bt::btStart(h, r.data()); rc == 1 && forward.size() <= model.size(); rc = bt::btNext(h, r.data())) {
      forward.push_back(serialOf(r));
      if (bt::btStatus() == -1) {
        forward.pop_back();
        break;
      }
    }
    for (int rc = bt::btEnd(h, r.data()); rc == 1 && backward.size() <= model.size(); rc = bt::btPrev(h, r.data())) {
      backward.push_back(serialOf(r));
      if (bt::btStatus() == -2) {
        backward.pop_back();
        break;
      }
    }
    std::vector<uint32_t> want;
    for (const auto& m : model) want.push_back(m.second);
    EXPECT_EQ(forward, want);
    std::reverse(want.begin(), want.end());
    EXPECT_EQ(backward, want);
    // Three steps on, one back, from the first: the second and third again.
    ASSERT_EQ(bt::btStart(h, r.data()), 1);
    ASSERT_EQ(bt::btNext(h, r.data()), 1);
    ASSERT_EQ(bt::btNext(h, r.data()), 1);
    ASSERT_EQ(bt::btPrev(h, r.data()), 1);
    EXPECT_EQ(serialOf(r), model[1].second);
    ASSERT_EQ(bt::btNext(h, r.data()), 1);
    EXPECT_EQ(serialOf(r), model[2].second);
    // Each key found is its first entry; a probe between keys finds the next one.
    for (size_t i = 0; i < model.size(); i += 7) {
      std::vector<unsigned char> probe(size_t(size), 0);
      std::memcpy(probe.data(), model[i].first.data(), model[i].first.size());
      const auto first = std::lower_bound(model.begin(), model.end(), model[i].first,
                                          [&](const auto& m, const std::string& k) { return less(m.first, k); });
      ASSERT_EQ(bt::btFind(h, probe.data()), 1) << i;
      EXPECT_EQ(serialOf(probe), first->second) << i;
    }
    ASSERT_EQ(bt::btClose(h), 1);
    for (const char* suffix : {".dt", ".nx0"}) std::remove((base_ + suffix).c_str());
  }
}

// A sound table of 15 keys (root 3, leaves 1 and 2), then one fault at a time.
TEST_F(BtreeTest, FilesFromOutsideAreRefusedWithoutAWrite) {
  struct Case {
    const char* what;
    const char* file;
    long at;
    std::vector<unsigned char> bytes;
    int code;
  } cases[] = {
      {"data file in use", ".dt", 89, {1, 0}, 107},
      {"index in use", ".nx0", 89, {1, 0}, 110},
      {"root count 15", ".nx0", 157 + 2 * 145, {15}, 110},
      {"root count 255", ".nx0", 157 + 2 * 145, {255}, 110},
      {"key length 30", ".nx0", 69, {30, 0}, 110},
      {"node size", ".nx0", 75, {146, 0}, 110},
      {"format mark", ".nx0", 65, {8, 0}, 110},
      {"kind", ".dt", 67, {1, 0}, 107},
      {"child beyond the nodes", ".nx0", 157 + 2 * 145 + 1, {9, 0, 0}, 110},
      {"record beyond the data", ".nx0", 157 + 2 * 145 + 4 + 4 + 3, {200, 0, 0}, 110},
      {"key definitions", ".dt", 157, {9, 0}, 109},
  };
  for (const Case& c : cases) {
    bt::btCloseAll();
    std::remove((base_ + ".dt").c_str());
    std::remove((base_ + ".nx0").c_str());
    const int h = Table();
    ASSERT_GT(h, 0);
    for (int i = 1; i <= 15; ++i) ASSERT_EQ(bt::btAdd(h, Rec(("k" + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str()).data()), 1);
    ASSERT_EQ(bt::btClose(h), 1);
    Patch(base_ + c.file, c.at, c.bytes);
    const std::string dt = Bytes(base_ + ".dt"), nx = Bytes(base_ + ".nx0");
    bt::btError = 0;
    EXPECT_LE(bt::btOpen(base_), 0) << c.what;
    EXPECT_EQ(bt::btError, c.code) << c.what;
    EXPECT_EQ(Bytes(base_ + ".dt"), dt) << c.what;
    EXPECT_EQ(Bytes(base_ + ".nx0"), nx) << c.what;
  }
  // A leaf gone bad is found when the walk reaches it: the walk fails, the files stay as they were.
  struct LeafCase {
    const char* what;
    long at;   // in node 2, the right leaf
    std::vector<unsigned char> bytes;
  } leaves[] = {
      {"count 255", 157 + 145, {255}},
      {"a child in a leaf", 157 + 145 + 4 + 4, {1, 0, 0}},
      {"record beyond the data", 157 + 145 + 4 + 4 + 3, {200, 0, 0}},
      {"record 0", 157 + 145 + 4 + 4 + 3, {0, 0, 0}},
  };
  for (const LeafCase& c : leaves) {
    bt::btCloseAll();
    std::remove((base_ + ".dt").c_str());
    std::remove((base_ + ".nx0").c_str());
    int h = Table();
    for (int i = 1; i <= 15; ++i) ASSERT_EQ(bt::btAdd(h, Rec(("k" + std::string(i < 10 ? "0" : "") + std::to_string(i)).c_str()).data()), 1);
    ASSERT_EQ(bt::btClose(h), 1);
    Patch(base_ + ".nx0", c.at, c.bytes);
    const std::string dt = Bytes(base_ + ".dt"), nx = Bytes(base_ + ".nx0");
    h = bt::btOpen(base_);
    ASSERT_GT(h, 0) << c.what;
    std::vector<unsigned char> r(30);
    int rc = bt::btStart(h, r.data());
    int seen = 0;
    while (rc == 1 && bt::btStatus() != -1 && seen < 20) ++seen, rc = bt::btNext(h, r.data());
    EXPECT_NE(rc, 1) << c.what;
    EXPECT_EQ(bt::btError, 110) << c.what;
    EXPECT_LT(seen, 15) << c.what;
    bt::btCloseAll();
    EXPECT_EQ(Bytes(base_ + ".dt"), dt) << c.what;
    EXPECT_EQ(Bytes(base_ + ".nx0"), nx) << c.what;
  }
}

}  // namespace
