// The screens that find an open table by its customer: the row lines, the search's place, and both
// screens run on the in-memory screen over the master's lists (this till is the master here): paging,
// a paid table refused, the search moving the page, the chosen table opened by extended function 10;
// extended functions 11 and 12 naming the open table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/records/CustomerRecord.h"
#include "till/accounts/Customer.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/CustomerTables.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/CustomerNameEntry.h"
#include "till/trading/CustomerPick.h"
#include "till/trading/FurtherCommands.h"
#include "till/trading/TradingOptions.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;
using brenlo::registry::yqtrx_def;

namespace {

class CustomerPickTest : public tradingtest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    brenlo::network::SetMasterTillOverride(g_TillNo);
    brenlo::registry::CNReset();
    brenlo::registry::CCustomerTableControl::Get().Reset();
  }
  void TearDown() override {
    Exec("UPDATE CfgSys SET CustomersEnable=0");
    LoadTradingOptions();   // the trading options outlive the test
    brenlo::registry::CCustomerTableControl::Get().Reset();
    brenlo::registry::CNReset();
    brenlo::network::SetMasterTillOverride(0);
    SaleTest::TearDown();
  }
  // An open (or paid) table split of server 7 in the registry.
  void Place(int table, int split, uint32_t number, bool paid = false) {
    yqtrx_def e;
    e.TblNo = static_cast<uint16_t>(table);
    e.Split = static_cast<uint16_t>(split);
    e.SrvNo = 7;
    e.TrnNo = number;
    e.StateFlags = paid ? brenlo::registry::regflags::kClosed : 0;
    Registry().Add(e, 1);
  }
  std::string Row(const char* panel, int row) { return fake().Text(std::string(panel) + ".ROW", row); }
};

CustomerPickRow PickRow(const char* name, int table = 0, int split = 0, uint32_t server = 0, uint32_t state = 0) {
  CustomerPickRow r;
  r.name = name;
  r.table = table;
  r.split = split;
  r.server = server;
  r.state = state;
  return r;
}

TEST_F(CustomerPickTest, RowsShowNameTableSplitServerAndState) {
  struct Case {
    CustomerPickRow row;
    const char* server;
    const char* line;
  };
  const std::vector<Case> cases = {
      {PickRow("Smith", 12, 0, 7, 0), "Seven", " Smith                  12      7:Seven                OPEN"},
      {PickRow("Brown", 3, 2, 0, 1), "Any server", " Brown                   3.2    0:Any server           BILL"},
      {PickRow("Lee", 104, 15, 12, 2), "", " Lee                   104.15  12:                     PAID"},
      {PickRow("Lee", 5, 0, 1, 3), "A", " Lee                     5      1:A                    PAID"},
      {PickRow("", 5, 0, 1, 9), "A", "                         5      1:A                    ?"},
  };
  for (const Case& c : cases) EXPECT_EQ(CustomerPickLine(c.row, c.server), c.line);
  EXPECT_EQ(std::string(CustomerPickHead()), " Customer Name          Table   Server                 Status");
  const std::vector<CustomerPickRow> rows = {PickRow("Adams"), PickRow("brown"), PickRow("Brown"), PickRow("Cole"),
                                             PickRow("Smith")};
  struct Find {
    const char* typed;
    int at;
  };
  const std::vector<Find> finds = {{"", 0}, {"b", 1}, {"BROWN", 1}, {"c", 3}, {"Cz", 4}, {"zed", 4}};
  for (const Find& f : finds) EXPECT_EQ(CustomerPickFind(rows, f.typed), f.at) << f.typed;
  EXPECT_EQ(CustomerPickFind({}, "x"), 0);
}

// Twenty named table splits (tables 1 to 10, splits 0 and 1): two pages; the search puts "M..." at the top; a paid table is refused; a row
// of the second page chosen.
TEST_F(CustomerPickTest, TheNameScreenPagesSearchesAndRefusesAPaidTable) {
  Settings("CUSTNAMES=1\r\n");
  brenlo::registry::CNInit(nullptr, g_TillNo);
  ASSERT_TRUE(brenlo::registry::CNInUse());
  const char* names[20] = {"Abel", "Baker", "Carter", "Dale", "Ellis", "Frost", "Grant", "Hale", "Irwin", "Jones",
                           "King", "Lane", "Moss", "Nash", "Owen", "Page", "Quinn", "Reed", "Shaw", "Todd"};
  for (int i = 0; i < 20; ++i) {
    Place(i / 2 + 1, i % 2, 0x05000001u + static_cast<uint32_t>(i), i == 16);   // Quinn's table is paid
    ASSERT_EQ(brenlo::registry::CNStore(i % 2, names[i], i / 2 + 1), 0);
  }
  fake().Touch("CNPICK.SEARCH", 0);
  fake().Keys("mo\r");
  fake().Touch("CNPICK.ROW", 4);   // Quinn: paid
  fake().Answer("OK");
  fake().Touch("CNPICK.ROW", 5);   // Reed
  int table = 0, split = -1;
  ASSERT_TRUE(CNSelect(table, split));
  EXPECT_EQ(table, 9);
  EXPECT_EQ(split, 1);
  EXPECT_EQ(Row("CNPICK", 0).substr(0, 8), " Moss   ");
  EXPECT_EQ(Row("CNPICK", 8), "");   // past the last row
  EXPECT_FALSE(fake().Visible("CNPICK"));
  const std::vector<std::string> boxes = fake().TakeBoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "You cannot re-open a table\nthat has been paid.");

  // Page down and back; up from the first page leaves as cancelled.
  fake().Touch("CNPICK.PGDN", 0);
  fake().Touch("CNPICK.ROW", 0);
  ASSERT_TRUE(CNSelect(table, split));
  EXPECT_EQ(table, 8);   // Page, the 16th name
  EXPECT_EQ(split, 1);
  EXPECT_EQ(fake().Cell("CNPICK.PGUP", 0)->enabled, true);
  EXPECT_EQ(fake().Cell("CNPICK.PGDN", 0)->enabled, false);
  fake().Touch("CNPICK.PGUP", 0);
  EXPECT_FALSE(CNSelect(table, split));
  EXPECT_EQ(fake().Text("CNPICK.HEAD", 0), CustomerPickHead());
}

TEST_F(CustomerPickTest, WithoutOpenTablesTheScreenSaysSo) {
  Settings("CUSTNAMES=1\r\n");
  brenlo::registry::CNInit(nullptr, g_TillNo);
  int table = 0, split = 0;
  EXPECT_FALSE(CNSelect(table, split));
  EXPECT_EQ(Message(), "Could not find transactions file");
  Exec("UPDATE CfgSys SET CustomersEnable=1");
  brenlo::registry::CustTableInit(nullptr, g_TillNo);
  EXPECT_EQ(CustTableSelect(table, split), 0u);
  EXPECT_EQ(Message(), "Could not find transactions file");
}

// Customers enabled: the open tables by their customers' names ("????" for none known), a paid one
// refused; extended function 10 opens the one chosen.
TEST_F(CustomerPickTest, TheCustomerScreenListsTablesByCustomerAndOpensTheOneChosen) {
  Exec("UPDATE CfgSys SET CustomersEnable=1");
  Exec("INSERT INTO Customers (LastName, FirstName) VALUES ('Zeller', 'Ann')");
  Exec("INSERT INTO Customers (LastName, FirstName) VALUES ('Baker', 'Bo')");
  CCustomer1 c;
  ASSERT_TRUE(c.OpenGet("SELECT * FROM Customers WHERE LastName='Zeller'"));
  const uint32_t zeller = static_cast<uint32_t>(c.m_Rec.ID);
  ASSERT_TRUE(c.OpenGet("SELECT * FROM Customers WHERE LastName='Baker'"));
  const uint32_t baker = static_cast<uint32_t>(c.m_Rec.ID);
  LoadTradingOptions();
  brenlo::registry::CustTableInit(nullptr, g_TillNo);
  auto& list = brenlo::registry::CCustomerTableControl::Get();
  ASSERT_TRUE(list.InUse());
  const struct {
    int table, split;
    uint32_t number, customer;
    bool paid;
  } places[] = {{4, 0, 0x06000001, zeller, false}, {5, 1, 0x06000002, baker, true}, {6, 0, 0x06000003, 999999, false},
                {7, 0, 0x06000004, 0, false}};
  for (const auto& p : places) {
    Place(p.table, p.split, p.number, p.paid);
    yqtrx_def e;
    ASSERT_TRUE(Registry().FindTable(p.table, p.split, e) || p.paid);
    e.TblNo = static_cast<uint16_t>(p.table);
    e.Split = static_cast<uint16_t>(p.split);
    e.TrnNo = p.number;
    e.StateFlags = 0;
    list.Set(e, p.customer);
  }
  fake().Touch("CTPICK.ROW", 2);   // Bo Baker, paid
  fake().Answer("OK");
  fake().Touch("CTPICK.ROW", 1);   // Ann Zeller
  int table = 0, split = 0;
  EXPECT_EQ(CustTableSelect(table, split), zeller);
  EXPECT_EQ(table, 4);
  const std::vector<std::string> rows = {Row("CTPICK", 0), Row("CTPICK", 1), Row("CTPICK", 2), Row("CTPICK", 3)};
  EXPECT_EQ(rows[0].substr(0, 10), " ????     ");   // the unknown customer
  EXPECT_EQ(rows[1].substr(0, 11), " Ann Zeller");
  EXPECT_EQ(rows[2].substr(0, 10), " Bo Baker ");
  EXPECT_NE(rows[2].find("PAID"), std::string::npos);
  EXPECT_EQ(rows[3], "");   // table 7 has no customer: not listed
  EXPECT_EQ(fake().TakeBoxTexts(), (std::vector<std::string>{"You cannot re-open a table\nthat has been paid."}));

  fake().Touch("CTPICK.ROW", 1);
  NumPad().SetText("10");
  ExtendedFunction();
  EXPECT_EQ(NumPad().text, "4.0");
  InputEvent posted;
  ASSERT_TRUE(KWTouch().TakePosted(EventClass(258), posted));
  EXPECT_EQ(posted.code, 258);
}

// Extended functions 11 and 12 with the customer-name list: the open table sale's name asked, stored
// on the master and shown.
TEST_F(CustomerPickTest, ExtendedFunctionsElevenAndTwelveNameTheOpenTable) {
  Settings("CUSTNAMES=1\r\n");
  brenlo::registry::CNInit(nullptr, g_TillNo);
  fake().Keys("\x1b");   // no name at the opening
  ASSERT_TRUE(OpenTable(9, -1, false, 0, false));
  ASSERT_TRUE(CreateTran());
  fake().Keys("Jones\r");
  NumPad().SetText("11");
  ExtendedFunction();
  EXPECT_EQ(FixedGet(Tran().head.CustName), "Jones");
  EXPECT_EQ(brenlo::registry::CNName(9, 0), "Jones");
  NumPad().SetText("12");
  ExtendedFunction();
  EXPECT_EQ(Message(), "Current customer is\nJones");
}

}  // namespace
