// The payments' services around the sale: message helpers with tag texts, the shift flags, the reason
// picker, the close of a sale of no value and the status table's trading dates.
#include <filesystem>

#include "till/opdb/SessionEvents.h"
#include "till/base/ShellHooks.h"
#include "till/network/CommandTable.h"
#include "till/network/NetworkHooks.h"
#include "till/network/OtherHandlers.h"
#include "till/network/Packet.h"
#include "till/opdb/TillVars.h"
#include "till/payments/Install.h"
#include "till/payments/tests/PaymentTestSupport.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenHooks.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/TransactionHooks.h"

using namespace paytest;
using brenlo::screen::testing::Fake;

namespace {

std::vector<std::string> QueuedEvents(const brenlo::paths::TempRoot& root) {
  std::vector<std::string> texts;
  const std::string queue = root.Path("DATA/QLocal");
  if (!std::filesystem::exists(queue)) return texts;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(queue)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // The names of one second end in a counter that goes round 0..9 for the whole process: the oldest
  // is the one whose predecessor is missing.
  auto digit = [](const std::string& n) { return n.size() > 4 ? n[n.size() - 5] - '0' : 0; };
  auto has = [&](int d) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return digit(n) == d; });
  };
  const auto oldest = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return !has((digit(n) + 9) % 10); });
  if (oldest != names.end()) std::rotate(names.begin(), oldest, names.end());
  for (const std::string& n : names) texts.push_back(root.Read("DATA/QLocal/" + n));
  return texts;
}

}  // namespace

using Messages = PaymentTest;

TEST_F(Messages, TagTextsAreFilledOnlyWhenTheirConversionsFit) {
  ASSERT_TRUE(root_->Write("DATA/Orvold.TXT", "<ITEMS>\n%d items\n<NAMED>\n%s items\n"));
  ASSERT_TRUE(root_->Write("DATA/OrvoldSYS.TXT", "<SYSONLY>\nsystem %d\n<ITEMS>\nnot this one\n"));
  struct Case {
    const char* tag;
    const char* want;
  } cases[] = {
      {"ITEMS", "3 items"},         // the user text comes first
      {"SYSONLY", "system 3"},      // else the system text
      {"NAMED", "%s items"},        // a text conversion given an int: the raw text
      {"NOSUCH", "?? tag=NOSUCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(c.want, MessageTagFormat(c.tag, {3}));
  }
  EXPECT_NE(LogText().find("NAMED: text \"%s items\" does not fit its values"), std::string::npos);
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_TRUE(MessageAskTagF("ITEMS", 12));
  EXPECT_EQ("12 items", Fake().Text("MSGBOX.MSG", 0));
}

TEST_F(Messages, QuestionsAnswerAsTheirCallersTestThem) {
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(13, MessageAskAtLine(3, "  Print Cheque? "));
  EXPECT_EQ("\n\n\n  Print Cheque? ", Fake().Text("MSGBOX.MSG", 0));
  Fake().Touch("MSGBOX.BUTS", 2);
  EXPECT_EQ(24, MessageAskAtLine(3, "  Print Cheque? "));
  MMess(" Printer till inaccessible.\n Cancel will lose print job\n");
  Fake().Touch("MSGBOX.BUTS", 2);
  EXPECT_EQ(2, MMessAsk("Retry", nullptr, "Cancel"));
  EXPECT_EQ(" Printer till inaccessible.\n Cancel will lose print job\n", Fake().Text("MSGBOX.MSG", 0));
  MMessClear();
  Fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_FALSE(MessageAskF("Delete %d?", 2));
  EXPECT_EQ("Delete 2?", Fake().Text("MSGBOX.MSG", 0));
}

using TillFlags = PaymentTest;

TEST_F(TillFlags, PluShiftFollowsTheOpenTransaction) {
  EXPECT_EQ(0, PluShiftActive());
  EXPECT_EQ(1, ToggleShift());
  EXPECT_EQ(1, PluShiftActive());
  CTransaction& t = Sale();
  EXPECT_EQ(0, PluShiftActive());   // the open transaction's flag counts
  EXPECT_EQ(1, ToggleShift());
  EXPECT_NE(0, t.head.StateFlags2 & (1u << 11));
  EXPECT_EQ(1, PluShiftActive());
  EXPECT_EQ(0, ToggleShift());
  EXPECT_EQ(0, t.head.StateFlags2 & (1u << 11));
  PluShiftOff();
  Live() = nullptr;
  EXPECT_EQ(0, PluShiftActive());
}

TEST_F(TillFlags, ShiftComesFromTheSettingWhenItIsOneToNine) {
  struct Case {
    const char* settings;
    int want;
  } cases[] = {{"", 1}, {"OPENSHIFT=4\n", 4}, {"OPENSHIFT=12\n", 1}, {"OPENSHIFT=0\n", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteSettings(c.settings);
    ShiftStart();
    EXPECT_EQ(c.want, CurrentShift());
  }
}

using Reasons = PaymentTest;

TEST_F(Reasons, PickedReasonGoesIntoTheItemAndTheReasonsLog) {
  brenlo::opdb::SessionEventClockSet([] { return 1704465000LL; });
  Sql("INSERT INTO SysValues (FieldName, FieldIndex, sValue, iValue) VALUES ('REASON.VOIDS', 4, 'Dropped', 0)");
  Sql("INSERT INTO SysValues (FieldName, FieldIndex, sValue, iValue) VALUES ('REASON.VOIDS', 6, 'Cold', 0)");
  Sql("IF NOT EXISTS (SELECT * FROM Servers WHERE SrvNo=7) BEGIN INSERT INTO Servers (SrvNo, Name) VALUES (7, 'ALICE') END");
  CTransaction& t = Sale();
  Fake().Touch("PICKER.SEL", 1);   // the second reason
  EXPECT_EQ(6, ReasonRecord(1, 0, 0, 0));
  EXPECT_EQ("Cold", Fake().Text("PICKER.SEL", 1));
  int code = 0;
  std::string text;
  ASSERT_NE(0, t.GetReason(1, 0, &code, &text));
  EXPECT_EQ(6, code);
  EXPECT_EQ("Cold", text);
  EXPECT_EQ(1, ReasonRecord(1, 0, 0, 1));   // the last reason logged again, nothing asked
  EXPECT_EQ(1, ReasonRecord(1, 0, 1, 0));   // reversed
  ASSERT_NE(0, t.GetReason(1, 0, &code, &text));
  EXPECT_EQ("REVERSED", text);
  brenlo::opdb::SessionEventClockSet(nullptr);
  // Files of one second are told apart by a counter digit that wraps, so their order is not kept.
  std::vector<std::string> events = QueuedEvents(*root_);
  std::sort(events.begin(), events.end());
  const std::vector<std::string> want = {"REASON 1 05/01/24 14:30:00 003 ALICE 0 REVERSED\r\n",
                                         "REASON 1 05/01/24 14:30:00 003 ALICE 6 Cold\r\n",
                                         "REASON 1 05/01/24 14:30:00 003 ALICE 6 Cold\r\n",
                                         "REASON2 1 05/01/24 14:30:00 003 ALICE 6 Cold\r\n"};
  EXPECT_EQ(want, events);
}

TEST_F(Reasons, NoReasonsSetUpOrCancelRecordsNothing) {
  CTransaction& t = Sale();
  EXPECT_EQ(0, ReasonRecord(3, 0, 0, 0));
  EXPECT_EQ(0, ReasonRecord(3, 0, 0, 1));   // nothing given before: nothing to repeat
  Sql("INSERT INTO SysValues (FieldName, FieldIndex, sValue, iValue) VALUES ('REASON.REFUNDS', 1, 'Faulty', 0)");
  Fake().Touch("PICKER.X", 0);
  EXPECT_EQ(0, ReasonRecord(3, 0, 0, 0));
  EXPECT_EQ(0, t.GetReason(3, 0, nullptr, nullptr));
  EXPECT_TRUE(QueuedEvents(*root_).empty());
}

using ZeroClose = PaymentTest;

TEST_F(ZeroClose, ClosesCashedOffAndExportsOnce) {
  CTransaction& t = Sale(0);
  ASSERT_EQ(1, ZeroTransactionClose());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_NE(0, t.head.StateFlags2 & trnflags::kCashedOff);
  EXPECT_NE(0u, t.head.DateTimeEnd);
  EXPECT_EQ(1, CallCount("CashRsp"));
  EXPECT_EQ(1, CallCount("RemoteDisplay"));
  EXPECT_EQ(0, ZeroTransactionClose());   // already closed
  EXPECT_EQ(1, CallCount("CashRsp"));
}

TEST_F(ZeroClose, GrandTotalsResetRequestIsReadOnce) {
  CTillVars vars;
  EXPECT_EQ(0, GrandTotalsResetRequest(2));
  ASSERT_EQ(1, vars.SetValue("GrandTotalsResetRequest", 2, 1));
  EXPECT_EQ(1, GrandTotalsResetRequest(2));
  EXPECT_EQ(0, GrandTotalsResetRequest(2));
}

// A slave asks the master with command 106's sub-operation 2: the request is answered once, then cleared.
TEST_F(ZeroClose, GrandTotalsResetRequestOfAnotherTillReachesTheMaster) {
  using namespace brenlo::network;
  const ShellHooks shell = Hooks();
  const ScreenHooks screen = ScreenHooksGet();
  const NetworkHooks net = NetHooks();
  const brenlo::transaction::TransactionHooks tran = brenlo::transaction::TranHooks();
  brenlo::payments::Install();
  CTillVars vars;
  ASSERT_EQ(1, vars.SetValue("GrandTotalsResetRequest", 3, 1));
  auto ask = [](int till) {
    uint8_t request[10] = {}, reply[16] = {};
    PutU16(request, YQCMD_MISC106);
    PutU16(request + 2, 2);
    PutU32(request + 4, static_cast<uint32_t>(till));
    uint16_t length = 0;
    EXPECT_EQ(Misc106Handler(static_cast<uint16_t>(till), request, reply, &length), 0);
    return GetU32(reply + 8);
  };
  EXPECT_EQ(0u, ask(2));
  EXPECT_EQ(1u, ask(3));
  EXPECT_EQ(0u, ask(3));
  Hooks() = shell;
  ScreenHooksGet() = screen;
  NetHooks() = net;
  brenlo::transaction::TranHooks() = tran;
}

using StatusTable = PaymentTest;

TEST_F(StatusTable, TradingDatesSurviveARestartOfTheMaster) {
  SysSetting("TillLow", 1);
  SysSetting("Tills", 4);
  CfgSysCacheLoad();
  CGlobalStatus::Reset();
  ASSERT_EQ(1, CGlobalStatus::SetTradingDate("20240105143000"));
  int previous = -1;
  ASSERT_EQ(1, CGlobalStatus::SetTillState(2, 3, &previous));
  EXPECT_EQ(4, previous);   // no file at start: every till closed
  CGlobalStatus::Save(0);
  CGlobalStatus::Reset();   // as a new start reads the file
  EXPECT_EQ("20240105", CGlobalStatus::TradingDateText());
  EXPECT_EQ(3, CGlobalStatus::GetTillState(2));
  ASSERT_EQ(1, CGlobalStatus::EndTradingDate());
  const std::string file = root_->Read("Data/REMOUT/PoSStatus.bin");
  ASSERT_EQ(32u + 333u * 4u, file.size());
  EXPECT_EQ("00000000", file.substr(4, 8));
  EXPECT_EQ("20240105", file.substr(12, 8));
  EXPECT_EQ(-1, CGlobalStatus::GetTillState(9));
  CGlobalStatus::Reset();
}

using Promotions = PaymentTest;

TEST_F(Promotions, ManualValueIsTypedAsARateOrAnAmount) {
  Promo(4, 0, 0);
  struct Case {
    int kind;
    const char* keys;
    int32_t want;
    const char* message;   // the refusal shown, when any
  } cases[] = {
      {0, "1250\r", 1250, nullptr},    // 12.50 %: the pad types hundredths
      {1, "25000\r", 25000, nullptr},  // a surcharge may pass 100 %
      {2, "300\r", 300, nullptr},      // 3.00 of money
      {0, "0\r", 0, nullptr},          // nothing typed is no value
      {0, "15000\r", 0, "Invalid percentage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Fake().Keys(c.keys);
    if (c.message) Fake().Touch("MSGBOX.BUTS", 0);
    EXPECT_EQ(c.want, ManualPromotionEntry(c.kind, 4));
    EXPECT_EQ(0u, Fake().Pending());
    if (c.message) { EXPECT_EQ(c.message, Fake().Text("MSGBOX.MSG", 0)); }
  }
  EXPECT_NE(LogText().find("ManualPromotionEntry: promotion 4 value 15000 refused"), std::string::npos);
  PostInputEvent(kCodeCancel, 0, 0, 0);
  EXPECT_EQ(0, ManualPromotionEntry(2, 4));
}

namespace {

class OpenTables : public PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    auto& registry = brenlo::registry::Registry();
    registry.Reset();
    registry.SetLocalOverride(1);
    Sql("IF NOT EXISTS (SELECT * FROM Servers WHERE SrvNo=7) BEGIN INSERT INTO Servers (SrvNo, Name) VALUES (7, 'ALICE') END");
    Sql("IF NOT EXISTS (SELECT * FROM Servers WHERE SrvNo=8) BEGIN INSERT INTO Servers (SrvNo, Name) VALUES (8, 'BOB') END");
    for (int table = 1; table <= 12; ++table)
      Sql(brenlo::text::Format("INSERT INTO Tables (TblNo, Name, Account) VALUES (%d, 'T%d', %d)", table, table,
                               table >= 10 ? 1 : 0));
  }
  void TearDown() override {
    brenlo::registry::Registry().Reset();
    brenlo::registry::Registry().SetLocalOverride(-1);
    PaymentTest::TearDown();
  }
  static void Open(int table, int split, int server) {
    brenlo::registry::yqtrx_def e;
    e.TblNo = static_cast<uint16_t>(table);
    e.Split = static_cast<uint16_t>(split);
    e.SrvNo = static_cast<uint16_t>(server);
    e.TrnNo = 0x03000000u + static_cast<uint32_t>(table * 16 + split);
    brenlo::registry::Registry().Add(e, 1);
  }
  static std::vector<std::string> Captions() {
    std::vector<std::string> shown;
    for (int cell = 0; cell < 7; ++cell)
      if (!Fake().Text("PICKER.SEL", cell).empty()) shown.push_back(Fake().Text("PICKER.SEL", cell));
    return shown;
  }
};

TEST_F(OpenTables, PickGivesTheChosenSplitOfTheKindAsked) {
  Open(2, 0, 7);
  Open(2, 3, 8);
  Open(5, 1, 7);
  Open(10, 0, 7);   // an account
  int table = 0, split = 0;
  Fake().Touch("PICKER.SEL", 1);
  ASSERT_EQ(1, OpenTablePick(2, table, split, 7, 0, 0));   // every server's tables
  EXPECT_EQ((std::vector<std::string>{"Table 2  ALICE", "Table 2/3  BOB", "Table 5/1  ALICE"}), Captions());
  EXPECT_EQ(2, table);
  EXPECT_EQ(3, split);
  Fake().Touch("PICKER.SEL", 1);
  ASSERT_EQ(1, OpenTablePick(2, table, split, 7, 1, 0));   // the server's own
  EXPECT_EQ((std::vector<std::string>{"Table 2  ALICE", "Table 5/1  ALICE"}), Captions());
  EXPECT_EQ(5, table);
  EXPECT_EQ(1, split);
  Fake().Touch("PICKER.SEL", 0);
  ASSERT_EQ(1, OpenTablePick(0, table, split, 7, 1, 0));
  EXPECT_EQ((std::vector<std::string>{"Account 10  ALICE"}), Captions());
  EXPECT_EQ(10, table);
  Fake().Touch("PICKER.SEL", 0);
  ASSERT_EQ(1, OpenTablePick(2, table, split, 0, 1, 3));   // from the typed table on
  EXPECT_EQ(5, table);
  Fake().Touch("PICKER.X", 0);
  EXPECT_EQ(0, OpenTablePick(2, table, split, 0, 1, 0));
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(0, OpenTablePick(0, table, split, 8, 1, 0));
  EXPECT_EQ("No open accounts", Fake().Text("MSGBOX.MSG", 0));
}

TEST_F(OpenTables, LongListsArePagedAndTheViewOnlyLooks) {
  for (int table = 1; table <= 8; ++table) Open(table, 0, 7);
  Fake().Touch("PICKER.SEL", 6);   // More...
  Fake().Touch("PICKER.SEL", 1);
  int table = 0, split = 0;
  ASSERT_EQ(1, OpenTablePick(2, table, split, 7, 1, 0));
  EXPECT_EQ((std::vector<std::string>{"Table 7  ALICE", "Table 8  ALICE", "More..."}), Captions());
  EXPECT_EQ(8, table);
  Fake().Touch("PICKER.SEL", 2);   // More... on the last page starts again
  Fake().Touch("PICKER.SEL", 0);
  EXPECT_EQ(1, OpenTableView(2));
  EXPECT_EQ("Table 1  ALICE", Captions().at(0));
}

}  // namespace
