/*
 * Checks how audit entries reach the log file and the journal, and how the list of recent events
 * is kept and dumped. Each test sets the switches in CachedCfgTill, makes an entry, then compares
 * the log text with what the journal hook collected. The till number, the configuration and the
 * hooks are process-wide, so the fixture sets them before each test and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/paths/TempRoot.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/RecentEvents.h"
#include "till/base/ShellHooks.h"

namespace {

std::string g_auditTestJournal;
int g_auditTestJournalTill = -1;
// Appends, so a check holds whether an entry arrives in one call or in several.
void AuditTestJournal(int till, const char* lines) {
  g_auditTestJournalTill = till;
  g_auditTestJournal += lines;
}

// The part of a transaction that the audit asks about.
struct AuditTestTran {
  uint32_t owner;
  uint32_t GetOwnerTill() const { return owner; }
};

class ShellAuditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Till 5 shows up as the "05" of the log prefix and is the owner in the transaction test.
    g_TillNo = 5;
    CachedCfgTill = cfgtill_def{};
    g_auditTestJournal.clear();
    Hooks().journalPrint = &AuditTestJournal;
    LogOpen();
  }
  void TearDown() override {
    LogClose();
    Hooks().journalPrint = nullptr;
    CachedCfgTill = cfgtill_def{};
    g_TillNo = 0;
  }
  // Reads the file while the log is closed, then reopens it so that later entries and TearDown
  // find it open.
  std::string Log() {
    LogClose();
    std::string text = root_.Read("DATA/LOG/CURRENT.TXT");
    LogOpen();
    return text;
  }
  // Lives from before SetUp until after TearDown, so the log is opened and closed while its folder
  // exists.
  brenlo::paths::TempRoot root_;
};

TEST_F(ShellAuditTest, FormatTable) {
  EXPECT_STREQ(AuditFormat(7), "Tbl %03d Srv %d %s");
  EXPECT_STREQ(AuditFormat(255), "Tbl %03d Srv %d %s");
  EXPECT_STREQ(AuditFormat(300), "Unknown audit type");
  EXPECT_STREQ(AuditFormat(-1), "Unknown audit type");
  // Some types have no format at all: they give a null pointer, not the "Unknown audit type" text,
  // so a caller must test for null before formatting.
  EXPECT_EQ(AuditFormat(205), nullptr);
  EXPECT_EQ(AuditFormat(240), nullptr);
  EXPECT_STREQ(AuditFormat(259), "Tbl %03d Srv %d %s Authorised Server(%c)");
}

TEST_F(ShellAuditTest, TwoLineEntryContinuesWithMark) {
  // The two switches are separate: TILLLOGIT_FNC lets the entry into the log, TILLAUDIT_FNC into
  // the journal.
  CachedCfgTill.AuditFlags = TILLLOGIT_FNC | TILLAUDIT_FNC;
  AuditSystem(18, 12, 3, "Cash", 1.5, "Card", 2.25);
  std::string log = Log();
  // the audit lines carry their own prefix, not the log's
  EXPECT_TRUE(std::regex_search(log, std::regex("(^|\n)05 [0-3][0-9]/[01][0-9] [0-2][0-9]:[0-5][0-9] Tbl 012 Srv 3\r\n"
                                                "> Cash   1.50   Card   2.25\r\n")))
      << log;
  // The journal gets bare "\n" line ends where the log file has "\r\n".
  EXPECT_NE(g_auditTestJournal.find("Tbl 012 Srv 3\n> Cash   1.50   Card   2.25\n"), std::string::npos);
}

TEST_F(ShellAuditTest, TildeEntryHasNoPrefix) {
  CachedCfgTill.AuditFlags = TILLLOGIT_FNC;
  AuditSystem(209, "plain text");
  std::string log = Log();
  // The text must directly follow a line start, so a till and time prefix would fail the match.
  EXPECT_TRUE(std::regex_search(log, std::regex("(^|\n)plain text\r\n"))) << log;
  EXPECT_TRUE(g_auditTestJournal.empty());   // journal switch off
}

TEST_F(ShellAuditTest, SwitchesOffWriteNothing) {
  AuditSystem(209, "nowhere");
  // Type 240 has a null format, so this call must also cope with having nothing to format.
  AuditSystem(240, "no format");
  EXPECT_EQ(Log().find("nowhere"), std::string::npos);
  EXPECT_TRUE(g_auditTestJournal.empty());
}

TEST_F(ShellAuditTest, EntryIsBounded) {
  CachedCfgTill.AuditFlags = TILLLOGIT_FNC;
  AuditSystem(257, std::string(400, 'z').c_str());
  std::string log = Log();
  size_t start = log.find("zzz");
  ASSERT_NE(start, std::string::npos);
  size_t end = log.find('\r', start);
  // The prefix "05 dd/mm hh:mm " takes 15 characters, so 105 of the 400 letters remain.
  EXPECT_EQ(end - start, 120u - 15u);   // 120 with the 15-character prefix
}

TEST_F(ShellAuditTest, TransactionOfThisTillUsesThisTillsSwitches) {
  CachedCfgTill.AuditFlags = TILLAUDIT_ALL | TILLLOGIT_ALL;
  AuditForTran(AuditTestTran{5}, 223, "005000017", 12, 3);
  EXPECT_NE(Log().find("Tran 005000017 put away\r\n> Tbl 12 Srv 3\r\n"), std::string::npos);
  // The hook is given 0, not the owner's number 5, when the transaction belongs to this till.
  EXPECT_EQ(g_auditTestJournalTill, 0);
  EXPECT_NE(g_auditTestJournal.find("Tran 005000017 put away\n> Tbl 12 Srv 3\n"), std::string::npos);
}

TEST_F(ShellAuditTest, RecentEventsKeepFiftyNewestFirst) {
  // 52 entries, whatever an earlier test left: the two oldest of them are pushed out
  for (int i = 0; i < 51; ++i) RecentEventsAddInput(static_cast<uint16_t>(0x100 + i), 0xABCDEFULL, 0);
  RecentEventsAddText("last thing");
  EXPECT_EQ(RecentEventsCount(), 50);
  RecentEventsDump();
  std::string log = Log();
  size_t text = log.find("RES 2 ");
  // Finds the first input line in the dump, which is the newest input.
  size_t input = log.find("RES 1 ");
  ASSERT_NE(text, std::string::npos);
  ASSERT_NE(input, std::string::npos);
  EXPECT_LT(text, input);   // newest first
  EXPECT_NE(log.find(" last thing\r\n"), std::string::npos);
  // The last input has i = 50, so its code is 0x100 + 50 = 0x132; the oldest one kept is 0x102.
  EXPECT_TRUE(std::regex_search(log, std::regex("RES 1 [0-9:]{8} 0132 00abcdef\r\n"))) << log;
  EXPECT_EQ(log.find(" 0100 00abcdef"), std::string::npos);   // the oldest was pushed out
  EXPECT_EQ(RecentEventsCount(), 50);   // a dump keeps the entries
}

}  // namespace
