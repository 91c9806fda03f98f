// The sorted record-file tables on files written byte by byte here: load and sort, walks, finds,
// writes in place and appended, deletes marked in place, the change marker, the 16-bit count limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "oldload/recfile/OldTables.h"
#include "oldload/recfile/RecTable.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"

namespace ol = brenlo::oldload;

namespace {

// A department record: status, number, group, name, 8 spare bytes.
std::string Dept(const char* status, uint16_t number, uint16_t group, const char* name) {
  // Filling with zeros first ends the name with a NUL and clears the spare bytes. The name is
  // copied without a length check, so it must fit in the 30 bytes after the first six.
  std::string r(ol::kDeptRecordSize, '\0');
  std::memcpy(&r[0], status, 2);
  std::memcpy(&r[2], &number, 2);
  std::memcpy(&r[4], &group, 2);
  std::memcpy(&r[6], name, std::strlen(name));
  return r;
}

uint16_t NumberOf(const std::string& record) {
  uint16_t n;
  std::memcpy(&n, record.data() + 2, 2);
  return n;
}

// The members are built in the order they are declared: base_ takes its path from root_, and
// depts_ is given the address of base_, so they must stay in this order. TearDown closes depts_
// even when a test has closed it already or never opened it, and rfClose has to accept both.
class RecTableTest : public ::testing::Test {
 protected:
  brenlo::paths::TempRoot root_;
  ol::RecBase base_{root_.Root()};
  ol::RecTable depts_ = ol::MakeOldTable(ol::OldTable::kDepartments, &base_);
  void TearDown() override { ol::rfClose(depts_); }

  // Collects the department numbers in index order. Any non-zero code ends the loop, so an error
  // looks like the end here. The current entry is left on the last record, which the walking test
  // relies on.
  std::vector<uint16_t> Walk() {
    std::vector<uint16_t> seen;
    std::string r(ol::kDeptRecordSize, '\0');
    for (int rc = ol::rfFirst(r.data(), depts_); rc == 0; rc = ol::rfNext(r.data(), depts_)) seen.push_back(NumberOf(r));
    return seen;
  }
  // The find calls take an index entry, not a record. rfKeyOf makes one from a throwaway record in
  // which only the number matters, in a buffer of the table's own entry size.
  std::vector<unsigned char> Key(uint16_t number) {
    std::vector<unsigned char> e(depts_.entrySize);
    ol::rfKeyOf(Dept("1A", number, 0, "").data(), e.data(), depts_);
    return e;
  }
};

TEST_F(RecTableTest, MissingFileIsCreatedEmptyAndAllDeletedFileOpensEmpty) {
  ASSERT_EQ(ol::rfOpen(depts_), 0);
  EXPECT_TRUE(brenlo::paths::FileExists(root_.Path("DATA/DEPT.DAT")) || !brenlo::paths::Map("DATA\\DEPT.DAT").empty());
  EXPECT_EQ(ol::rfCount(depts_), 0u);
  std::string r(ol::kDeptRecordSize, '\0');
  EXPECT_EQ(ol::rfFirst(r.data(), depts_), ol::kRecEnd);
  EXPECT_EQ(ol::rfLast(r.data(), depts_), ol::kRecEnd);
  // Closed first because the index is built when the table is opened: a file replaced by hand is
  // seen only by the next open.
  ol::rfClose(depts_);

  root_.Write("Data/dept.dat", Dept("ZZ", 1, 0, "A") + Dept("ZZ", 2, 0, "B"));   // any letter case
  ASSERT_EQ(ol::rfOpen(depts_), 0);
  EXPECT_EQ(ol::rfCount(depts_), 0u);
  EXPECT_EQ(ol::rfFirst(r.data(), depts_), ol::kRecEnd);
}

TEST_F(RecTableTest, LoadsLiveRecordsSortedAndWalksBothWays) {
  // Only status 1A counts as live. ZZ is deleted, and an unknown status such as xx is passed over
  // too, so three of the five records remain.
  root_.Write("DATA/DEPT.DAT", Dept("1A", 30, 1, "C") + Dept("ZZ", 5, 1, "gone") + Dept("1A", 10, 2, "A") +
                                   Dept("1A", 20, 1, "B") + Dept("xx", 7, 1, "junk"));
  ASSERT_EQ(ol::rfOpen(depts_), 0);
  EXPECT_EQ(Walk(), (std::vector<uint16_t>{10, 20, 30}));
  std::string r(ol::kDeptRecordSize, '\0');
  // Next on the last and previous on the first: -10, current stays.
  EXPECT_EQ(ol::rfNext(r.data(), depts_), ol::kRecEnd);
  // Walk stopped on 30 and the failed next did not move from it, so going to the last record must
  // give this same entry.
  const void* at = ol::rfCurrent(depts_);
  ASSERT_EQ(ol::rfLast(r.data(), depts_), 0);
  EXPECT_EQ(at, ol::rfCurrent(depts_));
  EXPECT_EQ(ol::rfPrevious(r.data(), depts_), 0);
  EXPECT_EQ(NumberOf(r), 20);
  ASSERT_EQ(ol::rfFirst(r.data(), depts_), 0);
  EXPECT_EQ(ol::rfPrevious(r.data(), depts_), ol::kRecEnd);
  ASSERT_EQ(ol::rfReadCurrent(r.data(), depts_), 0);
  EXPECT_EQ(NumberOf(r), 10);
  EXPECT_EQ(r.substr(6, 1), "A");
}

TEST_F(RecTableTest, FindAndFindAtOrAfter) {
  root_.Write("DATA/DEPT.DAT", Dept("1A", 30, 1, "C") + Dept("1A", 10, 2, "A") + Dept("1A", 20, 1, "B"));
  ASSERT_EQ(ol::rfOpen(depts_), 0);
  struct Case {
    uint16_t key;
    // 15 lies between two numbers, so the exact find fails while the other lands on 20. 31 is past
    // the last number, so both fail.
    int exact, after;
    int foundNumber;   // the entry find-at-or-after lands on, 0 none
  } cases[] = {{20, 0, 0, 20}, {15, -1, 0, 20}, {5, -1, 0, 10}, {31, -1, -1, 0}, {30, 0, 0, 30}};
  std::string r(ol::kDeptRecordSize, '\0');
  for (const Case& c : cases) {
    auto key = Key(c.key);
    EXPECT_EQ(ol::rfFind(key.data(), depts_), c.exact) << c.key;
    // A failed find clears the current entry, unlike a failed next or previous, which leaves it
    // where it was.
    EXPECT_EQ(ol::rfCurrent(depts_) != nullptr, c.exact == 0) << c.key;
    // When the exact find has just failed there is no current entry, so this search cannot lean on
    // an earlier position.
    EXPECT_EQ(ol::rfFindAtOrAfter(key.data(), depts_), c.after) << c.key;
    if (c.foundNumber) {
      ASSERT_EQ(ol::rfReadCurrent(r.data(), depts_), 0);
      EXPECT_EQ(NumberOf(r), c.foundNumber) << c.key;
    } else {
      EXPECT_EQ(ol::rfCurrent(depts_), nullptr);
    }
  }
}

TEST_F(RecTableTest, WriteUpdatesInPlaceOrAppendsSortedAndDeleteMarksInPlace) {
  root_.Write("DATA/DEPT.DAT", Dept("1A", 30, 1, "C") + Dept("1A", 10, 2, "A"));
  ASSERT_EQ(ol::rfOpen(depts_), 0);
  // The number alone is the key: a different group and name still update department 10.
  std::string r = Dept("1A", 10, 9, "A2");
  ASSERT_EQ(ol::rfWrite(r.data(), depts_), 0);   // the same key: in place
  EXPECT_EQ(root_.Read("DATA/DEPT.DAT").size(), 2u * ol::kDeptRecordSize);
  EXPECT_EQ(ol::rfCount(depts_), 2u);
  r = Dept("1A", 20, 1, "B");
  ASSERT_EQ(ol::rfWrite(r.data(), depts_), 0);   // a new key: appended, the index kept sorted
  // The file is read while the table is still open, so a write must have reached the file by the
  // time rfWrite returns.
  EXPECT_EQ(root_.Read("DATA/DEPT.DAT").size(), 3u * ol::kDeptRecordSize);
  EXPECT_EQ(Walk(), (std::vector<uint16_t>{10, 20, 30}));
  // Department 20 is third in the file but second in the index. The update must go to its place in
  // the file, not to its rank in the sorted order.
  r = Dept("1A", 20, 4, "B2");
  ASSERT_EQ(ol::rfWrite(r.data(), depts_), 0);   // and again: in place
  EXPECT_EQ(root_.Read("DATA/DEPT.DAT").size(), 3u * ol::kDeptRecordSize);

  // The delete goes by key, so group and name can stay blank. It also sets the status in the
  // caller's record to ZZ, and a second delete finds no entry because the first took it out of the
  // index.
  std::string gone = Dept("1A", 10, 0, "");
  ASSERT_EQ(ol::rfDelete(gone.data(), depts_), 0);
  EXPECT_EQ(gone.substr(0, 2), "ZZ");
  EXPECT_EQ(ol::rfDelete(gone.data(), depts_), ol::kRecNoEntry);
  EXPECT_EQ(Walk(), (std::vector<uint16_t>{20, 30}));
  ol::rfClose(depts_);
  // The file still holds 30, 10, 20 in that order. Department 10 starts at byte 36, and the name
  // of 20 at 2 * 36 + 6 = 78.
  const std::string file = root_.Read("DATA/DEPT.DAT");
  EXPECT_EQ(file.size(), 3u * ol::kDeptRecordSize);
  EXPECT_EQ(file.substr(ol::kDeptRecordSize, 2), "ZZ");                            // department 10 in place
  EXPECT_EQ(file.substr(2 * ol::kDeptRecordSize + 6, 2), "B2");                   // 20 updated in place
  ASSERT_EQ(ol::rfOpen(depts_), 0);
  EXPECT_EQ(ol::rfCount(depts_), 2u);
  EXPECT_EQ(Walk(), (std::vector<uint16_t>{20, 30}));
  std::string r20(ol::kDeptRecordSize, '\0');
  auto key = Key(20);
  ASSERT_EQ(ol::rfFind(key.data(), depts_), 0);
  ASSERT_EQ(ol::rfReadCurrent(r20.data(), depts_), 0);
  EXPECT_EQ(r20.substr(6, 2), "B2");
}

TEST_F(RecTableTest, ChangeMarkerIsACrLfTextFileBesideTheDatFile) {
  ol::RecTable servers = ol::MakeOldTable(ol::OldTable::kServers, &base_);
  // The marker needs only the descriptor: this table is never opened.
  ASSERT_TRUE(ol::rfWriteChangeMarker(servers));
  EXPECT_EQ(root_.Read("DATA/SRVR.UPD"), "DATA\\SRVR.DAT\r\n");
  servers.fileName = "DATA\\SRVR.dat";   // the name compared with case: no marker
  EXPECT_FALSE(ol::rfWriteChangeMarker(servers));
  // A name with nothing before its extension gets no marker either.
  servers.fileName = ".DAT";
  EXPECT_FALSE(ol::rfWriteChangeMarker(servers));
}

TEST_F(RecTableTest, FileOperationsJoinTheBaseOrTakeARootedName) {
  ol::RecBase withSlash{root_.Root() + "\\"};
  // A base that already ends in a backslash gets no second one, so both spellings lead to one
  // path.
  EXPECT_EQ(ol::rfSystemPath(&base_, "DATA\\X.DAT"), ol::rfSystemPath(&withSlash, "DATA\\X.DAT"));
  // A name that starts with a backslash is left as it is and the base is not put in front; without
  // a base, every name is left so.
  EXPECT_EQ(ol::rfSystemPath(&base_, "\\Tpro\\X.DAT"), "\\Tpro\\X.DAT");
  EXPECT_EQ(ol::rfSystemPath(nullptr, "DATA\\X.DAT"), "DATA\\X.DAT");
  root_.Write("DATA/A.TXT", "a");
  EXPECT_EQ(ol::rfAccess(&base_, "data\\a.txt", 0), 0);
  EXPECT_EQ(ol::rfRename(&base_, "DATA\\A.TXT", "DATA\\B.TXT"), 0);
  EXPECT_EQ(root_.Read("DATA/B.TXT"), "a");
  EXPECT_NE(ol::rfAccess(&base_, "DATA\\A.TXT", 0), 0);
  EXPECT_EQ(ol::rfRemove(&base_, "DATA\\B.TXT"), 0);
  EXPECT_NE(ol::rfAccess(&base_, "DATA\\B.TXT", 0), 0);
  // "\..." stands alone: taken from drive C:, here the installation root.
  root_.Write("DATA/C.TXT", "c");
  // This base does not exist, so the file can be found only if the rooted name really ignores it.
  ol::RecBase elsewhere{"/nonexistent-folder"};
  EXPECT_EQ(ol::rfAccess(&elsewhere, "\\Tpro\\DATA\\C.TXT", 0), 0);
}

TEST_F(RecTableTest, CountStopsAt65535LiveRecordsWhileCapacityGrowsGeometrically) {
  std::string file;
  file.reserve(size_t(65535) * ol::kDeptRecordSize);
  // Numbers 0 to 65534 make 65535 records, the most a 16-bit count can hold. The next line adds
  // number 65535 as the 65536th.
  for (uint32_t i = 0; i < 65535; ++i) file += Dept("1A", uint16_t(i), 0, "");
  file += Dept("1A", 65535, 0, "");   // one live record too many
  root_.Write("DATA/DEPT.DAT", file);
  EXPECT_EQ(ol::rfOpen(depts_), ol::kRecNoMemory);
  // A failed open leaves the table empty, not partly loaded.
  EXPECT_EQ(ol::rfCount(depts_), 0u);

  file.resize(size_t(65535) * ol::kDeptRecordSize);
  root_.Write("DATA/DEPT.DAT", file);
  ASSERT_EQ(ol::rfOpen(depts_), 0);
  EXPECT_EQ(ol::rfCount(depts_), 65535u);
  // Doubling from 50 reaches 51200 and would then give 102400, so growth has to be held at the
  // limit.
  EXPECT_LE(ol::rfCapacity(depts_), 65535u);
  std::string r = Dept("1A", 65535, 0, "");
  EXPECT_EQ(ol::rfWrite(r.data(), depts_), ol::kRecNoMemory);   // no wrap to 0
  EXPECT_EQ(ol::rfCount(depts_), 65535u);
  // Department 7 is already in the index and needs no new entry, so a full table still accepts it.
  r = Dept("1A", 7, 3, "upd");
  EXPECT_EQ(ol::rfWrite(r.data(), depts_), 0);                   // updates still go in place
}

TEST_F(RecTableTest, GrowthIsGeometric) {
  ASSERT_EQ(ol::rfOpen(depts_), 0);
  EXPECT_EQ(ol::rfCapacity(depts_), 50u);
  int grows = 0;
  uint32_t last = ol::rfCapacity(depts_);
  for (uint16_t i = 0; i < 3000; ++i) {
    // Numbers go in from 3000 down to 1, so each new entry belongs at the front of the index,
    // ahead of all those already there.
    std::string r = Dept("1A", uint16_t(3000 - i), 0, "");
    ASSERT_EQ(ol::rfWrite(r.data(), depts_), 0);
    if (ol::rfCapacity(depts_) != last) ++grows, last = ol::rfCapacity(depts_);
  }
  // Six doublings take 50 to 3200, enough for 3000 records; the bound leaves one to spare.
  EXPECT_LE(grows, 7);   // 50 -> 100 -> ... -> 3200, not 295 steps of 10
  std::vector<uint16_t> seen = Walk();
  ASSERT_EQ(seen.size(), 3000u);
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i + 1);
}

TEST(OldTables, DescriptorsAndCardNumbers) {
  struct Case {
    ol::OldTable which;
    uint16_t record, entry, capacity;
    const char* file;
  } cases[] = {{ol::OldTable::kServers, 758, 10, 50, "DATA\\SRVR.DAT"},
               {ol::OldTable::kCardLinks, 14, 18, 20, "DATA\\CCTAB.DAT"},
               {ol::OldTable::kTables, 28, 6, 50, "DATA\\TABLE.DAT"},
               {ol::OldTable::kDepartments, 36, 6, 50, "DATA\\DEPT.DAT"},
               {ol::OldTable::kGroups, 34, 6, 50, "DATA\\GROUP.DAT"}};
  for (const Case& c : cases) {
    // A descriptor can be made without a base as long as no file is touched.
    const ol::RecTable t = ol::MakeOldTable(c.which, nullptr);
    EXPECT_EQ(t.recordSize, c.record);
    EXPECT_EQ(t.entrySize, c.entry);
    EXPECT_EQ(t.initialCapacity, c.capacity);
    EXPECT_STREQ(t.fileName, c.file);
  }
  // Two digits go into each byte, the first in the high half. A half byte of F ends a shorter
  // number and the rest is zero: 123 becomes 12 3F. Twenty digits fill all ten bytes and leave no
  // room for an end mark.
  struct Card {
    const char* digits;
    std::vector<unsigned char> packed;
  } cards[] = {{"4929", {0x49, 0x29, 0xF0, 0, 0, 0, 0, 0, 0, 0}},
               {"123", {0x12, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}},
               {"", {0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
               {"12345678901234567890", {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78, 0x90}}};
  for (const Card& c : cards) {
    unsigned char packed[10];
    // Filled with a non-zero pattern so that a byte CardPack fails to set shows up in the
    // comparison.
    std::memset(packed, 0xAA, sizeof packed);
    ol::CardPack(c.digits, packed, ol::kCardDigits);
    EXPECT_EQ(std::vector<unsigned char>(packed, packed + 10), c.packed) << c.digits;
    char back[ol::kCardDigits + 1];
    ol::CardUnpack(packed, back, ol::kCardDigits);
    EXPECT_STREQ(back, c.digits);
  }
  // Card links order by the packed bytes as unsigned: 0x90... after 0x12...
  ol::RecTable cards2 = ol::MakeOldTable(ol::OldTable::kCardLinks, nullptr);
  // The card starts at byte 2, after the status. Read as signed, 0x90 would be -112 and sort
  // before 0x12, which is 18.
  unsigned char a[14] = {'1', 'A', 0x12}, b[14] = {'1', 'A', 0x90};
  unsigned char ea[18], eb[18];
  ol::rfKeyOf(a, ea, cards2);
  ol::rfKeyOf(b, eb, cards2);
  EXPECT_LT(cards2.compare(ea, eb), 0);
  EXPECT_GT(cards2.compare(eb, ea), 0);
}

// Card links sort by their packed bytes: the order of a plain stable sort (equal cards in file order,
// deleted and foreign records left out) whatever bytes the cards share, and every record read back
// as the file holds it, also after writes in place, appends over a torn tail and deletes.
TEST(CardLinkTable, OrderIsAStableSortOfThePackedCardsAndReadsFollowWrites) {
  struct Case {
    const char* what;
    int records;
    int distinctBytes;   // how many values each card byte takes: few make long runs of equal bytes
    bool tornTail;
  } cases[] = {{"empty", 0, 256, false},   {"one", 1, 256, false},       {"random", 3000, 256, false},
               {"equal cards", 500, 1, false}, {"few values", 2000, 2, true}, {"torn tail", 40, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    brenlo::paths::TempRoot root;
    ol::RecBase base{root.Root()};
    ol::RecTable cards = ol::MakeOldTable(ol::OldTable::kCardLinks, &base);
    // The seed comes from the case itself, so each run builds the same file.
    std::mt19937 rng(uint32_t(c.records * 7 + c.distinctBytes));
    std::string file;
    for (int i = 0; i < c.records; ++i) {
      std::string r(ol::kCardLinkRecordSize, '\0');
      const uint32_t kind = rng() % 10;
      std::memcpy(&r[0], kind == 0 ? "ZZ" : kind == 1 ? "xy" : "1A", 2);
      // The values are spread over the byte range: two give 0 and 128, three give 0, 85 and 170.
      // Values from 128 up also show whether the bytes are compared as unsigned.
      for (int b = 2; b < 12; ++b) r[size_t(b)] = char(rng() % uint32_t(c.distinctBytes) * (256 / c.distinctBytes));
      // The record's place in the file is kept as its value, so records with equal cards can be
      // told apart and a sort that swaps them is noticed.
      const int16_t value = int16_t(i);
      std::memcpy(&r[12], &value, 2);
      file += r;
    }
    // Four bytes that begin like a live record but are too short for one: a load must leave them
    // out, as the loop below does.
    if (c.tornTail) file += "1A\x01\x02";
    root.Write("DATA/CCTAB.DAT", file);

    // The expected walk: live records in file order, stably sorted by the packed card.
    std::vector<std::string> expected;
    for (size_t at = 0; at + ol::kCardLinkRecordSize <= file.size(); at += ol::kCardLinkRecordSize)
      if (file.compare(at, 2, "1A") == 0) expected.push_back(file.substr(at, ol::kCardLinkRecordSize));
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      return std::memcmp(a.data() + 2, b.data() + 2, ol::kCardBytes) < 0;
    });
    // Holds the table by reference, so the same function serves before and after the table is
    // reopened.
    auto walk = [&cards] {
      std::vector<std::string> seen;
      std::string r(ol::kCardLinkRecordSize, '\0');
      for (int rc = ol::rfFirst(r.data(), cards); rc == 0; rc = ol::rfNext(r.data(), cards)) seen.push_back(r);
      return seen;
    };
    ASSERT_EQ(ol::rfOpen(cards), 0);
    EXPECT_EQ(walk(), expected);

    // A write in place, an append (over the torn tail when there is one) and a delete: the walk and a
    // fresh open agree with each other and with the file.
    std::string update = expected.empty() ? std::string(ol::kCardLinkRecordSize, '\0') : expected.back();
    // With no live record the card is all zeros and this write is an append. Among equal cards the
    // test does not say which record is updated; it only compares the walk with that of a fresh
    // open.
    std::memcpy(&update[0], "1A", 2);
    // Larger than any value given above, which stop at 2999, so the changed record stands out.
    const int16_t changed = 31000;
    std::memcpy(&update[12], &changed, 2);
    ASSERT_EQ(ol::rfWrite(update.data(), cards), 0);
    std::string added(ol::kCardLinkRecordSize, '\0');
    std::memcpy(&added[0], "1A", 2);
    // With one, two or three values per byte, no generated card contains 0xEE, so this key is new
    // and the record is appended.
    for (int b = 2; b < 12; ++b) added[size_t(b)] = char(0xEE);
    ASSERT_EQ(ol::rfWrite(added.data(), cards), 0);
    // With a single live record, front and back are the same card, the one just updated, so
    // nothing is deleted.
    if (expected.size() > 1) {
      std::string gone = expected.front();
      ASSERT_EQ(ol::rfDelete(gone.data(), cards), 0);
    }
    const std::vector<std::string> afterWrites = walk();
    ol::rfClose(cards);
    const std::string onDisk = root.Read("DATA/CCTAB.DAT");
    // The append must start at the end of the last whole record, not at the end of the file. With
    // 40 records and a torn tail the file has 564 bytes; writing at 560 gives 574, which is 41
    // whole records.
    EXPECT_EQ(onDisk.size() % ol::kCardLinkRecordSize, 0u);
    ASSERT_EQ(ol::rfOpen(cards), 0);
    // The index kept up to date during the writes must match the one sorted afresh from the file,
    // including the order of equal cards.
    EXPECT_EQ(walk(), afterWrites);
    EXPECT_NE(std::find(afterWrites.begin(), afterWrites.end(), added), afterWrites.end());
    ol::rfClose(cards);
  }
}

}  // namespace
