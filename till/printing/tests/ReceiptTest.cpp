// The receipt: when it is rendered into a file, the job on the till's receipt printer, the void
// receipt, and a demo-site sale rendered byte for byte against its committed text.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include <chrono>
#include <thread>

#include "platform/net/TcpSocket.h"
#include "till/base/Config.h"
#include "till/base/NetSettings.h"
#include "till/interfaces/LoyaltySchemes.h"
#include "till/printing/LoyaltyReceipt.h"
#include "till/printing/Install.h"
#include "till/printing/Receipt.h"
#include "till/printing/bodies/Bodies.h"
#include "till/spooler/IpPrinter.h"
#include "till/spooler/PrinterList.h"
#include "till/accounts/Customer.h"
#include "till/accounts/Deposits.h"
#include "till/printing/MoneyFormat.h"
#include "till/printing/PrintingHooks.h"
#include "till/spooler/Spooler.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;
using brenlo::printing::FormatMoneyValue;

namespace {

// Renders sales made in a test database and compares the resulting text, spool files and printer
// bytes with what is expected. The fixture sets up till 3, one product and the print categories;
// most tests then build a sale, pay it where needed and render it into a text job or through the
// till's printer settings. Flags on the sale and its items, database rows, the settings file and
// installed hooks decide which lines appear. VAT rates, hooks, the loyalty text and the printer
// port are shared by the whole process, so tests that change them for a special case put them
// back.
class ReceiptTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    // Receipts print clock times, so the zone is fixed, and tzset makes the C library take up the
    // new TZ value. Without it the expected times would depend on the machine that runs the test.
    setenv("TZ", "UTC", 1);
    tzset();
    // Rendering needs the configuration row of the sale's owning till, and the UPDATE statements
    // of later tests would change nothing without it.
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
    Product(2002, "Ale", {350}, 2);
    // Every category prints in total group 3, as a new site's configuration has it.
    for (int c = 0; c < 10; ++c)
      Sql(brenlo::text::Format("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('Category', %d, 3, 0, '')", c + 1));
  }
  // VAT A 20 % and B 5 % in the site's system row, read as the till reads it at its start; VAT lines
  // on this till's receipts.
  static void NoConfiguredVatRates() {
    // Six zero rates stand for no VAT configured. The rates outlive a test, so this runs before
    // loading them from the database and again at the end of tests that did so.
    const float none[6] = {0, 0, 0, 0, 0, 0};
    tranenv::SetConfiguredVatRates(none);
  }
  static void VatRatesOfTheSystemRow() {
    // Rates left by an earlier test are cleared first, so that what a receipt shows afterwards can
    // only come from the load below.
    NoConfiguredVatRates();
    Sql("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
    Sql("UPDATE CfgSys SET Vatv1=20, Vatv2=5 WHERE Numb=1");
    Sql("UPDATE CfgTills SET VatRct=1 WHERE TillNo=3");
    // The load also replaces the cached system row. The copy taken here is put back afterwards,
    // which leaves the newly read VAT rates as the effect the tests want.
    const cfgsys_def before = CachedCfgSys;
    ASSERT_EQ(1, CfgSysCacheLoad());
    CachedCfgSys = before;
  }
  // The text of a receipt rendered into a job of its own.
  static std::string Rendered(CTransaction& t) {
    brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
    CTransaction::CReceipt(t).PrintReceiptTo(job, 40, true);
    // The text has to be taken before the cancel, which ends the job.
    std::string text = brenlo::spooler::SpoolJobText(job);
    brenlo::spooler::spoolw_cancel(job);
    return text;
  }
};

TEST_F(ReceiptTest, RenderedOnlyForACashedOffOrWastageSale) {
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  CTransaction::CReceipt receipt(*t);
  // The sale has an item but no payment and no wastage flag, so the call returns 0 and must not
  // leave even an empty file behind.
  EXPECT_EQ(0, receipt.PrintToPath("DATA\\R1.TXT"));
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/R1.TXT")));
  t->head.StateFlags |= trnflags::kWastage;
  EXPECT_EQ(1, receipt.PrintToPath("DATA\\R1.TXT"));
  EXPECT_NE(std::string::npos, root_->Read("DATA/R1.TXT").find("WASTAGE RECEIPT\r\n"));
  // Wastage is taken off again so that the next rendering succeeds because of the payment alone.
  // The cast is needed because ~ widens the flag to int.
  t->head.StateFlags &= static_cast<uint16_t>(~trnflags::kWastage);

  t->SetWifiCode("GUEST-9");
  PayMeth(1, true, true);
  // Two at 3.50 make 7.00 due, and 10.00 tendered leaves the 3.00 expected on the CHANGE line.
  ASSERT_TRUE(t->AddPayment(1, 1000, 0, 0));
  EXPECT_EQ(1, receipt.PrintToPath("DATA\\R2.TXT"));
  const std::string text = root_->Read("DATA/R2.TXT");
  EXPECT_NE(std::string::npos, text.find("  2 Ale"));
  EXPECT_NE(std::string::npos, text.find("TOTAL DUE       \xa3" "7.00\r\n"));
  EXPECT_NE(std::string::npos, text.find("CHANGE     \xa3" "3.00\r\n"));
  EXPECT_NE(std::string::npos, text.find("GUEST-9\r\n"));
  EXPECT_EQ(std::string::npos, text.find('\x1b')) << "a file copy has no attribute lines";

  // Without the owning till's configuration row nothing is rendered.
  t->head.OwnerTill = 9;
  // The sale is still paid here, so the 0 comes from the owner till number alone.
  EXPECT_EQ(0, receipt.PrintToPath("DATA\\R3.TXT"));
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/R3.TXT")));
}

// The rates come from the site's system row as the till reads it at its start, not from a test's setting.
TEST_F(ReceiptTest, VatLinesAtTheRatesOfTheSystemRow) {
  VatRatesOfTheSystemRow();
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  PayMeth(1, true, true);
  ASSERT_TRUE(t->AddPayment(1, 1000, 0, 0));
  const std::string text = Rendered(*t);
  // The VAT is contained in the price: 7.00 * 20 / 120 is 1.1667, printed as 1.17. The line shows
  // the gross 7.00 as the amount the rate applies to.
  EXPECT_NE(std::string::npos, text.find("VAT A          20.00% on  \xa3" "7.00   \xa3" "1.17\n")) << text;
  EXPECT_NE(std::string::npos, text.find("VAT TOTAL     \xa3" "1.17\n")) << text;
  NoConfiguredVatRates();
}

TEST_F(ReceiptTest, HistoryTakesTheReceiptCopyThroughTheInstalledRenderer) {
  // Puts this module's renderer in place for the transaction code, which then writes the receipt
  // copy as part of TranHistoryPut.
  brenlo::printing::Install();
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddPayment(1, 350, 0, 0));
  ASSERT_TRUE(t->TranHistoryPut());
  EXPECT_NE(std::string::npos, root_->Read("TRANHIST/SQL/03000001.RCT").find("Ale"));
  EXPECT_EQ(0, t->PrintReceiptByMode(0));   // the till has no receipt printer set ("FFRECEIPT")
  // A print that made no job must leave no trace on the sale: neither the receipted flag nor a
  // RECEIPT entry in the log.
  EXPECT_EQ(0, t->head.StateFlags2 & trnflags::kReceipted);
  EXPECT_EQ(0, LogCount("RECEIPT"));
}

TEST_F(ReceiptTest, APrintedReceiptIsAJobOnTheTillsReceiptPrinterAndASecondOneACopy) {
  brenlo::printing::Install();
  // The name after the two leading digits is also the folder of the spool job, SPOOL/003/RECEIPT,
  // where 003 is the till.
  Sql("UPDATE CfgTills SET PrRct='00RECEIPT' WHERE TillNo=3");
  EXPECT_EQ("00RECEIPT", CTransaction::CReceipt::ReceiptPrinter());
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddPayment(1, 700, 0, 0));
  EXPECT_EQ(1, t->PrintReceiptByMode(0));
  EXPECT_NE(0, t->head.StateFlags2 & trnflags::kReceipted);
  const std::string job = root_->Read("SPOOL/003/RECEIPT/030001.SP1");
  // A job opens with the init attribute and ends with a feed, the cut and the reset. The feed
  // comes before the cut so that the last lines have passed the blade.
  EXPECT_EQ(0u, job.find("\x1b!init\r\n"));
  EXPECT_NE(std::string::npos, job.find("Ale"));
  EXPECT_EQ(std::string::npos, job.find("COPY RECEIPT"));
  EXPECT_NE(std::string::npos, job.find("\r\n\r\n\r\n\r\n\r\n\r\n\x1b!cut\r\n\x1b!reset\r\n"));
  // Printing the same sale again makes a new job with the next number, 030002, and the copy
  // heading that the first job must not have.
  EXPECT_EQ(1, t->PrintReceiptByMode(0));
  EXPECT_NE(std::string::npos, root_->Read("SPOOL/003/RECEIPT/030002.SP1").find(" ********** COPY RECEIPT **********\r\n"));
}

TEST_F(ReceiptTest, AVoidedSaleGetsTheVoidReceipt) {
  Sql("UPDATE CfgTills SET PrRct='00RECEIPT' WHERE TillNo=3");
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  // Both steps are needed for this case: the item is voided first, then the sale itself is flagged
  // void. The receipt then lists the item under the voided heading and prints no total.
  ASSERT_TRUE(t->VoidItem(0));
  t->head.StateFlags |= trnflags::kVoid;
  EXPECT_EQ(1, brenlo::printing::PrintReceipt(*t));
  const std::string job = root_->Read("SPOOL/003/RECEIPT/030001.SP1");
  EXPECT_NE(std::string::npos, job.find("  -- voided items --\r\n"));
  EXPECT_NE(std::string::npos, job.find("  1 Ale"));
  EXPECT_EQ(std::string::npos, job.find("TOTAL DUE"));
}

// A sale of the demo site at a fixed time.
class DemoReceiptTest : public ReceiptTest {
 protected:
  static std::unique_ptr<CTransaction> DemoSale();
};

// Gives the sale fixed names, prices, VAT rates, covers and start and end times, since its
// rendering is compared byte for byte. Two lagers at 5.20 and one meal at 12.50 make 22.90; the
// ale is voided, so 30.00 tendered leaves 7.10 change. It relies on SetUp for the till row and for
// product 2002. Changing any printed value here means new committed files as well.
std::unique_ptr<CTransaction> DemoReceiptTest::DemoSale() {
  SaleTest::Sql("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
  SaleTest::Sql("UPDATE CfgSys SET Name1='The Brenlo Arms', Name2='1 High Street', Vatr='GB 123 4567 89', Vatv1=20 WHERE Numb=1");
  SaleTest::Sql("UPDATE CfgTills SET VatRct=1, RMess1='Thank you', RMess2='Please call again' WHERE TillNo=3");
  SaleTest::Sql("INSERT INTO Servers (SrvNo, Name) VALUES (7, 'Alice')");
  SaleTest::Sql("INSERT INTO Products (PLU, Description, Dept, ProdType, ProdCat, PriceType, Price1) VALUES (1001, 'Pint of Lager', 1, 0, 1, 2, 5.20)");
  SaleTest::Sql("INSERT INTO Products (PLU, Description, Dept, ProdType, ProdCat, PriceType, Price1) VALUES (3001, 'Fish and Chips', 1, 0, 1, 2, 12.50)");
  // Payment method 1 is replaced rather than added to, so that its name and its change settings
  // are the ones given here.
  SaleTest::Sql("DELETE FROM PayMeths WHERE PymNo=1");
  SaleTest::Sql("INSERT INTO PayMeths (PymNo, Name, OverTender, Change, PaymentType, ChangeAsCashback) VALUES (1, 'Pay1', 1, 1, 0, 0)");
  const float rates[6] = {20, 5, 0, 0, 0, 0};
  // The rates are handed over directly; updating the system row alone does not load them.
  tranenv::SetConfiguredVatRates(rates);
  auto t = SaleTest::Begun(12);
  t->head.ncovers = 2;
  EXPECT_TRUE(t->AddProductItem(1001, 2, 0, 0, 1, 0, 0, 0));
  EXPECT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
  EXPECT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  EXPECT_TRUE(t->VoidItem(2));
  EXPECT_TRUE(t->AddPayment(1, 3000, 0, 0));
  // The times are set last, after the calls that build the sale, so that none of those can put the
  // current time back.
  t->head.DateTimeStart = t->head.DateTimeEnd = 1765980000;   // 17/12/25 14:00:00 UTC
  return t;
}

// Reads a file below the source folder in binary mode, so that line ends and printer bytes arrive
// unchanged. A file that cannot be opened gives an empty string and no error, so a wrong path
// shows up as a mismatch in the comparison.
std::string Committed(const std::string& name) {
  std::ifstream in(std::string(BRENLO_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The demo sale's receipt: its job text as committed.
TEST_F(DemoReceiptTest, ADemoSaleRendersExactlyAsCommitted) {
  auto t = DemoSale();
  EXPECT_EQ(Committed("till/printing/tests/data/DemoReceipt.txt"), Rendered(*t));
}

// The same receipt printed: the bytes a network printer of the demo site's model receives, as committed.
TEST_F(DemoReceiptTest, ADemoReceiptReachesTheNetworkPrinterAsCommitted) {
  // The printer definitions have to be in the test's data folder before the printer list is loaded
  // further down.
  ASSERT_TRUE(root_->Write("DATA/PRINTER.DEF", Committed("scripts/demo-site/PRINTER.DEF")));
  brenlo::net::TcpSocket listener, peer;
  ASSERT_EQ(0, listener.Listen(0x7F000001, 0));
  brenlo::spooler::SetIpPrinterPort(listener.LocalPort());
  Sql("UPDATE CfgTills SET PrRct='00RECEIPT' WHERE TillNo=3");
  Sql("INSERT INTO Printers (TillNo, Name, Active, Port, Type, Link) VALUES (3, 'RECEIPT', 1, '127.0.0.1', 'TM-T88', 5)");
  auto t = DemoSale();
  // Print only puts the job in the spool folder. Sending it is the work of the loop below, once
  // the printer list knows the RECEIPT printer.
  ASSERT_EQ(1, CTransaction::CReceipt(*t).Print());
  ASSERT_EQ(0, brenlo::spooler::PrinterListLoad(3));
  std::string received;
  brenlo::spooler::spoolr_look();
  // One thread plays both the spooler and the printer, in small turns. The loop ends when the
  // job's file has gone, which is how a finished job shows, or after 3000 turns so that a stuck
  // job fails the test and does not hang it.
  for (int i = 0; i < 3000 && brenlo::paths::FileExists(root_->Path("SPOOL/003/RECEIPT/030001.SP1")); ++i) {
    if (i % 20 == 0) brenlo::spooler::spoolr_look();
    brenlo::spooler::spoolr_do();
    // Moves the spooler's timers on by 10 in a turn that sleeps about one millisecond, so its
    // waits pass faster than they would on a till.
    brenlo::spooler::SpoolTimersTick(10);
    // The spooler connects at some turn of its own choosing, so accepting is tried on each turn
    // until the connection is there.
    if (!peer.IsOpen()) listener.Accept(peer);
    char buf[512];
    int err = 0;
    for (int n; peer.IsOpen() && (n = peer.Receive(buf, sizeof buf, &err)) > 0;) {
      for (int k = 0; k < n; ++k) {
        // Bytes 10 04 and one more are the printer language's real-time status request. It gets an
        // answer so that the spooler goes on sending, and it is kept out of the received bytes
        // because it is no part of the receipt. The check on k + 2 keeps the look ahead inside the
        // bytes just read.
        if (k + 2 < n && buf[k] == 0x10 && buf[k + 1] == 0x04) {   // a status request: "ready"
          peer.Send("\x12", 1, &err);
          // Skips the rest of the three-byte request; the loop's own step takes the third.
          k += 2;
        } else {
          received += buf[k];
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  brenlo::spooler::PrinterListFree();
  brenlo::spooler::IPPrintersClose();
  // The port setting outlives the test, so it goes back to 9100, the usual port for raw network
  // printing.
  brenlo::spooler::SetIpPrinterPort(9100);
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("SPOOL/003/RECEIPT/030001.SP1"))) << "printed and deleted";
  EXPECT_EQ(Committed("till/printing/tests/data/DemoReceipt.bin"), received);
}

}  // namespace

namespace {

TEST_F(ReceiptTest, TicketsPrintOncePerUnitAndTicketAfterTheReceipt) {
  Sql("UPDATE CfgTills SET PrRct='00RECEIPT' WHERE TillNo=3");
  // The UPDATE covers a department row that is already there and the INSERT below covers a
  // database without one, so either way department 1 has two tickets per unit.
  Sql("UPDATE Depts SET Tickets=2 WHERE DptNo=1");
  Sql("IF NOT EXISTS (SELECT * FROM Depts WHERE DptNo=1) BEGIN INSERT INTO Depts (DptNo, Name, Tickets) VALUES (1, 'Entry', 2) END");
  Product(4001, "Entry", {500}, 2);
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(4001, 3, 0, 0, 1, 0, 0, 0));
  item5_def* it = t->GetItem(0);
  // The ticket state is a two-bit field inside VoidFlags. It is cleared with the mask 3 before 1
  // is put in, so the neighbouring bits keep their values.
  it->VoidFlags = static_cast<uint16_t>((it->VoidFlags & ~(3u << itemflags::kTicketsShift)) | (1u << itemflags::kTicketsShift));
  t->head.ExtraFlags |= trnflags::kHasTicketItems;
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  CTransaction::CReceipt receipt(*t);
  EXPECT_EQ(1, receipt.PrintTickets(job, 1));
  const std::string text = brenlo::spooler::SpoolJobText(job);
  std::string numbers;
  // Takes one character on each side of the first slash after each " Entry", giving texts such as
  // "2/3". This works for single-digit numbers only, which three units keep to.
  for (size_t at = text.find(" Entry"); at != std::string::npos; at = text.find(" Entry", at + 1)) {
    const size_t n = text.find('/', at);
    numbers += text.substr(n - 1, 3) + " ";
  }
  // The number counts units and not tickets: three units with two tickets each give six tickets,
  // and both tickets of a unit carry the same number.
  EXPECT_EQ("1/3 1/3 2/3 2/3 3/3 3/3 ", numbers);
  // Counts the part cuts, one for each of the six tickets, so that they can be torn off one by
  // one.
  EXPECT_EQ(6u, [&] { size_t c = 0; for (size_t a = text.find("cutpart"); a != std::string::npos; a = text.find("cutpart", a + 1)) ++c; return c; }());
  EXPECT_EQ(0, receipt.PrintTickets(job, 1)) << "the tickets are marked printed";
  brenlo::spooler::spoolw_cancel(job);
}

TEST_F(ReceiptTest, CardTerminalBillLinesInBothDialects) {
  auto t = Begun();
  CTransaction::CReceipt receipt(*t);
  // The markup value picks the dialect. With 2 a line is wrapped in an LN element whose LEN is the
  // text's length, 3 for "abc"; with 3 the line gets a prefix; with 0 it stays plain. The object
  // line looks the same even with markup 0. All of them are appended to eftText in call order.
  receipt.markup = 2;
  receipt.IngLine("abc");
  receipt.markup = 3;
  receipt.VfLine("big");
  receipt.markup = 0;
  receipt.VfLine("plain");
  receipt.IngObject("LS");
  EXPECT_EQ("<LN LEN=\"3\" H=\"YES\">abc</LN>\n&fb;big\nplain\n<OB>LS</OB>\n", receipt.eftText);

  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  // A new receipt object starts with an empty eftText, so the lines tried out above do not mix
  // with the bill.
  CTransaction::CReceipt bill(*t);
  bill.BuildEftBill(true);
  EXPECT_NE(std::string::npos, bill.eftText.find(">SERVER 7 : </LN>\n"));
  EXPECT_NE(std::string::npos, bill.eftText.find("Ale")) << bill.eftText;
  EXPECT_NE(std::string::npos, bill.eftText.find("TOTAL DUE   \xa3" "7.00</LN>\n<OB>LS</OB>\n")) << bill.eftText;
}

}  // namespace

namespace {

TEST_F(ReceiptTest, BarcodesPrintAsTextOrAsBarsOnOneLine) {
  Sql("INSERT INTO Barcodes (Barcode, PLU) VALUES ('5012345678900', 2002)");
  auto t = Begun();
  CTransaction::CReceipt receipt(*t);
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  // Flags of 0 print nothing and return 0. With 1 the product number itself is printed as text,
  // filled up with zeros to 13 digits. The bars need a row in Barcodes, so 9999 returns 0 and adds
  // nothing to the job, as the full comparison below shows.
  EXPECT_EQ(0, receipt.PrintBarcode(job, 2002, 0));
  EXPECT_EQ(1, receipt.PrintBarcode(job, 2002, 1));
  EXPECT_EQ(1, receipt.PrintBarcode(job, 2002, 1 | 2 | 4));
  EXPECT_EQ(0, receipt.PrintBarcode(job, 9999, 1 | 2)) << "no Barcodes row";
  EXPECT_EQ("    0000000002002\n"
            "\x1b!hex 1D 68 40\x1b!hex 1D 77 02\x1b!hex 1D 6B 04 35 30 31 32 33 34 35 36 37 38 39 30 30 00\n",
            brenlo::spooler::SpoolJobText(job));
  brenlo::spooler::spoolw_cancel(job);
}

}  // namespace

namespace {

TEST_F(ReceiptTest, ACustomerBillGoesToTheBillPrinterAndLocksWithTheBillLock) {
  Sql("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
  // With this setting, printing a bill does more than make a job: it marks the billed items and
  // locks the bill, which the last checks look for.
  Sql("UPDATE CfgSys SET BillLock=1 WHERE Numb=1");
  Sql("UPDATE CfgTills SET PrBil='00BILL', BMess1='Service not included' WHERE TillNo=3");
  auto t = Begun(4);
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  // The bill has its own printer column, PrBil, and so its own spool folder, BILL. The receipt
  // printer is not set in this test.
  EXPECT_EQ(1, brenlo::printing::PrintCustomerBill(*t));
  const std::string job = root_->Read("SPOOL/003/BILL/030001.SP1");
  EXPECT_NE(std::string::npos, job.find("CUSTOMER BILL"));
  EXPECT_NE(std::string::npos, job.find("TABLE 4"));
  EXPECT_NE(std::string::npos, job.find("  2 Ale"));
  EXPECT_NE(std::string::npos, job.find("TOTAL DUE       \xa3" "7.00\r\n"));
  EXPECT_NE(std::string::npos, job.find("  Service not included\r\n"));
  std::string footer = "\x1b!logo2\r\n";
  for (int i = 0; i < 9; ++i) footer += "\r\n";   // the pre-cut feed
  // Footer and cut are searched as one string, so the check fails if anything prints between the
  // second logo, the nine empty lines and the cut.
  EXPECT_NE(std::string::npos, job.find(footer + "\x1b!cut\r\n"));
  EXPECT_NE(0, t->head.StateFlags & trnflags::kBillPrinted);
  EXPECT_NE(0, t->GetItem(0)->DspDone & (1u << 10)) << "billed under the bill lock";
  EXPECT_NE(0, t->GetBillLock()) << "and the bill locked";
}

}  // namespace

namespace {

TEST_F(ReceiptTest, SortedLinesLeaveOutWhatTheReceiptDoesNotPrint) {
  // FieldIndex is the category plus one, because categories count from 0 and the rows from 1.
  // Category 0 keeps group 3 from SetUp.
  Sql("UPDATE SysValues SET iValue=1 WHERE FieldName='Category' AND FieldIndex=2");   // category 1: group 1
  Sql("UPDATE SysValues SET iValue=0 WHERE FieldName='Category' AND FieldIndex=3");   // category 2: not printed
  Sql("UPDATE SysValues SET iValue=7 WHERE FieldName='Category' AND FieldIndex=4");   // category 3: counts as 3
  // The last argument is the category, so Bread is in 0, Soup in 1, Hidden in 2 and Cake in 3.
  Product(4001, "Soup", {400}, 2, 1, 0, 1);
  Product(4000, "Bread", {200}, 2, 1, 0, 0);
  Product(4002, "Hidden", {100}, 2, 1, 0, 2);
  Product(4003, "Cake", {300}, 2, 1, 0, 3);
  auto t = Begun();
  // The order gives the item numbers used below: 0 Soup, 1 Bread, 2 Hidden, 3 Cake, then 4 to 7 as
  // further Soup and Bread lines, each of which gets its own reason to be left out.
  for (uint64_t plu : {4001, 4000, 4002, 4003, 4001, 4000, 4000, 4001}) ASSERT_TRUE(t->AddProductItem(plu, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->VoidItem(4));
  t->GetItem(5)->PluFlags |= itemflags::kNotDiscountable;   // hidden on receipts
  t->GetItem(6)->ItemFlags |= itemflags::kOfferLine;
  t->GetItem(7)->Price = 0;
  t->GetItem(7)->ItemFlags |= itemflags::kNoPrice;
  struct Case {
    bool byCategory, withDeals;
    std::vector<std::pair<int, int>> lines;   // item and total group
  };
  const Case cases[] = {
      {false, false, {{0, 1}, {1, 3}, {3, 3}}},
      {false, true, {{0, 1}, {1, 3}, {3, 3}, {6, 3}}},
      {true, false, {{1, 3}, {0, 1}, {3, 3}}},
  };
  for (const Case& c : cases) {
    CTransaction::CReceipt receipt(*t);
    EXPECT_EQ(1, receipt.SortLines(c.byCategory, c.withDeals));
    std::vector<std::pair<int, int>> got;
    for (const auto& e : receipt.lines) got.emplace_back(e.item, e.group);
    std::vector<std::pair<int, int>> want = c.lines;
    // The sorted list ends with an entry of item -1 and group 0, which marks its end for code that
    // walks it.
    want.emplace_back(-1, 0);
    EXPECT_EQ(want, got) << c.byCategory << c.withDeals;
  }
}

}  // namespace

namespace {

// The sale's customer at the head of the receipt and the bill: nothing until customers are enabled;
// then the block of the form's switches, in bold, as data (a name with "%" prints as it stands); an
// unknown number; the typed name of a sale without a customer; the block at the foot with
// ReceiptCustInfoPos 1.
TEST_F(ReceiptTest, TheCustomerBlockFollowsTheTillsSwitches) {
  // The ID column numbers its rows itself, and SQL Server accepts a chosen ID only while this
  // option is on. The test needs the known number 8, which is printed after the name. The option
  // is switched off again straight after the insert.
  Sql("SET IDENTITY_INSERT Customers ON");
  // The blanks around the telephone number are there on purpose: the receipt is expected to print
  // it trimmed, and to print nothing for the empty second number.
  Sql("INSERT INTO Customers (ID, LastName, FirstName, Title, Address1, Address2, Postcode, Tel1, Tel2) VALUES "
      "(8, 'Lee %s', 'Ann', 'Ms', '1 High Street', 'Oldtown', 'AB1 2CD', ' 01234 567890 ', '')");
  Sql("SET IDENTITY_INSERT Customers OFF");
  auto t = Begun(4);
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  t->head.CustomerID = 8;
  EXPECT_EQ(std::string::npos, Rendered(*t).find("Ann Lee")) << "customers not enabled";
  // The same sale printed no customer block just before, so this setting alone turns the block on.
  SysSetting("CustomersEnable", 1);
  const std::string bold = "\x1b!bold\n", notBold = "\x1b!notbold\n";
  struct Case {
    const char* what;
    const char* switches;   // this till's columns
    const char* settings;   // this till's settings file
    uint32_t customer;
    std::string expected;   // in the receipt
  } cases[] = {
      {"name and number only", "RctAddr1=0", "", 8, bold + "Ms Ann Lee %s 8\n" + notBold},
      {"address and post code", "RctAddr1=1, RctAddr2=1, RctPostcode=1", "", 8,
       bold + "Ms Ann Lee %s 8\n1 High Street\nOldtown\nAB1 2CD\n" + notBold},
      {"telephone, no number", "RctTel=1", "CUSTIDONRECEIPT=0\r\n", 8, bold + "Ms Ann Lee %s\nTel: 01234 567890\n" + notBold},
      {"wide", "RctAddr1=0", "CUSTINFOWIDE=1\r\n", 8, bold + "\x1b!wide\nMs Ann Lee %s 8\n"},
      {"unknown customer", "RctAddr1=0", "", 9999, bold + " ** unknown customer ** (9999)" + notBold},
  };
  for (const Case& c : cases) {
    // All switches go to 0 before the case sets its own, so that no case inherits lines from the
    // one before it.
    Sql("UPDATE CfgTills SET RctAddr1=0, RctAddr2=0, RctAddr3=0, RctPostcode=0, RctTel=0 WHERE TillNo=3");
    Sql(std::string("UPDATE CfgTills SET ") + c.switches + " WHERE TillNo=3");
    WriteSettings(c.settings);
    t->head.CustomerID = c.customer;
    const std::string text = Rendered(*t);
    EXPECT_NE(std::string::npos, text.find(c.expected)) << c.what << "\n" << text;
  }
  WriteSettings("");
  // The bill takes its own switches.
  Sql("UPDATE CfgTills SET RctAddr1=1, BillAddr1=0, BillTel=1 WHERE TillNo=3");
  // The receipt's address line is on and the bill's is off, so a bill that took the receipt's
  // switches would show "1 High Street" between the name and the telephone number.
  t->head.CustomerID = 8;
  brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
  CTransaction::CReceipt(*t).PrintBillTo(job, 0);
  const std::string bill = brenlo::spooler::SpoolJobText(job);
  brenlo::spooler::spoolw_cancel(job);
  EXPECT_NE(std::string::npos, bill.find(bold + "Ms Ann Lee %s 8\nTel: 01234 567890\n" + notBold)) << bill;
  // A sale without a customer prints its typed name; at the foot with ReceiptCustInfoPos 1.
  t->head.CustomerID = 0;
  // The typed name counts only while CustomerID is 0, which is why the number is cleared before
  // and set again for the check of the foot.
  FixedSet(t->head.CustName, "Table of six");
  EXPECT_NE(std::string::npos, Rendered(*t).find("  Table of six\n"));
  t->head.CustomerID = 8;
  Sql("UPDATE CfgTills SET ReceiptCustInfoPos=1 WHERE TillNo=3");
  const std::string foot = Rendered(*t);
  EXPECT_NE(std::string::npos, foot.find("TOTAL")) << foot;
  EXPECT_LT(foot.find("TOTAL"), foot.find("Ms Ann Lee")) << foot;
}

// The VAT a deposit already carried and the VAT of a VAT credit are taken off the VAT total, each on a
// line of its own, only when the till uses them; a deposit that cannot be read is logged and left out.
TEST_F(ReceiptTest, DepositVatAndVatCreditsAreTakenOffTheVatTotal) {
  VatRatesOfTheSystemRow();
  deposit_def deposit = DepositEmpty();
  deposit.Value = 1200;
  deposit.VatRate = 20;
  ASSERT_EQ(1, CDepositControl::RequestNew(deposit));
  PayMeth(8, false, false, kDepositPayType);
  PayMeth(1, true, true);
  // Builds a sale of 14.00 paid with a 12.00 deposit and 2.10 by method 1. The deposit number and
  // the VAT credit band are written straight into the two payments, so a case can point to a
  // deposit that does not exist. Band 1 is the second rate, 5 %, as bands count from 0.
  auto sale = [&](uint32_t depositId) {
    auto t = Begun();
    EXPECT_TRUE(t->AddProductItem(2002, 4, 0, 0, 1, 0, 0, 0));   // 14.00 at 20 %
    EXPECT_TRUE(t->AddPayment(8, 1200, 0, 0));
    t->GetPayment(0)->DepositID = depositId;
    EXPECT_TRUE(t->AddPayment(1, 210, 0, 0));
    t->GetPayment(1)->VatCreditBand = 1;                           // 2.10 at 5 %: 0.10
    return t;
  };
  // The expected lines are built in the receipt's layout: the name filled or cut to 31 columns, a
  // blank, then the amount. The deposit's 12.00 at 20 % contains 2.00 of VAT, and it appears with
  // a minus sign.
  const std::string depositLine = brenlo::text::Format("%-31.31s %s\n", "VAT_Deposit", FormatMoneyValue(-2.0, 1).c_str());
  const std::string creditLine = brenlo::text::Format("%-31.31s %s\n", "VAT Credit", FormatMoneyValue(-0.1, 1).c_str());
  struct Case {
    const char* name;
    bool depositVat, credits, known;
    double total;
  } cases[] = {
      {"neither in use", false, false, true, 14.0 / 6},
      {"deposit VAT", true, false, true, 14.0 / 6 - 2.0},
      {"both", true, true, true, 14.0 / 6 - 2.1},
      {"deposit not found", true, true, false, 14.0 / 6 - 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.depositVat ? "DEPOSITVATMODE=1\r\n" : "DEPOSITVATMODE=0\r\n");
    // A static variable can be read by a lambda without a capture, so the hook stays a plain
    // function and still follows the current case.
    static bool credits;
    credits = c.credits;
    brenlo::printing::PrintingHooksGet().payVatCreditsEnabled = [] { return credits; };
    // Deposit 99 was not created, so this case leaves the deposit's VAT in the total and writes
    // the log line checked after the loop.
    auto t = sale(c.known ? static_cast<uint32_t>(deposit.ID) : 99);
    const std::string text = Rendered(*t);
    EXPECT_EQ(text.find(depositLine) != std::string::npos, c.depositVat && c.known) << text;
    EXPECT_EQ(text.find(creditLine) != std::string::npos, c.credits) << text;
    // The total starts at 14.00 / 6, about 2.33. With both deductions it is 2.33 less 2.00 and
    // 0.10, printed as 0.23; with the deposit not found only the credit goes off, leaving 2.23.
    EXPECT_NE(text.find(brenlo::text::Format("VAT TOTAL   %s\n", FormatMoneyValue(c.total, 1).c_str())), std::string::npos)
        << text;
  }
  EXPECT_NE(std::string::npos, root_->Read("DATA/LOG/CURRENT.TXT").find("CTransaction::CReceipt::Breakdown could not find Deposit 99"));
  // The hook is shared by the process, so it is taken out again and later receipts show no credit
  // lines.
  brenlo::printing::PrintingHooksGet().payVatCreditsEnabled = nullptr;
  NoConfiguredVatRates();
}

TEST_F(ReceiptTest, ThePreOrderLinesComeFromTheirHookAtEachStep) {
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  t->GetItem(0)->ItemFlags |= itemflags::kPreOrder;
  // Without pre-ordering the receipt has no such lines.
  const std::string plain = Rendered(*t);
  EXPECT_NE(std::string::npos, plain.find("  1 Ale")) << plain;
  static std::string steps;
  // The static string keeps its contents if the test is run again in the same process, so it is
  // emptied first.
  steps.clear();
  brenlo::printing::PrintingHooksGet().preOrderPrintSection = [](CTransaction&, int step, brenlo::spooler::SpoolJob* job, int item) {
    steps += brenlo::text::Format("%d.%d ", step, item);
    brenlo::spooler::SpoolPrintf(job, "<pre-order %d>\n", step);
    return 1;
  };
  const std::string text = Rendered(*t);
  brenlo::printing::PrintingHooksGet().preOrderPrintSection = nullptr;
  // Step 0 comes once at the start, step 1 once for each item with its number, and step 2 once at
  // the end. Step 1 is called for item 1 too, which is not a pre-order line, so the hook has to
  // tell the items apart itself.
  EXPECT_EQ("0.0 1.0 1.1 2.0 ", steps);
  const size_t start = text.find("<pre-order 0>"), ale = text.find("  1 Ale"), total = text.find("TOTAL DUE"),
               end = text.find("<pre-order 2>");
  // The last section must be known to exist before positions are compared: a text that is not
  // found gives the largest possible position and would pass as coming later.
  ASSERT_NE(std::string::npos, end) << text;
  EXPECT_LT(start, ale) << text;
  EXPECT_LT(total, end) << text;
}

}  // namespace

namespace {

TEST_F(ReceiptTest, TheLastLineOfASplitShareIsFollowedByItsNote) {
  auto t = Begun();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  // Shares: 1/3, 2/3, 3/3 of one item; two lines of share 1/2; a line that is not split.
  const int shares[6][2] = {{1, 3}, {2, 3}, {3, 3}, {1, 2}, {1, 2}, {1, 1}};
  for (int i = 0; i < 6; ++i) {
    t->GetItem(i)->SplitByN = shares[i][0];
    t->GetItem(i)->SplitByD = shares[i][1];
  }
  CTransaction::CReceipt receipt(*t);
  // SplitText works on positions in the sorted list, so the lines have to be sorted first.
  receipt.SortLines(false, false);
  std::vector<std::string> notes;
  // Seven positions for six items: the last is the end entry, which must give an empty note and 0.
  for (int p = 0; p < 7; ++p) {
    std::string note;
    const int r = receipt.SplitText(p, note, false);
    EXPECT_EQ(note.empty() ? 0 : 1, r) << p;
    notes.push_back(note);
  }
  EXPECT_EQ((std::vector<std::string>{"Split by 1/3", "Split by 2/3", "Split by 3/3", "", "Split by 1/2", "", ""}), notes);
  std::string note;
  // The same rule asked by item number instead of list position: item 4 closes its share, item 3
  // does not.
  EXPECT_EQ(1, receipt.SplitTextForItem(4, note));
  EXPECT_EQ("Split by 1/2", note);
  EXPECT_EQ(0, receipt.SplitTextForItem(3, note));
  // On the receipt each note follows its line, indented by four blanks.
  const std::string text = Rendered(*t);
  EXPECT_NE(std::string::npos, text.find("3.50\n    Split by 3/3\n")) << text;
  // Counts the note in the whole receipt, since a plain search would not notice it printed after
  // both lines of the share.
  EXPECT_EQ(1u, [&] {
    size_t n = 0;
    for (size_t at = text.find("Split by 1/2"); at != std::string::npos; at = text.find("Split by 1/2", at + 1)) ++n;
    return n;
  }());
}

}  // namespace

namespace {

// With "LoyType" 4 an entry product sold by its key gets its mark as the receipt prints, and the entrance
// and exit times print for the sale's member, or on every receipt with "SL_RECEIPT_EX_ALWAYS".
TEST_F(ReceiptTest, TheCheckInEntranceAndExitTimes) {
  Sql("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
  Sql("UPDATE CfgSys SET LoyType=4 WHERE Numb=1");
  Product(1001, "Entry", {450}, 2);
  Product(1002, "Free entry", {0}, 2);
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(1001, 1, 0, 0, 1, 0, 0, 0));
  PayMeth(1, true, true);
  ASSERT_TRUE(t->AddPayment(1, 1000, 0, 0));
  // The payment time is what the printed times follow from: paid at 18:30, the entrance shows
  // 18:31 and the exit 20:31, two hours after it. It is set after AddPayment so that the fixed
  // value stays.
  t->GetPayment(0)->DateTime = 1767205800;   // 2025-12-31 18:30 UTC
  const struct {
    const char* settings;
    bool member;
    bool shown;
  } cases[] = {{"SL_GROUP1=16,1001,1002,5\r\n", false, false},
               {"SL_GROUP1=16,1001,1002,5\r\n", true, true},
               {"SL_GROUP1=16,1001,1002,5\r\nSL_RECEIPT_EX_ALWAYS=1\r\n", false, true}};
  FixedSet(t->member.Card, "12345");
  FixedSet(t->member.CardName, "Lee");
  for (const auto& c : cases) {
    WriteSettings(c.settings);
    // The card number and name are filled in for all cases, so it is the accepted flag and not the
    // card that decides whether the sale has a member.
    t->member.Flags = c.member ? loycardflags::kAccepted : 0;
    const std::string text = Rendered(*t);
    EXPECT_EQ(c.shown, text.find("     ENTRANCE 18:31\n") != std::string::npos) << c.settings << text;
    EXPECT_EQ(c.shown, text.find("     EXIT     20:31\n") != std::string::npos) << c.settings << text;
    // The loyalty section: the card number line, then the times.
    const size_t section = text.find("    LOYALTY CARD 12345\n");
    // The third case shows the two are separate: the times print because of the setting, while the
    // loyalty section stays away without a member.
    EXPECT_EQ(c.member, section != std::string::npos) << c.settings << text;
    if (c.member) {
      EXPECT_LT(section, text.find("ENTRANCE")) << text;
    }
  }
  EXPECT_TRUE(t->GetItem(0)->ExtAdded & itemflags::kExtCheckIn) << "the entry product is marked";
}

}  // namespace

namespace {

// The network section's loyalty text for one test, the one before given back at its end.
class LoyaltyTextSet {
 public:
  // The old text is saved by the initialiser before the body overwrites it. The destructor gives
  // it back even when a failed assertion leaves the test early.
  explicit LoyaltyTextSet(const std::string& text) : saved_(g_NetSettings.loyaltyText) { g_NetSettings.loyaltyText = text; }
  ~LoyaltyTextSet() { g_NetSettings.loyaltyText = saved_; }
  // A copy would restore the text a second time, at a moment nobody expects, so copying is ruled
  // out.
  LoyaltyTextSet(const LoyaltyTextSet&) = delete;
  LoyaltyTextSet& operator=(const LoyaltyTextSet&) = delete;

 private:
  std::string saved_;
};

// The loyalty section of a receipt by the site's formats ("LOY_RCT"): the points the host counted (both
// flags), the change of the balance it answered (the first flag alone), the points of the scheme's
// rate, none without a scheme; the network section's loyalty text; the member's address lines, balance
// and redemption value. Each case's section is the text after the tender analysis (this till prints no
// VAT lines or footer).
TEST_F(ReceiptTest, TheLoyaltySectionByTheSitesFormats) {
  // The formats are taken by position within the LOY_RCT section: points with a word, card,
  // balance, balance before. The sixth line and the section after it are there to show that
  // neither reaches a receipt.
  root_->Write("DATA/OrvoldSYS.TXT",
               "<LOY_RCT>\r\n  %d points %s\r\n  Card %s %s\r\n  Balance %d\r\n  Before %d\r\n  never %d\r\n"
               "<OTHER>\r\nx\r\n");
  // Points is the amount in pence that earns one point, so 700 pence at 50 give 14. Scheme 3 has
  // 0, which must lead to no points line at all.
  Sql("INSERT INTO Loyalty5 (SchemeNo, Name, Format, LowerID, UpperID, Points) VALUES (2, 'Rewards', '', '6000', '6999', 50)");
  Sql("INSERT INTO Loyalty5 (SchemeNo, Name, Format, LowerID, UpperID, Points) VALUES (3, 'No rate', '', '7000', '7999', 0)");
  const LoyaltyTextSet loyaltyText("Thank you\nSee you soon\n");
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));   // 7.00: 14 points at 50p a point
  PayMeth(1, true, true);
  ASSERT_TRUE(t->AddPayment(1, 1000, 0, 0));
  using namespace loycardflags;
  const std::string tall = "\x1b!tall\nThank you\nSee you soon\n\x1b!nottall\n";
  // The flags choose where the points come from. With both, the host's 30 spent and 12 awarded
  // print although the balance stayed at 250. With the first alone the difference counts: 250 to
  // 245 is 5 used, 250 to 262 is 12 awarded, and no change prints no line. Scheme 9 has no row, so
  // the loyalty text is left out as well.
  const struct {
    const char* what;
    int scheme;
    uint16_t flags;
    int32_t points, before, spent, awarded;
    std::string section;
  } cases[] = {
      {"both flags: the host's spent and awarded", 2, kAccepted | kLogAnswered | kSpentAwarded, 250, 250, 30, 12,
       "  30 points spent\n  12 points awarded\n" + tall + "  Card 6001 Ann Lee\n\n"},
      {"the first flag, balance down", 2, kAccepted | kLogAnswered, 245, 250, 0, 0,
       "  5 points used\n" + tall + "  Card 6001 Ann Lee\n\n"},
      {"the first flag, balance up", 2, kAccepted | kLogAnswered, 262, 250, 0, 0,
       "  12 points awarded\n" + tall + "  Card 6001 Ann Lee\n\n"},
      {"the first flag, balance unchanged", 2, kAccepted | kLogAnswered, 250, 250, 0, 0, tall + "  Card 6001 Ann Lee\n\n"},
      {"the scheme's rate", 2, kAccepted, 0, 0, 0, 0, "  14 points awarded\n" + tall + "  Card 6001 Ann Lee\n\n"},
      {"a scheme without a rate", 3, kAccepted, 0, 0, 0, 0, tall + "  Card 6001 Ann Lee\n\n"},
      {"no scheme", 9, kAccepted, 0, 0, 0, 0, "  Card 6001 Ann Lee\n\n"},
      {"the member's details", 9, kAccepted | kResponseRead, 250, 240, 0, 0,
       "  Card 6001 Ann Lee\n1 High Street\n\nTownsville\n  Balance 250\nRedemption value: \xa3" "12.50\n\n"},
      {"the member's details after the host answered the log", 9, kAccepted | kResponseRead | kLogAnswered, 250, 240, 0,
       0, "  Card 6001 Ann Lee\n1 High Street\n\nTownsville\n  Balance 250\n  Before 240\nRedemption value: \xa3" "12.50\n\n"},
  };
  for (const auto& c : cases) {
    // The member is cleared for each case so that only the values set below count. The address and
    // the value are always filled in, which shows that they print only with the kResponseRead
    // flag.
    LoyaltyMemberPartClear(t->member);
    FixedSet(t->member.Card, "6001");
    FixedSet(t->member.CardName, "Ann Lee");
    t->member.SchemeNo = static_cast<int16_t>(c.scheme);
    t->member.Flags = c.flags;
    t->member.Points = c.points;
    t->member.PointsBefore = c.before;
    t->member.Spent = c.spent;
    t->member.Awarded = c.awarded;
    t->member.Value = 1250;
    FixedSet(t->member.Lines[0], "1 High Street");
    FixedSet(t->member.Lines[2], "Townsville");   // the last address line with text: the fourth is empty
    const std::string text = Rendered(*t);
    // The section starts after the first end of bold that follows the CHANGE line. Everything from
    // there to the end of the receipt is compared, so an extra line fails the case too.
    const size_t from = text.find("\x1b!notbold\n", text.find("CHANGE"));
    ASSERT_NE(std::string::npos, from) << c.what << "\n" << text;
    EXPECT_EQ(c.section, text.substr(from + std::strlen("\x1b!notbold\n"))) << c.what;
  }
  // The receipt's estimate: the card line and the end, one more and the text's lines with a scheme, the
  // address lines and three with the member's details.
  t->member.SchemeNo = 2;
  t->member.Flags = kAccepted;
  // Two fixed lines, one for the scheme and two for the two lines of the loyalty text make 5. With
  // the member's details three address lines, the empty second one included, and three more bring
  // it to 11.
  EXPECT_EQ(2 + 1 + 2, brenlo::printing::LoyaltyReceiptLineCount(*t));
  t->member.Flags = kAccepted | kResponseRead;
  EXPECT_EQ(2 + 1 + 2 + 3 + 3, brenlo::printing::LoyaltyReceiptLineCount(*t));
  t->member.Flags = 0;
  // Without the accepted flag there is no section, so the count is 0 even though card, scheme and
  // address are still filled in.
  EXPECT_EQ(0, brenlo::printing::LoyaltyReceiptLineCount(*t));
}

// Without the site's formats the section keeps the till's own lines.
TEST_F(ReceiptTest, TheLoyaltySectionWithoutTheSitesFormats) {
  // An empty loyalty text still leaves the pair of tall attributes in the expected section, since
  // the scheme exists.
  const LoyaltyTextSet loyaltyText("");
  Sql("INSERT INTO Loyalty5 (SchemeNo, Name, Format, LowerID, UpperID, Points) VALUES (2, 'Rewards', '', '6000', '6999', 100)");
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  FixedSet(t->member.Card, "6001");
  t->member.SchemeNo = 2;
  t->member.Flags = loycardflags::kAccepted;
  const std::string text = Rendered(*t);
  // The till's own lines are indented by four blanks, and 700 pence at 100 a point give the 7
  // points.
  EXPECT_NE(std::string::npos, text.find("    7 points awarded\n\x1b!tall\n\x1b!nottall\n    LOYALTY CARD 6001\n\n")) << text;
}

}  // namespace
