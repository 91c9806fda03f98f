// Kitchen orders: the tickets of new items on the kitchen printers, equal dishes aggregated, voids of
// printed items told once, and items kept unsent when their printer cannot take the ticket.
#include "platform/file/FileMeta.h"
#include "till/printing/Order.h"
#include "till/printing/KitchenPrinters.h"
#include "till/printing/KpLayout.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

class KitchenOrderTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
    Sql("UPDATE CfgTills SET PrDsp1='00KITCHEN1', Name='Bar' WHERE TillNo=3");
    Sql("INSERT INTO Products (PLU, Description, Dept, ProdType, ProdCat, PriceType, Price1, Dsp1) "
        "VALUES (3001, 'Fish', 1, 0, 1, 2, 12.50, 1)");
    Sql("INSERT INTO Products (PLU, Description, Dept, ProdType, ProdCat, PriceType, Price1, Dsp1) "
        "VALUES (3002, 'Steak', 1, 0, 1, 2, 18.00, 1)");
    Sql("INSERT INTO Products (PLU, Description, Dept, ProdType, ProdCat, PriceType, Price1, Dsp1) "
        "VALUES (3901, 'No Peas', 1, 0, -1, 2, 0, 1)");
    Product(1001, "Lager", {520}, 2);   // a drink: no kitchen printer
    // Category 1 ("Mains") is in use; a category whose value is 0 never prints.
    Sql("DELETE FROM SysValues WHERE FieldName='Category' AND FieldIndex=2");
    Sql("INSERT INTO SysValues (FieldName, FieldIndex, iValue, fValue, sValue) VALUES ('Category', 2, 3, 0, 'Mains')");
    brenlo::printing::KpLayoutsReload();
  }
  // The nth ticket (from 1) of kitchen printer 1, in the order they were handed over.
  std::string Ticket(int n) {
    std::vector<std::string> names;
    brenlo::file::FileList(root_->Path("SPOOL/003/KITCHEN1"), "*.SP1", [&](const std::string& f, uint32_t) { names.push_back(f); });
    std::sort(names.begin(), names.end());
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
  ASSERT_TRUE(t->AddProductItem(3901, 1, 0, 0, 1, 0, 0, 1));
  ASSERT_TRUE(t->AddProductItem(3002, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(3901, 1, 0, 0, 1, 0, 0, 1));
  ASSERT_TRUE(t->AddProductItem(1001, 2, 0, 0, 1, 0, 0, 0));
  CTransaction::COrder order(*t);
  EXPECT_TRUE(order.SendOrders());
  const std::string ticket = Ticket(1);
  ASSERT_FALSE(ticket.empty());
  EXPECT_EQ(1u, Count(ticket, " 2 Fish\r\n")) << ticket;
  EXPECT_EQ(1u, Count(ticket, " 2 No Peas\r\n")) << ticket;
  EXPECT_EQ(1u, Count(ticket, " 1 Steak\r\n")) << ticket;
  EXPECT_EQ(0u, Count(ticket, "Lager"));
  EXPECT_NE(std::string::npos, ticket.find("TOTAL ITEMS 5\r\n"));
  EXPECT_NE(std::string::npos, ticket.find("COVERS 2\r\n"));
  EXPECT_NE(std::string::npos, ticket.find("    TABLE 12\r\n"));
  EXPECT_NE(std::string::npos, ticket.find("\x1b!cut\r\n\x1b!reset\r\n"));

  // Nothing new: no second ticket.
  EXPECT_TRUE(CTransaction::COrder(*t).SendOrders());
  EXPECT_TRUE(Ticket(2).empty());
}

TEST_F(KitchenOrderTest, APrintedVoidIsToldOnceAndAnUnprintedOneNever) {
  auto t = Begun(5);
  ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  ASSERT_TRUE(t->AddProductItem(3002, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->VoidItem(0));   // the fish was printed: its void goes to the kitchen
  ASSERT_TRUE(t->VoidItem(1));   // the steak never was: nothing to tell
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  const std::string ticket = Ticket(2);
  EXPECT_EQ(1u, Count(ticket, " VOID ")) << ticket;
  EXPECT_EQ(1u, Count(ticket, "Fish"));
  EXPECT_EQ(0u, Count(ticket, "Steak"));
  EXPECT_TRUE(CTransaction::COrder(*t).SendOrders());
  EXPECT_TRUE(Ticket(3).empty()) << "the void was told once";
}

TEST_F(KitchenOrderTest, APrinterThatCannotBeOpenedLeavesItsItemsUnsent) {
  Sql("UPDATE CfgTills SET PrDsp1='XXKITCHEN1' WHERE TillNo=3");   // names no printer: no job opens
  auto t = Begun(5);
  ASSERT_TRUE(t->AddProductItem(3001, 1, 0, 0, 1, 0, 0, 0));
  CTransaction::COrder(*t).SendOrders();
  EXPECT_EQ(0, t->GetItem(0)->DspDone & 0x3FE) << "not marked as sent";
  Sql("UPDATE CfgTills SET PrDsp1='00KITCHEN1' WHERE TillNo=3");
  EXPECT_TRUE(CTransaction::COrder(*t).SendOrders());
  EXPECT_NE(std::string::npos, Ticket(1).find(" 1 Fish\r\n"));
  EXPECT_NE(0, t->GetItem(0)->DspDone & 0x2);
}

TEST_F(KitchenOrderTest, LayoutsComeFromTheKpSections) {
  WriteSettings("[KP*]\r\nwidth=42\r\n[KP2]\r\nlinestop=3\r\n[KP5]\r\nlinestop=30\r\n");
  brenlo::printing::KpLayoutsReload();
  EXPECT_EQ(42, brenlo::printing::KpLayoutGet(2).width);
  EXPECT_EQ(3, brenlo::printing::KpLayoutGet(2).linesTop);
  EXPECT_EQ(42, brenlo::printing::KpLayoutGet(5).width);
  EXPECT_EQ(0, brenlo::printing::KpLayoutGet(5).linesTop) << "30 is above 24: ignored";
  EXPECT_EQ(0, brenlo::printing::KpLayoutFound(3, 0));
  EXPECT_EQ(1, brenlo::printing::KpLayoutFound(2, 0));
  WriteSettings("");
  brenlo::printing::KpLayoutsReload();
}

}  // namespace

namespace {

TEST_F(KitchenOrderTest, AKitchenScreenGetsItsOrderRecordsOnce) {
  Sql("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
  Sql("UPDATE CfgSys SET Master=3, KScreenKP1=2, KSAnalysis='SM', KScreenHdr='KDS' WHERE Numb=1");
  Sql("INSERT INTO Servers (SrvNo, Name) VALUES (7, 'Alice')");
  WriteSettings("KS_REPLACECOMMA=59\r\n");
  Sql("UPDATE Products SET Description='Fish, large' WHERE PLU=3001");
  auto t = Begun(12);
  ASSERT_TRUE(t->AddProductItem(3001, 2, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  std::vector<std::string> jobs;
  brenlo::file::FileList(root_->Path("SPOOL/003/KSCREEN"), "*.SP1", [&](const std::string& f, uint32_t) { jobs.push_back(f); });
  ASSERT_EQ(1u, jobs.size());
  const std::string records = root_->Read("SPOOL/003/KSCREEN/" + jobs[0]);
  EXPECT_EQ("FILE001,TICKETS.DAT,a\r\n!!,KDS,12,Alice,3,0,301,2,M,\r\nPLU,2,Fish; large,\r\n", records);

  // Sent once: a second sending writes nothing; the void of the item goes out with a negative quantity.
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  ASSERT_TRUE(t->VoidItem(0));
  ASSERT_TRUE(CTransaction::COrder(*t).SendOrders());
  jobs.clear();
  brenlo::file::FileList(root_->Path("SPOOL/003/KSCREEN"), "*.SP1", [&](const std::string& f, uint32_t) { jobs.push_back(f); });
  std::sort(jobs.begin(), jobs.end());
  ASSERT_EQ(2u, jobs.size());
  EXPECT_NE(std::string::npos, root_->Read("SPOOL/003/KSCREEN/" + jobs[1]).find("PLU,-2,Fish; large,\r\n"));
}

}  // namespace

namespace {

TEST_F(KitchenOrderTest, ABarOrderIsHeadedByTheBarNameAndTheDaySequence) {
  Sql("UPDATE CfgTills SET KPBarName='BAR ORDERS', DaySeqNoKP=1 WHERE TillNo=3");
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
