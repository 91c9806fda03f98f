// Utility routines: comma-separated fields, prefixes, transaction number halves, file copies.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

#include "platform/lock/KWOwnerLock.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/SysLock.h"
#include "till/opdb/TillRoutines.h"

namespace {

TEST(OpdbCsvField, FieldsPositionsAndQuotes) {
  const char* line = "12,'ab',\"c\"";
  int pos = 0;
  std::string field;
  const struct {
    const char* field;
    int pos;
  } expected[] = {{"12", 3}, {"ab", 8}, {"c", 12}};
  for (const auto& e : expected) {
    ASSERT_EQ(CsvField(line, pos, field), 1);
    EXPECT_EQ(field, e.field);
    EXPECT_EQ(pos, e.pos);
  }
  EXPECT_EQ(CsvField(line, pos, field), 0);
  EXPECT_EQ(field, "c");   // untouched
}

TEST(OpdbCsvField, EdgeCases) {
  const struct {
    const char* line;
    int pos;
    int result;
    const char* field;
    int after;
  } cases[] = {
      {"\"", 0, 1, "\"", 2},           // one quote character stays
      {"a,,b", 2, 1, "", 3},           // empty field
      {"'x\",y", 0, 1, "'x\"", 4},     // different quotes stay
      {"\"a,b\"", 0, 1, "\"a", 3},     // a comma inside quotes still ends the field
      {"''", 0, 1, "", 3},
      {"abc", 3, 0, "", 3},            // at the end
      {"abc", 9, 0, "", 9},            // past the end
      {"abc", -1, 0, "", -1},          // a bad position reads nothing
      {"", 0, 0, "", 0},
  };
  for (const auto& c : cases) {
    int pos = c.pos;
    std::string field;
    EXPECT_EQ(CsvField(c.line, pos, field), c.result) << c.line << " @" << c.pos;
    EXPECT_EQ(field, c.field) << c.line << " @" << c.pos;
    EXPECT_EQ(pos, c.after) << c.line << " @" << c.pos;
  }
  int pos = 0;
  std::string field;
  EXPECT_EQ(CsvField(nullptr, pos, field), 0);
}

TEST(OpdbCsvField, Integers) {
  const char* line = "-12,'7',x,";
  int pos = 0, value = 99;
  ASSERT_EQ(CsvFieldInt(line, pos, value), 1);
  EXPECT_EQ(value, -12);
  ASSERT_EQ(CsvFieldInt(line, pos, value), 1);
  EXPECT_EQ(value, 7);
  ASSERT_EQ(CsvFieldInt(line, pos, value), 1);
  EXPECT_EQ(value, 0);
  value = 5;
  EXPECT_EQ(CsvFieldInt(line, pos, value), 0);   // nothing after the last comma
  EXPECT_EQ(value, 5);
}

TEST(OpdbStrBegins, Prefixes) {
  const struct {
    const char* text;
    const char* prefix;
    int exact, noCase;
  } cases[] = {
      {"RepSerial", "RepSerial", 0, 0}, {"RepSerialXY", "Rep", 0, 0}, {"Re", "Rep", -1, -1},
      {"abc", "", 0, 0},                {"", "", 0, 0},                {"REPSERIAL", "rep", -1, 0},
      {"rep", "REP", 1, 0},             {"\xe9t", "a", 1, 1},          {"abd", "abc", 1, 1},
      {"abb", "abc", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrBegins(c.text, c.prefix), c.exact) << c.text << " / " << c.prefix;
    EXPECT_EQ(StrBeginsNoCase(c.text, c.prefix), c.noCase) << c.text << " / " << c.prefix;
  }
}

TEST(OpdbTrnno, TillAndSequence) {
  const uint32_t trn = (5u << 24) | 291u;
  EXPECT_EQ(TrnnoTill(trn), 5);
  EXPECT_EQ(TrnnoSeq(trn), 291);
  EXPECT_EQ(TrnnoTill(0xFFFFFFFFu), 255);
  EXPECT_EQ(TrnnoSeq(0xFFFFFFFFu), 0xFFFFFF);
}

TEST(OpdbMemoryProbe, FiftyBlocksAreAvailable) {
  int64_t total = 0;
  EXPECT_EQ(MemoryProbe(nullptr, &total), 1);
  EXPECT_EQ(total, 50 * 8192);
  int64_t largest = 0;
  EXPECT_EQ(MemoryProbe(&largest, nullptr), 0);
  EXPECT_GE(largest, 1 << 20);
}

class OpdbFileCopy : public ::testing::Test {
 protected:
  void SetUp() override { root_ = std::make_unique<brenlo::paths::TempRoot>(); }
  void TearDown() override { root_.reset(); }
  // Bytes of every value, CR LF included, over several blocks of the copy.
  static std::string Content(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
    return s;
  }
  std::unique_ptr<brenlo::paths::TempRoot> root_;
};

TEST_F(OpdbFileCopy, CopiesEveryByteBetweenSystemPaths) {
  const std::string bytes = Content(250 * 4096 + 17);
  ASSERT_TRUE(root_->Write("DATA/LOG/CURRENT.TXT", bytes));
  EXPECT_EQ(FileCopy("DATA\\LOG\\CURRENT.TXT", "C:\\Tpro\\Data\\Log\\COPY.TXT"), 0);
  EXPECT_EQ(root_->Read("DATA/LOG/COPY.TXT"), bytes);
  ASSERT_TRUE(root_->Write("DATA/EMPTY.TXT", ""));
  EXPECT_EQ(FileCopyEx(1, "DATA\\EMPTY.TXT", "DATA\\LOG\\COPY.TXT"), 0);   // replaces the target
  EXPECT_EQ(root_->Read("DATA/LOG/COPY.TXT"), "");
}

TEST_F(OpdbFileCopy, MissingSourceOrTargetFolder) {
  ASSERT_TRUE(root_->Write("DATA/A.TXT", "abc"));
  EXPECT_EQ(FileCopy("DATA\\MISSING.TXT", "DATA\\B.TXT"), 71);
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/B.TXT")));
  EXPECT_EQ(FileCopy("DATA\\A.TXT", "DATA\\NOFOLDER\\B.TXT"), 72);
  EXPECT_EQ(FileCopy("DATA\\A.TXT", "\\\\NOSUCHPC\\Tpro\\B.TXT"), 72);
  EXPECT_EQ(FileCopy(nullptr, "DATA\\B.TXT"), 71);
}

TEST_F(OpdbFileCopy, AFileIsNeverCopiedOntoItself) {
  ASSERT_TRUE(root_->Write("DATA/A.TXT", "keep me"));
  EXPECT_EQ(FileCopy("DATA\\A.TXT", "data\\a.txt"), 72);
  EXPECT_EQ(root_->Read("DATA/A.TXT"), "keep me");
}

TEST_F(OpdbFileCopy, AFailedWriteRemovesThePartialTarget) {
  const std::string bytes = Content(64 * 1024);
  ASSERT_TRUE(root_->Write("DATA/BIG.TXT", bytes));
  // Files may not grow beyond 16 KB for a moment: the copy's writes fail part way.
  auto old = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 16 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int rc = FileCopy("DATA\\BIG.TXT", "DATA\\PART.TXT");
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old);
  EXPECT_EQ(rc, kFileCopyWriteFailed);
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/PART.TXT")));
  EXPECT_EQ(root_->Read("DATA/BIG.TXT"), bytes);
}

// A long copy gives the system lock up now and then, so that a thread waiting for it gets a turn;
// the caller holds the lock again when the copy ends.
TEST_F(OpdbFileCopy, ALongCopyLetsAWaitingThreadRun) {
  ASSERT_TRUE(root_->Write("DATA/BIG.TXT", Content(250 * 4096)));
  for (int noYield : {1, 0}) {
    SysReserve();
    std::atomic<bool> waiting{false}, ran{false};
    std::thread other([&] {
      waiting = true;
      SysReserve();
      ran = true;
      SysRelease();
    });
    while (!waiting) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));   // let it block on the lock
    // A yielding copy gives the lock up for a moment only; on a busy machine the waiter may miss one
    // copy's moments, so a yielding copy is repeated (a bounded number of times) until the waiter ran.
    const int copies = noYield ? 1 : 200;
    for (int i = 0; i < copies && !ran; ++i) {
      EXPECT_EQ(FileCopyEx(noYield, "DATA\\BIG.TXT", "DATA\\COPY.TXT"), 0);
      EXPECT_EQ(SysLockOwner(), KWThreadId());
    }
    EXPECT_EQ(ran.load(), noYield == 0) << "noYield " << noYield;
    SysRelease();
    other.join();
  }
}

}  // namespace
