/*
 * Plays both ends of the exchange folder that the static CCanteenUser link works through. A
 * Request call writes a numbered .REQ file, the test or SimulatorPass lays down the .RSP of the
 * same name, and RequestPoll turns that into records, a state and an error. The link keeps its
 * state between calls, so a test must send before it answers and answer before it polls. Time
 * comes from ExchangeClock, so a time-out is tested by adding to the clock.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>

#include <functional>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Settings.h"
#include "till/canteen/CanteenUser.h"
#include "till/canteen/tests/CanteenTestSupport.h"
#include "till/opdb/TillVars.h"
#include "till/peripherals/BioFP.h"

namespace {

using canteentest::ExchangeClock;
using canteentest::FileText;

class CanteenUserTest : public canteentest::CanteenTest {
 protected:
  std::string Req(const std::string& name) { return FileText(folder_ + "/" + name + ".REQ"); }
  // The name is asked from the link at the moment of the call, so this answers the latest request
  // and must follow it. ASSERT_TRUE needs a function that returns void.
  void Answer(const std::string& text) {
    const std::string rsp = folder_ + "/" + CCanteenUser::RequestName() + ".RSP";
    ASSERT_TRUE(brenlo::file::WriteFileAtomic(rsp, text.data(), text.size()));
  }
};

// A name is LOY, the till number in three digits and the sequence number in four hex digits: till
// 12 with 999 stored gives LOY01203E7. 999 is the last number, so the next request uses 0 and
// leaves 1 stored; the variable holds the number to use next.
TEST_F(CanteenUserTest, RequestNamesFollowTheStoredSequenceAndWrap) {
  g_TillNo = 12;
  ASSERT_EQ(CTillVars().SetValue("CanteenUserSeqNo", 0, 999), 1);
  ASSERT_TRUE(CCanteenUser::RequestUser(42, 0));
  EXPECT_EQ(CCanteenUser::RequestName(), "LOY01203E7");
  EXPECT_EQ(Req("LOY01203E7"), "ID=42\r\n");
  EXPECT_EQ(CCanteenUser::State(), 1);
  ASSERT_TRUE(CCanteenUser::RequestUser(43, 0));
  EXPECT_EQ(CCanteenUser::RequestName(), "LOY0120000");
  EXPECT_EQ(CTillVars().Value("CanteenUserSeqNo", 0), 1);
  // A restart goes on from the stored number.
  CCanteenUser::ResetAll();
  CCanteenUser::Setup("C:\\Tpro\\Data\\Canteen", 10);
  ASSERT_TRUE(CCanteenUser::RequestUser(44, 0));
  EXPECT_EQ(CCanteenUser::RequestName(), "LOY0120001");
  EXPECT_EQ(CCanteenUser::UpdateBase(), "C:\\Tpro\\Data\\Canteen\\LOY012");
}

TEST_F(CanteenUserTest, EachRequestKindWritesItsLines) {
  ASSERT_EQ(CTillVars().SetValue("CanteenUserSeqNo", 0, 10), 1);
  const uint32_t three[] = {5, 9, 11};
  struct Case {
    std::function<bool()> send;
    const char* text;
  };
  // The second argument of RequestUser picks the tag: 0 gives ID, 1 gives MF, 2 gives MF2. A name
  // request leaves out empty texts, a zero type and a zero MORE, and drops commas, equals signs
  // and line ends from the text, because those separate fields and lines.
  const Case cases[] = {
      {[] { return CCanteenUser::RequestUser(42, 0); }, "ID=42\r\n"},
      {[] { return CCanteenUser::RequestUser(4000000000u, 1); }, "MF=4000000000\r\n"},
      {[] { return CCanteenUser::RequestUser(77, 2); }, "MF2=77\r\n"},
      {[&] { return CCanteenUser::RequestUsers(three, 3); }, "ID=5\r\nID=9\r\nID=11\r\n"},
      {[] { return CCanteenUser::RequestCardRegister(0, 12); }, "MF=0,ID=12\r\n"},
      {[] { return CCanteenUser::RequestByName("Sm", "", 0, 0); }, "N1=Sm\r\n"},
      {[] { return CCanteenUser::RequestByName("Sm,ith=\r\nX", "A", 2, 31, "i1", "", "", "i4"); },
       "N1=SmithX,N2=A,TY=2,I1=i1,I4=i4,MORE=31\r\n"},
  };
  int expected = 10;
  for (const Case& c : cases) {
    ASSERT_TRUE(c.send()) << c.text;
    const std::string name = brenlo::text::Format("LOY005%04X", expected++);
    EXPECT_EQ(CCanteenUser::RequestName(), name);
    EXPECT_EQ(Req(name), c.text);
    EXPECT_FALSE(brenlo::paths::FileExists(folder_ + "/" + name + ".TMP"));
  }
  EXPECT_EQ(Req("LOY005000A"), "ID=42\r\n");
  // Nothing to ask: no request at all.
  const auto before = FolderFiles();
  // Nothing is left of ",=" once the separators are dropped, so it counts as an empty name and is
  // refused like a list of length 0.
  EXPECT_FALSE(CCanteenUser::RequestByName(",=", "", 0, 0));
  EXPECT_FALSE(CCanteenUser::RequestUsers(three, 0));
  EXPECT_EQ(FolderFiles(), before);
}

TEST_F(CanteenUserTest, EnrolledUsersAreMarkedOnceTheSystemSpeaksLevelTwo) {
  static const CDevBioFP::Entries library = [] {
    CDevBioFP::Entries l;
    l.RegisterCheckId = [](uint32_t id, uint16_t role) { return id == 9 && role == 2 ? 1 : 0; };
    return l;
  }();
  CDevBioFP::BindEntries(&library);
  const uint32_t ids[] = {9, 10};
  ASSERT_TRUE(CCanteenUser::RequestUsers(ids, 2));
  // Before level 2 is set the mark is held back, although the library already reports 9 as
  // enrolled in role 2.
  EXPECT_EQ(Req(CCanteenUser::RequestName()), "ID=9\r\nID=10\r\n");
  CCanteenUser::SetProtocolLevel(2);
  ASSERT_TRUE(CCanteenUser::RequestUsers(ids, 2));
  EXPECT_EQ(Req(CCanteenUser::RequestName()), "ID=9,BI=1\r\nID=10\r\n");
}

TEST_F(CanteenUserTest, AnAnswerIsReadAndDeleted) {
  struct Case {
    const char* answer;
    int count;
    bool more;
    int error;
    const char* firstName;
  };
  // An answer holds at most three records: four lines give count 3 with more set. #MORE and #NONE
  // both end the reading, so the ID=2 line after them is not counted. ER gives an error instead of
  // a record, a lone LF ends a line too, and a record without TY is named by its number.
  const Case cases[] = {
      {"ID=1,TY=1,N1=A\r\nID=2,TY=1,N1=B\r\n", 2, false, 0, "A"},
      {"ID=1,TY=1,N1=A\nID=2,N1=B\nID=3,N1=C\nID=4,N1=D\n", 3, true, 0, "A"},
      {"ID=1,TY=1,N1=A\r\n#MORE\r\nID=2\r\n", 1, true, 0, "A"},
      {"#NONE\r\nID=2\r\n", 0, false, 0, ""},
      {"ER=107,EM=Blocked\r\n", 0, false, 107, ""},
      {"ID=1,N1=A\r\n", 1, false, 0, "No: 1"},
      {"", 0, false, 0, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CCanteenUser::RequestUser(1, 0));
    Answer(c.answer);
    // 1 means that the wait is over, so an error line or an empty file also returns 1 and ends in
    // state 2; the difference shows in count and error.
    EXPECT_EQ(CCanteenUser::RequestPoll(false), 1) << c.answer;
    EXPECT_EQ(CCanteenUser::State(), 2) << c.answer;
    EXPECT_TRUE(CCanteenUser::AnswerReceived());
    EXPECT_EQ(CCanteenUser::AnswerCount(), c.count) << c.answer;
    EXPECT_EQ(CCanteenUser::More(), c.more) << c.answer;
    EXPECT_EQ(CCanteenUser::LastError(), c.error) << c.answer;
    const CCanteenUserRec* first = CCanteenUser::GetAnswer(0);
    EXPECT_EQ(first ? first->Name1 : "", c.firstName) << c.answer;
    EXPECT_EQ(CCanteenUser::GetAnswer(3), nullptr);
    EXPECT_FALSE(brenlo::paths::FileExists(folder_ + "/" + CCanteenUser::RequestName() + ".RSP"));
  }
}

// The first line runs to over 1200 characters and gives no record, but reading goes on behind it,
// so record 0 is ID 2.
TEST_F(CanteenUserTest, AnAnswerInLowerCaseIsFoundAndAnOverlongLineIsSkipped) {
  ASSERT_TRUE(CCanteenUser::RequestUser(1, 0));
  const std::string text = "ID=1,TY=1,N1=" + std::string(1200, 'x') + "\r\nID=2,N1=B\r\n";
  std::string lower = CCanteenUser::RequestName() + ".rsp";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(folder_ + "/" + lower, text.data(), text.size()));
  EXPECT_EQ(CCanteenUser::RequestPoll(false), 1);
  ASSERT_EQ(CCanteenUser::AnswerCount(), 1);
  EXPECT_EQ(CCanteenUser::GetAnswer(0)->Id, 2u);
  EXPECT_NE(LogText().find("characters ignored"), std::string::npos);
}

// With a time-out of 2 the wait is still open at 2999 on the clock and ends at 3000. The poll that
// notices this returns 1 with state -1, and the link is idle afterwards.
TEST_F(CanteenUserTest, TheWaitEndsAfterTheTimeOutOnTheExchangeClock) {
  CCanteenUser::Setup(nullptr, 2);
  ASSERT_TRUE(CCanteenUser::RequestUser(1, 0));
  EXPECT_EQ(CCanteenUser::RequestPoll(false), 0);
  ExchangeClock() += 2999;
  EXPECT_EQ(CCanteenUser::RequestPoll(false), 0);
  ExchangeClock() += 1;
  EXPECT_EQ(CCanteenUser::RequestPoll(false), 1);
  EXPECT_EQ(CCanteenUser::State(), -1);
  EXPECT_EQ(CCanteenUser::LastError(), -1);
  EXPECT_EQ(CCanteenUser::LastErrorText(), "No response from external system");
  // Idle: nothing to poll for.
  EXPECT_EQ(CCanteenUser::RequestPoll(false), 0);
  // The update answer never times out, and is read whenever it comes.
  ExchangeClock() += 100000;
  EXPECT_EQ(CCanteenUser::RequestPoll(true), 0);
  const std::string update = "ID=7,AS=300\r\n";
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(folder_ + "/LOY005.RSP", update.data(), update.size()));
  EXPECT_EQ(CCanteenUser::RequestPoll(true), 1);
  ASSERT_EQ(CCanteenUser::AnswerCount(), 1);
  EXPECT_EQ(CCanteenUser::GetAnswer(0)->AvailSpend, 300);
  // A new request deletes a stale update answer.
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(folder_ + "/LOY005.RSP", update.data(), update.size()));
  // The update answer's name has no sequence number, so an old file could pass for a fresh one if
  // a new request left it there.
  ASSERT_TRUE(CCanteenUser::RequestUser(1, 0));
  EXPECT_FALSE(brenlo::paths::FileExists(folder_ + "/LOY005.RSP"));
}

TEST_F(CanteenUserTest, AFolderThatCannotBeWrittenFailsTheRequestWithItsError) {
  CCanteenUser::Setup("C:\\Tpro\\Data\\NoSuchFolder", 10);
  EXPECT_EQ(CCanteenUser::RequestStart(), nullptr);
  // rfind from position 0 matches at the very start alone, so the reason that follows "failed" is
  // left open.
  EXPECT_EQ(CCanteenUser::LastErrorText().rfind("Open(w) C:\\Tpro\\Data\\NoSuchFolder\\LOY0050000 failed ", 0), 0u)
      << CCanteenUser::LastErrorText();
  EXPECT_NE(CCanteenUser::LastError(), 0);
  EXPECT_FALSE(CCanteenUser::RequestUser(1, 0));
  EXPECT_NE(LogText().find("CCanteenUser::RequestStart: Open(w)"), std::string::npos);
}

TEST_F(CanteenUserTest, LoggingKeepsCopiesInAnOwnerOnlyFolder) {
  Settings("[CANTEEN]\r\nCANTEENLOYLOGGING=1\r\n");
  CCanteenUser::Setup(nullptr, 10);
  ASSERT_TRUE(CCanteenUser::RequestUser(42, 0));
  Answer("ID=42,N1=Smith\r\n");
  ASSERT_EQ(CCanteenUser::RequestPoll(false), 1);
  const std::string log = brenlo::paths::Map("Data\\Log\\Canteen");
  EXPECT_EQ(FileText(log + "/LOY0050000.REQ"), "ID=42\r\n");
  // This copy outlasts the poll, which deletes the .RSP in the exchange folder.
  EXPECT_EQ(FileText(log + "/LOY0050000.RSP"), "ID=42,N1=Smith\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(CanteenUserTest, LoggingIsOffByDefault) {
  ASSERT_TRUE(CCanteenUser::RequestUser(42, 0));
  Answer("ID=42\r\n");
  ASSERT_EQ(CCanteenUser::RequestPoll(false), 1);
  EXPECT_FALSE(brenlo::paths::FileExists(brenlo::paths::Map("Data\\Log\\Canteen")));
}

TEST_F(CanteenUserTest, TheSimulatorAnswersFromItsUserList) {
  // Lines opening with # or * are skipped. AS and OD are answered in hundredths: 12.50 becomes
  // 1250 and 1 becomes 100, while PB=5 stays 5. A missing AS or OD is answered as -1, a missing PL
  // or PB as 0.
  const std::string users =
      "# the canteen's users\r\n"
      "ID=7,TY=1,N1=Smith,N2=Ann,AS=12.50,OD=1,PL=2,PB=5,IM=ann.jpg\r\n"
      "* another comment\r\n"
      "ID=8,TY=2,N1=smythe,N2=Bob\r\n"
      "ID=9,TY=1,N1=Jones,N2=Cat,AS=3\r\n";
  ASSERT_TRUE(brenlo::file::WriteFileAtomic(brenlo::paths::Map("Data\\CanteenUsers.TXT"), users.data(), users.size()));
  struct Case {
    std::function<bool()> send;
    const char* answer;
  };
  const Case cases[] = {
      {[] { return CCanteenUser::RequestUser(7, 0); },
       "ID=7,TY=1,N1=Smith,N2=Ann,AS=1250,OD=100,PL=2,IM=ann.jpg,PB=5\r\n"},
      {[] { return CCanteenUser::RequestByName("SM", "", 0, 0); },
       "ID=7,TY=1,N1=Smith,N2=Ann,AS=1250,OD=100,PL=2,IM=ann.jpg,PB=5\r\nID=8,TY=2,N1=smythe,N2=Bob,AS=-1,OD=-1,PL=0,IM=,PB=0\r\n"},
      {[] { return CCanteenUser::RequestByName("Sm", "", 2, 0); },
       "ID=8,TY=2,N1=smythe,N2=Bob,AS=-1,OD=-1,PL=0,IM=,PB=0\r\n"},
      {[] { return CCanteenUser::RequestByName("Zed", "", 0, 0); }, "#NONE\r\n"},
      {[] { return CCanteenUser::RequestUser(99, 0); }, "#NONE\r\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.send());
    const std::string name = CCanteenUser::RequestName();
    // Stands in for the other side, so it must run between the send and the poll.
    CCanteenUser::SimulatorPass();
    EXPECT_FALSE(brenlo::paths::FileExists(folder_ + "/" + name + ".REQ"));
    EXPECT_FALSE(brenlo::paths::FileExists(folder_ + "/" + name + ".TM2"));
    EXPECT_EQ(FileText(folder_ + "/" + name + ".RSP"), c.answer);
    ASSERT_EQ(CCanteenUser::RequestPoll(false), 1);
  }
  // Nothing waiting: nothing written.
  const auto before = FolderFiles();
  CCanteenUser::SimulatorPass();
  EXPECT_EQ(FolderFiles(), before);
}

}  // namespace
