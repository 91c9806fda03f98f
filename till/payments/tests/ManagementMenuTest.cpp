// The management menu's rarer entries: the pages behind "More...", kitchen printers re-pointed with
// their waiting jobs, the price band, the fixed file export, a server's cash-out, the entries this
// till cannot offer, and services that are not built logged instead of reported as done.
#include <algorithm>
#include <cstring>

#include "db/records/SettingsRecords.h"
#include "platform/file/FileMeta.h"
#include "till/eft/YQEft.h"
#include "till/opdb/TillVars.h"
#include "platform/text/Text.h"
#include "till/payments/reports/Reports.h"
#include "till/opdb/ServerTotals.h"
#include "till/opdb/SalesTotals.h"
#include "till/payments/ManagementMenu.h"
#include "till/payments/tests/PaymentTestSupport.h"
#include "till/printing/KitchenPrinters.h"
#include "till/screen/KWTouch.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Scheduler.h"

using namespace paytest;
using brenlo::screen::testing::Fake;

namespace {

class ManagementMenuTest : public PaymentTest {
 protected:
  void SetUp() override {
    PaymentTest::SetUp();
    g_TillNo = 1;
    g_IsMaster = 1;
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=1) BEGIN INSERT INTO CfgTills (TillNo) VALUES (1) END");
    brenlo::printing::KitchenPrinterSlotsReset();
  }
  void TearDown() override {
    brenlo::printing::KitchenPrinterSlotsReset();
    CScheduler::ResetAll();
    PaymentTest::TearDown();
  }
  // Menu picks from the main page: "More..." `pages` times, then the entry's cell.
  static void PickOnPage(int pages, int cell) {
    Fake().Touch("PICKER.SEL", 5);   // "More..." of the main page
    for (int p = 1; p < pages; ++p) Fake().Touch("PICKER.SEL", 6);
    Fake().Touch("PICKER.SEL", cell);
  }
  static void CloseTill() { Fake().Touch("PICKER.SEL", 6); }
  static std::string Box() { return Fake().Text("MSGBOX.MSG", 0); }

  // Kitchen printers 1 to 5 of this till, each with its own spool folder.
  void KitchenPrinters() {
    cfgtill_def till{};
    till.TillNo = 1;
    for (int n = 1; n <= 5; ++n) {
      std::snprintf(till.PrDsp[n - 1], sizeof till.PrDsp[0], "00KITCHEN%d", n);
      cfgprt_def printer{};
      printer.Active = 1;
      printer.TillNo = 1;
      std::snprintf(printer.Name, sizeof printer.Name, "KITCHEN%d", n);
      printer.Link = 4;
      CPrinter row;
      ASSERT_NE(0, row.AddUpdate(printer));
    }
    CCfgTill row;
    ASSERT_NE(0, row.AddUpdate(till));
    ASSERT_EQ(0, brenlo::spooler::PrinterListLoad(1));
  }
  static void Job(const char* reference, const char* text) {
    brenlo::spooler::SpoolJob* job = brenlo::spooler::spoolw_open1(reference);
    ASSERT_NE(nullptr, job);
    brenlo::spooler::SpoolWrite(job, text);
    brenlo::spooler::spoolw_close(job, 1);
  }
  std::vector<std::string> Jobs(const std::string& printer) const {
    std::vector<std::string> names;
    brenlo::file::FileList(root_->Path("SPOOL/001/" + printer), "*.SP?",
                           [&](const std::string& n, uint32_t) { names.push_back(n); });
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ManagementMenuTest, DispensePrintersChecksTheSlotAndMovesTheWaitingJobs) {
  KitchenPrinters();
  Job("00KITCHEN5", "soup\n");
  Job("00KITCHEN5", "bread\n");
  Job("00KITCHEN1", "salad\n");

  Fake().Keys("12\r");
  Fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_EQ(0, DispensePrinters());
  EXPECT_EQ("Number must be in range\n1 to 9", Box());
  EXPECT_EQ(5, brenlo::printing::KitchenPrinterSlot(5));
  EXPECT_EQ(2u, Jobs("KITCHEN5").size());

  Fake().Keys("3\r");
  Fake().Touch("PICKER.SEL", 4);   // printer 5
  EXPECT_EQ(1, DispensePrinters());
  EXPECT_EQ(3, brenlo::printing::KitchenPrinterSlot(5));
  EXPECT_TRUE(Jobs("KITCHEN5").empty());
  const std::vector<std::string> moved = Jobs("KITCHEN3");
  ASSERT_EQ(2u, moved.size());
  EXPECT_EQ("soup\r\n", root_->Read("SPOOL/001/KITCHEN3/" + moved[0]));
  EXPECT_EQ("bread\r\n", root_->Read("SPOOL/001/KITCHEN3/" + moved[1]));
  EXPECT_EQ(1u, Jobs("KITCHEN1").size());   // nothing else moved
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("SPOOL/001/KITCHEN2")));
}

TEST_F(ManagementMenuTest, PriceBandFromTheUtilitiesPage) {
  struct Case {
    const char* typed;
    int band;
    const char* box;
  } cases[] = {{"4\r", 4, ""}, {"11\r", 4, "Price band out of range"}, {"0\r", 4, "Price band out of range"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Fake().Cell("MSGBOX.MSG", 0)->text[0].clear();
    PickOnPage(2, 3);                // Price Band
    Fake().Keys(c.typed);
    if (*c.box) Fake().Touch("MSGBOX.BUTS", 0);
    CloseTill();
    EXPECT_EQ(0, ManagementMenu(1));
    EXPECT_EQ(c.band, CScheduler::GetPriceBand(1));
    EXPECT_EQ(c.box, Box());
    KWTouch().closing = false;
  }
}

// "Fixed File Export" with "Export barcodes": the export's choice and whether it was attended, and the
// boxes shown.
std::vector<std::string> FixedFileExport(int result, const char* fixPath, int& exported, int& attended) {
  static int s_exported, s_attended, s_result;
  s_exported = s_attended = -1;
  s_result = result;
  PaymentHooksGet().day.exportFixedData = [](int files, int unattended) {
    s_exported = files;
    s_attended = unattended == 0;
    return s_result;
  };
  EXPECT_EQ(1, DBExec((std::string("UPDATE CfgSys SET ExpoFixPath='") + fixPath + "' WHERE Numb=1").c_str()));
  Fake().TakeBoxTexts();
  Fake().Touch("PICKER.SEL", 5);   // "More..." of the main page
  Fake().Touch("PICKER.SEL", 5);   // Fixed File Export
  Fake().Touch("PICKER.SEL", 2);   // Export barcodes
  Fake().Touch("MSGBOX.BUTS", 0);
  Fake().Touch("PICKER.SEL", 6);
  EXPECT_EQ(0, ManagementMenu(1));
  exported = s_exported, attended = s_attended;
  return Fake().TakeBoxTexts();
}

TEST_F(ManagementMenuTest, FixedFileExportHandsTheChosenFileAndTellsItWasDone) {
  int exported = 0, attended = 0;
  const std::vector<std::string> boxes = FixedFileExport(1, "C:\\Tpro\\FIX", exported, attended);
  EXPECT_EQ(2, exported);
  EXPECT_EQ(1, attended);
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Fixed file export done"), boxes.end());
}

TEST_F(ManagementMenuTest, FixedFileExportTellsWhyItFailed) {
  int exported = 0, attended = 0;
  const std::vector<std::string> boxes = FixedFileExport(0, "", exported, attended);
  EXPECT_EQ(2, exported);
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Fixed file export failed\nExpoFixPath not set"), boxes.end());
}

// Each entry sets the switch and says in a box what card payments now do.
TEST_F(ManagementMenuTest, ManualCardPaymentSwitch) {
  Eft().manualSwitch = 0;
  Fake().TakeBoxTexts();
  PickOnPage(2, 0);   // Set Till EFT to Manual
  Fake().Touch("MSGBOX.BUTS", 1);
  CloseTill();
  EXPECT_EQ(0, ManagementMenu(1));
  EXPECT_EQ(1, Eft().manualSwitch);
  EXPECT_EQ(Fake().TakeBoxTexts(),
            std::vector<std::string>{"Till EFT set to Manual:\ncard payments are authorised\nby a code keyed at the till"});

  KWTouch().closing = false;
  PickOnPage(2, 1);   // Set Till EFT to System
  Fake().Touch("MSGBOX.BUTS", 1);
  CloseTill();
  EXPECT_EQ(0, ManagementMenu(1));
  EXPECT_EQ(0, Eft().manualSwitch);
  EXPECT_EQ(Fake().TakeBoxTexts(), std::vector<std::string>{"Till EFT set to System:\ncard payments go to\nthe card terminal"});
}

TEST_F(ManagementMenuTest, EntriesThisTillCannotOfferAreDisabled) {
  g_IsMaster = 0;   // diagnostics are the master's; attendance is off in the system row
  FakeNow() = 600000000 - 1000;   // the people page waits until the clock closes the screen
  Fake().Touch("PICKER.SEL", 5);
  Fake().Touch("PICKER.SEL", 6);
  Fake().Touch("PICKER.SEL", 6);
  EXPECT_EQ(1, ManagementMenu(1));
  FakeNow() = 1000000;
  ASSERT_EQ("Diagnostics", Fake().Text("PICKER.SEL", 5));
  EXPECT_FALSE(Fake().Cell("PICKER.SEL", 5)->enabled);
  EXPECT_FALSE(Fake().Cell("PICKER.SEL", 0)->enabled);   // Time & Attendance
  EXPECT_FALSE(Fake().Cell("PICKER.SEL", 1)->enabled);
  EXPECT_TRUE(Fake().Cell("PICKER.SEL", 2)->enabled);    // Clerk Keys
}

// A cash-out prints the server's report first and zeroes the figures only once it is printed; without
// a report printer nothing is zeroed and the manager is told.
TEST_F(ManagementMenuTest, ServerCashoutPrintsTheReportThenZeroesTheServer) {
  WriteSettings("SERVERCASHOUT_ENABLE=1\r\n");
  Sql("IF NOT EXISTS (SELECT * FROM Servers WHERE SrvNo=7) BEGIN INSERT INTO Servers (SrvNo, Name) VALUES (7, 'ALICE') END");
  ASSERT_EQ(0, CSrvrSales().TotAdd(1, 1, 7, "sales", 0, 1250, 2.0));
  ASSERT_EQ(0, CSrvrSales().TotAdd(1, 1, 7, "PymNo", 3, 1250, 1.0));
  CTillVars vars;
  ASSERT_EQ(0, CWastageSales().TotAdd(1, vars.Value("DayOfWeek", 0), 1, 1234, 7, 300, 1.0));
  auto cashOut = [](bool fails) {
    PickOnPage(4, 0);   // Server Cashout
    Fake().Keys("7\r");
    Fake().Touch("MSGBOX.BUTS", 0);   // Yes
    if (fails) Fake().Answer("OK");
    CloseTill();
    KWTouch().closing = false;   // the earlier run closed the till
    EXPECT_EQ(0, ManagementMenu(1));
  };
  auto sales = [] {
    totrec_def tot;
    CSrvrSales().TotGet(0, 1, 7, "sales", 0, tot);
    return tot.amount;
  };
  // No report printer: the report is not printed and the server keeps his figures.
  Sql("UPDATE CfgTills SET PrRpt='' WHERE TillNo=1");
  cashOut(true);
  EXPECT_EQ(0, CTillVars().Value("ServerCashedOut", 7));
  EXPECT_EQ(1250, sales());
  EXPECT_NE(std::string::npos, LogText().find("Server 7 not cashed out"));
  const std::vector<std::string> boxes = Fake().TakeWrites();
  EXPECT_NE(boxes.end(), std::find(boxes.begin(), boxes.end(), "MSGBOX.MSG[0] Server report failed\nServer not cashed out"));
  // With one the report is printed, then the figures are zeroed.
  cfgprt_def printer{};
  printer.Active = 1;
  printer.TillNo = 1;
  std::snprintf(printer.Name, sizeof printer.Name, "%s", "REPORT");
  printer.Link = 4;
  CPrinter row;
  ASSERT_NE(0, row.AddUpdate(printer));
  Sql("UPDATE CfgTills SET PrRpt='00REPORT' WHERE TillNo=1");
  ASSERT_EQ(0, brenlo::spooler::PrinterListLoad(1));
  cashOut(false);
  EXPECT_EQ(1u, Jobs("REPORT").size());
  std::vector<std::string> lines;
  ASSERT_TRUE(brenlo::text::ReadLines(ReportFilePath("SV", 1), lines));
  const auto at = std::find(lines.begin(), lines.end(), "SERVER 7 : ALICE");
  ASSERT_NE(at, lines.end());
  const std::vector<std::string> body(at, std::min(at + 5, lines.end()));
  const std::vector<std::string> want = {"SERVER 7 : ALICE", ReportAmountLine("PymNo 3", 1250), ReportAmountLine("sales", 1250),
                                         ReportCountedLine("Wastage", 1, 300), kReportRule};
  EXPECT_EQ(want, body);
  EXPECT_EQ(1, CTillVars().Value("ServerCashedOut", 7));
  EXPECT_EQ(1, CTillVars().Value("ServerCashedOutSeqNo", 0));
  EXPECT_EQ(0, sales());
  EXPECT_NE(std::string::npos, LogText().find("Server 7 cashed out"));
}

}  // namespace
