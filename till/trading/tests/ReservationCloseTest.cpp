// A booking closed with its last bill: the service is told the spend and the lines of every bill of
// the booking (the others from the history, or left out when missing there), summed by product and
// price; and a booking's customer kept among the till's customers and passed on to the other tills.
#include <cstring>

#include "db/records/CustomerRecord.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TranHistory.h"
#include "till/trading/tests/ReservationFixture.h"

using namespace reservationtest;

namespace {

// Closes a booking's bills one at a time through CloseBill and reads back, with CloseRequest, what
// each close sent. CloseBill leaves no current bill or table behind, so the calls can follow one
// another in a test.
class ReservationCloseTest : public ReservationTest {
 protected:
  // A line with the amount worked out from price and quantity, in hundredths: 1.5 at 100 gives
  // 150. The cast drops any fraction of a hundredth.
  static item5_def Line(uint64_t plu, float quantity, int32_t price) {
    item5_def it;
    it.PluID = plu;
    it.Quantity = it.QuantityOriginal = quantity;
    it.SplitByD = it.SplitByN = 1;
    it.Price = price;
    it.Amount = static_cast<int32_t>(price * quantity);
    it.ServerID = 7;
    return it;
  }
  // The booking's bill on the table made current, the lines added, closed; kept in the history
  // when asked, as the consolidation keeps it.
  void CloseBill(int table, const std::vector<item5_def>& lines, bool toHistory) {
    // The ASSERTs return from the function they stand in, so this helper has to be void and cannot
    // hand back the transaction number.
    ASSERT_TRUE(OpenTable(table, -1, false, 0, false));
    CTransaction& t = CurrentTran();
    ASSERT_TRUE(t.Started());
    for (const item5_def& it : lines) t.AppendItem(it);
    // Totals are worked out from the appended lines before the save, so the file written holds
    // both.
    t.RecalcTotals();
    ASSERT_TRUE(t.Save());
    const uint32_t number = t.head.TrnNo;
    ASSERT_TRUE(t.Close());
    if (toHistory) {
      // The folders come first because the copy below is written into them. The bill's file is
      // read after Close, so the history receives it in its closed form.
      TranHistCreateFolders();
      std::vector<uint8_t> bytes;
      int error = 0;
      ASSERT_TRUE(brenlo::file::ReadWholeFile(brenlo::paths::Map(brenlo::registry::TrnFilePath(number)), bytes, &error,
                                              1u << 22));
      ASSERT_TRUE(brenlo::file::WriteFileAtomic(TranHistPath(number), bytes.data(), bytes.size()));
      // The row ties the bill to its booking: BookingId is taken from the bill's TableStatusId,
      // and TrnNo leads to the file just copied.
      ASSERT_EQ(0, TillDBExec(brenlo::text::Format("INSERT INTO TranHistory (DateTime, TradingDate, TrnIndex, TrnNo, TblNo, "
                                                   "BookingId) VALUES ('20261230 120000', '20261230', 0, %d, %d, %d)",
                                                   static_cast<int32_t>(number), table,
                                                   static_cast<int32_t>(t.ext.TableStatusId))
                                  .c_str()));
    }
    // Bill and table are both reset, so that the next OpenTable does not start with this one still
    // current.
    ClearCurrentTran();
    CurrentTable() = CurrentTableRecord{};
  }
  // The n-th "Close Booking" the middleware program was sent (waiting up to 3 s for each request).
  std::string CloseRequest(size_t n) {
    size_t seen = 0;
    // Asks for one request more on each pass and looks only at the newest, so other actions in
    // between are skipped. With n = 2 the first close is counted and passed over. An empty string
    // means that the next request did not come in time or that 64 requests held fewer than n
    // closes.
    for (size_t count = 1; count <= 64; ++count) {
      const std::vector<std::string> requests = mw_.Requests(count, 3000);
      if (requests.size() < count) return "";
      if (requests[count - 1].find("<action>Close Booking</action>") != std::string::npos && ++seen == n)
        return requests[count - 1];
    }
    return "";
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each match, so overlapping matches would count too;
    // the tags looked for here cannot overlap.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(ReservationCloseTest, TheLastBillTellsTheSpendAndTheLinesOfEveryBill) {
  Exec("INSERT [Products] ([PLU],[Description]) VALUES (900001, 'Lager')");
  Current(BookingText(50, 6, {103, 104}));
  ASSERT_TRUE(CRD_Control::BookingStart(false));
  ClearCurrentTran();
  CurrentTable() = CurrentTableRecord{};
  // Table 3's bill goes to the history because the close of table 4 must find its lines there: 3 x
  // 2.50 = 7.50.
  CloseBill(3, {Line(900001, 3, 250)}, true);
  const std::string first = CloseRequest(1);
  ASSERT_FALSE(first.empty()) << "table 3 had no other bill open";
  EXPECT_NE(first.find("<spend_amount>7.50</spend_amount>"), std::string::npos) << first;

  // This bill comes to 5.00 + 3.00 + 1.50 + 0 = 9.50, which with the 7.50 of table 3 makes 17.00.
  // It is not put in the history, so its own lines must come from the bill being closed.
  CloseBill(4, {Line(900001, 2, 250), Line(900001, 1, 300), Line(900002, 1.5f, 100), Line(100000000060000ull, 1, 0)},
            false);
  const std::string last = CloseRequest(2);
  // Lager at 2.50 from both bills, Lager at 3.00 apart, the unknown product by its number; the opener
  // never.
  EXPECT_NE(last.find("<booking_id>50</booking_id>"), std::string::npos) << last;
  EXPECT_NE(last.find("<spend_amount>17.00</spend_amount>"), std::string::npos) << last;
  EXPECT_NE(last.find("<receipt_xml>\n"), std::string::npos) << last;
  EXPECT_EQ(Count(last, "<Item>"), 3u) << last;
  // The quantity 5 is 3 from table 3 plus 2 from table 4. A whole quantity is sent without
  // decimals, while 1.5 further down has six.
  EXPECT_NE(last.find("<Description>Lager</Description>\n\t\t\t\t\t\t<Quantity>5</Quantity>\n\t\t\t\t\t\t<Price>2.50</Price>"),
            std::string::npos)
      << last;
  EXPECT_NE(last.find("<Quantity>1</Quantity>\n\t\t\t\t\t\t<Price>3.00</Price>"), std::string::npos) << last;
  EXPECT_NE(last.find("<Description>PLU 900002 ?????" "</Description>\n\t\t\t\t\t\t<Quantity>1.500000</Quantity>"),
            std::string::npos)
      << last;
}

TEST_F(ReservationCloseTest, ABillMissingFromTheHistoryIsLeftOut) {
  Current(BookingText(51, 6, {103, 104}));
  ASSERT_TRUE(CRD_Control::BookingStart(false));
  ClearCurrentTran();
  CurrentTable() = CurrentTableRecord{};
  // A history row of booking 51 with no bill file written for it. The close must still be sent,
  // with only the 2 x 2.50 of table 4.
  ASSERT_EQ(0, TillDBExec("INSERT INTO TranHistory (DateTime, TradingDate, TrnIndex, TrnNo, TblNo, BookingId) "
                          "VALUES ('20261230 120000', '20261230', 0, 99999, 3, 51)"));
  CloseBill(4, {Line(900001, 2, 250)}, false);
  const std::string last = CloseRequest(1);
  EXPECT_NE(last.find("<spend_amount>5.00</spend_amount>"), std::string::npos) << last;
  EXPECT_EQ(Count(last, "<Item>"), 1u) << last;
}

TEST_F(ReservationCloseTest, ReceiptLinesLeaveOutWhatTheServiceNeverHears) {
  using namespace itemflags;
  // The receipt table is static and adds up over calls, so it is cleared before the first update
  // and again at the end for the tests that follow.
  CTransaction t(1);
  ASSERT_TRUE(Registry().TranOpen(t, 5, 0x8000, 7, false, true, false));
  ASSERT_TRUE(t.Begin(0));
  item5_def voided = Line(900011, 1, 100);
  voided.LineFlags |= kVoid;
  // Differ kind 1 keeps a line out of the receipt, while the discount below with kind 2 stays in
  // although its product type is system.
  item5_def outside = Line(900012, 1, 100);
  outside.LineFlags |= static_cast<uint16_t>(1u << kDifferKindShift);
  item5_def gift = Line(100000000000200ull, 1, 100);
  item5_def system = Line(900013, 1, 0);
  system.ProdType = kProdTypeSystem;
  item5_def discount = Line(900014, 1, -50);
  discount.ProdType = kProdTypeSystem;
  discount.LineFlags |= static_cast<uint16_t>(2u << kDifferKindShift);
  // An ordinary product type with a zero amount, which is left out as well.
  item5_def freeLine = Line(900015, 1, 0);
  freeLine.ProdType = 40;
  for (const item5_def& it : {voided, outside, gift, system, discount, freeLine, Line(900016, 2, 100)}) t.AppendItem(it);
  CRD_Control::ReceiptLinesClear();
  ASSERT_TRUE(CRD_Control::ReceiptInfoUpdate(t));
  const std::string xml = CRD_Control::ReceiptXml();
  EXPECT_EQ(Count(xml, "<Item>"), 2u) << xml;
  EXPECT_NE(xml.find("PLU 900014 ?????"), std::string::npos) << xml;
  EXPECT_NE(xml.find("PLU 900016 ?????"), std::string::npos) << xml;
  // A thousand different lines fill the table; another is refused, one already there still adds up.
  t.ClearItems();
  // The two lines kept above plus these 998 different products make exactly 1000.
  for (int i = 0; i < 998; ++i) t.AppendItem(Line(910000 + static_cast<uint64_t>(i), 1, 100));
  ASSERT_TRUE(CRD_Control::ReceiptInfoUpdate(t));
  t.ClearItems();
  t.AppendItem(Line(990000, 1, 100));
  EXPECT_FALSE(CRD_Control::ReceiptInfoUpdate(t));
  t.ClearItems();
  t.AppendItem(Line(900016, 1, 100));
  EXPECT_TRUE(CRD_Control::ReceiptInfoUpdate(t));
  CRD_Control::ReceiptLinesClear();
  Registry().RemoveTran(t);
}

TEST_F(ReservationCloseTest, ABookingsCustomerIsKeptAndPassedOnOnlyWhenNewOrChanged) {
  // The link takes the customers of typed numbers.
  const CCustomer::mode_enum mode = CCustomer::GetMode();
  // The mode is shared by the whole program, so the earlier one is put back at the end.
  CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS2);
  while (CRD_Control::CustomerQueued()) CRD_Control::CustomerDistribute();
  // The queued figures are running totals: the rename adds a second entry for customer 41 rather
  // than replacing the first, and ids of zero or below add nothing.
  struct Step {
    const char* what;
    std::string customerId, first;
    size_t queued;
  } steps[] = {
      {"new", "41", "Ann", 1},
      {"unchanged", "41", "Ann", 1},
      {"renamed", "41", "Anne", 2},
      {"no customer", "0", "Bob", 2},
      {"a negative id", "-3", "Bob", 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    RD_BookingInfo b;
    b.customerId = s.customerId;
    b.firstName = s.first;
    // Longer than the 50 characters kept. The second step must still count as unchanged although
    // the stored surname is the shortened one.
    b.surname = std::string(80, 'L');
    b.vip = true;
    CRD_Control::CustomerDBPrepareFromBooking(b);
    EXPECT_EQ(CRD_Control::CustomerQueued(), s.queued);
  }
  CCustomer1 c;
  ASSERT_TRUE(c.Equ(41));
  EXPECT_EQ(c.m_Rec.FirstName, "Anne");
  EXPECT_EQ(c.m_Rec.LastName, std::string(50, 'L'));
  EXPECT_NE(c.m_Rec.IsVIP, 0);
  EXPECT_NE(c.m_Rec.Active, 0);
  EXPECT_FALSE(c.Equ(-3));
  // The data monitor's pass hands them on and empties the queue.
  ASSERT_TRUE(brenlo::exchange::ExchHooks().reservationCustomers);
  brenlo::exchange::ExchHooks().reservationCustomers();
  EXPECT_EQ(CRD_Control::CustomerQueued(), 0u);
  CCustomer::SetModeForce(mode);
}

}  // namespace
