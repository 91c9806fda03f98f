// The customer maintenance screen "CUSTDET" scripted on the in-memory engine: a new customer typed and
// stored, found again by name and edited, the save question, the number of a new customer typed by the
// operator, a one-off customer, a view without rights refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "till/accounts/Customer.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/dialogs/CustomerDialog.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/tests/DialogFixture.h"
#include "till/opdb/Distribute.h"
#include "till/screen/CardReader.h"
#include "till/screen/KWTouch.h"

namespace {

class CustomerDialogTest : public dialogstest::DialogDbTest {
 protected:
  void SetUp() override {
    DialogDbTest::SetUp();
    g_TillNo = 1;
    CachedCfgSys.Master = 1;
    CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
    DBExec("DELETE FROM Customers");
    fake().AddPanel("CUSTDET", {0, 0, 800, 600},
                    {{"IDNO", 1}, {"LNAME", 1}, {"FNAME", 1}, {"CTITLE", 1}, {"CREDITLIMIT", 1}, {"ADDRESS", 3}, {"POSTCODE", 1},
                     {"TEL", 3}, {"EMAIL", 1}, {"INFO", 3}, {"TITLE", 1}, {"PROMPT", 1}, {"BUTS", 4}, {"TITSEL", 1}, {"CUSTTYPE", 1}});
    DialogHooksGet().serverFunctionLevelOk = [](int, int function) { return function != 419 || allowView; };
    allowView = true;
    // A second a script: two changes in one test are two deliveries.
    brenlo::opdb::DB1ClockSet([] {
      static int64_t now = 1700000000;
      return ++now;
    });
  }
  void TearDown() override {
    DialogHooksGet() = DialogHooks{};
    brenlo::opdb::DB1ClockSet(nullptr);
    CurrentCustomerSet(0);
    CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
    DialogDbTest::TearDown();
  }
  void Type(const char* cell, const char* text, int value = 0) {
    fake().Touch(std::string("CUSTDET.") + cell, value);
    fake().Keys(text);
  }
  void Button(int n) { fake().Touch("CUSTDET.BUTS", n); }
  static int Count() {
    CCustomer1 c;
    return static_cast<int>(c.Count("SELECT * FROM Customers"));
  }
  static bool allowView;
};
bool CustomerDialogTest::allowView = true;

TEST_F(CustomerDialogTest, ANewCustomerIsStoredAndStaysOpenUnderItsNumber) {
  Type("LNAME", "Lee");
  Type("FNAME", "Ann");
  fake().Touch("CUSTDET.TITSEL", 0);   // "" -> MR
  fake().Touch("CUSTDET.TITSEL", 0);   // MR -> MS
  Type("TEL", "01632");
  Button(3);   // Update: stored, the screen stays in its edit state
  Button(3);   // Update again, unchanged: ends
  int number = 0;
  EXPECT_TRUE(CustomerDialog(CCustomerControl1::kNew1, number)) << LogText();
  ASSERT_GT(number, 0);
  CCustomer1 c;
  ASSERT_TRUE(c.Equ(number));
  EXPECT_EQ(c.m_Rec.LastName, "Lee");
  EXPECT_EQ(c.m_Rec.Title, "MS");
  EXPECT_EQ(c.m_Rec.Tel1, "01632");
  EXPECT_EQ(fake().Text("CUSTDET.TITLE", 0), "Pexon POS Customer Manager (New)");
  EXPECT_EQ(fake().Text("CUSTDET.IDNO", 0), std::to_string(number));
  EXPECT_TRUE(brenlo::paths::FileExists(brenlo::paths::Map("UPDSQL\\NOW")));   // delivered as a script
}

TEST_F(CustomerDialogTest, AnEditFoundByNameAsksBeforeLosingChanges) {
  DBExec("INSERT INTO Customers (LastName, FirstName) VALUES ('Oakes', 'Tom')");
  Type("LNAME", "Oak");
  Button(3);                 // Next: one match, loaded (state 2)
  Type("FNAME", "my", 0);    // "Tommy"
  Button(0);                 // Cancel with changes: the question
  fake().Answer("Cancel");   // stay
  Button(0);
  fake().Answer("No");       // close without saving
  int number = 0;
  EXPECT_FALSE(CustomerDialog(CCustomerControl1::kEdit, number));
  CCustomer1 c;
  ASSERT_TRUE(c.MoveFirst("SELECT * FROM Customers"));
  EXPECT_EQ(c.m_Rec.FirstName, "Tom");

  KWTouch().Reset();
  Type("LNAME", "Oak");
  Button(3);
  Type("FNAME", "my", 0);
  Button(3);                 // Update: stored, the edit ends
  EXPECT_TRUE(CustomerDialog(CCustomerControl1::kEdit, number));
  ASSERT_TRUE(c.MoveFirst("SELECT * FROM Customers"));
  EXPECT_EQ(c.m_Rec.FirstName, "Tommy");
  EXPECT_EQ(number, c.m_Rec.ID);
}

TEST_F(CustomerDialogTest, TypedNumbersAskForTheNumberFirstAndRefuseOneThatExists) {
  CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS2);
  DBExec("DELETE FROM Customers2");
  DBExec("INSERT INTO Customers2 (ID, LastName, FirstName) VALUES (7, 'Seven', 'S')");
  Button(3);                 // Next without a number: not usable
  Type("IDNO", "7");
  Button(3);                 // 7 exists
  fake().Answer("OK");
  Type("IDNO", "8");
  Button(3);                 // a new customer 8: its details
  Type("LNAME", "Eight");
  Button(3);                 // Update: stored, ends
  int number = 0;
  EXPECT_TRUE(CustomerDialog(CCustomerControl1::kNew1, number));
  EXPECT_EQ(number, 8);
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "Customer 7 already exists");
  CCustomer1 c;
  ASSERT_TRUE(c.Equ(8));
  EXPECT_EQ(c.m_Rec.LastName, "Eight");
  // One-off customers need automatic numbers.
  EXPECT_FALSE(CustomerDialog(CCustomerControl1::kNewOneOff, number));
}

TEST_F(CustomerDialogTest, AOneOffCustomerIsTemporaryAndAViewNeedsItsRight) {
  Type("LNAME", "Walk-in");
  Button(3);   // Done
  int number = 0;
  EXPECT_TRUE(CustomerDialog(CCustomerControl1::kNewOneOff, number));
  CCustomer1 c;
  ASSERT_TRUE(c.Equ(number));
  EXPECT_NE(c.m_Rec.Temporary, 0);
  EXPECT_FALSE(fake().Cell("CUSTDET.CREDITLIMIT", 0)->visible);
  EXPECT_FALSE(fake().Cell("CUSTDET.TEL", 1)->visible);

  KWTouch().Reset();
  Button(3);   // Close
  EXPECT_TRUE(CustomerView(number));
  EXPECT_EQ(CurrentCustomerGet(), static_cast<uint32_t>(number));
  EXPECT_EQ(fake().Text("CUSTDET.PROMPT", 0), "Press Close");
  allowView = false;
  EXPECT_FALSE(CustomerView(number));
}

// While the screen is open the card reader is armed and the scanner on, for a swipe or a scanned code
// to reach its entries; both are as they were afterwards.
TEST_F(CustomerDialogTest, TheReaderIsArmedAndTheScannerOnWhileItRuns) {
  ASSERT_EQ(DBExec("INSERT INTO CfgTills (TillNo, ScanPort) VALUES (1, -1)"), 1);   // a keyboard-wedge scanner
  ASSERT_EQ(CfgTillCacheLoad(1), 0);
  McrDisarm();
  ScannerDisable();
  static bool armedWhileOpen, scanningWhileOpen;
  armedWhileOpen = scanningWhileOpen = false;
  DialogHooksGet().serverFunctionLevelOk = [](int, int) -> bool {
    armedWhileOpen = McrArmed();
    scanningWhileOpen = KWTouch().ScannerWedgeEnabled();
    return true;
  };
  Button(0);   // Close
  int number = 0;
  EXPECT_TRUE(CustomerDialog(CCustomerControl1::kView, number));   // Close ends it
  EXPECT_TRUE(armedWhileOpen);
  EXPECT_TRUE(scanningWhileOpen);
  EXPECT_FALSE(McrArmed());
  EXPECT_FALSE(KWTouch().ScannerWedgeEnabled());
  CachedCfgTill = cfgtill_def{};
}

// A customer card swiped while the screen runs replaces the entry being typed by the card's customer
// number; a card that does not match the site's pattern changes nothing.
TEST_F(CustomerDialogTest, ASwipedCustomerCardFillsTheEntryBeingTyped) {
  ASSERT_EQ(DBExec("INSERT INTO CfgTills (TillNo, CustomerSwipeEnable, CustomerSwipe) VALUES (1, 1, ';C%6')"), 1);
  ASSERT_EQ(CfgTillCacheLoad(1), 0);
  struct Case {
    const char* card;
    const char* entry;
  } cases[] = {{";C001234", "1234"}, {";C12", ""}};
  for (const Case& c : cases) {
    std::snprintf(g_CardBuffer, sizeof g_CardBuffer, "%s", c.card);
    g_CardLength = static_cast<int>(std::strlen(c.card));
    // The swipe reaches the screen as its first input, on the last name it starts on.
    DialogHooksGet().serverFunctionLevelOk = [](int, int) -> bool {
      g_CardPending = true;
      return true;
    };
    Button(0);   // Cancel
    int number = 0;
    CustomerDialog(CCustomerControl1::kEdit, number);
    EXPECT_EQ(c.entry, fake().Text("CUSTDET.LNAME", 0)) << c.card;
  }
  g_CardPending = false;
  CachedCfgTill = cfgtill_def{};
}

}  // namespace
