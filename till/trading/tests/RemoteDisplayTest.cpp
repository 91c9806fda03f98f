// The two-line customer display on an NCR-2X20 pole display played on a pseudo-terminal: the server's
// logon, an item's lines, and the payment's lines held for the pay timer before the logged-off
// display clears them.
#include <gtest/gtest.h>

#include <string>

#include "platform/testkit/RawIo.h"
#include "till/devsio/DevSio.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/PrtDisplay.h"
#include "till/trading/RemoteDisplay.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

namespace {

using namespace std::string_literals;

class RemoteDisplayTest : public tradingtest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    ASSERT_TRUE(pty_.Ok());
    Exec("INSERT [Printers] ([TillNo],[Name],[Port],[Type],[Link],[Chan],[Active]) VALUES (1,'POLE','COM1','NCR-2X20',1,1,1)");
    Display("");
    Product(1500, 250, 99);   // a department of its own: fractions allowed
  }
  void TearDown() override {
    RemoteDisplay() = CRemoteDisplay();
    brenlo::spooler::PrtDisplayReset();
    brenlo::spooler::PrinterListFree();
    DevSioCloseAll();
    SaleTest::TearDown();
  }
  // The display's settings, then its printer list read again.
  void Display(const std::string& lines) {
    Settings("COMPORT1=" + pty_.SlavePath() + "\r\nDISPLAYTYPE=2\r\n" + lines);
    brenlo::spooler::PrtDisplayReset();
    ASSERT_EQ(0, brenlo::spooler::PrinterListLoad(1));
    RemoteDisplay().ReadSettings();
  }
  // What the display received: at least `count` bytes, or what is waiting now with 0.
  std::string Got(size_t count) {
    if (count) return pty_.ReceiveAtLeast(count, 10000);
    char buffer[256];
    const long n = pty_.Receive(buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  }
  // An NCR line: line 1 clears the display and fills its 20 columns; line 2 only when it clears too.
  static std::string Line(int row, const std::string& text, bool clear) {
    std::string out = clear ? "\x12"s : ""s;
    out += '\x10';
    out += static_cast<char>(row == 1 ? 0 : 20);
    return out + (clear ? text + std::string(20 - text.size(), ' ') : text);
  }
  brenlo::testkit::PtyPair pty_;
};

TEST_F(RemoteDisplayTest, TheServerAndEachItemAreShown) {
  RemoteDisplay().Update(CRemoteDisplay::kServer, 7);
  std::string want = Line(1, "YOU ARE BEING SERVED", true) + Line(2, "BY Seven", false);
  EXPECT_EQ(want, Got(want.size()));

  ASSERT_EQ(0, Sell(1500, 2.5));
  RemoteDisplay().Update(CRemoteDisplay::kItem, Tran().ItemCount() - 1);
  want = Line(1, "Product 1500", true) + Line(2, "X 2.5\t    6.25", false);
  EXPECT_EQ(want, Got(want.size()));

  ASSERT_EQ(0, Sell(1234));
  RemoteDisplay().Update(CRemoteDisplay::kItem, Tran().ItemCount() - 1);
  want = Line(1, "Product 1234", true) + Line(2, "                2.50", false);
  EXPECT_EQ(want, Got(want.size()));

  RemoteDisplay().Update(CRemoteDisplay::kSubtotal, 0);
  want = Line(1, "3.5 ITEMS", true) + Line(2, "SUBTOTAL        8.75", false);
  EXPECT_EQ(want, Got(want.size()));

  // "LOGGEDONNODISPLAY" 1: a logon clears the display.
  Display("LOGGEDONNODISPLAY=1\r\n");
  RemoteDisplay().Update(CRemoteDisplay::kServer, 7);
  want = Line(1, "", true) + Line(2, "", true);
  EXPECT_EQ(want, Got(want.size()));
}

TEST_F(RemoteDisplayTest, ThePaymentIsHeldForThePayTimerThenTheLogOffClearsIt) {
  Display("2LINEDISPLAYPAYTIMER=3000\r\n");
  ASSERT_EQ(0, Sell(1234));
  ASSERT_TRUE(Tran().AddPayment(1, 500, 0, 0));
  RemoteDisplay().Update(CRemoteDisplay::kPayment, 1);
  const std::string paid = Line(1, "Cash            5.00", true) + Line(2, "CHANGE          2.50", false);
  EXPECT_EQ(paid, Got(paid.size()));

  // Logged off at once: the payment stays until its 3 seconds are over.
  RemoteDisplay().Update(CRemoteDisplay::kLoggedOff, 0);
  EXPECT_EQ(3000, RemoteDisplay().PayTimer());
  EXPECT_EQ(10, RemoteDisplay().Tick(2990));
  EXPECT_EQ("", Got(0));
  EXPECT_EQ(0, RemoteDisplay().Tick(20));
  const std::string cleared = Line(1, "", true) + Line(2, "", true);
  EXPECT_EQ(cleared, Got(cleared.size()));

  // While the timer runs an item is shown at once and the deferred event is dropped.
  RemoteDisplay().Update(CRemoteDisplay::kPayment, 1);
  Got(paid.size());
  RemoteDisplay().Update(CRemoteDisplay::kServer, 7);
  RemoteDisplay().Update(CRemoteDisplay::kItem, 0);
  const std::string item = Line(1, "Product 1234", true) + Line(2, "                2.50", false);
  EXPECT_EQ(item, Got(item.size()));
  EXPECT_EQ(0, RemoteDisplay().Tick(5000));
  EXPECT_EQ("", Got(0));
}

TEST_F(RemoteDisplayTest, AnotherDisplayTypeWritesNothing) {
  Settings("COMPORT1=" + pty_.SlavePath() + "\r\n");
  RemoteDisplay().Update(CRemoteDisplay::kServer, 7);
  EXPECT_EQ("", Got(0));
}

}  // namespace
