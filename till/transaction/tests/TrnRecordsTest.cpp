// Packed record layouts: every byte is covered by a field, the fields sit at their offsets, and bytes
// that two areas of the till share (a prepayment's text beside a payment's VAT credit) do not overlap.
#include <random>

#include "till/transaction/tests/TrnTestSupport.h"

using namespace trntest;

namespace {

template <class R>
std::vector<uint8_t> Bytes(const R& r) {
  std::vector<uint8_t> b(R::kSize);
  Encode(r, b.data());
  return b;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t off) { return brenlo::le::Get<uint16_t>(&b[off]); }
uint32_t U32(const std::vector<uint8_t>& b, size_t off) { return brenlo::le::Get<uint32_t>(&b[off]); }

template <class R>
void ExpectEveryByteRoundTrips() {
  std::mt19937 rng(R::kSize);
  for (int round = 0; round < 20; ++round) {
    std::vector<uint8_t> in(R::kSize);
    for (uint8_t& b : in) b = static_cast<uint8_t>(rng());
    R r;
    Decode(in.data(), r);
    EXPECT_EQ(in, Bytes(r)) << "size " << R::kSize;
  }
}

}  // namespace

TEST(TransactionRecords, EveryByteOfEveryRecordIsReadAndWrittenBack) {
  ExpectEveryByteRoundTrips<trnhead_def>();
  ExpectEveryByteRoundTrips<trnext_def>();
  ExpectEveryByteRoundTrips<item5_def>();
  ExpectEveryByteRoundTrips<payment3_def>();
  ExpectEveryByteRoundTrips<reason_def>();
  ExpectEveryByteRoundTrips<AuthEvent_def>();
  ExpectEveryByteRoundTrips<GXResult>();
  ExpectEveryByteRoundTrips<eftpend_def>();
  ExpectEveryByteRoundTrips<memberblk_def>();
}

TEST(TransactionRecords, EveryFieldLiesInMemoryWhereItsCodecCopiesIt) { EXPECT_TRUE(TrnRecordFieldsWhereExpected()); }

// A header read from its bytes is a write of the fields the customer panel reads: the sale stamp moves
// (the panel of a sale loaded from its file is worked out again); the stamped fields read as numbers.
TEST(TransactionRecords, AHeaderReadMovesTheSaleStamp) {
  trnhead_def written;
  written.TblNo = 12;
  written.SrvNo = 7;
  written.StateFlags = trnflags::kClosed | trnflags::kVoid;
  written.CustomerID = 0x01020304;
  written.RoomID = 21;
  const std::vector<uint8_t> bytes = Bytes(written);
  EXPECT_EQ(U16(bytes, 2), 12);
  EXPECT_EQ(U16(bytes, 6), 7);
  EXPECT_EQ(U16(bytes, 24), trnflags::kClosed | trnflags::kVoid);
  EXPECT_EQ(U32(bytes, 149), 0x01020304u);
  EXPECT_EQ(U16(bytes, 167), 21);
  const uint64_t before = SaleStampNow();
  trnhead_def read;
  Decode(bytes.data(), read);
  EXPECT_NE(SaleStampNow(), before);
  EXPECT_EQ(read.CustomerID, 0x01020304u);
  EXPECT_EQ(read.RoomID, 21);
  EXPECT_EQ(read.StateFlags, trnflags::kClosed | trnflags::kVoid);
}

TEST(TransactionRecords, HeaderFieldsAtTheirOffsets) {
  trnhead_def h;
  h.StructVersion = 0xAA18;
  h.TrnNo = 0x01020304;
  h.StateFlags2 = trnflags::kCashedOff | trnflags::kKitchenSuspended;
  h.ModeFlags = trnflags::kRoomAccountCharged;
  h.nitems = 0x0102;
  h.SlipLineCount = 7;
  h.SlipPage = 2;
  h.SlipBalance = 0x11223344;
  h.TotValue = -2;
  h.LastPayMeth = 9;
  h.trnsplit = 0xA1B2C3D4;
  h.SplitWays = 300;
  h.ExportFlags = trnflags::kExportSeatSplit | trnflags::kExportCancelled | trnflags::kExportPromoRecheck |
                  trnflags::kExportSportsBooking;
  h.VoidSrvNo = 0xBEEF;
  const auto b = Bytes(h);
  EXPECT_EQ(0x18, b[0]);
  EXPECT_EQ(0xAA, b[1]);
  EXPECT_EQ(0x01020304u, U32(b, 8));
  EXPECT_EQ(0x0408, U16(b, 28));        // bit 3 cashed off, bit 10 kitchen printing suspended
  EXPECT_EQ(0x8000, U16(b, 30));        // bit 15 charged to a room account
  EXPECT_EQ(0x0102, U16(b, 36));
  EXPECT_EQ(7, b[42]);                  // the slip printer's line count, page and running balance
  EXPECT_EQ(2, b[43]);
  EXPECT_EQ(0x11223344u, U32(b, 44));
  EXPECT_EQ(0xFFFFFFFEu, U32(b, 68));
  EXPECT_EQ(9, b[86]);
  EXPECT_EQ(0xA1B2C3D4u, U32(b, 87));   // unaligned
  EXPECT_EQ(300 & 0xFF, b[139]);        // SplitWays is one u16: byte 140 is its high byte
  EXPECT_EQ(300 >> 8, b[140]);
  EXPECT_EQ(0x72, U16(b, 159));         // bits 1 seat split, 4 cancelled, 5 promotion re-check, 6 sports booking
  EXPECT_EQ(0xBEEF, U16(b, 193));
}

TEST(TransactionRecords, ItemFieldsAtTheirOffsets) {
  item5_def it;
  it.Amount = -1500;
  it.LineFlags = itemflags::kVoid | (itemflags::kDifferItemPromo << itemflags::kDifferKindShift);
  it.DspMask = 0x00000C06;
  it.PluID = syspl::kOffer + 7;
  it.PluFlags = itemflags::kShowDescriptionWithFreetext;
  it.Seat = 99;
  it.SeatLink = 0x0A0B;
  it.MMQty = 1.0f;
  it.PromoFlags = itemflags::kFreeTextOwnLine;
  it.LoySavedTotal = 0x01020304;
  it.CardLineMarks = itemflags::kCardBonusFree | itemflags::kCardBonusLine | itemflags::kCardBonusSaved;
  it.DiscEntry = 1;
  it.CardBonusIx = 3;
  it.ReasonIx = {1, 2, 3, 4, 5};
  it.OriginTrnNo = 0x0300002A;
  it.MMGroupCount = -1;
  it.PrintCat = 12;
  const auto b = Bytes(it);
  EXPECT_EQ(0xFFFFFA24u, U32(b, 16));
  EXPECT_EQ(0x4001, U16(b, 31));
  EXPECT_EQ(0x00000C06u, U32(b, 35));
  EXPECT_EQ(syspl::kOffer + 7, brenlo::le::Get<uint64_t>(&b[82]));
  EXPECT_EQ(0x40, U16(b, 90));          // bit 6: ShowDescriptionWithFreetext, nothing else
  EXPECT_EQ(99, U16(b, 100));
  EXPECT_EQ(0x0A0B, U16(b, 102));       // the seat ordering's position link stays at 102
  EXPECT_EQ(0x3F800000u, U32(b, 104));
  EXPECT_EQ(0x0002, U16(b, 120));       // bit 1: free text on its own line
  EXPECT_EQ(0x01020304u, U32(b, 122));  // the loyalty link's saved total
  EXPECT_EQ(0x0070, U16(b, 126));       // card-bonus marks in the loyalty link's own word
  EXPECT_EQ(1, b[155]);                 // hand-entered discount mark in a trading byte
  EXPECT_EQ(3, U16(b, 162));            // card-bonus index, moved from 102
  for (int k = 0; k < 5; ++k) EXPECT_EQ(k + 1, U16(b, 166 + 2 * static_cast<size_t>(k)));
  EXPECT_EQ(0x0300002Au, U32(b, 199));
  EXPECT_EQ(0xFFFF, U16(b, 223));
  EXPECT_EQ(12, b[225]);
}

TEST(TransactionRecords, PaymentCardDataSubLayout) {
  payment3_def p;
  const auto cleared = Bytes(p);
  EXPECT_EQ(0xFFFF, U16(cleared, 205));   // a cleared payment has no VAT-credit band
  p.PayMeth = 2;
  p.Amount = 1000;
  p.Cashback = 200;
  p.LoyLogValue = 0x1234;
  p.PlaceIx = -1;
  p.CardData178[0] = 0xAB;
  FixedSet(p.Text, "DEPOSIT 12");
  p.VatCreditBand = 3;
  p.VatCreditAmount = 166;
  p.CardData211[36] = 0xCD;
  p.ForexToPound = 1.25;
  const auto b = Bytes(p);
  EXPECT_EQ(2, U16(b, 0));
  EXPECT_EQ(1000u, U32(b, 2));
  EXPECT_EQ(200u, U32(b, 148));
  EXPECT_EQ(0x1234, U16(b, 174));
  EXPECT_EQ(0xFFFF, U16(b, 176));
  EXPECT_EQ(0xAB, b[178]);
  EXPECT_EQ("DEPOSIT 12", std::string(reinterpret_cast<const char*>(&b[184])));
  EXPECT_EQ(3, U16(b, 205));
  EXPECT_EQ(166u, U32(b, 207));
  EXPECT_EQ(0xCD, b[247]);
  EXPECT_EQ(1.25, brenlo::le::Get<double>(&b[93]));
}

TEST(TransactionRecords, PendingCardPaymentClearedWithNoVatCreditBand) {
  eftpend_def e;
  const auto b = Bytes(e);
  EXPECT_EQ(0xFFFF, U16(b, 491));
  size_t nonZero = 0;
  for (uint8_t v : b) nonZero += v != 0;
  EXPECT_EQ(2u, nonZero);
}

TEST(TransactionRecords, MemberBlockLinesAndCardPart) {
  memberblk_def m;
  FixedSet(m.Lines[0], "first");
  FixedSet(m.Lines[4], "fifth");   // lines 5..8 fill the 324 bytes at 340
  m.PointsBefore = 5;
  FixedSet(m.Card, "ID1");
  m.Flags = 0x11;
  m.CardFlags = 3;
  m.CardValue = 0x0102;
  const auto b = Bytes(m);
  EXPECT_EQ("first", std::string(reinterpret_cast<const char*>(&b[16])));
  EXPECT_EQ("fifth", std::string(reinterpret_cast<const char*>(&b[340])));
  EXPECT_EQ(5u, U32(b, 664));
  EXPECT_EQ("ID1", std::string(reinterpret_cast<const char*>(&b[668])));
  EXPECT_EQ(0x11, U16(b, 688));
  EXPECT_EQ(3, U16(b, 904));
  EXPECT_EQ(0x0102, U16(b, 1684));
}

TEST(TransactionRecords, SmallRecordsAtTheirOffsets) {
  AuthEvent_def a;
  a.Server = 4;
  a.FuncValue = 0x0161;
  a.ItemCount = 12;
  a.Time.wYear = 2026;
  a.Time.wMilliseconds = 999;
  auto b = Bytes(a);
  EXPECT_EQ(4, U16(b, 0));
  EXPECT_EQ(0x0161u, U32(b, 2));
  EXPECT_EQ(12, U16(b, 6));
  EXPECT_EQ(2026, U16(b, 8));
  EXPECT_EQ(999, U16(b, 22));

  GXResult g;
  g.Plu = 0x0102030405060708ull;
  g.VatBand = 3;
  g.Origin = 1;
  b = Bytes(g);
  EXPECT_EQ(0x0102030405060708ull, brenlo::le::Get<uint64_t>(&b[12]));
  EXPECT_EQ(3, b[42]);
  EXPECT_EQ(1, b[43]);
  EXPECT_EQ(1, U16(b, 44));   // split ways of a new record

  reason_def r;
  r.Code = 33;
  FixedSet(r.Text, std::string(45, 'r'), 40);
  b = Bytes(r);
  EXPECT_EQ(33, U16(b, 0));
  EXPECT_EQ(std::string(40, 'r'), std::string(reinterpret_cast<const char*>(&b[2]), 40));
}

TEST(TransactionRecords, ExtensionBookingFieldsAtTheirOffsets) {
  trnext_def x;
  x.TableStatusId = 0x01020304;
  x.TableStatus = 4;
  x.ArrivalStatus = 3;
  x.BookingFlags = 2;
  x.TillID2 = 7;
  x.RDCustomerID = 0x0A0B0C0D;
  x.SportsOrderId = 0x55667788;
  const auto b = Bytes(x);
  EXPECT_EQ(0x01020304u, U32(b, 38));
  EXPECT_EQ(4, U16(b, 42));
  EXPECT_EQ(3, U16(b, 44));
  EXPECT_EQ(2, U16(b, 46));
  EXPECT_EQ(7, U16(b, 48));
  EXPECT_EQ(0x0A0B0C0Du, U32(b, 50));   // within the 16 bytes from 38 that every split takes over
  EXPECT_EQ(0x55667788u, U32(b, 72));
}

using PrepaymentRecordBytes = TranTest;

TEST_F(PrepaymentRecordBytes, TextNeverReachesTheVatCreditBand) {
  CTransaction t(kTrnNo);
  payment3_def pre;
  pre.pymtype = payflags::kTypePrepayText;
  FixedSet(pre.Text, std::string(30, 'p'));   // 21-byte field: 20 characters and the zero
  pre.VatCreditBand = -1;
  t.AddPrepayment(pre);
  const auto b = Bytes(*t.GetPrepayment(0));
  EXPECT_EQ(std::string(20, 'p'), std::string(reinterpret_cast<const char*>(&b[184])));
  EXPECT_EQ(0xFFFF, U16(b, 205));
}
