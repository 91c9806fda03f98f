// The "tran" records of sales as their saves make them, the classification of special lines, and
// the record of a reopened transaction.
#include "till/interfaces/journal/JournalTran.h"
#include "till/interfaces/tests/JournalTestSupport.h"

using namespace journaltest;

namespace {

// Runs sales through their saves and looks for expected XML fragments in the text those saves add
// to the daily journal file. A test changes a sale, saves it, and takes the new text through
// Written, which moves the offset seen_ forward. Records of the preparing steps must be taken off
// that way first, or a later search could match them instead. Two tests go past the save and call
// DoItem on a CJournalXmlTran directly, with an empty transaction standing for the stored state.
class JournalTranTest : public JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    Product(1001, "Lager", {350});
    Product(1002, "Cider", {400});
    PayMeth(1, true, true);
    On();
  }
  // The records written since the last call, as the daily file holds them (LF).
  std::string Written() {
    // Flush has to come before the read, so that the text taken includes the latest save. If seen_
    // is 300 and the file now holds 420 characters, the last 120 are returned; with nothing new
    // the result is empty, which the equal-save check relies on. The file may only grow during a
    // test, because substr throws once seen_ lies past its end.
    Flush();
    const std::string all = DailyLf();
    std::string fresh = all.substr(seen_);
    seen_ = all.size();
    return fresh;
  }
  // Length of the daily file at the last Written call. It starts at 0 for each test because gtest
  // builds a new fixture object for each one.
  size_t seen_ = 0;
  // A new bar sale whose first save is that of its first line, as the trading loop's first step saves.
  static std::unique_ptr<CTransaction> Fresh(int table = 0) {
    auto t = std::make_unique<CTransaction>(1);
    t->SetTrnNo(0);
    t->head.TblNo = static_cast<uint16_t>(table);
    t->head.SrvNo = 7;
    t->SetNoSave(1);   // Begin's own save writes nothing
    t->Begin(1);
    // Saving is enabled again only after Begin, so the test's own first Save is the one that
    // writes the record with both the created mark and the first line.
    t->SetNoSave(0);
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a pointer.
    EXPECT_TRUE(t->Started()) << t->LastError;
    return t;
  }
};

// Follows one sale through its stages by the op value of its line: 1 when the line is new, 0 when
// it has changed, 2 when the closing record lists it again.
TEST_F(JournalTranTest, FirstSaveQuantityChangeCloseAndEqualSave) {
  auto t = Fresh();
  ASSERT_TRUE(t->AddProductItem(1001, 1, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(t->Save(0));
  const std::string first = Written();
  // Comparing the position with 0 requires the record to be the very first text written, so Begin
  // and AddProductItem must have written nothing before it.
  EXPECT_EQ(0u, first.find("<tran>\n\t<ID>1</ID>\n\t<timeutc>2020-03-01T10:00:00</timeutc>\n")) << first;
  // The transaction number appears twice, once through FormatTrnNo and once as eight hex digits,
  // so 255 would read 000000ff in tnx. The cost 3.50 is the configured price of 350 pence-like
  // units at quantity 1.
  EXPECT_NE(std::string::npos,
            first.find("\t<tnd>" + CTransaction::FormatTrnNo(t->head.TrnNo) + "</tnd>\n\t<tnx>" +
                       brenlo::text::Format("%08x", t->head.TrnNo) + "</tnx>\n\t<srvno>7</srvno>\n\t<tblno>0</tblno>\n"
                       "\t<created>true</created>\n\t<item>\n\t\t<op>1</op>\n\t\t<ix>0</ix>\n\t\t<id>1</id>\n\t\t<plu>1001</plu>\n"
                       "\t\t<pband>1</pband>\n\t\t<desc>Lager</desc>\n\t\t<cost>3.50</cost>\n\t\t<qty>1</qty>\n\t</item>\n"
                       "</tran>\n"))
      << first;

  ASSERT_TRUE(t->Save(0));
  EXPECT_EQ("", Written()) << "a save equal to its stored copy";

  item5_def& line = *t->GetItem(0);
  // Quantity and Amount are changed together on the live line, 2 x 350 = 700, so the record must
  // carry both the quantity and the cost change mark.
  line.Quantity = 2;
  line.Amount = 700;
  ASSERT_TRUE(t->Save(0));
  EXPECT_NE(std::string::npos,
            Written().find("\t<item>\n\t\t<qtychange>true</qtychange>\n\t\t<costchange>true</costchange>\n\t\t<op>0</op>\n"));

  // A tender of 1000 against 700 due gives amount 7.00, change 3.00 and nothing left to pay. The
  // payment completes the sale, and the closing record is there without a further Save by the
  // test.
  ASSERT_TRUE(t->AddPayment(1, 1000, 0, 0));
  ASSERT_TRUE(t->IsComplete());
  const std::string close = Written();
  EXPECT_NE(std::string::npos, close.find("\t<closed>true</closed>\n")) << close;
  EXPECT_NE(std::string::npos, close.find("\t\t<op>2</op>\n\t\t<ix>0</ix>\n\t\t<id>1</id>\n")) << close;
  EXPECT_NE(std::string::npos, close.find("\t<Total>7.00</Total>\n\t<payment>\n\t\t<op>2</op>\n\t\t<ix>0</ix>\n"
                                          "\t\t<paymeth>1</paymeth>\n\t\t<paymethname>Pay1</paymethname>\n"
                                          "\t\t<paymethtype>0</paymethtype>\n\t\t<amount>7.00</amount>\n"
                                          "\t\t<tender>10.00</tender>\n\t\t<change>3.00</change>\n\t</payment>\n"
                                          "\t<AmountDue>0.00</AmountDue>\n</tran>\n"))
      << close;
}

// The payment method's name is kept between records only while the configuration stays as it was: a
// method renamed or removed is named as it now is in the next sale's record.
TEST_F(JournalTranTest, PaymentMethodNamesFollowTheirRows) {
  // The steps build on one another and cannot be reordered: the second sale needs a name already
  // looked up by the first, the third renames the row, and the last deletes it.
  struct Step {
    const char* sql;   // run before the sale; nullptr: nothing
    const char* name;
  } steps[] = {
      {nullptr, "Pay1"},
      {nullptr, "Pay1"},
      {"UPDATE PayMeths SET Name='Cash' WHERE PymNo=1", "Cash"},
      {"DELETE FROM PayMeths WHERE PymNo=1", "unknown payment method"},
  };
  for (const Step& step : steps) {
    if (step.sql) Sql(step.sql);
    auto t = Fresh();
    ASSERT_TRUE(t->AddProductItem(1001, 1, 0, 0, 0, 0, 0, 0));
    // 350 pays the single Lager exactly, so the sale closes and its payment is written without a
    // Save here.
    ASSERT_TRUE(t->AddPayment(1, 350, 0, 0));
    EXPECT_NE(std::string::npos, Written().find(std::string("<paymethname>") + step.name + "</paymethname>"))
        << (step.sql ? step.sql : "");
  }
}

// Line ids and positions part company here. The lines start as ids 1 and 2 at positions 0 and 1;
// after the first is removed, id 2 moves to position 0 and the new line gets id 3 at position 1.
// An id is not given out again, so a reader of the journal can still follow a line by it.
TEST_F(JournalTranTest, RemovedAddedAndVoidedLinesAndPayments) {
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(1001, 1, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(1002, 1, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(t->Save(0));
  Written();
  // Line 0 taken back (as Correct does) and another Cider added: the old line is reported from the
  // stored state at its old position, the new one at its new position.
  ASSERT_TRUE(t->RemoveItem(0));
  ASSERT_TRUE(t->AddProductItem(1002, 1, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(t->Save(0));
  const std::string changed = Written();
  EXPECT_NE(std::string::npos, changed.find("\t\t<op>-1</op>\n\t\t<ix>0</ix>\n\t\t<id>1</id>\n\t\t<plu>1001</plu>")) << changed;
  EXPECT_NE(std::string::npos, changed.find("\t\t<op>1</op>\n\t\t<ix>1</ix>\n\t\t<id>3</id>\n\t\t<plu>1002</plu>")) << changed;

  // Unlike RemoveItem, VoidItem leaves the line in place, so it is reported as a change (op 0)
  // with the void mark. Position 0 is now the first Cider.
  ASSERT_TRUE(t->VoidItem(0));
  ASSERT_TRUE(t->Save(0));
  EXPECT_NE(std::string::npos, Written().find("\t\t<op>0</op>\n\t\t<void>true</void>\n\t\t<ix>0</ix>\n"));

  // One Cider of 4.00 is still live, so 1.00 leaves the sale open. The payment is therefore
  // reported as an addition (op 1) and not as part of a closing listing (op 2).
  ASSERT_TRUE(t->AddPayment(1, 100, 0, 0));
  ASSERT_TRUE(t->Save(0));
  EXPECT_NE(std::string::npos, Written().find("\t<payment>\n\t\t<op>1</op>\n\t\t<ix>0</ix>\n"));
}

TEST_F(JournalTranTest, VoidedSaleClosesWithoutItsListing) {
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(1001, 1, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(t->Save(0));
  Written();
  // The flags are set straight on the header, and the following Save alone has to turn them into
  // the closing record.
  t->head.StateFlags |= trnflags::kVoid | trnflags::kClosed;
  ASSERT_TRUE(t->Save(0));
  const std::string close = Written();
  // The three elements are matched as one run of text, so an item, total or payment between the
  // closed mark and the end of the record fails the test.
  EXPECT_NE(std::string::npos, close.find("\t<void>true</void>\n\t<closed>true</closed>\n</tran>\n")) << close;
}

// Each special line: its element name and the children that say what it is.
TEST_F(JournalTranTest, SpecialLinesAreClassified) {
  // Special lines are recognised by their offset from this base. The journal prints only the
  // number inside the range: offset 20003 gives paidiono 3, 905 gives promno 5, 3007 gives promno
  // 7 and 40002 gives packageno 2. The deposit at offset 100 keeps its whole code as its plu.
  constexpr uint64_t B = syspl::kBase;
  struct Case {
    const char* name;
    uint64_t code;
    // Set on the line as they stand. Some cases need a flag besides the code, while the item
    // promotion is an ordinary product with only its promotion number filled in.
    uint16_t lineFlags, voidFlags, promoFlags, promotion;
    const char* expected;
  } cases[] = {
      {"paid in", B + 20003, 0, itemflags::kPaidIn, 0, 0,
       "\t<item>\n\t\t<op>1</op>\n\t\t<ix>0</ix>\n\t\t<id>1</id>\n\t\t<inout>1</inout>\n\t\t<paidiono>3</paidiono>\n"
       "\t\t<desc>unknown PLU</desc>"},
      {"paid out", B + 30003, 0, itemflags::kPaidOut, 0, 0,
       "\t<paidio>\n\t\t<op>1</op>\n\t\t<ix>0</ix>\n\t\t<id>1</id>\n\t\t<inout>0</inout>\n\t\t<paidiono>3</paidiono>\n"
       "\t\t<desc></desc>"},
      {"subtotal promotion", B + 905, 1u << itemflags::kSubtotalKindShift, 0, 0, 0,
       "\t\t<id>1</id>\n\t\t<promno>5</promno>\n\t\t<desc>unknown promo</desc>"},
      {"item promotion on a product", 1001, 0, 0, 0, 4,
       "\t\t<id>1</id>\n\t\t<plu>1001</plu>\n\t\t<pband>1</pband>\n\t\t<promno>4</promno>\n\t\t<desc>unknown promo</desc>"},
      {"deferred promotion", B + 3007, 0, 0, itemflags::kDeferredPromo, 0,
       "\t\t<id>1</id>\n\t\t<promno>7</promno>\n"},
      {"promotion package", B + 40002, 0, 0, itemflags::kPackageLine, 0,
       "\t\t<id>1</id>\n\t\t<packageno>2</packageno>\n\t\t<desc>"},
      {"status level", B + 12, 0, 0, 0, 0, "\t\t<id>1</id>\n\t\t<levelno>12</levelno>\n\t\t<desc>unknown PLU</desc>"},
      {"deposit", B + 100, 0, 0, 0, 0, "\t\t<id>1</id>\n\t\t<plu>100000000000100</plu>\n\t\t<pband>1</pband>\n"},
      {"gone product", 4242, 0, 0, 0, 0, "\t\t<plu>4242</plu>\n\t\t<pband>1</pband>\n\t\t<desc>unknown PLU</desc>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Begun();
    item5_def it;
    it.PluID = c.code;
    it.Quantity = 1;
    it.LineFlags = c.lineFlags;
    it.VoidFlags = c.voidFlags;
    it.PromoFlags = c.promoFlags;
    it.Promotion = c.promotion;
    ASSERT_TRUE(t->AppendItem(it));
    // An empty transaction as the stored state makes the line count as new, hence op 1 in the
    // expected texts.
    CTransaction none(0);
    CJournalXmlTran x(*t, &none);
    // No save numbers the line here, so its id is set by hand; it is the 1 expected in the id
    // element.
    t->GetItem(0)->LineSeq = 1;
    ASSERT_EQ(1, x.DoItem(1, 0, 0));
    const std::string printed = x.Record().Print();
    EXPECT_NE(std::string::npos, printed.find(c.expected)) << printed;
  }
}

TEST_F(JournalTranTest, VipReasonAndMissingPositions) {
  WriteSettings("JOURNALNEW=1\r\n");
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(1001, 1, 0, 0, 0, 0, 1, 0));
  t->GetItem(0)->LineFlags |= itemflags::kVip;
  t->SetReason(2, 0, 14, "Regular");
  t->GetItem(0)->LineSeq = 1;
  // An UPDATE of a row that does not exist changes nothing and reports no error, so the row for
  // till 3 is made sure of first.
  Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
  Sql("UPDATE CfgTills SET ReasonVIP=1 WHERE TillNo=3");
  CTransaction none(0);
  CJournalXmlTran x(*t, &none);
  ASSERT_EQ(1, x.DoItem(1, 0, 0));
  EXPECT_EQ(0, x.DoItem(0, 0, 0)) << "no old item";
  // The sale has no payments at all, so position 3 must be refused with 0.
  EXPECT_EQ(0, x.DoPayment(1, 3, 0));
  const std::string printed = x.Record().Print();
  EXPECT_NE(std::string::npos,
            printed.find("\t\t<vip>true</vip>\n\t\t<vipReasonCode>14</vipReasonCode>\n\t\t<vipReasonText>Regular</vipReasonText>\n"))
      << printed;
  // The last three numbers in each message are the arguments of the refused call. A count of
  // exactly 1 also shows that the successful DoItem logged no such error.
  EXPECT_EQ(1, LogCount("CJournalXmlTran::DoItem error 1 0 0 0"));
  EXPECT_EQ(1, LogCount("CJournalXmlTran::DoPayment error 1 1 3 0"));
}

TEST_F(JournalTranTest, ReopenListsTheWholeLiveTransaction) {
  auto t = Begun(12);
  ASSERT_TRUE(t->AddProductItem(1002, 1, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(t->Save(0));
  Written();
  CTransaction notLive(0);
  // A transaction that was never begun is refused with 0, while the begun one below gives 1.
  EXPECT_EQ(0, CJournal::DoReopen(notLive));
  EXPECT_EQ(1, CJournal::DoReopen(*t));
  const std::string reopened = Written();
  EXPECT_NE(std::string::npos, reopened.find("\t<tblno>12</tblno>\n\t<reopen>true</reopen>\n\t<item>\n\t\t<op>2</op>\n"))
      << reopened;
  // The total is the unpaid Cider at 4.00. The record ends right after it, with no payment and no
  // amount due.
  EXPECT_NE(std::string::npos, reopened.find("\t<Total>4.00</Total>\n</tran>\n")) << reopened;
}

}  // namespace
