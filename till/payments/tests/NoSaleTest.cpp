// The no-sale and the drawer sequence: the event file of the queue, the drawer opened, and a
// sequence that advances once per pending mark.
#include <filesystem>

#include "till/base/ShellHooks.h"
#include "till/network/NetworkHooks.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/payments/Install.h"
#include "till/payments/tests/PaymentTestSupport.h"
#include "till/screen/ScreenHooks.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/TransactionHooks.h"

using namespace paytest;
using NoSale = PaymentTest;

// The drawer is passed as 1 but reaches the hooks as 0, because they count drawers from zero. The
// event line keeps the number as passed, after the server's.
TEST_F(NoSale, OpensTheDrawerAndQueuesItsEventLine) {
  // Fixes the event clock so the file name can be foretold; the nullptr below takes the fixed
  // clock off again for later tests.
  brenlo::opdb::SessionEventClockSet([] { return 1704465000LL; });
  ASSERT_EQ(1, DoNoSale(7, 1));
  brenlo::opdb::SessionEventClockSet(nullptr);
  EXPECT_EQ(1, CallCount("OpenDrawer(0)"));
  EXPECT_EQ(1, CallCount("OpenDrawerAndWait(0)"));
  EXPECT_EQ(1, CallCount("CashRspPostNoSale"));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(root_->Path("DATA/QLocal")))
    names.push_back(e.path().filename().string());
  ASSERT_EQ(1u, names.size());
  // The name starts with the till number, 003, then X and the clock's seconds in hex: 1704465000
  // is 65981268. What follows up to the extension is not checked.
  EXPECT_EQ(0u, names[0].find("T003X65981268")) << names[0];
  EXPECT_EQ(".TEV", names[0].substr(names[0].size() - 4));
  EXPECT_EQ("NOSALE 7 1\r\n", root_->Read("DATA/QLocal/" + names[0]));
}

// The first call brings the number to 1 and the second leaves it there, as no mark is pending.
// Setting the mark allows one more step, to 2, and that step clears the mark so that a repeated
// call cannot count twice.
TEST_F(NoSale, DrawerSequenceAdvancesOncePerPendingMark) {
  CTillVars vars;
  DrawerSeqNext(3);
  EXPECT_EQ(1, vars.Value("DrawerSeqNo", 1));
  DrawerSeqNext(3);
  EXPECT_EQ(1, vars.Value("DrawerSeqNo", 1));
  ASSERT_EQ(1, vars.SetValue("DrawerSeqNoPend", 1, 1));
  DrawerSeqNext(3);
  EXPECT_EQ(2, vars.Value("DrawerSeqNo", 1));
  EXPECT_EQ(0, vars.Value("DrawerSeqNoPend", 1));
}

TEST_F(NoSale, AReasonIsAskedWhenTheTillWantsOne) {
  Sql("UPDATE CfgTills SET ReasonNoSale=1 WHERE TillNo=3");
  // The reason's number is its FieldIndex, not its place in the picker: touching cell 0 must post
  // 2.
  Sql("INSERT INTO SysValues (FieldName, FieldIndex, sValue, iValue) VALUES ('REASON.NOSALES', 2, 'Change for float', 0)");
  // Static because the hook below is a lambda without captures and can reach its results no other
  // way.
  static int postedReason = -1;
  static std::string postedText;
  PaymentHooksGet().cashRspPostNoSale = [](int, int reason, const char* text) {
    postedReason = reason;
    postedText = text;
    return 1;
  };
  brenlo::screen::testing::Fake().Touch("PICKER.X", 0);   // cancelled: no drawer, nothing posted
  EXPECT_EQ(0, DoNoSale(7, 1));
  EXPECT_EQ(0, CallCount("OpenDrawer(0)"));
  brenlo::screen::testing::Fake().Touch("PICKER.SEL", 0);
  ASSERT_EQ(1, DoNoSale(7, 1));
  EXPECT_EQ(2, postedReason);
  EXPECT_EQ("Change for float", postedText);
  // Counts over both calls, so the cancelled one added nothing.
  EXPECT_EQ(1, CallCount("OpenDrawer(0)"));
}

// A drawer the till cannot drive (3 and above) opens nothing and records no no-sale.
TEST_F(NoSale, ADrawerThatCannotOpenRecordsNothing) {
  EXPECT_EQ(0, DoNoSale(7, 3));
  // Drawer 3 would reach the hook as 2.
  EXPECT_EQ(0, CallCount("OpenDrawer(2)"));
  EXPECT_EQ(0, CallCount("CashRspPostNoSale"));
  // The queue folder may be missing or empty. The existence test has to come first, since is_empty
  // throws for a path that does not exist.
  EXPECT_FALSE(std::filesystem::exists(root_->Path("DATA/QLocal")) &&
               !std::filesystem::is_empty(root_->Path("DATA/QLocal")));
  EXPECT_EQ(1, LogCount("DoNoSale: drawer 3 of server 7 cannot be opened"));
}

// With back-office posting on, the no-sale's record (under the number its export took, or a new one)
// and the start of day's go into the XML transfer file; the end of day's only on the master.
TEST_F(NoSale, WithBackOfficePostingTheDayRecordsGoIntoTheTransferFile) {
  // Install puts the real hooks into these shared tables, so they are copied first and put back
  // before the file is checked; otherwise later tests would run on the installed ones.
  const ShellHooks shell = Hooks();
  const ScreenHooks screen = ScreenHooksGet();
  const brenlo::network::NetworkHooks net = brenlo::network::NetHooks();
  const brenlo::transaction::TransactionHooks tran = brenlo::transaction::TranHooks();
  brenlo::payments::Install();
  PaymentHooksGet().openDrawer = [](int) {};
  PaymentHooksGet().openDrawerAndWait = [](int) {};
  // Till 3 in the top byte and 12 below it: 3 * 16777216 + 12 = 50331660, the TxnID expected in
  // the file.
  brenlo::transaction::TranHooks().trnnoGet = [] { return (3u << 24) | 12u; };
  CGlobalStatus::SetUsePexonBOS(true);
  EXPECT_EQ(1, DoNoSale(7, 1));
  PaymentHooksGet().day.xmlDayRecord("StartDay", "Date", "20240105");
  const int wasMaster = g_IsMaster;
  g_IsMaster = 0;
  PaymentHooksGet().day.xmlDayRecord("EndDay", "Date", "20240105");   // not on the master: nothing
  g_IsMaster = wasMaster;
  CGlobalStatus::SetUsePexonBOS(false);
  PaymentHooksGet().day.xmlDayRecord("StartDay", "Date", "20240105");   // posting off: nothing
  Hooks() = shell;
  ScreenHooksGet() = screen;
  brenlo::network::NetHooks() = net;
  brenlo::transaction::TranHooks() = tran;
  const std::string file = root_->Read("DATA/BrenloXMLTransfer.xml");
  EXPECT_NE(std::string::npos, file.find("  <NoSale>\r\n    <TxnID>50331660</TxnID>\r\n    <ServerID>7</ServerID>\r\n"))
      << file;
  EXPECT_NE(std::string::npos, file.find("    <DrawerID>1</DrawerID>\r\n"));
  // Equal first and last positions rule out a second record, but they are also equal when there is
  // none, so the next check is needed as well.
  EXPECT_EQ(file.find("<StartDay>"), file.rfind("<StartDay>")) << "one start of day";
  EXPECT_NE(std::string::npos, file.find("<StartDay>"));
  EXPECT_EQ(std::string::npos, file.find("<EndDay>"));
}

// The session's and declaration's records carry the drawers as the session's totals hold them; the
// master's end of day carries the day's totals of every till.
TEST_F(NoSale, SessionDeclarationAndEndOfDayRecordsCarryTheirTotals) {
  const ShellHooks shell = Hooks();
  const ScreenHooks screen = ScreenHooksGet();
  const brenlo::network::NetworkHooks net = brenlo::network::NetHooks();
  const brenlo::transaction::TransactionHooks tran = brenlo::transaction::TranHooks();
  const int wasMaster = g_IsMaster;
  brenlo::payments::Install();
  // Gives 3 * 16777216 + 20 = 50331668 as the declaration's TxnID.
  brenlo::transaction::TranHooks().trnnoGet = [] { return (3u << 24) | 20u; };
  CTillData totals;
  // Amounts are set in hundredths and written with two decimals, so 5000 appears as 50.00. For
  // CashDeclaration the index is the payment method: 1 holds 72.50 and 3 holds 12.00.
  ASSERT_EQ(0, totals.TotSet(0, 3, 1, "flot", 0, 5000, 0.0));
  ASSERT_EQ(0, totals.TotSet(0, 3, 1, "CashDeclaration", 1, 7250, 0.0));
  ASSERT_EQ(0, totals.TotSet(0, 3, 1, "CashDeclaration", 3, 1200, 0.0));
  // The two sales rows are added up in the end-of-day record: 9900 + 100 gives 100.00.
  ASSERT_EQ(0, totals.TotSet(1, 0, 1, "sales", 0, 9900, 0.0));
  ASSERT_EQ(0, totals.TotSet(1, 0, 2, "sales", 0, 100, 0.0));
  ASSERT_EQ(0, totals.TotSet(1, 0, 1, "ReceivedOnAccount", 0, 300, 0.0));
  CGlobalStatus::SetUsePexonBOS(true);
  PaymentHooksGet().day.xmlDayRecord("Session", "Open", "true");
  PaymentHooksGet().day.xmlDayRecord("Declaration", "Till", "3");
  // The end-of-day record is written only on the master, so the role is set for this call and put
  // back afterwards.
  g_IsMaster = 1;
  PaymentHooksGet().day.xmlDayRecord("EndDay", "Date", "20240105");
  CGlobalStatus::SetUsePexonBOS(false);
  g_IsMaster = wasMaster;
  Hooks() = shell;
  ScreenHooksGet() = screen;
  brenlo::network::NetHooks() = net;
  brenlo::transaction::TranHooks() = tran;
  const std::string file = root_->Read("DATA/BrenloXMLTransfer.xml");
  // The drawer closes right after its float: the session's record leaves out the declared
  // payments, although their totals are already set.
  EXPECT_NE(std::string::npos,
            file.find("    <Open>true</Open>\r\n    <Drawer>\r\n      <DrawerID>1</DrawerID>\r\n      <Float>50.00</Float>\r\n"
                      "    </Drawer>\r\n  </Session>\r\n"))
      << file;
  EXPECT_NE(std::string::npos, file.find("  <Declaration>\r\n    <TxnID>50331668</TxnID>\r\n")) << file;
  // Method 3 follows method 1 directly, so a method with nothing declared gets no Payment block.
  EXPECT_NE(std::string::npos,
            file.find("      <Float>50.00</Float>\r\n      <Payment>\r\n        <PayMethID>1</PayMethID>\r\n"
                      "        <Count>1</Count>\r\n        <Amount>72.50</Amount>\r\n      </Payment>\r\n"
                      "      <Payment>\r\n        <PayMethID>3</PayMethID>\r\n"))
      << file;
  // A total that was never set is still written, as 0.00, unlike an undeclared payment method.
  EXPECT_NE(std::string::npos,
            file.find("    <SalesTotal>100.00</SalesTotal>\r\n    <ReceivedOnAccountTotal>3.00</ReceivedOnAccountTotal>\r\n"
                      "    <ReceivedRoomAccountTotal>0.00</ReceivedRoomAccountTotal>\r\n  </EndDay>\r\n"))
      << file;
}
