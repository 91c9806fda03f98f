// Customers: display names in their three styles, the search list's statements, paging and panel on the
// in-memory screen, the purge of one-off customers with the table states, the name list's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountsHooks.h"
#include "till/accounts/Customer.h"
#include "till/screen/KWTouch.h"
#include "till/screen/testing/ScreenFixture.h"

using brenlo::text::Format;

namespace {

TEST(CustomerName, StylesAndShortening) {
  // A max of 0 means no limit. In style 0 the last name is kept whole and the rest gets what is
  // left, with one character of it for the blank: max 10 less the 5 of Smith leaves 5, so four
  // letters of Christina and a blank. With max 12, Lockwood leaves 4: "Dr " and the blank. Style 1
  // puts the last name first and drops the comma when there is no first name; style 2 keeps its
  // blank even then.
  struct Case {
    int style, max;
    const char *title, *first, *last, *expect;
  } cases[] = {
      {0, 10, "", "Christina", "Smith", "Chri Smith"},
      {0, 0, "Mr", "John", "Smith", "Mr John Smith"},
      {0, 0, " Dr ", "  Ann ", " Lee  ", "Dr Ann Lee"},
      {0, 12, "Dr", "Anne", "Lockwood", "Dr  Lockwood"},   // the cut ends on a blank: two blanks
      {0, 6, "Mr", "John", "Smithers", "Smithe"},           // room below 2: the last name alone, cut
      {0, 7, "", "Jo", "Smith", "J Smith"},                  // room 2: one character and a blank
      {1, 0, "", "", "Smith", "Smith"},
      {1, 3, "Mr", "John", "Smith", "Smith, John"},          // style 1 has no limit
      {2, 0, "Mr", "John", "Smith", "John Smith"},
      {2, 0, "", "", "Smith", " Smith"},
      {0, 20, "", "", "", ""},
  };
  for (const Case& c : cases) {
    customer_def r;
    r.Title = c.title;
    r.FirstName = c.first;
    r.LastName = c.last;
    EXPECT_EQ(CustomerDisplayName(r, c.max, c.style), c.expect) << c.style << " " << c.max << " " << c.first << " " << c.last;
  }
}

TEST(CustomerName, TheNameListOrdersByNameThenKeys) {
  // Each entry has two keys, the customer and the name. Ames comes first by name; the three
  // entries named Lee follow by first key as 2, 3 and 65535, which as a signed 16-bit number would
  // be -1 and come first. The entry "lee" is last, although its keys are low.
  std::vector<CustomerNameEntry> list = {{3, 1, 7, "Lee"}, {2, 9, 8, "Ames"}, {2, 1, 9, "Lee"}, {2, 0, 4, "lee"}, {65535, 0, 1, "Lee"}};
  // The comparison gives a number below, equal to or above 0, while std::sort needs a plain "comes
  // before".
  std::sort(list.begin(), list.end(), [](const CustomerNameEntry& a, const CustomerNameEntry& b) { return CustomerNameListCompare(a, b) < 0; });
  std::vector<int> order;
  for (const CustomerNameEntry& e : list) order.push_back(e.customer);
  EXPECT_EQ(order, (std::vector<int>{8, 9, 7, 1, 4}));   // upper case before lower; keys unsigned
  EXPECT_EQ(CustomerNameListCompare(list[0], list[0]), 0);
}

TEST(CustomerName, CurrentCustomerIsOneNumberWhateverCopyIsUsed) {
  // The number belongs to the whole program, so the test starts it at 0 and leaves it at 0.
  CurrentCustomerSet(0);
  CurrentCustomerValue a, b;
  a = 42u;
  // Set through one object and read through the other: neither holds a number of its own.
  EXPECT_EQ(static_cast<uint32_t>(b), 42u);
  EXPECT_EQ(CurrentCustomerGet(), 42u);
  b = a;   // the same number: nothing changes
  EXPECT_EQ(CurrentCustomerGet(), 42u);
  b = 0u;
  EXPECT_EQ(static_cast<uint32_t>(a), 0u);
}

TEST(CustomerName, LikePrefixesTakeWildcardsAndQuotesAsTheyStand) {
  // The quote is doubled for the SQL text, and the only wildcard that still acts as one is the %
  // added at the end.
  EXPECT_EQ(CustomerLikePrefix("O'Brien"), "'O''Brien%' ESCAPE '\\'");
  // The typed %, _ and backslash each get a backslash in front, which the ESCAPE clause makes
  // literal.
  EXPECT_EQ(CustomerLikePrefix("50%_a\\"), "'50\\%\\_a\\\\%' ESCAPE '\\'");
  // An empty prefix leaves the bare %, which matches every name that is not NULL.
  EXPECT_EQ(CustomerLikePrefix(""), "'%' ESCAPE '\\'");
}

// Tests fill an emptied Customers table with Add and then drive the search list, the panel or the
// purge over it. IDs come from the database, so they are kept from Add and not assumed.
class CustomerDb : public screentest::ScreenDbTest {
 protected:
  void SetUp() override {
    ScreenDbTest::SetUp();
    // The mode is static and decides which table CCustomer1 opens; it has to be set before the
    // first customer is read.
    CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
    ASSERT_EQ(DBExec("DELETE FROM Customers"), 1);
  }
  void TearDown() override {
    // Removes hooks a test has put in, so that no later purge asks them.
    brenlo::accounts::AccountsHooksGet() = {};
    ScreenDbTest::TearDown();
  }
  static int Add(const char* last, const char* first, const char* tel = "", int temporary = 0, int active = 1) {
    // Only the last name is quoted for SQL; a first name or telephone number passed here must not
    // contain a quote.
    EXPECT_EQ(DBExec(Format("INSERT INTO Customers (LastName, FirstName, Tel1, Address1, Address2, Temporary, Active) "
                            "VALUES (%s, '%s', '%s', '1 High St', '', %d, %d)",
                            brenlo::sql::QuoteLiteral(last).c_str(), first, tel, temporary, active)
                         .c_str()),
              1);
    CCustomer1 c;
    // The highest ID is the row just added.
    c.MoveLast(Format("SELECT * FROM Customers ORDER BY ID").c_str());
    return c.m_Rec.ID;
  }
  static std::vector<std::string> Names(const CCustomerSearchList& list) {
    std::vector<std::string> out;
    // Only filled rows are named, so a short page gives a shorter list.
    for (int i = 0; i < list.Filled(); ++i) out.push_back(list.Rows()[static_cast<size_t>(i)].LastName);
    return out;
  }
  static int Count(const char* where) {
    CCustomer1 c;
    return static_cast<int>(c.Count(Format("SELECT * FROM Customers WHERE %s", where).c_str()));
  }
};

TEST_F(CustomerDb, ANameSearchOfOneMatchChoosesItWithoutAList) {
  Add("Adams", "Ann");
  // The one active name beginning with O'B, so the search returns its ID at once. Obrist has no
  // quote and is inactive as well.
  const int obrien = Add("O'Brien", "Pat");
  Add("Oakes", "Tom");
  Add("Obrist", "Zoe", "", 0, 0);   // not active: never found
  customer_def key;
  key.LastName = "O'B";
  CCustomerSearchList list;
  list.SetPageRows(3);
  EXPECT_EQ(list.FirstLoad(key, CCustomerSearchList::kByName), obrien);
  key.LastName = "Oak_s";   // a wildcard typed is the character itself, which no name has
  EXPECT_EQ(list.FirstLoad(key, CCustomerSearchList::kByName), 0);
  key.LastName = "Oak";
  EXPECT_NE(list.FirstLoad(key, CCustomerSearchList::kByName), 0);
}

TEST_F(CustomerDb, SeveralMatchesListFromTheKeyAndNoneFromTheNextName) {
  // The second letter picks the first name: Smith and Smithers get Al, the others Bo.
  for (const char* n : {"Baker", "Smith", "Smith", "Smithers", "Taylor", "Young"}) Add(n, n[1] == 'm' ? "Al" : "Bo");
  customer_def key;
  key.LastName = "Smi";
  CCustomerSearchList list;
  list.SetPageRows(3);
  EXPECT_EQ(list.FirstLoad(key, CCustomerSearchList::kByName), 0);
  // Three names match, so nothing is chosen and the result is 0; the page starts at the first
  // match.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Smith", "Smith", "Smithers"}));
  key.LastName = "Sn";
  EXPECT_EQ(list.FirstLoad(key, CCustomerSearchList::kByName), 0);
  // No name begins with Sn, so the page starts at the next name in order, and only two are left to
  // fill it.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Taylor", "Young"}));
  // The third row held Smithers in the search before; a row that is not filled must be cleared, or
  // a touch on it would return the old customer.
  EXPECT_EQ(list.Rows()[2].ID, 0);
}

TEST_F(CustomerDb, PagesMoveByWholePagesAndStopAtTheEnds) {
  const char* names[] = {"Ash", "Birch", "Cedar", "Elm", "Fir", "Hazel", "Larch", "Oak"};
  // Names, numbers and telephones all rise in the same order, so one set of expected pages serves
  // for the three kinds of search.
  for (const char* n : names) Add(n, "X", Format("0170%s", n).c_str());
  CCustomerSearchList list;
  list.SetPageRows(3);
  for (int kind : {CCustomerSearchList::kByName, CCustomerSearchList::kByNumber, CCustomerSearchList::kByTel}) {
    SCOPED_TRACE(kind);
    customer_def key;
    key.LastName = "Z";
    key.Tel1 = "0";
    key.ID = 0;
    // Called for the kind of search it sets; where it lands does not matter, since Top goes to the
    // first page.
    list.FirstLoad(key, kind);
    list.Top();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Ash", "Birch", "Cedar"}));
    list.PageUp();   // on the first page: stays
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Ash", "Birch", "Cedar"}));
    list.PageDown();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Elm", "Fir", "Hazel"}));
    list.PageDown();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Larch", "Oak"}));
    list.PageDown();   // not full: nothing
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Larch", "Oak"}));
    list.PageUp();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Elm", "Fir", "Hazel"}));
    // Bottom fills the last page, rows 6 to 8, so it does not fall on the page boundaries that
    // paging down gives, where the last page is rows 7 and 8.
    list.Bottom();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Hazel", "Larch", "Oak"}));
    list.PageDown();   // full, but fewer than a page follows the first row: stays
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Hazel", "Larch", "Oak"}));
  }
}

TEST_F(CustomerDb, ThePanelShowsRowsPagesAndReturnsTheRowTouched) {
  const char* names[] = {"Ash", "Birch", "Cedar", "Elm", "Fir"};
  int ids[5];
  // The telephones run against the names, Ash 09 down to Fir 05, so the order of the list shows
  // which search made it.
  for (int i = 0; i < 5; ++i) ids[i] = Add(names[i], "Al", Format("0%d", 9 - i).c_str());
  // Each column has four cells: the heading in cell 0 and three customers in cells 1 to 3.
  fake().AddPanel("CUSTOMERLIST", KWTRect{0, 0, 800, 600},
                  {{"TITLE", 1}, {"PROMPT", 1}, {"COL1", 4}, {"COL2", 4}, {"COL3", 4}, {"COL4", 4}, {"RCOL", 4}, {"BUTS", 1}});
  const char* tags[] = {"TOP", "PGUP", "PGDN", "BOT"};
  // The scroll buttons are known by their tags, so cell 2 is page down.
  for (int i = 0; i < 4; ++i) fake().Cell("CUSTOMERLIST.RCOL", i)->tag = tags[i];
  // The touches are queued before the search is called, which then takes them one by one in this
  // order; the last one has to end it, here by choosing row 2, Fir.
  fake().Touch("CUSTOMERLIST.RCOL", 2);   // page down: the page is not full, nothing
  fake().Touch("CUSTOMERLIST.COL3", 0);   // telephone heading: CUSTTELSEARCH is 0, nothing
  fake().Touch("CUSTOMERLIST.COL2", 3);   // an empty row: ignored
  fake().Touch("CUSTOMERLIST.COL2", 2);
  customer_def key;
  key.LastName = "Dz";   // no match: the list from Elm on, one row left empty
  EXPECT_EQ(CustomerSearch(key, CCustomerSearchList::kByName), ids[4]);
  EXPECT_EQ(fake().Text("CUSTOMERLIST.COL1", 0), " No.");
  EXPECT_EQ(fake().Text("CUSTOMERLIST.COL2", 1), "Elm, Al");
  EXPECT_EQ(fake().Text("CUSTOMERLIST.COL4", 1), "1 High St");
  EXPECT_EQ(fake().Text("CUSTOMERLIST.COL2", 3), "");
  EXPECT_EQ(fake().Text("CUSTOMERLIST.TITLE", 0), "Customer list");
  EXPECT_FALSE(fake().Visible("CUSTOMERLIST"));

  // With the setting on, the telephone heading that was ignored before now changes the order of
  // the list.
  Settings("CUSTTELSEARCH=1\r\n");
  KWTouch().Reset();
  fake().Touch("CUSTOMERLIST.COL3", 0);   // by telephone from the top: Fir (05) first
  fake().Touch("CUSTOMERLIST.COL1", 1);
  EXPECT_EQ(CustomerSearch(key, CCustomerSearchList::kByName), ids[4]);
  KWTouch().Reset();
  // This button closes the list without a choice, which the caller sees as customer 0.
  fake().Touch("CUSTOMERLIST.BUTS", 0);
  EXPECT_EQ(CustomerSearch(key, CCustomerSearchList::kByName), 0);
}

TEST_F(CustomerDb, ThePurgeKeepsOneOffCustomersAtTablesInUse) {
  const int kept = Add("Temp", "A", "", 1);
  const int gone = Add("Temp", "B", "", 1);
  const int idle = Add("Temp", "C", "", 1);   // at a table no longer in use
  Add("Regular", "D");
  // Static, so that the hook can use them without captures.
  static int keepNo, idleNo;
  keepNo = kept;
  idleNo = idle;
  brenlo::accounts::AccountsHooksGet().fetchStates = [](int since, void* buffer, int bytes, bool* more) {
    // The caller's buffer must have room for at least the two records of 52 bytes written here.
    EXPECT_GE(bytes, 52 * 2);
    // The purge has to ask for all states, which is since -1; any other start gets no records, and
    // the purge would then find no customer to keep.
    if (since != -1) return 0;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    std::memset(p, 0, 104);
    // In each record the status is at byte 12, the change number at 28 and the customer at 32. The
    // first table is in use and protects its customer; the second has status 0, and the customer
    // number still in it protects nobody.
    const int32_t in[2][3] = {{4, keepNo, 7}, {0, idleNo, 8}};   // status, customer, change number
    for (int i = 0; i < 2; ++i) {
      std::memcpy(p + 52 * i + 12, &in[i][0], 4);
      std::memcpy(p + 52 * i + 32, &in[i][1], 4);
      std::memcpy(p + 52 * i + 28, &in[i][2], 4);
    }
    *more = false;
    return 2;
  };
  EXPECT_EQ(PurgeTemporaryStatement({kept}), Format("DELETE FROM [Customers] WHERE [Temporary]<>0 AND [ID] NOT IN (%d)", kept));
  // The result 1 means done, not the number of customers: two are deleted here.
  EXPECT_EQ(PurgeTemporaryCustomers(), 1);
  EXPECT_EQ(Count(Format("ID=%d", kept).c_str()), 1);
  EXPECT_EQ(Count(Format("ID=%d OR ID=%d", gone, idle).c_str()), 0);
  // The regular customer sits at no table and stays because the purge looks at one-off customers
  // only.
  EXPECT_EQ(Count("Temporary=0"), 1);
}

TEST_F(CustomerDb, ThePurgeDeletesNothingWhenTheTableStatesFail) {
  Add("Temp", "A", "", 1);
  // A failed read must not pass for "no tables in use", or customers sitting at tables would be
  // deleted. The purge hands the -1 on, logs it and deletes nothing.
  brenlo::accounts::AccountsHooksGet().fetchStates = [](int, void*, int, bool*) { return -1; };
  EXPECT_EQ(PurgeTemporaryCustomers(), -1);
  EXPECT_EQ(Count("Temporary<>0"), 1);
  EXPECT_NE(LogText().find("PurgeTemporaryCustomers: table states not read (-1)"), std::string::npos);
  brenlo::accounts::AccountsHooksGet().fetchStates = nullptr;   // no tables service: no table holds one
  EXPECT_EQ(PurgeTemporaryCustomers(), 1);
  EXPECT_EQ(Count("Temporary<>0"), 0);
}

TEST_F(CustomerDb, TheModeChoosesTheTableAndTheReservationLinkForcesTypedNumbers) {
  // The first argument is the mode set, the second the reservation link, which leads to Customers2
  // even with mode 0. A mode of 2 falls back to Customers.
  EXPECT_EQ(CustomerModeFor(0, false), CCustomer::MODE_CUSTOMERS);
  EXPECT_EQ(CustomerModeFor(1, false), CCustomer::MODE_CUSTOMERS2);
  EXPECT_EQ(CustomerModeFor(0, true), CCustomer::MODE_CUSTOMERS2);
  EXPECT_EQ(CustomerModeFor(2, false), CCustomer::MODE_CUSTOMERS);
  CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
  EXPECT_TRUE(CustomerNumbersAutomatic());
  EXPECT_EQ(CCustomer1().get_Name(), "Customers");
  CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS2);
  // In Customers2 the numbers are typed in, so nothing may count on the database giving one.
  EXPECT_FALSE(CustomerNumbersAutomatic());
  EXPECT_EQ(CCustomer1().get_Name(), "Customers2");
  CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
}

}  // namespace
