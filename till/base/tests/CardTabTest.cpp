// The card-to-table file: cards kept by their tokens (never their numbers), stored with the mark, found
// by number, by token and by table; an older file's numbers replaced by their tokens when it is opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "oldload/recfile/OldTables.h"
#include "platform/paths/TempRoot.h"
#include "till/base/CardTab.h"
#include "till/base/CardTable.h"
#include "till/base/CardToken.h"
#include "till/base/Settings.h"

namespace {

namespace ol = brenlo::oldload;

constexpr char kKey[] = "0123456789abcdef0123";

std::vector<uint8_t> Card(const char* digits, uint16_t table) {
  std::vector<uint8_t> r(kCardTabRecordSize);
  ol::CardPack(digits, r.data() + 2, ol::kCardDigits);
  r[12] = static_cast<uint8_t>(table);
  r[13] = static_cast<uint8_t>(table >> 8);
  return r;
}

std::string Bytes(const std::vector<uint8_t>& r) { return std::string(r.begin(), r.end()); }

class CardTabTest : public ::testing::Test {
 protected:
  void SetUp() override { UseKey(kKey); }
  void TearDown() override {
    CardTableClose();
    SetTillSettingsPath("");
  }
  void UseKey(const std::string& key) {
    ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\nCARDTOKENKEY=" + key + "\r\n"));
    SetTillSettingsPath(root_.Path("Orvant.INI"));
  }
  std::string File() const { return root_.Read("DATA/CCTAB.DAT"); }
  brenlo::paths::TempRoot root_;
};

TEST_F(CardTabTest, CardsAreKeptByTheirTokens) {
  std::vector<uint8_t> r = Card("4111111111111111", 7);
  EXPECT_EQ(CardTabFind(r.data()), 1);   // no file yet
  EXPECT_EQ(CardTabFindTable(7, r.data()), 1);
  ASSERT_EQ(CardTabAdd(r.data()), 0);
  EXPECT_EQ(r[0] + (r[1] << 8), kCardTabStoredMark);
  EXPECT_TRUE(CardTokenIs(r.data() + 2)) << "the caller's record now holds the token";
  EXPECT_EQ(CardTokenLastFour(r.data() + 2), "1111");
  std::vector<uint8_t> other = Card("5555555555554444", 8);
  ASSERT_EQ(CardTabAdd(other.data()), 0);

  // Found by the number or by the token, whatever the status and the table of the question.
  std::vector<uint8_t> byToken(kCardTabRecordSize);
  std::memcpy(byToken.data() + 2, r.data() + 2, kCardTokenBytes);
  const struct {
    std::vector<uint8_t> asked;
    int result;
    uint16_t table;
  } cases[] = {
      {Card("4111111111111111", 7), 0, 7},
      {Card("4111111111111111", 9), 0, 7},   // the table asked is what the find answers
      {byToken, 0, 7},
      {Card("5555555555554444", 0), 0, 8},
      {Card("411111111111111", 7), 1, 0},    // one digit short is another card
      {Card("4111111111111112", 7), 1, 0},
      {Card("", 7), 1, 0},                   // no number at all
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> q = c.asked;
    EXPECT_EQ(CardTabFind(q.data()), c.result);
    if (c.result == 0) {
      EXPECT_EQ(q[12] + (q[13] << 8), c.table);
      EXPECT_EQ(q[0] + (q[1] << 8), kCardTabStoredMark);
      EXPECT_TRUE(CardTokenIs(q.data() + 2)) << "the answer carries the token, not the number";
      if (c.table == 7) {
        EXPECT_EQ(0, std::memcmp(q.data() + 2, r.data() + 2, kCardTokenBytes));
      }
    }
  }

  // A record of the same card replaces the stored one; the file holds tokens only.
  std::vector<uint8_t> again = Card("5555555555554444", 9);
  ASSERT_EQ(CardTabAdd(again.data()), 0);
  std::vector<uint8_t> q(kCardTabRecordSize);
  ASSERT_EQ(CardTabFindTable(9, q.data()), 0);
  EXPECT_EQ(CardTokenLastFour(q.data() + 2), "4444");
  EXPECT_EQ(CardTabFindTable(8, q.data()), 1);
  EXPECT_EQ(File().size(), 2u * kCardTabRecordSize);
  EXPECT_EQ(File().find(Bytes(Card("4111111111111111", 7)).substr(2, 8)), std::string::npos);

  // Deleted once (by number); the second time (by token) there is nothing to delete.
  EXPECT_EQ(CardTabDelete(Card("5555555555554444", 0).data()), 0);
  EXPECT_EQ(CardTabDelete(again.data()), 1);
  EXPECT_EQ(CardTabFindTable(9, q.data()), 1);
  EXPECT_EQ(CardTabFindTable(7, q.data()), 0);
}

TEST_F(CardTabTest, AnOlderFilesNumbersAreReplacedByTokensWhenOpened) {
  // Live and deleted records with packed numbers, and a torn tail.
  std::string older = Bytes(Card("4111111111111111", 3)) + Bytes(Card("5555555555554444", 4));
  std::memcpy(&older[0], "1A", 2);
  std::memcpy(&older[kCardTabRecordSize], "ZZ", 2);
  ASSERT_TRUE(root_.Write("DATA/CCTAB.DAT", older + "xyz"));
  std::vector<uint8_t> q = Card("4111111111111111", 0);
  ASSERT_EQ(CardTabFind(q.data()), 0);
  EXPECT_EQ(q[12], 3);
  const std::string file = File();
  ASSERT_EQ(file.size(), 2u * kCardTabRecordSize);
  for (const char* digits : {"4111111111111111", "5555555555554444"})
    EXPECT_EQ(file.find(Bytes(Card(digits, 0)).substr(2, 8)), std::string::npos) << digits;
  EXPECT_EQ(file.substr(kCardTabRecordSize, 2), "ZZ");
  std::vector<uint8_t> deleted = Card("5555555555554444", 0);
  EXPECT_EQ(CardTabFind(deleted.data()), 1);
  std::vector<uint8_t> more = Card("4000000000000002", 4);
  ASSERT_EQ(CardTabAdd(more.data()), 0);
  EXPECT_EQ(File().size(), 3u * kCardTabRecordSize) << "a new record after the last whole one";
}

// The file ties cards to tables: for the till's user alone whatever the umask, made new, written anew
// with its numbers replaced, or found wider.
TEST_F(CardTabTest, TheFileIsTheTillUsersAlone) {
  struct Case {
    const char* what;
    std::string bytes;   // the file before the till opens it; empty: no file
    unsigned mode;
  } cases[] = {
      {"made new", "", 0},
      {"older, with numbers", "1A" + Bytes(Card("4111111111111111", 3)).substr(2), 0644},
      {"tokens already, readable by all", "", 0664},
  };
  const mode_t umask = ::umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CardTableClose();
    const std::string path = root_.Path("DATA/CCTAB.DAT");
    std::remove(path.c_str());
    if (!c.bytes.empty()) {
      ASSERT_TRUE(root_.Write("DATA/CCTAB.DAT", c.bytes));
    }
    if (c.mode && c.bytes.empty()) {
      std::vector<uint8_t> r = Card("5555555555554444", 4);
      ASSERT_EQ(CardTabAdd(r.data()), 0);
      CardTableClose();
    }
    if (c.mode) {
      ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    }
    std::vector<uint8_t> r = Card("4000000000000002", 5);
    ASSERT_EQ(CardTabAdd(r.data()), 0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, 0600u);
  }
  ::umask(umask);
}

TEST_F(CardTabTest, WithoutAKeyNothingIsBoundAndNoNumberIsKept) {
  for (const std::string key : {"", "short-key"}) {
    SCOPED_TRACE(key);
    UseKey(key);
    std::vector<uint8_t> r = Card("4111111111111111", 7);
    EXPECT_EQ(CardTabAdd(r.data()), 1);
    EXPECT_EQ(CardTabFind(r.data()), 1);
    EXPECT_EQ(File().find(Bytes(Card("4111111111111111", 7)).substr(2, 8)), std::string::npos);
  }
  // An older file with numbers is left as it is, and not opened, until a key is set.
  const std::string older = "1A" + Bytes(Card("4111111111111111", 3)).substr(2);
  ASSERT_TRUE(root_.Write("DATA/CCTAB.DAT", older));
  CardTableClose();
  std::vector<uint8_t> q(kCardTabRecordSize);
  EXPECT_EQ(CardTabFindTable(3, q.data()), 1);
  EXPECT_EQ(File(), older);
  UseKey(kKey);
  EXPECT_EQ(CardTabFindTable(3, q.data()), 0);
  EXPECT_NE(File(), older);
}

TEST(CardTokenTest, TokensOfNumbersUnderKeys) {
  uint8_t a[kCardTokenBytes], b[kCardTokenBytes], c[kCardTokenBytes];
  ASSERT_TRUE(CardTokenOfWithKey("4111111111111111", kKey, a));
  ASSERT_TRUE(CardTokenOfWithKey("4111111111111111", kKey, b));
  EXPECT_EQ(0, std::memcmp(a, b, sizeof a));
  ASSERT_TRUE(CardTokenOfWithKey("4111111111111111", std::string(kKey) + "x", c));
  EXPECT_NE(0, std::memcmp(a, c, 8)) << "another key, another token";
  ASSERT_TRUE(CardTokenOfWithKey("5555555555554444", kKey, c));
  EXPECT_NE(0, std::memcmp(a, c, 8));
  EXPECT_TRUE(CardTokenIs(a));
  const struct {
    const char* digits;
    bool made;
    const char* lastFour;
  } cases[] = {
      {"4111111111111111", true, "1111"}, {"123", true, "123"}, {"12345678901234567890", true, "7890"},
      {"", false, ""}, {"123456789012345678901", false, ""}, {"41111111x1111111", false, ""},
  };
  for (const auto& t : cases) {
    uint8_t token[kCardTokenBytes] = {};
    EXPECT_EQ(CardTokenOfWithKey(t.digits, kKey, token), t.made) << t.digits;
    if (!t.made) continue;
    EXPECT_EQ(CardTokenLastFour(token), t.lastFour) << t.digits;
    uint8_t back[kCardTokenBytes] = {};
    ASSERT_TRUE(CardTokenFromText(CardTokenText(token).c_str(), back));
    EXPECT_EQ(0, std::memcmp(token, back, sizeof back));
  }
  EXPECT_FALSE(CardTokenOfWithKey("4111111111111111", "short", a));
  uint8_t t[kCardTokenBytes];
  for (const char* text : {"", "T", "4111111111111111", "T0123456789abcdef0123", "Te123456789abcdef012", "Te123456789abcdef012x"})
    EXPECT_FALSE(CardTokenFromText(text, t)) << text;
}

}  // namespace
