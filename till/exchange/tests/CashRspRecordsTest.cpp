// The export records of a small fixture sale, field by field: each record type at the version that
// adds a field and the one below it, and the selection rules (reasons, promotion export modes, zero
// prices, room settlement, summaries, text fields).
#include <string>
#include <vector>

#include "till/exchange/CashRsp.h"
#include "till/exchange/tests/ExportTestSupport.h"
#include "till/transaction/TranSettings.h"

using exporttest::ExportTest;
using exporttest::Fields;

namespace {

// expected is the part of the record after the text common to all versions; each test puts its own
// base in front.
struct VersionCase {
  int version;
  const char* expected;
};

// tran_ is the small sale that the tests change and export again. Body gives its record lines for
// the version and settings in force, and Record picks the line that starts with a tag, or an empty
// text if there is none.
class CashRspRecords : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    Sale(tran_);
    tran_.GetItem(0)->ServerID = 7;
  }
  std::string RecordAt(int v, const char* tag) {
    Version(v);
    return Record(Body(tran_), tag);
  }
  // Subtotal promotion p (type 0, 10 per cent) applied to the sale as a line of -0.50 at VAT A.
  void SubtotalPromo(int p, int kind = 1) {
    Sql(brenlo::text::Format(
        "INSERT INTO Promos (PromNo, Type, pcValue, DptNo, Description) VALUES (%d, 0, 10, 9, 'Ten, off')", p));
    // The promotions are held in memory, so the new row counts for nothing until they are loaded
    // again.
    PromoLoadAll();
    item5_def line = Item(syspl::kSubtotalPromo + static_cast<uint64_t>(p), -50);
    // The kind sits in some bits of the line flags, hence the shift: 1 is an ordinary subtotal
    // line and 2 a loyalty line.
    line.LineFlags = static_cast<uint16_t>(kind << itemflags::kSubtotalKindShift);
    tran_.AppendItem(line);
  }
  CTransaction tran_;
};

TEST_F(CashRspRecords, TheSaleAtVersionThreeIsTheThreeRecordsOfTheExportFile) {
  // Version 0 is set, yet the records are those of version 3: the item line is the same as in the
  // version 3 row of the item test below.
  Version(0);
  EXPECT_EQ((std::vector<std::string>{"$TRAN,001000005,0,1,0,1,250,05/01/24,14:30:00,7", "$PAYM,1,Cash,250,250,0",
                                      "$ITEM,00000123,4,1,0,250,A,,"}),
            Body(tran_));
}

TEST_F(CashRspRecords, TheTransactionRecordGrowsByVersion) {
  const char* base = "$TRAN,001000005,0,1,0,1,250,05/01/24,14:30:00,7";
  // The versions come mostly in pairs, one below a change and one at it, so a field that appears
  // one version too early fails as well.
  const VersionCase cases[] = {
      {22, ""},
      {23, ",05/01/24"},
      {24, ",05/01/24,"},
      {25, ",05/01/24,"},
      {26, ",05/01/24,,0,,"},   // not void: one more empty field from 26 to 29
      {27, ",05/01/24,,0,,,"},
      {28, ",05/01/24,,0,,,"},
      {29, ",05/01/24,,0,,,,N"},
      {30, ",05/01/24,,0,,,N,"},
      {36, ",05/01/24,,0,,,N,"},
      {37, ",05/01/24,,0,,,N,,0,0"},
  };
  for (const VersionCase& c : cases) EXPECT_EQ(std::string(base) + c.expected, RecordAt(c.version, "$TRAN")) << c.version;
}

TEST_F(CashRspRecords, AVoidTransactionCarriesItsReasonAndKeepsTheFieldCountFromVersionThirty) {
  // -1 puts the reason on the transaction itself; the item tests give a line's index there.
  tran_.SetReason(4, -1, 12, "Customer's mind");
  tran_.head.StateFlags |= trnflags::kVoid;
  tran_.SetEmail("a'b@example.com");
  // An apostrophe is doubled inside the quoted fields, in the address as well as in the reason.
  EXPECT_EQ("$VTRN,001000005,0,1,0,1,250,05/01/24,14:30:00,7,05/01/24,'a''b@example.com',12,'Customer''s mind'",
            RecordAt(26, "$VTRN"));
  const size_t voidAt26 = Fields(RecordAt(26, "$VTRN")).size(), voidAt30 = Fields(RecordAt(30, "$VTRN")).size();
  tran_.head.StateFlags &= static_cast<uint16_t>(~trnflags::kVoid);
  // At version 26 a sale that is not void has one field more than a void one, so a reader cannot
  // count on one layout; from version 30 both have the same number.
  EXPECT_EQ(voidAt26 + 1, Fields(RecordAt(26, "$TRAN")).size());
  EXPECT_EQ(voidAt30, Fields(RecordAt(30, "$TRAN")).size());
}

TEST_F(CashRspRecords, ThePaymentRecordGrowsByVersion) {
  payment3_def& p = *tran_.GetPayment(0);
  // Each amount is different, so a field in the wrong place shows. Band 1 comes out as the letter
  // B at version 33.
  p.Cashback = 20, p.DepositID = 31, p.Surplus = 5, p.VatCreditBand = 1, p.VatCreditAmount = 42;
  const char* base = "$PAYM,1,Cash,250,250,0";
  const VersionCase cases[] = {
      {4, ""},           {5, ",20"},           {7, ",20"},                {8, ",20,31"},
      {13, ",20,31"},    {14, ",20,31,0,0"},   {27, ",20,31,0,0"},        {28, ",20,31,0,0,1"},
      {30, ",20,31,0,0,1"}, {31, ",20,31,0,0,1,5"}, {32, ",20,31,0,0,1,5"}, {33, ",20,31,0,0,1,5,B,42"},
  };
  for (const VersionCase& c : cases) EXPECT_EQ(std::string(base) + c.expected, RecordAt(c.version, "$PAYM")) << c.version;
}

TEST_F(CashRspRecords, ThePaymentNetAmountAndReferenceFollowTheMethodType) {
  Version(14);
  struct Case {
    int type;
    const char* expected;
  } cases[] = {
      {0, "$PAYM,1,Cash,300,300,10,0,7,0,0"},      // cash: the amount as paid
      {2, "$PAYM,1,Cash,300,260,10,0,7,2,0"},      // card: less surplus, change and gratuity
      {10, "$PAYM,1,Cash,300,260,10,0,7,10,55"},   // account: its account number
      {8, "$PAYM,1,Cash,300,260,10,0,7,8,7"},      // from deposit: the deposit
  };
  for (const Case& c : cases) {
    payment3_def& p = *tran_.GetPayment(0);
    // The rule follows the type stored on the payment line; the method's number and name stay 1
    // and Cash throughout.
    p.pymtype = static_cast<int16_t>(c.type);
    p.Amount = 300, p.Tender = 300, p.Surplus = 10, p.Change = 20, p.Gratuity = 10, p.DepositID = 7, p.AccountID = 55;
    EXPECT_EQ(c.expected, Record(Body(tran_), "$PAYM")) << c.type;
  }
}

TEST_F(CashRspRecords, TheCustomerAccountRecordKeepsTenFieldsInEveryVersion) {
  Sql("INSERT INTO PayMeths (PymNo, Name, PaymentType) VALUES (5, 'Account', 10)");
  // The account method is looked up when the settings are loaded, so the new row needs a reload
  // before it can be used.
  CashRspLoadSettings();
  tran_.head.CustomerID = 42;
  for (int v : {14, 33, 40}) {
    Version(v);
    const std::vector<std::string> lines = Body(tran_);
    ASSERT_GE(lines.size(), 3u);
    // Unlike an ordinary payment record this one gains no surplus or VAT credit fields at version
    // 33 or later. It ends with the type 10 and the customer 42.
    EXPECT_EQ("$PAYM,5,Account,0,0,0,0,0,10,42", lines[2]) << v;
  }
  Version(13);
  // The third line is now the item, so nothing was put between payment and item.
  EXPECT_EQ("$ITEM", Body(tran_)[2].substr(0, 5)) << "no account record before version 14";
}

TEST_F(CashRspRecords, TheItemRecordGrowsByVersion) {
  const char* base = "$ITEM,00000123,4,1,0,250,A,,";
  // The product has no barcode here, so from version 8 an empty field stands where it would be.
  const VersionCase cases[] = {
      {3, ""},
      {4, ",2,0,250"},
      {5, ",2,0,250,250"},
      {7, ",2,0,250,250"},
      {8, ",2,0,250,250,,0"},
      {9, ",2,0,250,250,,0,0"},
      {13, ",2,0,250,250,,0,0"},
      {14, ",2,0,250,250,,0,0,0,0"},
      {16, ",2,0,250,250,,0,0,0,0,7"},
      {17, ",2,0,250,250,,0,0,0,0,7,1"},
      {18, ",2,0,250,250,,0,0,0,0,7,1,0,0"},
      {19, ",2,0,250,250,,0,0,0,0,7,1,0,0,B,05/01/24,14:30:00,0,''"},
      {20, ",2,0,250,250,,0,0,0,0,7,1,0,0,B,05/01/24,14:30:00,0,'',"},
      {21, ",2,0,250,250,,0,0,0,0,7,1,0,0,B,05/01/24,14:30:00,0,'',,0"},
      {22, ",2,0,250,250,,0,0,0,0,7,1,0,0,B,05/01/24,14:30:00,0,'',,0,"},
      {26, ",2,0,250,250,,0,0,0,0,7,1,0,0,B,05/01/24,14:30:00,0,'',,0,,,0,'',"},
      {28, ",2,0,250,250,,0,0,0,0,7,1,0,0,B,05/01/24,14:30:00,0,'',,0,,,0,'',,1"},
      {35, ",2,0,250,250,,0,0,0,0,7,1,0,0,B,05/01/24,14:30:00,0,'',,0,,,0,'',,1,7"},
      {38, ",2,0,250,250,,0,0,0,0,7,1,0,0,B,05/01/24,14:30:00,0,'',,0,,,0,'',,1,7,"},
  };
  for (const VersionCase& c : cases) EXPECT_EQ(std::string(base) + c.expected, RecordAt(c.version, "$ITEM")) << c.version;
}

TEST_F(CashRspRecords, ItemFieldsOfBarcodeDescriptionFreeTextAndAuthoriser) {
  Sql("INSERT INTO Barcodes (Barcode, PLU) VALUES ('12345', 123)");
  Sql("UPDATE CfgSys SET CashRspDescriptions=1");
  CashRspLoadSettings();
  item5_def& it = *tran_.GetItem(0);
  // The line does not hold the text itself but the number that AddFreeText gives it, in one byte.
  it.FreeText = static_cast<uint8_t>(tran_.AddFreeText("no ice,\r\nplease"));
  it.Rsv176[0] = 9;   // authorised by server 9
  Version(6);
  // The barcode 12345 is filled up with zeros to 13 digits.
  EXPECT_EQ("$ITEM,00000123,4,1,0,250,A,,,2,0,250,250,0000000012345", Record(Body(tran_), "$ITEM"));
  Version(8);
  EXPECT_EQ("$ITEM,00000123,4,1,0,250,A,,,2,0,250,250,0000000012345,0", Record(Body(tran_), "$ITEM"))
      << "with a barcode the deposit follows it directly";
  Version(38);
  // Fields splits at each comma, also inside quotes, so the description counts as two and the 37
  // fields of version 38 become 38. That moves the fields after it up by one.
  const std::vector<std::string> f = Fields(Record(Body(tran_), "$ITEM"));
  ASSERT_EQ(38u, f.size());
  EXPECT_EQ("'Fish", f[27]) << "the description keeps its comma inside its quotes";
  EXPECT_EQ(" large'", f[28]);
  EXPECT_EQ("9", f[36]) << "the authoriser before the line's server";
  // The comma, the carriage return and the line feed each become one blank, which is why there are
  // three.
  EXPECT_EQ("no ice   please", f[37]) << "commas and line breaks of the free text are blanks";
}

TEST_F(CashRspRecords, TheLastApplicableReasonIsReported) {
  Version(26);
  item5_def& it = *tran_.GetItem(0);
  // The first number is the kind of reason, 3 for a refund and 1 for a void, the second the line's
  // index, and the third the reason number that the record shows.
  tran_.SetReason(3, 0, 4, "Faulty");
  it.LineFlags |= itemflags::kRefund;
  std::vector<std::string> f = Fields(Record(Body(tran_), "$ITEM"));
  EXPECT_EQ("R", f[7]);
  EXPECT_EQ("4", f[25]);
  EXPECT_EQ("'Faulty'", f[26]);
  it.LineFlags |= itemflags::kVoid;   // a voided refund without a void reason
  f = Fields(Record(Body(tran_), "$ITEM"));
  // Once the line is void the refund's reason is no longer used, even though no void reason has
  // been given yet.
  EXPECT_EQ("0", f[25]);
  EXPECT_EQ("''", f[26]);
  tran_.SetReason(1, 0, 8, "Wrong key");
  f = Fields(Record(Body(tran_), "$ITEM"));
  EXPECT_EQ("8", f[25]) << "a voided refund reports its void reason";
  EXPECT_EQ("V", f[8]);
  // The second argument 0 leaves voided lines out of the body.
  EXPECT_EQ("", Record(Body(tran_, 0), "$ITEM")) << "voided items are left out on request";
}

TEST_F(CashRspRecords, APromotionIsReportedByItsExportMode) {
  SubtotalPromo(3);
  Version(20);
  struct Case {
    const char* setting;
    bool summary;
    bool item;
  } cases[] = {{"", true, false}, {"EXPORT_PROMO3_AS_PLU=1\n", false, true}, {"EXPORT_PROMO_AS_PLU=2\n", true, true}};
  for (const Case& c : cases) {
    Settings(c.setting);
    const std::vector<std::string> lines = Body(tran_);
    EXPECT_EQ(c.summary ? "$SDISC,-50,D,1000,3,0,0," : "", Record(lines, "$SDISC")) << c.setting;
    // The VAT summary follows the promotions summed, whatever their export mode.
    EXPECT_EQ("$SVDISC,A,-50", Record(lines, "$SVDISC")) << c.setting;
    // The item's number is kSubtotalPromo with the promotion's 3 added.
    const std::string item = Record(lines, "$ITEM,100000000000903");
    EXPECT_EQ(c.item, !item.empty()) << c.setting;
    if (c.item) {
      EXPECT_EQ("9", Fields(item)[2]) << "the line takes the promotion's department";
    }
  }
  // The promotion counts as a second item and lowers the total to 250 - 50 = 200.
  EXPECT_EQ("$TRAN,001000005,0,2,0,2,200,05/01/24,14:30:00,7", Record(Body(tran_), "$TRAN"));
}

TEST_F(CashRspRecords, SummariesByVersionAndTheLoyaltyTags) {
  SubtotalPromo(3);
  Version(3);
  // 1000 is the 10 per cent in hundredths. The promotion's number is not part of the record until
  // version 4.
  EXPECT_EQ("$SDISC,-50,D,1000", Record(Body(tran_), "$SDISC"));
  EXPECT_EQ("", Record(Body(tran_), "$SVDISC")) << "no VAT summary in version 3";
  // The assignment replaces the ordinary kind 1; adding the bits of 2 to it would give 3.
  tran_.GetItem(1)->LineFlags = static_cast<uint16_t>(2 << itemflags::kSubtotalKindShift);   // a loyalty line
  Version(4);
  std::vector<std::string> lines = Body(tran_);
  EXPECT_EQ("$LDISC,-50,D,1000,3", Record(lines, "$LDISC"));
  EXPECT_EQ("$LVDISC,A,-50", Record(lines, "$LVDISC"));
  EXPECT_EQ("", Record(lines, "$SDISC"));
  // With this setting a loyalty line is summed like an ordinary one, so both tags change and the
  // figures stay.
  Settings("CASHRSP_LDISC=0\n");
  lines = Body(tran_);
  EXPECT_EQ("$SDISC,-50,D,1000,3", Record(lines, "$SDISC"));
  EXPECT_EQ("$SVDISC,A,-50", Record(lines, "$SVDISC"));
}

TEST_F(CashRspRecords, AVoidedPromotionLineGivesItsVoidRecord) {
  SubtotalPromo(3);
  tran_.GetItem(1)->LineFlags |= itemflags::kVoid;
  tran_.GetItem(1)->VoidFlags |= itemflags::kVoidAfterBill;
  tran_.SetReason(1, 1, 2, "Oops");
  Version(11);
  EXPECT_EQ("", Record(Body(tran_), "$VDDISC"));
  Version(12);
  EXPECT_EQ("$VDDISC,-50,D,1000,3,1", Record(Body(tran_), "$VDDISC"));
  Version(40);
  EXPECT_EQ("$VDDISC,-50,D,1000,3,1,A,05/01/24,14:30:00,2,'Oops',,0", Record(Body(tran_), "$VDDISC"));
}

TEST_F(CashRspRecords, TheSummaryModeReportsOffersAsNumberedSummaries) {
  Sql("INSERT INTO MixMatchPlus (MMNo, Description, MMAction) VALUES (4, 'Two for one', 1)");
  item5_def offer = Item(123, 200);
  offer.LineFlags |= itemflags::kMixMatch;
  offer.MMNo = 4;
  tran_.AppendItem(offer);
  Version(4);
  // Counts the item records on the spot. Both lines sell product 123, so their records cannot be
  // told apart by the product number.
  EXPECT_EQ(2, [&] {
    int items = 0;
    for (const std::string& l : Body(tran_)) items += l.rfind("$ITEM,", 0) == 0;
    return items;
  }()) << "without the mode an offer's item is an item record";
  Settings("CASHRSP_GSMODE=1\n");
  const std::vector<std::string> lines = Body(tran_);
  int items = 0;
  for (const std::string& l : lines) items += l.rfind("$ITEM,", 0) == 0;
  EXPECT_EQ(1, items) << "the offer's item is left out";
  // The offer's number is raised by 500, 4 becoming 504, which keeps it apart from the numbers of
  // real promotions.
  EXPECT_EQ("$SDISC,200,D,0,504,1,0,'Two for one'", Record(lines, "$SDISC"));
  EXPECT_EQ("$SVDISC,A,200", Record(lines, "$SVDISC"));
}

TEST_F(CashRspRecords, AZeroPricedProductIsLeftOutWithItsTiedProducts) {
  Sql("INSERT INTO Products (PLU, Description, Dept, VAT, PriceType) VALUES (500, 'Menu', 4, 'A', 2)");
  item5_def parent = Item(500, 0);
  parent.PluFlags = itemflags::kLinkType1;
  item5_def tied = Item(123, 0);
  // The tied flag is what links this line to the parent before it. The line appended last has no
  // such flag and so ends the group.
  tied.PluFlags = itemflags::kTiedLine;
  tran_.AppendItem(parent);
  tran_.AppendItem(tied);
  tran_.AppendItem(Item(123, 250));
  std::vector<std::string> lines = Body(tran_);
  int items = 0;
  for (const std::string& l : lines) items += l.rfind("$ITEM,", 0) == 0;
  // Four lines are in the sale: the first one and the last one remain.
  EXPECT_EQ(2, items) << "the parent and its tied product are left out; the next sale is not";
  Settings("CASHRSPONZEROPRICE=1\n");
  items = 0;
  for (const std::string& l : Body(tran_)) items += l.rfind("$ITEM,", 0) == 0;
  EXPECT_EQ(4, items);
}

TEST_F(CashRspRecords, AMissingProductIsLoggedAndStillWritten) {
  tran_.AppendItem(Item(777, 100));
  // The department comes from the sale line, so the record is complete without a product row.
  EXPECT_EQ("$ITEM,00000777,4,1,0,100,A,,", Record(Body(tran_), "$ITEM,00000777"));
}

TEST_F(CashRspRecords, ARoomSettlementEndsAfterThePaymentsOrItsSettlementItem) {
  // The settled sale was recorded when it was put on the room, so the settlement does not repeat
  // its items.
  tran_.head.ExtraFlags |= trnflags::kRoomAccountSettle;
  tran_.head.RoomID = 12;
  tran_.head.ServerIDLast = 3;
  Version(16);
  EXPECT_EQ(2u, Body(tran_).size()) << "without CASHRSPROOMSETTLEPLU only the transaction and payment";
  Settings("CASHRSPROOMSETTLEPLU=987654321\n");
  const std::vector<std::string> lines = Body(tran_);
  ASSERT_EQ(3u, lines.size());
  // The item stands for the whole payment of 250 under the configured number. Its last two fields
  // are the room 12 and the server 3 set above.
  EXPECT_EQ("$ITEM,987654321,999,1,1,250,B,,,999,0,250,250,,0,0,4,12,3", lines[2]);
}

TEST_F(CashRspRecords, PaidInRecordsAndTheirTexts) {
  CTransaction t;
  Sale(t);
  // Clearing the items keeps the head and the payment of the sale, so the transaction holds the
  // paid-in line and nothing else to export.
  t.ClearItems();
  t.head.StateFlags |= trnflags::kPaidInOut;
  item5_def in = Item(syspl::kPaidIn + 2, 500);
  // Paid-in number 2 is written as the base number plus 2, and the record shows it as 2 again.
  in.VoidFlags = itemflags::kPaidIn;
  t.AppendItem(in);
  Version(12);
  EXPECT_EQ("", Record(Body(t), "$PAIDIO"));
  Version(13);
  EXPECT_EQ("$PAIDIO,1,1,2,1,,500", Record(Body(t), "$PAIDIO"));
  Version(27);
  EXPECT_EQ("PI", Fields(Record(Body(t), "$TRAN"))[15]);
  t.GetItem(0)->FreeText = static_cast<uint8_t>(t.AddFreeText("Float top-up"));
  // The text is an extra field at the end, added when the line has one; the version is 27 in both
  // records.
  EXPECT_EQ("$PAIDIO,1,1,2,1,,500,'Float top-up'", Record(Body(t), "$PAIDIO"));
  EXPECT_EQ("", Record(Body(t), "$ITEM")) << "paid-in lines are no item records";
}

TEST_F(CashRspRecords, MixAndMatchResultsAreMergedIntoOneRecordEach) {
  Sql("INSERT INTO MixMatchPlus (MMNo, Description, MMAction) VALUES (4, 'Two, for one', 1)");
  // The category 3 is taken from the product for the record, as the results do not carry it.
  Sql("UPDATE Products SET ProdCat=3 WHERE PLU=123");
  GXResult a{};
  a.Plu = 123, a.MMNo = 4, a.MMAction = 1, a.Share = 100, a.Value = 250, a.Units = 1, a.SplitWays = 1;
  tran_.AppendMMResult(a);
  tran_.AppendMMResult(a);
  GXResult other = a;
  // Another split count alone is enough to keep this result from being merged with the first two.
  other.SplitWays = 2;
  tran_.AppendMMResult(other);
  Version(31);
  EXPECT_EQ("", Record(Body(tran_), "$MMDISC"));
  Version(39);
  std::vector<std::string> mm;
  for (const std::string& l : Body(tran_))
    if (l.rfind("$MMDISC,", 0) == 0) mm.push_back(l);
  // The two equal results add up: share 100 + 100, units 1 + 1, value 250 + 250. The description
  // is not quoted in this record, so its comma is written as a semicolon.
  EXPECT_EQ((std::vector<std::string>{"$MMDISC,123,4,Two; for one,200,2,500,1,0,3,A,0,1",
                                      "$MMDISC,123,4,Two; for one,100,1,250,1,0,3,A,0,2"}),
            mm);
}

// With the promotion rules on, from version 28 a subtotal promotion is broken down over the products it
// was taken from (one record per product, the lines of one product merged), and under the 2018 rules a
// mix-and-match line over its offer's results of its own breakdown numbers and VAT band.
TEST_F(CashRspRecords, ThePromotionBreakdownPerProduct) {
  Settings("PROMORULES2018=1\n");
  // The promotion rules are read by TranSettingsLoad, so changing the settings alone would leave
  // the old rules in force.
  TranSettingsLoad();
  Sql("UPDATE Products SET Discount=1");
  Sql("INSERT INTO Products (PLU, Description, Dept, VAT, Price1, PriceType, Discount) VALUES (124, 'Chips', 4, 'A', 1.00, 2, 1)");
  Sql("INSERT INTO MixMatchPlus (MMNo, Description, MMAction) VALUES (4, 'Two for one', 1)");
  tran_.AppendItem(Item(123, 250));
  tran_.AppendItem(Item(124, 100));
  SubtotalPromo(3);
  item5_def& line = *tran_.GetItem(tran_.ItemCount() - 1);
  line.VATBand = 255;
  line.DiscRate = 1000;
  item5_def offer = Item(1004, -90);
  offer.ItemFlags |= itemflags::kOfferLine;
  offer.VATBand = 0;
  // Breakdown numbers 6 and up, one of them, belong to this line. The result numbered 7 below must
  // not be counted, or the share would be 180 instead of 90.
  offer.MMGroup = 6, offer.MMGroupCount = 1;
  tran_.AppendItem(offer);
  for (const int breakdown : {6, 7}) {
    GXResult r{};
    r.Plu = 124, r.MMNo = 4, r.MMAction = 1, r.Share = 90, r.Value = 100, r.Units = 1, r.Breakdown = breakdown;
    tran_.AppendMMResult(r);
  }
  auto breakdown = [&](int v) {
    Version(v);
    std::vector<std::string> out;
    for (const std::string& l : Body(tran_))
      if (l.rfind("$PDISC,", 0) == 0) out.push_back(l);
    return out;
  };
  EXPECT_TRUE(breakdown(27).empty());
  // Ten per cent of the two lines of product 123 is 50 on 500, merged into one record with
  // quantity 2; product 124 gives 10 on 100.
  EXPECT_EQ((std::vector<std::string>{"$PDISC,00000123,-50,D,1000,,0,0,0,3,0,,0,'',0,05/01/24,14:30:00,1,ST,500,2,0",
                                      "$PDISC,00000124,-10,D,1000,,0,0,0,3,0,,0,'',0,05/01/24,14:30:00,1,ST,100,1,0",
                                      "$PDISC,00000124,-90,X,0,,0,0,0,4,0,,0,'',0,05/01/24,14:30:00,1,MM,100,1,1"}),
            breakdown(28));
  // The line was added at -50 for the first sale alone. The discounted goods are now 500 + 100, so
  // the breakdown raises it to -60.
  EXPECT_EQ(-60, line.Amount) << "the line revalued in memory";
  // Under the 2017 rules the offer's line is broken down from its (empty) detail.
  Settings("PROMORULES2017=2\n");
  TranSettingsLoad();
  // The two records of the subtotal promotion remain, and the offer's record drops out.
  EXPECT_EQ(2u, breakdown(28).size());
  // The rules were loaded into settings that outlive the fixture, so they are cleared and loaded
  // once more.
  Settings("");
  TranSettingsLoad();
}

TEST_F(CashRspRecords, AWastageTransactionHasItsOwnRecords) {
  tran_.head.StateFlags |= trnflags::kWastage;
  Version(9);
  // Version 10 introduces the wastage record; an older receiver gets an ordinary sale.
  EXPECT_EQ("$TRAN", Body(tran_)[0].substr(0, 5)) << "below version 10 the body is a sale's";
  Version(10);
  // The payment record is left out, so two lines remain of the three that the same sale gives
  // otherwise.
  EXPECT_EQ((std::vector<std::string>{"$WAST,001000005,0,1,0,1,250,05/01/24,14:30:00,7",
                                      "$ITEM,00000123,4,1,0,250,A,,,2,0,250,250,,0,0"}),
            Body(tran_));
  tran_.head.StateFlags |= trnflags::kVoid;
  EXPECT_TRUE(Body(tran_).empty()) << "a voided wastage writes nothing";
}

TEST_F(CashRspRecords, TextFieldsAreQuotedFilteredAndKeptOnOneLine) {
  struct Case {
    const char* filter;
    const char* text;
    const char* expected;
  } cases[] = {
      {"", "O'Neil", "'O''Neil'"},
      {"", "", "''"},
      {"|;", "a|b;c", "'a b c'"},
      {"'", "it's", " it  s "},   // the filter reaches the wrapping quotes too
      {"", "two\r\nlines", "'two  lines'"},
  };
  for (const Case& c : cases) {
    Settings(std::string("CASHRSP_CHARFILTER=") + c.filter + "\n");
    // Quotes are doubled and added first, and the filter runs over the result. With an apostrophe
    // as filter, 'it''s' therefore turns its four quotes into blanks.
    EXPECT_EQ(c.expected, CashRspFilterText(c.text)) << c.text;
  }
}

TEST_F(CashRspRecords, TheCategoryListOfAPromotion) {
  Sql("INSERT INTO Promos (PromNo, Type, pcValue) VALUES (5, 0, 10)");
  PromoLoadAll();
  // The table in memory is changed directly and not loaded again, as that would bring back the
  // stored values.
  for (uint8_t& c : PromoTable[5].rec.AnalysisCats) c = 0;
  EXPECT_EQ(",", CashRspCategoryList(5)) << "none selected: an empty field";
  EXPECT_EQ(",", CashRspCategoryList(6)) << "a missing promotion: an empty field";
  PromoTable[5].rec.AnalysisCats[2] = 1;
  PromoTable[5].rec.AnalysisCats[9] = 1;
  // The index is the category less 1, so 2 and 9 are written as 3 and 10. The leading comma is
  // part of the result because the text is appended to a record.
  EXPECT_EQ(",3;10", CashRspCategoryList(5));
  for (int c = 2; c <= 100; ++c) PromoTable[5].rec.AnalysisCats[c - 1] = 1;
  // 0 stands for all categories. Category 1 is not set here, which shows that it is not needed for
  // that.
  EXPECT_EQ(",0", CashRspCategoryList(5)) << "categories 2 to 100 are all of them";
  PromoTable[5].rec.AnalysisCats[99] = 0;
  EXPECT_EQ(0u, CashRspCategoryList(5).find(",2;3;4;")) << "one missing: the list";
}

TEST_F(CashRspRecords, VersionLinesOfASaleFile) {
  struct Case {
    int version;
    const char* settings;
    std::vector<std::string> lines;
  } cases[] = {
      {13, "", {}},
      {14, "", {"$CASHRSP_VERSION 14"}},
      {21, "", {"$CASHRSP_VERSION 21", "$APPL 1"}},
      {21, "ApplicationCanteen=1\n", {"$CASHRSP_VERSION 21", "$APPL 2"}},
  };
  for (const Case& c : cases) {
    Version(c.version);
    // The second version 21 row differs by this setting alone, which turns the $APPL number from 1
    // into 2.
    Settings(c.settings);
    brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
    CashRspWriteVersionLines(job);
    EXPECT_EQ(c.lines, exporttest::Lines(brenlo::spooler::SpoolJobText(job))) << c.version;
    // The job exists to collect the lines; cancelling it after its text has been read keeps it
    // from being spooled.
    brenlo::spooler::spoolw_cancel(job);
  }
}

}  // namespace
