// Kitchen orders: the tickets of new items on the kitchen printers, equal dishes aggregated, voids of
// printed items told once, and items kept unsent when their printer cannot take the ticket.
#include <cctype>
#include <memory>
#include <sstream>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/printing/ImagePrint.h"
#include "till/printing/Order.h"
#include "till/printing/KitchenPrinters.h"
#include "till/printing/KpLayout.h"
#include "till/printing/PrintingHooks.h"
#include "till/spooler/Spooler.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

class KitchenOrderTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
    // Tickets for this printer land as files in SPOOL/003/KITCHEN1, which is where Ticket looks
    // for them.
    Sql("UPDATE CfgTills SET PrDsp1='00KITCHEN1', Name='Bar' WHERE TillNo=3");
    // Dsp1=1 sends the dish to kitchen printer 1. SendOrders walks the categories from 0 to 98
    // that occur in the sale, so a dish needs one of them to be reached.
    Sql("INSERT INTO Products (PLU, Description, Dept, ProdType, ProdCat, PriceType, Price1, Dsp1) "
        "VALUES (3001, 'Fish', 1, 0, 1, 2, 12.50, 1)");
    Sql("INSERT INTO Products (PLU, Description, Dept, ProdType, ProdCat, PriceType, Price1, Dsp1) "
        "VALUES (3002, 'Steak', 1, 0, 1, 2, 18.00, 1)");
    // A modifier: its category of -1 is never collected by SendOrders, so it is printed with the
    // dish it follows and not in a section of its own.
    Sql("INSERT INTO Products (PLU, Description, Dept, ProdType, ProdCat, PriceType, Price1, Dsp1) "
        "VALUES (3901, 'No Peas', 1, 0, -1, 2, 0, 1)");
    Product(1001, "Lager", {520}, 2);   // a drink: no kitchen printer
    // Category 1 ("Mains") is in use; a category whose value is 0 never prints.
    Sql("DELETE FROM SysValues WHERE FieldName='Category' AND FieldIndex=2");
    // Field indexes count from 1, so category 1 is found at index 2.
    Sql("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('Category', 2, 3, 0, 'Mains')");
    // The layouts are kept between calls, so they are read again here to keep one test's settings
    // out of the next.
    brenlo::printing::KpLayoutsReload();
  }
  // Kitchen screen 2 on master till 3, Alice, the settings given, and two fish ("Fish, large") sent on
  // table 12; the transaction.
  std::unique_ptr<CTransaction> FishToKitchenScreen(const std::string& settings) {
    // The row is created if it is missing, so that the update after it has something to change.
    Sql("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
    Sql("UPDATE CfgSys SET Master=3, KScreenKP1=2, KSAnalysis='SM', KScreenHdr='KDS' WHERE Numb=1");
    Sql("INSERT INTO Servers (SrvNo, Name) VALUES (7, 'Alice')");
    WriteSettings(settings);
    // The comma in the name matters: the screen's records are separated by commas, so it has to be
    // replaced on the way out.
    Sql("UPDATE Products SET Description='Fish, large' WHERE PLU=3001");
    auto t = Begun(12);
    EXPECT_TRUE(t->AddProductItem(3001, 2, 0, 0, 1, 0, 0, 0));
    EXPECT_TRUE(CTransaction::COrder(*t).SendOrders());
    return t;
  }
  // The nth ticket (from 1) of kitchen printer 1, in the order they were handed over.
  std::string Ticket(int n) {
    // The folder may be listed in any order; sorting the file names puts the tickets in the order
    // they were handed over.
    std::vector<std::string> names;
    brenlo::file::FileList(root_->Path("SPOOL/003/KITCHEN1"), "*.SP1", [&](const std::string& f, uint32_t) { names.push_back(f); });
    std::sort(names.begin(), names.end());
    // A number outside the list gives an empty text, which the tests use to show that no further
    // ticket was written.
    return n >= 1 && n <= static_cast<int>(names.size()) ? root_->Read("SPOOL/003/KITCHEN1/" + names[static_cast<size_t>(n - 1)]) : "";
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(KitchenOrderTest, NewItemsPrintOnceAndEqualDishesWithEqualModifiersAggregate) {
  Sql("UPDATE CfgTills SET KPLayout1=1 WHERE TillNo=3");   // printer 1 prints aggregated lines
  auto t = Begun(12);
  t->head.ncovers = 2;
  ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
  // The last argument of 1 adds the item as a modifier of the dish before it.
  ASSERT_TRUE(t->AddProductItem(3901, 1, 0, 0, 1, 0, 0, 1));
  ASSERT_TRUE(t->AddProductItem(3002, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(3901, 1, 0, 0, 1, 0, 0, 1));
  ASSERT_TRUE(t->AddProductItem(1001, 2, 0, 0, 1, 0, 0, 0));
  CTransaction::COrder order(*t);
  EXPECT_TRUE(order.SendOrders());
  const std::string ticket = Ticket(1);
  ASSERT_FALSE(ticket.empty());
  // The two fish are apart in the sale, with a steak between them, but carry the same modifier, so
  // they become one line of 2 and their modifiers another.
  EXPECT_EQ(1u, Count(ticket, " 2 Fish\r\n")) << ticket;
  EXPECT_EQ(1u, Count(ticket, " 2 No Peas\r\n")) << ticket;
  EXPECT_EQ(1u, Count(ticket, " 1 Steak\r\n")) << ticket;
  EXPECT_EQ(0u, Count(ticket, "Lager"));
  // 2 fish, 2 No Peas and 1 steak make 5: modifiers count, while the lager, which has no kitchen
  // printer, does not.
  EXPECT_NE(std::string::npos, ticket.find("TOTAL ITEMS 5\r\n"));
  EXPECT_NE(std::string::npos, ticket.find("COVERS 2\r\n"));
  EXPECT_NE(std::string::npos, ticket.find("    TABLE 12\r\n"));
  EXPECT_NE(std::string::npos, ticket.find("\x1b!cut\r\n\x1b!reset\r\n"));

  // Nothing new: no second ticket.
  EXPECT_TRUE(CTransaction::COrder(*t).SendOrders());
  EXPECT_TRUE(Ticket(2).empty());
}

TEST_F(KitchenOrderTest, ThePreOrderHookOpensTheTicketAndPrecedesEachPrintedLine) {
  // A pre-ordered fish, a steak and a fish: the pre-ordered line is only marked, so the hook is asked
  // before the two printed lines, with the index of the line's first item; aggregated, the fish for
  // now keeps a line of its own.
  static std::string steps;
  // The hook can't capture anything from the test, so the calls are noted in a static string as
  // "step.item".
  brenlo::printing::PrintingHooksGet().preOrderPrintSection = [](CTransaction&, int step, brenlo::spooler::SpoolJob* job, int item) {
    steps += brenlo::text::Format("%d.%d ", step, item);
    brenlo::spooler::SpoolPrintf(job, "<pre-order %d>\n", step);
    return 1;
  };
  struct Case { int layout; const char* steps; };
  int ticketNo = 0;
  // Plain and aggregated layouts must give the same calls: step 0 once with item 0, then step 1
  // for items 1 and 2. Item 0, the pre-ordered fish, gets none.
  for (const Case& c : {Case{0, "0.0 1.1 1.2 "}, Case{1, "0.0 1.1 1.2 "}}) {
    SCOPED_TRACE(c.layout);
    Sql(brenlo::text::Format("UPDATE CfgTills SET KPLayout1=%d WHERE TillNo=3", c.layout));
    steps.clear();
    auto t = Begun(12);
    ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
    t->GetItem(0)->ItemFlags |= itemflags::kPreOrder;
    ASSERT_TRUE(t->AddProductItem(3002, 1, 0, 0, 1, 0, 0, 0));
    ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
    EXPECT_TRUE(CTransaction::COrder(*t).SendOrders());
    EXPECT_EQ(c.steps, steps);
    const std::string ticket = Ticket(++ticketNo);
    EXPECT_EQ(1u, Count(ticket, " 1 Fish\r\n")) << ticket;
    EXPECT_LT(ticket.find("TABLE 12"), ticket.find("<pre-order 0>")) << ticket;
    EXPECT_NE(std::string::npos, ticket.find("<pre-order 1>\r\n 1 Steak\r\n")) << ticket;
    // DspDone holds kitchen printer n in bit n, so 2 stands for printer 1.
    EXPECT_NE(0, t->GetItem(0)->DspDone & 2);   // the pre-ordered fish is marked as sent all the same
  }
  // The hooks are shared by the whole program, so this one is taken out again before other tests
  // run.
  brenlo::printing::PrintingHooksGet().preOrderPrintSection = nullptr;
}

TEST_F(KitchenOrderTest, APrintedVoidIsToldOnceAndAnUnprintedOneNever) {
  auto t = Begun(5);
  ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  // Added after the first sending and voided before the second, so no ticket ever showed the
  // steak.
  ASSERT_TRUE(t->AddProductItem(3002, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->VoidItem(0));   // the fish was printed: its void goes to the kitchen
  ASSERT_TRUE(t->VoidItem(1));   // the steak never was: nothing to tell
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  const std::string ticket = Ticket(2);
  EXPECT_EQ(1u, Count(ticket, " VOID ")) << ticket;
  EXPECT_EQ(1u, Count(ticket, "Fish"));
  // A void is told just for an item that already carries the printer's mark, so the steak stays
  // off the ticket altogether.
  EXPECT_EQ(0u, Count(ticket, "Steak"));
  EXPECT_TRUE(CTransaction::COrder(*t).SendOrders());
  EXPECT_TRUE(Ticket(3).empty()) << "the void was told once";
}

TEST_F(KitchenOrderTest, APrinterThatCannotBeOpenedLeavesItsItemsUnsent) {
  Sql("UPDATE CfgTills SET PrDsp1='XXKITCHEN1' WHERE TillNo=3");   // names no printer: no job opens
  auto t = Begun(5);
  ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
  // The result isn't checked here; what counts is that the item's marks are unchanged.
  CTransaction::COrder(*t).SendOrders();
  // The mask 3FE covers bits 1 to 9, one for each of the nine kitchen printers.
  EXPECT_EQ(0, t->GetItem(0)->DspDone & 0x3FE) << "not marked as sent";
  Sql("UPDATE CfgTills SET PrDsp1='00KITCHEN1' WHERE TillNo=3");
  // With the printer named properly again, the same item goes out without having to be entered
  // anew.
  EXPECT_TRUE(CTransaction::COrder(*t).SendOrders());
  EXPECT_NE(std::string::npos, Ticket(1).find(" 1 Fish\r\n"));
  EXPECT_NE(0, t->GetItem(0)->DspDone & 0x2);
}

TEST_F(KitchenOrderTest, LayoutsComeFromTheKpSections) {
  // The section "KP*" applies to every printer and "KP2" or "KP5" adds to it for one. Printer 2
  // therefore takes its width from the first and its top lines from its own.
  WriteSettings("[KP*]\r\nwidth=42\r\n[KP2]\r\nlinestop=3\r\n[KP5]\r\nlinestop=30\r\n");
  brenlo::printing::KpLayoutsReload();
  EXPECT_EQ(42, brenlo::printing::KpLayoutGet(2).width);
  EXPECT_EQ(3, brenlo::printing::KpLayoutGet(2).linesTop);
  EXPECT_EQ(42, brenlo::printing::KpLayoutGet(5).width);
  EXPECT_EQ(0, brenlo::printing::KpLayoutGet(5).linesTop) << "30 is above 24: ignored";
  // Only a printer's own section counts as found: printer 3 has none, even though "KP*" gives it a
  // width.
  EXPECT_EQ(0, brenlo::printing::KpLayoutFound(3, 0));
  EXPECT_EQ(1, brenlo::printing::KpLayoutFound(2, 0));
  // The layouts have to be reloaded after the settings are emptied, or the ones read above would
  // remain in use.
  WriteSettings("");
  brenlo::printing::KpLayoutsReload();
}

}  // namespace

namespace {

TEST_F(KitchenOrderTest, AKitchenScreenGetsItsOrderRecordsOnce) {
  // 59 is the character code of the semicolon, so "Fish, large" becomes "Fish; large" in the
  // record.
  auto t = FishToKitchenScreen("KS_REPLACECOMMA=59\r\n");
  std::vector<std::string> jobs;
  brenlo::file::FileList(root_->Path("SPOOL/003/KSCREEN"), "*.SP1", [&](const std::string& f, uint32_t) { jobs.push_back(f); });
  ASSERT_EQ(1u, jobs.size());
  const std::string records = root_->Read("SPOOL/003/KSCREEN/" + jobs[0]);
  // The header record carries the screen's heading, table 12 and the server's name; the item
  // record carries the quantity, 2, and the product text.
  EXPECT_EQ("FILE001,TICKETS.DAT,a\r\n!!,KDS,12,Alice,3,0,301,2,M,\r\nPLU,2,Fish; large,\r\n", records);

  // Sent once: a second sending writes nothing; the void of the item goes out with a negative quantity.
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  ASSERT_TRUE(t->VoidItem(0));
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  jobs.clear();
  brenlo::file::FileList(root_->Path("SPOOL/003/KSCREEN"), "*.SP1", [&](const std::string& f, uint32_t) { jobs.push_back(f); });
  std::sort(jobs.begin(), jobs.end());
  // Three sendings after the first item was added leave two files: the first for the fish and
  // another for its void, as the one in between had nothing new.
  ASSERT_EQ(2u, jobs.size());
  EXPECT_NE(std::string::npos, root_->Read("SPOOL/003/KSCREEN/" + jobs[1]).find("PLU,-2,Fish; large,\r\n"));
}

// A replacement character of 1 stands for a space.
TEST_F(KitchenOrderTest, ReplacementOneGivesASpace) {
  FishToKitchenScreen("KS_REPLACECOMMA=1\r\n");
  std::string records;
  brenlo::file::FileList(root_->Path("SPOOL/003/KSCREEN"), "*.SP1",
                         [&](const std::string& f, uint32_t) { records += root_->Read("SPOOL/003/KSCREEN/" + f); });
  // The comma becomes a blank and the blank that followed it stays, hence two blanks in the text.
  EXPECT_NE(std::string::npos, records.find("PLU,2,Fish  large,\r\n")) << records;
}

}  // namespace

namespace {

TEST_F(KitchenOrderTest, ABarOrderIsHeadedByTheBarNameAndTheDaySequence) {
  Sql("UPDATE CfgTills SET KPBarName='BAR ORDERS', DaySeqNoKP=1 WHERE TillNo=3");
  // Table 0 makes this a bar order, which is when SendOrders reads KPBarName for the heading.
  auto t = Begun(0);
  t->head.DaySeqNo = 42;
  ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  const std::string ticket = Ticket(1);
  EXPECT_NE(std::string::npos, ticket.find("Order 42\r\n")) << ticket;
  EXPECT_NE(std::string::npos, ticket.find("BAR ORDERS")) << ticket;
  EXPECT_EQ(std::string::npos, ticket.find("TABLE"));
}

}  // namespace

namespace {

// The printed lines of a ticket (quantity and text), attribute lines and the header left out.
std::vector<std::string> DishLines(const std::string& ticket) {
  std::vector<std::string> out;
  std::istringstream in(ticket);
  for (std::string line; std::getline(in, line);) {
    // The ticket's lines end in CR LF and getline splits at the LF, so the CR has to be removed
    // before texts are compared.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A dish line is a blank, one digit and a blank: " 2 Fish" passes, while "    TABLE 12" fails
    // at its second character. Quantities of 10 or more would not be recognised.
    if (line.size() > 3 && line[0] == ' ' && std::isdigit(static_cast<unsigned char>(line[1])) && line[2] == ' ') out.push_back(line);
  }
  return out;
}

TEST_F(KitchenOrderTest, EqualModifiersGatherInsideADishAndEqualNeighboursMerge) {
  Sql("UPDATE CfgTills SET KPLayout1=1 WHERE TillNo=3");
  Sql("INSERT INTO Products (PLU, Description, Dept, ProdType, ProdCat, PriceType, Price1, Dsp1) "
      "VALUES (3902, 'Chips', 1, 0, -1, 2, 0, 1)");
  auto t = Begun(12);
  // The sale is a steak with No Peas, Chips and No Peas, followed by two plain fish.
  for (auto [plu, modifier] : {std::pair{3002, 0}, {3901, 1}, {3902, 1}, {3901, 1}, {3001, 0}, {3001, 0}})
    ASSERT_TRUE(t->AddProductItem(plu, 1, 0, 0, 1, 0, 0, modifier));
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  // The second No Peas joins the first across the Chips and keeps the first one's place. The two
  // fish stand next to each other and merge as well.
  EXPECT_EQ((std::vector<std::string>{" 1 Steak", " 2 No Peas", " 1 Chips", " 2 Fish"}), DishLines(Ticket(1)));
}

TEST_F(KitchenOrderTest, ConsolidationGathersEqualDishesOfTheWholeOrder) {
  Sql("UPDATE CfgTills SET KPLayout1=1 WHERE TillNo=3");
  Sql("INSERT INTO Products (PLU, Description, Dept, ProdType, ProdCat, PriceType, Price1, Dsp1) "
      "VALUES (3902, 'Chips', 1, 0, -1, 2, 0, 1)");
  struct Case {
    const char* settings;
    int consolidateTop;   // the fish's own KPConsolidateTop
    std::vector<std::string> lines;
  };
  // The two fish have different modifiers and a steak between them. By default they stay apart.
  // Consolidated, they become one line of 2 with both modifiers below it and the steak moves after
  // them, whether the setting asks for it or the product's own column.
  const Case cases[] = {
      {"", 0, {" 1 Fish", " 1 No Peas", " 1 Steak", " 1 Fish", " 1 Chips"}},
      {"KPACCUTOTALQTY=1\r\n", 0, {" 2 Fish", " 1 No Peas", " 1 Chips", " 1 Steak"}},
      {"", 1, {" 2 Fish", " 1 No Peas", " 1 Chips", " 1 Steak"}},
  };
  // Each case takes a new table, from 21 on, while the tickets of all cases gather in the same
  // folder.
  int table = 20;
  for (const Case& c : cases) {
    WriteSettings(c.settings);
    Sql(brenlo::text::Format("UPDATE Products SET KPConsolidateTop=%d WHERE PLU=3001", c.consolidateTop));
    auto t = Begun(++table);
    for (auto [plu, modifier] : {std::pair{3001, 0}, {3901, 1}, {3002, 0}, {3001, 0}, {3902, 1}})
      ASSERT_TRUE(t->AddProductItem(plu, 1, 0, 0, 1, 0, 0, modifier));
    CTransaction::COrder order(*t);
    ASSERT_TRUE(order.SendOrders());
    std::vector<std::string> names;
    brenlo::file::FileList(root_->Path("SPOOL/003/KITCHEN1"), "*.SP1", [&](const std::string& f, uint32_t) { names.push_back(f); });
    std::sort(names.begin(), names.end());
    // The last name after sorting is the ticket of the current case; the earlier ones belong to
    // the cases before it.
    EXPECT_EQ(c.lines, DishLines(root_->Read("SPOOL/003/KITCHEN1/" + names.back()))) << c.settings << c.consolidateTop;
    // Every item is marked sent through the line it ended in.
    for (int i = 0; i < t->ItemCount(); ++i) EXPECT_NE(0, t->GetItem(i)->DspDone & 0x2) << i;
  }
  WriteSettings("");
}

TEST_F(KitchenOrderTest, MovingToTheBarReMarksTheTableOnlyPrinters) {
  Sql("UPDATE CfgTills SET KPTableOnly1=1 WHERE TillNo=3");
  struct Case {
    int mode;        // KPTableOnlyMove
    int newTable;
    int result;
    bool liveSent;   // the live item's mark for printer 1 afterwards
    bool voidSent;   // the void item's
  };
  // Both items start sent to printer 1.
  const Case cases[] = {
      {0, 0, 1, true, false}, {1, 0, 1, false, true}, {2, 0, 0, true, true},
      {3, 0, 0, true, true},  {3, 14, 0, true, true}, {1, 14, 1, true, true}, {1, 12, 1, true, true},
  };
  // Mode 0 takes back the mark of the void item and mode 1 that of the live one, both when the
  // order moves to the bar. Modes 2 and 3 give 0 and change nothing. A move to table 14, or
  // staying on table 12, leaves the marks alone too.
  for (const Case& c : cases) {
    WriteSettings(brenlo::text::Format("KPTableOnlyMove=%d\r\n", c.mode));
    auto t = Begun(12);
    ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
    ASSERT_TRUE(t->AddProductItem(3002, 1, 0, 0, 1, 0, 0, 0));
    ASSERT_TRUE(t->VoidItem(1));
    // The marks are set by hand, as if printer 1 had already had both items, so no ticket is
    // needed to get there.
    for (int i = 0; i < 2; ++i) t->GetItem(i)->DspDone |= 0x2;
    EXPECT_EQ(c.result, brenlo::printing::KitchenTableRoute(*t, c.newTable)) << c.mode << " to " << c.newTable;
    EXPECT_EQ(c.liveSent, (t->GetItem(0)->DspDone & 0x2) != 0) << c.mode << " to " << c.newTable;
    EXPECT_EQ(c.voidSent, (t->GetItem(1)->DspDone & 0x2) != 0) << c.mode << " to " << c.newTable;
  }
  WriteSettings("");
}

// A decoder that reads every picture as a black 64 x 200 dot block.
bool Block64x200(const std::string&, brenlo::printing::Picture& out) {
  out.width = 64;
  out.height = 200;
  // Three zero bytes per dot make every dot black. The path is ignored, so no real picture file is
  // needed.
  out.rgb.assign(64 * 200 * 3, 0);
  return true;
}

TEST_F(KitchenOrderTest, AProductPicturePrintsUnderItsLineAsThePrinterAsks) {
  Sql("UPDATE Products SET KPImage=0x424D0000, KPImagePath='fish.bmp' WHERE PLU=3001");
  // The decoder is set for the whole program and must be taken out again at the end of the test.
  brenlo::printing::SetImageDecoder(Block64x200);
  struct Case {
    const char* printerRow;   // the kitchen printer's Printers row (UseImage), or none
    const char* expect;       // the picture's first command; null: no picture
  };
  const Case cases[] = {
      {nullptr, "\x1b!hex 1B 33 08"},                                                                   // no row: bands
      {"INSERT INTO Printers (TillNo, Name, Active, UseImage) VALUES (3, 'KITCHEN1', 1, 2)", "\x1b!hex 1D 2A 08 19"},
      {"UPDATE Printers SET UseImage=0 WHERE TillNo=3 AND Name='KITCHEN1'", nullptr},
  };
  int n = 0;
  // The cases build on each other: the second inserts the printer's row and the third changes that
  // same row, so their order matters.
  for (const Case& c : cases) {
    if (c.printerRow) Sql(c.printerRow);
    auto t = Begun(12);
    ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
    ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
    const std::string ticket = Ticket(++n);
    EXPECT_NE(std::string::npos, ticket.find(" 1 Fish\r\n")) << ticket;
    // For UseImage 2 the picture is downloaded, with 64 / 8 = 08 across and 200 / 8 = 19 hex down.
    // Without a row it goes out in bands, which begin with the line spacing.
    if (c.expect) EXPECT_NE(std::string::npos, ticket.find(c.expect)) << ticket;
    else EXPECT_TRUE(ticket.find("\x1b!hex 1B 33 08") == std::string::npos && ticket.find("\x1b!hex 1D 2A") == std::string::npos) << ticket;
  }
  EXPECT_FALSE(brenlo::paths::FileExists(root_->Path("DATA/Image.bmp"))) << "the picture file is removed";
  brenlo::printing::SetImageDecoder(nullptr);
}

}  // namespace

namespace {

TEST_F(KitchenOrderTest, RoutingFollowsTheRedirectionMapAndTableOnlyPrinters) {
  Sql("UPDATE CfgTills SET PrDsp2='00KITCHEN2' WHERE TillNo=3");
  // Counts the tickets waiting for a printer by the files in its folder.
  auto jobs = [&](const char* printer) {
    std::vector<std::string> names;
    brenlo::file::FileList(root_->Path(std::string("SPOOL/003/") + printer), "*.SP1", [&](const std::string& f, uint32_t) { names.push_back(f); });
    return names.size();
  };
  // Kitchen printer 1 re-pointed to slot 2: its ticket goes to KITCHEN2.
  brenlo::printing::SetKitchenPrinterSlot(1, 2);
  auto t = Begun(12);
  ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  // The redirection holds for the whole program, so it is undone before the second half, which
  // again expects KITCHEN1.
  brenlo::printing::KitchenPrinterSlotsReset();
  EXPECT_EQ(0u, jobs("KITCHEN1"));
  EXPECT_EQ(1u, jobs("KITCHEN2"));
  // A printer of table orders only never prints a bar order; its items stay due.
  Sql("UPDATE CfgTills SET KPTableOnly1=1 WHERE TillNo=3");
  auto bar = Begun(0);
  ASSERT_TRUE(bar->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
  // A printer passed over because it takes table orders only is no failure, so the sending still
  // succeeds.
  EXPECT_TRUE(CTransaction::COrder(*bar).SendOrders());
  EXPECT_EQ(0u, jobs("KITCHEN1"));
  // Without the mark the item is still due, so it can print if the order later gets a table.
  EXPECT_EQ(0, bar->GetItem(0)->DspDone & 0x2);
}

}  // namespace

namespace {

TEST_F(KitchenOrderTest, TheTypedCustomerNameHeadsOrEndsTheTicket) {
  struct Case {
    int custOnKp;
    const char* settings;
    int where;   // 0 not printed, 1 above the dishes, 2 below them
  };
  // With CUSTNAMES on, a CustOnKP of 1 puts the typed name above the dishes and 4 below them; 2
  // does not ask for the name. With the setting missing, even 1 prints nothing.
  const Case cases[] = {{1, "CUSTNAMES=1\r\n", 1}, {4, "CUSTNAMES=1\r\n", 2}, {1, "", 0}, {2, "CUSTNAMES=1\r\n", 0}};
  int n = 0;
  for (const Case& c : cases) {
    Sql(brenlo::text::Format("UPDATE CfgTills SET CustOnKP=%d WHERE TillNo=3", c.custOnKp));
    WriteSettings(c.settings);
    auto t = Begun(12);
    FixedSet(t->head.CustName, "Smith");
    ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
    ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
    const std::string ticket = Ticket(++n);
    const size_t name = ticket.find("Smith\r\n"), dish = ticket.find(" 1 Fish\r\n"), total = ticket.find("TOTAL ITEMS");
    ASSERT_NE(std::string::npos, dish) << ticket;
    // Places the name by comparing positions in the text. 3 would mean after the totals, which no
    // case expects, so a name printed too late fails.
    const int where = name == std::string::npos ? 0 : name < dish ? 1 : name < total ? 2 : 3;
    EXPECT_EQ(c.where, where) << "CustOnKP " << c.custOnKp << " " << c.settings << ticket;
  }
  WriteSettings("");
}

}  // namespace

namespace {

// The sale's customer's address lines and telephone numbers follow the name where CustOnKP asks for
// them (once customers are enabled): blank ones are left out, each is trimmed and cut to the width.
TEST_F(KitchenOrderTest, TheCustomersAddressFollowsWhereCustOnKpAsks) {
  // The row covers the awkward inputs: blanks around the first line, a second line of blanks only,
  // a third longer than the ticket is wide, and an empty second telephone number.
  Sql("INSERT INTO Customers (LastName, FirstName, Address1, Address2, Address3, Postcode, Tel1, Tel2, Tel3) "
      "VALUES ('Lee', 'Ann', '  1 High St  ', '   ', 'Upper Flat 12345678901234567890123456789012345678901234567890', "
      "'AB1 2CD', '01632 960001', '', '07700 900002')");
  CCustomer1 c;
  // The new customer has the highest ID, so the last row in that order is the one just inserted.
  ASSERT_TRUE(c.MoveLast("SELECT * FROM Customers ORDER BY ID"));
  struct Case {
    int custOnKp;
    int enabled;
    bool name, address;
  };
  const Case cases[] = {{2, 1, false, true}, {3, 1, true, true}, {6, 1, true, true},
                        {1, 1, true, false}, {3, 0, false, false}};
  int n = 0;
  // CustOnKP 1 gives the name alone, 2 the address alone, 3 and 6 both. With customers disabled
  // even 3 prints neither.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "CustOnKP " << k.custOnKp << " enabled " << k.enabled);
    Sql(brenlo::text::Format("UPDATE CfgTills SET CustOnKP=%d WHERE TillNo=3", k.custOnKp));
    SysSetting("CustomersEnable", k.enabled);
    auto t = Begun(12);
    t->head.CustomerID = static_cast<uint32_t>(c.m_Rec.ID);
    ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
    ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
    const std::string ticket = Ticket(++n);
    EXPECT_EQ(k.name, ticket.find("Lee") != std::string::npos) << ticket;
    const size_t street = ticket.find("\n1 High St\r\n");
    EXPECT_EQ(k.address, street != std::string::npos) << ticket;
    if (!k.address) continue;
    const std::string full = "Upper Flat 12345678901234567890123456789012345678901234567890";
    const size_t flat = ticket.find("\nUpper Flat ");
    ASSERT_NE(std::string::npos, flat) << ticket;
    // The match begins at the line break before the text, so the line itself starts one further on
    // and its length is one less.
    const std::string flatLine = ticket.substr(flat + 1, ticket.find("\r\n", flat) - flat - 1);
    const size_t rule = ticket.find("\n=");
    ASSERT_NE(std::string::npos, rule) << ticket;
    // The width is measured from the ticket's own rule of "=" signs, so the test does not depend
    // on a fixed layout width.
    const size_t width = ticket.find("\r\n", rule) - rule - 1;   // the ticket's rule spans its width
    EXPECT_EQ(flatLine, full.substr(0, width)) << ticket;
    // The first and third numbers follow each other directly, which shows that the empty second
    // one left no line.
    EXPECT_NE(std::string::npos, ticket.find("\r\nAB1 2CD\r\n01632 960001\r\n07700 900002\r\n")) << ticket;
    EXPECT_NE(std::string::npos, ticket.find("\n1 High St\r\nUpper Flat ")) << "no line for the blank second one";
  }
  SysSetting("CustomersEnable", 0);
}

TEST_F(KitchenOrderTest, ProfileLayoutsComeFromTheirPresetsOrTheProfileFile) {
  using brenlo::printing::ProfileLayoutBuild;
  struct Case {
    int kind;
    uint8_t general, qty, desc, tblNo;
    int legacy;
  };
  // Each row gives the expected print modes for one kind of preset. Kind 0 has the same modes as
  // kind 1 and differs in being marked as legacy.
  const Case cases[] = {
      {1, 0x30, 0x30, 0x30, 0x30, 0}, {2, 0x30, 0x08, 0x08, 0x30, 0}, {3, 0x30, 0x18, 0x18, 0x30, 0},
      {4, 0x20, 0x08, 0x08, 0x20, 0}, {5, 0x20, 0x20, 0x20, 0x20, 0}, {0, 0x30, 0x30, 0x30, 0x30, 1},
  };
  for (const Case& c : cases) {
    const brenlo::printing::KpLayout l = ProfileLayoutBuild(1, c.kind, 0);
    EXPECT_EQ((std::vector<int>{c.general, c.qty, c.desc, c.tblNo, c.legacy}),
              (std::vector<int>{l.general.mode, l.qty.mode, l.desc.mode, l.tblNo.mode, l.legacy}))
        << "kind " << c.kind;
    EXPECT_EQ(2, l.voidLine.extra) << "the void is red";
  }
  // Kind -1: the profile's own file, else the common one; "B" sets font B, 30 top lines are ignored.
  ASSERT_TRUE(root_->Write("DATA/KPProfile3.TXT", "[MAIN]\r\nwidth=42\r\ndesc=BE\r\ntblno=WI\r\nlinestop=30\r\n"));
  // The section name is in small letters here and in capitals in the other file; both must be
  // read.
  ASSERT_TRUE(root_->Write("DATA/KPProfile.TXT", "[main]\r\nwidth=24\r\n"));
  const brenlo::printing::KpLayout own = ProfileLayoutBuild(3, -1, 0);
  EXPECT_EQ(42, own.width);
  // "BE" combines two bits: 01 for font B and 08 for emphasis.
  EXPECT_EQ(0x09, own.desc.mode);
  EXPECT_EQ(0x20, own.tblNo.mode);
  EXPECT_EQ(0x00, own.tblName.mode) << "the table name copies the table number before the keys are read";
  EXPECT_EQ(0, own.tblName.extra);
  EXPECT_EQ(1, own.tblNo.extra);
  EXPECT_EQ(0, own.linesTop);
  // Printer 4 has no file of its own, so its width of 24 comes from the common one.
  EXPECT_EQ(24, ProfileLayoutBuild(4, -1, 0).width);

  // A till that names a profile for printer 1 prints its ticket in it.
  WriteSettings("KPPROFILE1=2\r\n");
  auto t = Begun(12);
  ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  // Kind 2 gives quantity and description the same mode, 08, so a single mode command precedes the
  // whole line.
  EXPECT_NE(std::string::npos, Ticket(1).find("\x1b!hex 1B 21 08\r\n 1 Fish\r\n")) << Ticket(1);
  WriteSettings("");
}

}  // namespace

namespace {

TEST_F(KitchenOrderTest, EqualPlainItemsAddToALineButNotADishWithModifiers) {
  auto t = Begun(12);
  // Fish, Fish with No Peas, Fish, Steak, and a void Fish.
  for (auto [plu, modifier] : {std::pair{3001, 0}, {3001, 0}, {3901, 1}, {3001, 0}, {3002, 0}, {3001, 0}})
    ASSERT_TRUE(t->AddProductItem(plu, 1, 0, 0, 1, 0, 0, modifier));
  ASSERT_TRUE(t->VoidItem(5));
  CTransaction::COrder order(*t);
  ASSERT_EQ(1, order.BuildProductInfo());
  // Six items give seven entries, one more than the sale has, so the loop below stops at the
  // sixth.
  ASSERT_EQ(7u, order.prodInfo.size());
  std::vector<int> mergeable;
  for (size_t i = 0; i < 6; ++i) mergeable.push_back(order.prodInfo[i].mergeable);
  // Item 1 is the fish followed by No Peas, item 2 that modifier and item 5 the void; items 0, 3
  // and 4 may merge.
  EXPECT_EQ((std::vector<int>{1, 0, 0, 1, 1, 0}), mergeable) << "a dish followed by its modifier, a modifier and a void stay alone";
  // Here printer 1 is bit 0, whereas in DspDone it is bit 1, the 0x2 tested below.
  EXPECT_EQ(1u, order.prodInfo[0].routing);
  CTransaction::COrder::OrderLine line;
  line.item = *t->GetItem(0);
  // The line starts as a copy of the first fish with quantity 1, and the equal items found after
  // it are added to that copy.
  order.AddEqualItems(0, 1, line);
  EXPECT_EQ(2.0f, line.item.Quantity) << "the third fish joins the first";
  // The fish that joined the line is marked as sent to printer 1 at the same time, so it can't
  // print again by itself. The one with the modifier is left unmarked for a line of its own.
  EXPECT_NE(0, t->GetItem(3)->DspDone & 0x2);
  EXPECT_EQ(0, t->GetItem(1)->DspDone & 0x2);
}

}  // namespace
