// The sports booking program's link: its settings' checks, the order file's faults, the products an
// order makes or changes, the lines and marks it adds to a sale, the result of a paid and a voided sale,
// the program's window, and the product import's file.
#include "till/interfaces/sportsbooking/SportsBooker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "db/records/CatalogueRecords.h"
#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "platform/windows/FakeWindowManager.h"
#include "till/base/Globals.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::text::Format;
using namespace saletest;

namespace {

// Drives the one shared SportsBooker() object through its link: settings are written, Forget drops
// what it knew, Init reads them again, Probe takes in an order file, AddOrderTo puts the order on
// a sale and ReturnResult writes the outcome. Because the object outlives a test, Forget runs at
// both ends. The order area and the stub programs lie under the test's own root, and settings_
// keeps the base settings as text that tests cut, change or extend.
class SportsBookerTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    SportsBooker().Forget();
    Product(1001, "Court template", {990, 1100}, 2);
    Sql("UPDATE Products SET Dept=4 WHERE PLU=1001");
    Sql("IF NOT EXISTS (SELECT * FROM Depts WHERE DptNo=4) BEGIN INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 6, 'Sports') END");
    // The INSERT does nothing where department 4 already exists, so the group is set separately;
    // the lines' group 6 is checked later.
    Sql("UPDATE Depts SET GrpNo=6 WHERE DptNo=4");
    area_ = root_->Path("Areas/one");
    brenlo::paths::MakeDirs(root_->Path("Stub"));
    // The stub sleeps for 30 seconds so that it is still running when Show is called a second
    // time. Its output is turned away so that it does not hold on to the test's.
    root_->Write("Stub/book.sh", "exec >/dev/null 2>&1\nsleep 30\n");
    root_->Write("Stub/result.sh", "echo \"$@\" > \"$BRENLO_ROOT/result.args\"\n");
    settings_ = "SB_ON=1\nSB_FILEAREA1=" + area_ + "\nSB_EXE1=Stub\\BOOK.BAT\nSB_EXE2=Stub\\RESULT.BAT\nSB_TEMPLATEPLU=1001\n";
    WriteSettings(settings_);
  }
  void TearDown() override {
    SportsBooker().Forget();
    brenlo::wm::SetWindowManagerForTest(nullptr);
    SaleTest::TearDown();
  }
  // The order file of area 1 with the items given.
  void Order(const std::string& items, const std::string& head = "<OrderId>31</OrderId><UserId>7</UserId>") {
    // The head is a parameter so that a test can leave out or spoil the order's or user's number;
    // "<Broken" there makes the whole file unparsable. The customer's name is fixed and comes back
    // later as the sale's SportsCustName.
    ASSERT_TRUE(brenlo::text::WriteTextFileAtomic(area_ + "/OrderData.Xml",
                                                  {"<PexonPOSTransfer><Booking>" + head + items + "</Booking>"
                                                   "<AdditionalInformation><xml><Order><User><Name>Ann Lee</Name></User>"
                                                   "</Order></xml></AdditionalInformation></PexonPOSTransfer>"}));
  }
  // Two idle passes of a till that showed the program.
  static int Probe() {
    CSportsBooker& sb = SportsBooker();
    // Both the started mark and the permission are needed before Probe reads anything; the end of
    // the faulty orders' test takes them away one at a time.
    sb.MarkStarted();
    sb.SetProbeAllowed(true);
    // The second pass runs only if the first returned 0, so an order taken at once is not probed
    // again. The result is 1 or 0.
    return sb.Probe() || sb.Probe();
  }
  // Prices are in pence: 1250 is 12.50. The extra text replaces the default VAT element, so a
  // caller who adds a Date or Dept must give the VAT again, or the item is refused.
  static std::string Item(const std::string& plu, const std::string& extra = "<VAT>1</VAT>") {
    return "<Item><PLUID>" + plu + "</PLUID><Desc>Court " + plu + "</Desc><UnitPrice>1250</UnitPrice><Qty>1</Qty>"
           "<Price>1250</Price>" + extra + "</Item>";
  }
  static int ProductCount() {
    CProduct p;
    int n = 0;
    // OpenGet already stands on the first record when it returns true, so the count goes up before
    // MoveNext; an empty table gives 0.
    for (bool more = p.OpenGet("SELECT * FROM Products"); more; more = p.MoveNext()) ++n;
    return n;
  }
  std::string area_, settings_;
};

TEST_F(SportsBookerTest, InitRefusesEachMissingOrWrongSetting) {
  // A plain file serves for two faults: a folder below it cannot be made, which gives 1010, and
  // the file itself in place of the area gives 1020.
  root_->Write("Areas/file", "not a folder");
  // Each case replaces one piece of the good settings. A "from" that ends in a line break removes
  // the whole line; without it the value changes and the line stays. The piece must occur in
  // settings_, since replace throws when find comes back with npos.
  const struct {
    std::string from, to;
    int code;
  } cases[] = {
      {"SB_FILEAREA1=" + area_ + "\n", "", 1000},
      {"SB_FILEAREA1=" + area_, "SB_FILEAREA1=" + root_->Path("Areas/file") + "/below", 1010},
      {"SB_FILEAREA1=" + area_, "SB_FILEAREA1=" + root_->Path("Areas/file"), 1020},
      {"SB_EXE1=Stub\\BOOK.BAT\n", "", 1031},
      {"SB_EXE2=Stub\\RESULT.BAT\n", "", 1032},
      {"SB_TEMPLATEPLU=1001\n", "", 1033},
      {"SB_TEMPLATEPLU=1001", "SB_TEMPLATEPLU=555", 1035},
      {"SB_TEMPLATEPLU=1001", "SB_TEMPLATEPLU=1x", 1035},
  };
  for (const auto& c : cases) {
    std::string text = settings_;
    text.replace(text.find(c.from), c.from.size(), c.to);
    WriteSettings(text);
    // Init would otherwise work from what the previous case left; Forget has to come between the
    // new settings and Init.
    SportsBooker().Forget();
    EXPECT_EQ(0, SportsBooker().Init()) << c.code;
    EXPECT_EQ(c.code, SportsBooker().LastError());
  }
  EXPECT_EQ("Template PLU 555 not available",
            [&] {
              std::string text = settings_;
              // 19 is the length of "SB_TEMPLATEPLU=1001".
              text.replace(text.find("SB_TEMPLATEPLU=1001"), 19, "SB_TEMPLATEPLU=555");
              WriteSettings(text);
              SportsBooker().Forget();
              SportsBooker().Init();
              return SportsBooker().GetErrorText();
            }());
  WriteSettings(settings_);
  SportsBooker().Forget();
  // The refusals leave nothing behind: with the good settings back, the same object starts.
  EXPECT_EQ(1, SportsBooker().Init());
  CProduct dateText;   // the date lines' product, made at the start of the link
  ASSERT_TRUE(dateText.Equ(CSportsBooker::kDateTimePlu));
  EXPECT_EQ("SportsBooker_DateTime", dateText.GetDescription());
  EXPECT_EQ(31, dateText.m_Rec.ProdType);
  WriteSettings("SB_ON=0\n");
  SportsBooker().Forget();
  EXPECT_EQ(0, SportsBooker().Init());
  // Init returns 0 for a link that is switched off as well as for a fault; LastError being 0 tells
  // the two apart.
  EXPECT_EQ(0, SportsBooker().LastError());
}

TEST_F(SportsBookerTest, AFaultyOrderIsRefusedWholeAndItsFileDeleted) {
  const std::string good = Item("9001");
  // The head is checked for OrderId (10020) and a numeric UserId (10030). An item is then checked
  // in a fixed order: PLUID present 10100 and numeric 10101, Desc 10102, UnitPrice 10103, Qty
  // 10104, Price 10105, VAT 10106. An item that lacks several gives the first of these, as the one
  // without UnitPrice and Price gives 10103.
  const struct {
    std::string items, head;
    int code;
  } cases[] = {
      {"", "<Broken", 10000},
      {good, "<OrderId>31</OrderId><UserId>x</UserId>", 10030},
      {good, "<UserId>7</UserId>", 10020},
      {good + good + "<Item><PLUID>9003</PLUID><Desc>x</Desc><UnitPrice>1</UnitPrice><Qty>1</Qty><Price>1</Price></Item>",
       "<OrderId>31</OrderId><UserId>7</UserId>", 10106},
      {"<Item><Desc>x</Desc></Item>", "<OrderId>31</OrderId><UserId>7</UserId>", 10100},
      {Item("12ab"), "<OrderId>31</OrderId><UserId>7</UserId>", 10101},
      {"<Item><PLUID>9004</PLUID><UnitPrice>1</UnitPrice></Item>", "<OrderId>31</OrderId><UserId>7</UserId>", 10102},
      {"<Item><PLUID>9004</PLUID><Desc>x</Desc><Qty>1</Qty></Item>", "<OrderId>31</OrderId><UserId>7</UserId>", 10103},
      {"<Item><PLUID>9004</PLUID><Desc>x</Desc><UnitPrice>1</UnitPrice></Item>", "<OrderId>31</OrderId><UserId>7</UserId>", 10104},
      {"<Item><PLUID>9004</PLUID><Desc>x</Desc><UnitPrice>1</UnitPrice><Qty>1</Qty></Item>",
       "<OrderId>31</OrderId><UserId>7</UserId>", 10105},
  };
  ASSERT_EQ(1, SportsBooker().Init());
  // Counted after Init, because Init itself may add the date lines' product and that would look
  // like a product made by a refused order.
  const int before = ProductCount();
  for (const auto& c : cases) {
    Order(c.items, c.head);
    EXPECT_EQ(0, Probe()) << c.code;
    EXPECT_EQ(c.code, SportsBooker().LastError());
    EXPECT_FALSE(brenlo::paths::FileExists(area_ + "/OrderData.Xml")) << c.code;
    EXPECT_FALSE(SportsBooker().OrderWaiting());
  }
  // One case has two good items ahead of the bad one. The unchanged count shows that products are
  // made after the whole order has passed, not item by item.
  EXPECT_EQ(before, ProductCount());
  // An order of no item is deleted too, not offered at every idle moment.
  Order("");
  EXPECT_EQ(0, Probe());
  EXPECT_FALSE(brenlo::paths::FileExists(area_ + "/OrderData.Xml"));
  // Without a till that showed the program, or while the loop is not waiting, nothing is read.
  Order(good);
  // The earlier probes left the started mark set; Forget removes it, so here the permission is
  // given and the mark is missing.
  SportsBooker().Forget();
  ASSERT_EQ(1, SportsBooker().Init());
  SportsBooker().SetProbeAllowed(true);
  // The sum makes both passes run, and neither may take the order; with || a first success would
  // hide the second pass.
  EXPECT_EQ(0, SportsBooker().Probe() + SportsBooker().Probe());
  SportsBooker().MarkStarted();
  SportsBooker().SetProbeAllowed(false);
  EXPECT_EQ(0, SportsBooker().Probe() + SportsBooker().Probe());
  // The order is left lying for a later probe, unlike a faulty one, which is deleted.
  EXPECT_TRUE(brenlo::paths::FileExists(area_ + "/OrderData.Xml"));
}

TEST_F(SportsBookerTest, AnOrdersProductsAreMadeFromTheTemplateOrChangedAndItsLinesMarkTheSale) {
  ASSERT_EQ(1, SportsBooker().Init());
  // 9002 already has the name the order gives it and so must stay unchanged, while 9003 has
  // another name and must be changed. 9001 does not exist yet.
  Product(9002, "Court 9002", {500}, 2);
  Sql("UPDATE Products SET VAT='A' WHERE PLU=9002");
  Product(9003, "Old name", {500}, 2);
  Sql("UPDATE Products SET VAT='A' WHERE PLU=9003");
  Order(Item("9001", "<VAT>2</VAT><Date>Sat 10:00</Date>") + Item("9002") + Item("9003", "<VAT>1</VAT><Dept>9</Dept>"));
  ASSERT_EQ(1, Probe());
  CProduct made;
  ASSERT_TRUE(made.Equ(9001));   // a new product: the template's with the order's PLU, VAT and name
  EXPECT_EQ("Court 9001", made.GetDescription());
  EXPECT_EQ('+', made.m_Rec.ProdType);
  // The order's VAT 2 is held as 1, in the product and in the sale's line alike.
  EXPECT_EQ(1, made.m_Rec.VAT);
  EXPECT_EQ(4, made.m_Rec.Dept);
  // The new product keeps the template's prices, here 1100 as the second one; the order's 1250
  // goes to the sale's line and not into the product.
  EXPECT_EQ(1100, made.getPrice(1));
  CProduct changed;
  ASSERT_TRUE(changed.Equ(9003));   // an existing one takes the order's name only
  EXPECT_EQ("Court 9003", changed.GetDescription());
  // The order's department 9 does not reach the product but does reach the sale's line, as the
  // last line's dptno shows further down.
  EXPECT_NE(9, changed.m_Rec.Dept);
  // Each made or changed product went to the data master as a change script; the unchanged one did not.
  std::vector<std::string> scripts;
  brenlo::file::FileList(brenlo::paths::Map("UPDSQL\\NOW"), "*.SQL",
                         [&](const std::string& name, uint32_t) { scripts.push_back(name); });
  ASSERT_EQ(2u, scripts.size());
  // rfind with position 0 tests for a prefix; what follows the PLU in the name is left open.
  for (const std::string& s : scripts) EXPECT_TRUE(s.rfind("PROD9001_", 0) == 0 || s.rfind("PROD9003_", 0) == 0) << s;

  std::unique_ptr<CTransaction> sale = Begun();
  CTransaction& t = *sale;
  SportsBooker().AddOrderTo(t);
  ASSERT_EQ(4, t.ItemCount());   // three lines and the first one's date line
  const item5_def* first = t.GetItem(0);
  EXPECT_EQ(9001u, first->PluID);
  EXPECT_EQ(1250, first->Amount);
  EXPECT_EQ(1, first->VATBand);
  EXPECT_EQ(4, first->dptno);   // the template's department and its group
  EXPECT_EQ(6, first->grpno);
  EXPECT_EQ(1, first->ExtAdded & 1);
  const item5_def* date = t.GetItem(1);
  EXPECT_EQ(CSportsBooker::kDateTimePlu, date->PluID);
  EXPECT_EQ(31, date->ProdType);
  EXPECT_EQ(255, date->VATBand);
  EXPECT_EQ(1, date->ExtAdded & 1);
  EXPECT_EQ(9, t.GetItem(3)->dptno);
  EXPECT_TRUE(t.head.ExportFlags & trnflags::kExportSportsBooking);
  EXPECT_EQ(31u, t.ext.SportsOrderId);
  EXPECT_EQ(7u, t.ext.SportsUserId);
  EXPECT_EQ("Ann Lee", FixedGet(t.ext.SportsCustName));
  // The marks survive the sale's file.
  ASSERT_TRUE(t.Save(0));
  // A second transaction is loaded from the file, so the checks below cannot be met by values
  // still in memory.
  CTransaction back(1);
  ASSERT_TRUE(back.LoadFrom(brenlo::paths::Map(t.FileName())));
  EXPECT_EQ(31u, back.ext.SportsOrderId);
  EXPECT_EQ("Ann Lee", FixedGet(back.ext.SportsCustName));
  EXPECT_EQ(1, back.GetItem(0)->ExtAdded & 1);
}

TEST_F(SportsBookerTest, TheResultOfAPaidAndAVoidedSaleAndItsCopies) {
  // SB_SAVE turns on the copies counted at the end; without Forget the object would go on with the
  // settings read in SetUp's state.
  WriteSettings(settings_ + "SB_SAVE=1\n");
  SportsBooker().Forget();
  ASSERT_EQ(1, SportsBooker().Init());
  Order(Item("9001") + Item("9002"));
  ASSERT_EQ(1, Probe());
  std::unique_ptr<CTransaction> sale = Begun();
  CTransaction& t = *sale;
  SportsBooker().AddOrderTo(t);
  t.GetItem(1)->LineFlags |= itemflags::kVoid;   // a voided line does not count
  CTransaction plain(1);
  // A sale without the booking marks counts as success although no result file is written, so a
  // caller can hand over a sale without asking first what it is.
  EXPECT_EQ(1, SportsBooker().ReturnResult(plain, 1));   // not a booking sale: nothing due
  EXPECT_FALSE(brenlo::paths::FileExists(SportsBooker().ResultFile()));
  ASSERT_EQ(1, SportsBooker().ReturnResult(t, 1));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(SportsBooker().ResultFile(), bytes));
  std::string paid(bytes.begin(), bytes.end());
  EXPECT_NE(std::string::npos, paid.find("\t\t<OrderId>31</OrderId>\r\n"));
  EXPECT_NE(std::string::npos, paid.find("<Result>1</Result>"));
  EXPECT_NE(std::string::npos, paid.find("<TransactionValue>12.50</TransactionValue>"));
  EXPECT_NE(std::string::npos, paid.find("<ReceiptNumber>" + CTransaction::FormatTrnNo(t.head.TrnNo) + "</ReceiptNumber>"));
  // The same sale reported as voided overwrites the result file, and its value is 0.00 although
  // the unvoided line still amounts to 12.50.
  ASSERT_EQ(1, SportsBooker().ReturnResult(t, 0));
  ASSERT_TRUE(brenlo::file::ReadWholeFile(SportsBooker().ResultFile(), bytes));
  const std::string voided(bytes.begin(), bytes.end());
  EXPECT_NE(std::string::npos, voided.find("<Result>0</Result>"));
  EXPECT_NE(std::string::npos, voided.find("<TransactionValue>0.00</TransactionValue>"));
  // The copies count up within the run: _1 and _2.
  std::vector<std::string> copies;
  brenlo::file::FileList(area_ + "/Save", "RESULT*.xml", [&](const std::string& n, uint32_t) { copies.push_back(n); });
  // One copy for the paid and one for the voided result; the plain sale added none.
  ASSERT_EQ(2u, copies.size());
  // The listing's order is not relied on. The first 20 characters and the underscore are skipped,
  // so the sort goes by the counter: "1.xml" before "2.xml".
  std::sort(copies.begin(), copies.end(), [](const std::string& a, const std::string& b) { return a.substr(21) < b.substr(21); });
  EXPECT_EQ("_1.xml", copies[0].substr(20));
  EXPECT_EQ("_2.xml", copies[1].substr(20));
  // A till that did not show the program this run hands nothing back.
  SportsBooker().Forget();
  // Init alone does not restore the started mark that Probe had set, so the result is refused with
  // 0 even for a sale that carries the order's marks.
  ASSERT_EQ(1, SportsBooker().Init());
  EXPECT_EQ(0, SportsBooker().ReturnResult(t, 1));
}

TEST_F(SportsBookerTest, ShowStartsTheProgramThenRaisesItsWindow) {
  brenlo::wm::FakeWindowManager wm;
  brenlo::wm::SetWindowManagerForTest(&wm);
  WriteSettings(settings_ + "SB_SCREEN=2\nSB_TOPMOST=1\n");
  SportsBooker().Forget();
  ASSERT_EQ(1, SportsBooker().Show());
  const std::string started = SportsBooker().LastShow();
  // The program gets three arguments: the order area, the screen and the topmost setting.
  EXPECT_EQ("started Stub\\BOOK.BAT " + area_ + " 2 1", started);
  // Running with no window listed: not started twice.
  ASSERT_EQ(1, SportsBooker().Show());
  const std::string running = SportsBooker().LastShow();
  ASSERT_EQ(0u, running.rfind("running ", 0)) << running;
  // "running " is 8 characters long and the process number follows it. The number is needed to
  // give the fake windows the right owner.
  const int pid = std::stoi(running.substr(8));
  EXPECT_TRUE(brenlo::process::StillRunning(pid));
  // Its window minimised: restored and raised on top; shown as it is otherwise.
  wm.windows = {{11, pid, "Other", "", true}, {12, pid, "Bookings - Web Browser", "", true, 0, false, true}};
  ASSERT_EQ(1, SportsBooker().Show());
  EXPECT_EQ(Format("shown %d", pid), SportsBooker().LastShow());
  // Restoring comes before raising. A window that is not minimised is shown without the restore,
  // as the second round checks.
  EXPECT_EQ((std::vector<std::string>{"show 12 restore", "raise 12 top"}), wm.calls);
  wm.calls.clear();
  wm.windows[1].minimized = false;
  ASSERT_EQ(1, SportsBooker().Show());
  EXPECT_EQ((std::vector<std::string>{"show 12", "raise 12 top"}), wm.calls);
  // A program that cannot be started.
  std::string missing = settings_;
  // 8 is the length of BOOK.BAT; the folder in front of it stays.
  missing.replace(missing.find("BOOK.BAT"), 8, "MISSING.BAT");
  WriteSettings(missing);
  SportsBooker().Forget();
  EXPECT_EQ(0, SportsBooker().Show());
  EXPECT_EQ(1040, SportsBooker().LastError());
  // The comparison stops at the opening bracket, since the reason given behind it depends on the
  // system.
  EXPECT_EQ(0u, SportsBooker().GetErrorText().rfind("Could not start process\nStub\\MISSING.BAT\n(", 0));
}

TEST_F(SportsBookerTest, TheImportKeepsItsScriptWhenTheDataMasterCannotBeReached) {
  const int wasMaster = g_IsMaster;
  // The import is run as on the master till. The flag is global, so the old value is put back at
  // the end of the test.
  g_IsMaster = 1;
  // The third program is left out of the base settings, and Init accepts them without it.
  WriteSettings(settings_ + "SB_EXE3=Stub\\EXPORT.BAT\n");
  SportsBooker().Forget();
  ASSERT_EQ(1, SportsBooker().Init());
  brenlo::paths::MakeDirs(root_->Path("UPDSQL"));
  // Change scripts are delivered into the folder UPDSQL\NOW. A file of that name makes this
  // impossible, while the script can still be written under WORK.
  root_->Write("UPDSQL/NOW", "a file where the folder should be");   // the delivery cannot be made
  ASSERT_TRUE(brenlo::text::WriteTextFileAtomic(SportsBooker().ProductFile(),
                                                {"<PexonPOSTransfer><Products>",
                                                 "<Product><PLUID>9100</PLUID><Desc>Sauna</Desc><DeptID>3</DeptID></Product>",
                                                 "<Product><Desc>ends the list</Desc></Product>",
                                                 "<Product><PLUID>9101</PLUID><Desc>never read</Desc></Product>",
                                                 "</Products></PexonPOSTransfer>"}));
  // The failed delivery does not fail the import. The list ends at the product without a PLUID, so
  // one product is imported and 9101 is not reached.
  ASSERT_EQ(1, SportsBooker().ImportProducts());
  EXPECT_EQ(1, SportsBooker().LastImported());
  CProduct p;
  ASSERT_TRUE(p.Equ(9100));
  EXPECT_EQ(3, p.m_Rec.Dept);
  EXPECT_FALSE(p.Equ(9101));
  std::vector<std::string> work;
  // The undelivered script stays in WORK under the till's three-digit number, and its first line
  // names the same till: -->NOT001 for till 1.
  ASSERT_TRUE(brenlo::text::ReadLines(brenlo::paths::Map("WORK\\SB_PRODUCTS_" + Format("%03d", g_TillNo) + ".SQL"), work));
  ASSERT_FALSE(work.empty());
  EXPECT_EQ(Format("-->NOT%03d", g_TillNo), work[0]);
  // A product file that is not one.
  ASSERT_TRUE(brenlo::text::WriteTextFileAtomic(SportsBooker().ProductFile(), {"<Other/>"}));
  EXPECT_EQ(0, SportsBooker().ImportProducts());
  // Three different faults of the file: a wrong root gives 30005, the right root without Products
  // 30200, and no file at all 30000.
  EXPECT_EQ(30005, SportsBooker().LastError());
  ASSERT_TRUE(brenlo::text::WriteTextFileAtomic(SportsBooker().ProductFile(), {"<PexonPOSTransfer/>"}));
  EXPECT_EQ(0, SportsBooker().ImportProducts());
  EXPECT_EQ(30200, SportsBooker().LastError());
  brenlo::file::FileRemove(SportsBooker().ProductFile());
  EXPECT_EQ(0, SportsBooker().ImportProducts());
  EXPECT_EQ(30000, SportsBooker().LastError());
  g_IsMaster = wasMaster;
}

}  // namespace
