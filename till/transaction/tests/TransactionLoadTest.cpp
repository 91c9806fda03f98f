// Loading: every older version with its conversions, the retry with 142-byte items, every load error
// code, and broken files (truncated or corrupted) that must fail cleanly.
#include <functional>
#include <random>

#include "platform/text/Text.h"

#include "till/transaction/tests/TrnTestSupport.h"

using namespace trntest;

namespace {

// Overwrites two bytes in place in little-endian order, the order of the transaction file. The
// length of the string does not change, and the caller must keep off + 2 within it.
void PatchU16(std::string& s, size_t off, uint16_t v) {
  brenlo::le::Put<uint16_t>(reinterpret_cast<uint8_t*>(s.data()) + off, v);
}
void PatchU32(std::string& s, size_t off, uint32_t v) {
  brenlo::le::Put<uint32_t>(reinterpret_cast<uint8_t*>(s.data()) + off, v);
}

// Builds the record expected from an older, shorter file: the full record is encoded, the bytes
// from n on are zeroed, and the result is decoded again. Fields beyond the old size thus come out
// as zero bytes decode. The size n must not exceed R::kSize, or the length given to memset would
// wrap.
template <class R>
R DecodePadded(const R& full, size_t n) {
  uint8_t buf[R::kSize];
  Encode(full, buf);
  std::memset(buf + n, 0, R::kSize - n);
  R r;
  Decode(buf, r);
  return r;
}

}  // namespace

// The parameter is the version number in the file's header. The expectations are taken from that
// version's layout description, so one test body serves the old versions.
class TransactionOldVersion : public TranTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(TransactionOldVersion, LoadsAndConvertsThenSavesAsCurrentVersion) {
  const uint16_t version = GetParam();
  const trnlayout::VersionLayout* lay = trnlayout::ForVersion(version);
  ASSERT_NE(nullptr, lay);
  CTransaction t(kTrnNo);
  Populate(t);
  // An old member line holds 40 characters, so these 60 show whether the conversion cuts the text
  // at 40 or the newer layout keeps it whole.
  FixedSet(t.member.Lines[1], std::string(60, 'L'));   // longer than an old line holds
  ASSERT_TRUE(WriteFile(OldFileWriter::Build(version, t)));

  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load()) << std::hex << version << std::dec << " error " << back.LastError;
  // Loading converts the contents but leaves the version of the file in the header. It becomes the
  // current one at the save further down.
  EXPECT_EQ(version, back.head.StructVersion);
  EXPECT_EQ(12, back.head.TblNo);

  // Items: a shorter record is the start of a zeroed current record.
  ASSERT_EQ(5, back.ItemCount());
  for (int i = 0; i < 5; ++i) {
    // The other versions need no more than zero padding to the current size, while 0xAA16 also has
    // fields in another place.
    item5_def expect = DecodePadded(*t.GetItem(i), lay->itemSize);
    if (version == 0xAA16) {
      // The 0xAA16 reason indexes at 138..143 move into the reason slots.
      uint8_t raw[item5_def::kSize];
      Encode(expect, raw);
      // Three 16-bit indexes lie at 138, 140 and 142. They are expected to stay in those bytes as
      // well as to appear in the reason slots.
      for (int k = 0; k < 3; ++k) brenlo::le::Put<uint16_t>(raw + 138 + 2 * k, t.GetItem(i)->ReasonIx[static_cast<size_t>(k)]);
      Decode(raw, expect);
      for (int k = 0; k < 3; ++k) expect.ReasonIx[static_cast<size_t>(k)] = t.GetItem(i)->ReasonIx[static_cast<size_t>(k)];
      // The old record has three indexes, so the last two slots have no source and must be zero.
      expect.ReasonIx[3] = expect.ReasonIx[4] = 0;
    }
    EXPECT_TRUE(SameBytes(expect, *back.GetItem(i))) << "item " << i;
  }
  if (version == 0xAA16) {
    // A fixed value guards against both sides being zero, which the comparison above would accept.
    EXPECT_EQ(1, back.GetItem(2)->ReasonIx[0]);
  }

  // Payments of an older size have no VAT-credit band.
  ASSERT_EQ(2, back.PaymentCount());
  ASSERT_EQ(1, back.PrepaymentCount());
  EXPECT_EQ(500, back.GetPayment(0)->Amount);
  EXPECT_EQ(55u, back.GetPrepayment(0)->DepositID);
  if (lay->paySize < 207) {
    // Zero padding would leave band 0 here, which could pass for a real band, so the load has to
    // set -1 itself for payments of the old size.
    EXPECT_EQ(-1, back.GetPayment(0)->VatCreditBand);
    EXPECT_EQ(0, back.GetPayment(0)->VatCreditAmount);
  } else {
    EXPECT_EQ(2, back.GetPayment(0)->VatCreditBand);
  }
  // The pending card payment comes through whole in each version, since these three checks do not
  // depend on the layout.
  EXPECT_EQ(1200, back.eftpend.payment.Amount);
  EXPECT_EQ(0x33, back.eftpend.reserved);
  EXPECT_EQ(0x66000000, back.eftpend.tendered);

  // Extension record, authorisation events and mix-and-match records exist from 0xAA12 on.
  EXPECT_EQ(1, back.ext.VatStored & 1);
  // The VAT rates are expected even for versions with no extension record, so the load must fill
  // them by itself there.
  EXPECT_FLOAT_EQ(20.0f, back.ext.VatRates[0]);
  EXPECT_EQ(lay->hasExt ? 9u : 0u, back.ext.TableStatusId);
  EXPECT_EQ(lay->hasExt ? 1 : 0, back.AuthCount());
  EXPECT_EQ(lay->hasExt ? 1 : 0, back.MMCount());
  EXPECT_EQ(lay->hasExtStrings ? "guest@example.com" : "", back.Email());

  // Member and card block, converted from the old layout where needed.
  EXPECT_EQ("GOLD MEMBER", FixedGet(back.member.Lines[0]));
  EXPECT_EQ(lay->oldMember ? std::string(40, 'L') : std::string(60, 'L'), FixedGet(back.member.Lines[1]));
  // The old layout has no seventh line, so it is empty after the conversion.
  EXPECT_EQ(lay->oldMember ? "" : "line seven", FixedGet(back.member.Lines[6]));
  EXPECT_EQ(4, back.member.Awarded);
  EXPECT_EQ(99, back.member.PointsBefore);
  EXPECT_EQ("LOY123", FixedGet(back.member.Card));
  EXPECT_EQ(1, back.member.Flags & 1);
  EXPECT_EQ(0xBEEF, back.member.CardValue);
  EXPECT_EQ(0x42, back.member.CardData[10]);

  // Free texts, gates and reasons are read at their own places around the converted parts, so
  // correct counts show that no older size has shifted the reading position.
  EXPECT_EQ(2, back.GetFreeTextCount());
  EXPECT_EQ(2u, back.Gates().Count());
  EXPECT_EQ(2, back.ReasonCount());

  // Its file image is in the current layout and says so (an old number over a new body would load as
  // garbage).
  const std::vector<uint8_t> image = back.Serialize();
  // Stops the test before the two version bytes are indexed if the image is empty or a single
  // byte.
  ASSERT_GE(image.size(), 2u);
  // Serialize must write the current number by itself, even though head.StructVersion still holds
  // the old one at this point.
  EXPECT_EQ(0xAA18, image[0] | image[1] << 8);

  // Saved again, it is a current file that loads back equal.
  ASSERT_TRUE(back.Save(1));
  EXPECT_EQ(0xAA18, back.head.StructVersion);
  CTransaction again(kTrnNo);
  ASSERT_TRUE(again.Load());
  // Proves that the conversion is complete: nothing that was filled in by the load is lost by a
  // save in the current layout.
  EXPECT_TRUE(again.Equals(back));
}

INSTANTIATE_TEST_SUITE_P(Versions, TransactionOldVersion,
                         ::testing::Values(0xAA10, 0xAA11, 0xAA12, 0xAA13, 0xAA14, 0xAA15, 0xAA16, 0xAA17),
                         [](const ::testing::TestParamInfo<uint16_t>& i) {
                           // Gives names such as VAA10. The test framework accepts letters, digits
                           // and underscores in them, and they must be unique.
                           return brenlo::text::Format("V%04X", i.param);
                         });

using TransactionLoad = TranTest;

// The file says 0xAA12 but holds items of 142 bytes, which its version number does not reveal. The
// load therefore fails at first and tries the smaller size just when the running program's version
// text names a late enough 4.1 build.
TEST_F(TransactionLoad, ItemsOf142BytesLoadOnTheRetryOfAnOld41Build) {
  CTransaction t(kTrnNo);
  Populate(t);
  // The third argument replaces the item size that the version would normally have.
  const std::string file = OldFileWriter::Build(0xAA12, t, trnlayout::kItem142);
  ASSERT_TRUE(WriteFile(file));

  CTransaction now(kTrnNo);
  EXPECT_FALSE(now.Load());     // the program's version is not a 4.1 build: no retry
  EXPECT_EQ(trnerr::kItems, now.LastError);
  EXPECT_EQ(0, now.Started());

  g_VersionText = "4.1.1351";
  CTransaction old(kTrnNo);
  ASSERT_TRUE(old.Load()) << old.LastError;
  EXPECT_EQ(1, old.OldItemRetry());
  // The last item and the payments behind it are checked because a wrong item size would shift
  // them most.
  EXPECT_EQ(1004u, old.GetItem(4)->PluID);
  EXPECT_EQ(2, old.PaymentCount());

  // The limit itself is excluded: build 1351 retries and build 1350 does not.
  g_VersionText = "4.1.1350";
  CTransaction notAbove(kTrnNo);
  EXPECT_FALSE(notAbove.Load());
}

// The file has its full length, so the failure comes from checking the item's contents. A SplitByD
// of 11 is taken as a sign that the items were read with the wrong size.
TEST_F(TransactionLoad, ImplausibleOldItemFailsWith2003) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  item5_def it = MakeItem(1, 100);
  it.SplitByD = 11;
  t.AppendItem(it);
  ASSERT_TRUE(WriteFile(OldFileWriter::Build(0xAA12, t)));
  CTransaction back(kTrnNo);
  EXPECT_FALSE(back.Load());
  EXPECT_EQ(trnerr::kItems, back.LastError);
}

namespace {

// One way to break a file, with the error code the load must give for it. The name also becomes
// part of the test's name, so it has to be unique and free of spaces.
struct BrokenFile {
  const char* name;
  int code;
  std::function<std::string(CTransaction&)> build;   // from a begun, empty transaction
};

// Drops the last n bytes. The caller must keep n within the size: otherwise the subtraction wraps
// and substr returns the whole string, leaving the file unbroken.
std::string Cut(std::string s, size_t n) { return s.substr(0, s.size() - n); }

// The list is built at the first call and kept, so the indexes used by the test body, the suite's
// range and the test names refer to the same entries. The offsets rest on the current layout: a
// header of 195 bytes, then an extension of 128 bytes, so the extended strings begin at 323.
const std::vector<BrokenFile>& BrokenFiles() {
  static const std::vector<BrokenFile> cases = {
      {"HeaderShort", trnerr::kHeaderShort, [](CTransaction& t) { return ImageOf(t).substr(0, 100); }},
      // The version is the header's first two bytes (little-endian); the image itself is always current.
      {"UnknownVersion", trnerr::kVersion, [](CTransaction& t) { return "\x19\xAA" + ImageOf(t).substr(2); }},
      {"VersionBelowOldest", trnerr::kVersion, [](CTransaction& t) { return "\x0F\xAA" + ImageOf(t).substr(2); }},
      {"ExtensionShort", trnerr::kExtShort, [](CTransaction& t) { return ImageOf(t).substr(0, 195 + 50); }},
      {"ExtendedStringsTooLarge", trnerr::kExtTooLarge, [](CTransaction& t) {
         // The 6000 bytes declared are really appended, so the load must refuse the size itself
         // and cannot fail for want of data.
         std::string s = ImageOf(t);
         PatchU16(s, 195 + 32, 0xA55B);
         PatchU32(s, 195 + 34, 6000);
         return s + std::string(6000, 'x');
       }},
      {"ExtendedStringsShort", trnerr::kExtOrTimePlans, [](CTransaction& t) {
         // The cut at 323 + 5 leaves the extension whole and ends the file inside the strings
         // block that it announces.
         t.SetEmail("abc@example.com");
         return ImageOf(t).substr(0, 323 + 5);
       }},
      {"ExtendedStringRunsPastItsBlock", trnerr::kExtOrTimePlans, [](CTransaction& t) {
         t.SetEmail("abc");
         std::string s = ImageOf(t);
         // The string claims 50 bytes while the block's own size stays that of "abc". The 100
         // bytes appended keep the file long enough, so the length has to be checked against the
         // block and not against the file.
         PatchU32(s, 323 + 2, 50);
         return s + std::string(100, 'z');
       }},
      {"ExtendedStringLengthZero", trnerr::kExtOrTimePlans, [](CTransaction& t) {
         t.SetEmail("abc");
         std::string s = ImageOf(t);
         // A length of zero is refused as well, although the bytes of the string are still there.
         PatchU32(s, 323 + 2, 0);
         return s;
       }},
      {"TimePlansShort", trnerr::kExtOrTimePlans, [](CTransaction& t) { t.SetPromoTimePlans({1, 2}); return Cut(ImageOf(t), 2); }},
      {"ItemsShort", trnerr::kItems, [](CTransaction& t) {
         t.AppendItem(MakeItem(1, 1));
         t.AppendItem(MakeItem(2, 2));
         // Ten bytes less leaves the first item whole and the second one short.
         return Cut(ImageOf(t), 10);
       }},
      {"ItemCountAboveLimit", trnerr::kItems, [](CTransaction& t) {
         std::string s = ImageOf(t);
         // The item count is at offset 36, and 1001 is one above the limit. The zero bytes
         // appended are enough for that many records of 240 bytes, so the limit alone can cause
         // the failure.
         PatchU16(s, 36, 1001);
         return s + std::string(1001 * 240, '\0');
       }},
      {"Items176Short", trnerr::kReasonsOrOldItem, [](CTransaction& t) {
         t.AppendItem(MakeItem(1, 1));
         // A short item in the 176-byte format has an error code of its own, different from that
         // of a short current item.
         return Cut(OldFileWriter::Build(0xAA16, t), 1);
       }},
      {"PaymentsShort", trnerr::kPayments, [](CTransaction& t) { t.AppendPayment(MakePayment(1, 5)); return Cut(ImageOf(t), 1); }},
      {"PaymentCountAboveLimit", trnerr::kPayments, [](CTransaction& t) {
         std::string s = ImageOf(t);
         // The payment count is at offset 38. As with the items, 102 full records of 248 bytes
         // follow, so the load fails on the count and not on missing data.
         PatchU16(s, 38, 102);
         return s + std::string(102 * 248, '\0');
       }},
      {"Payments184Short", trnerr::kPayments, [](CTransaction& t) { t.AppendPayment(MakePayment(1, 5)); return Cut(OldFileWriter::Build(0xAA13, t), 1); }},
      {"PrepaymentsShort", trnerr::kPayments, [](CTransaction& t) { t.AddPrepayment(MakePayment(1, 5)); return Cut(ImageOf(t), 1); }},
      {"OldPrepaymentShort", trnerr::kMemberBlock, [](CTransaction& t) { t.AddPrepayment(MakePayment(1, 5)); return Cut(OldFileWriter::Build(0xAA12, t), 1); }},
      {"GateCountAboveLimit", trnerr::kGates, [](CTransaction& t) {
         std::string s = ImageOf(t);
         // The gate count is at offset 179, and four bytes per gate are supplied for the 201 that
         // it claims.
         PatchU16(s, 179, 201);
         return s + std::string(201 * 4, '\0');
       }},
      {"GatesShort", trnerr::kGates, [](CTransaction& t) { t.Gates().Operate(4); t.Gates().Operate(6); return Cut(ImageOf(t), 1); }},
      {"ReasonsShort", trnerr::kReasonsOrOldItem, [](CTransaction& t) { t.SetReason(4, -1, 1, "why"); return Cut(ImageOf(t), 1); }},
      {"MemberPartShort", trnerr::kMemberPart, [](CTransaction& t) {
         t.member.Flags = 1;
         // The state flag tells that the file has a member part, so the byte cut off belongs to
         // that part.
         t.head.StateFlags2 |= trnflags::kMemberInFile;
         return Cut(ImageOf(t), 1);
       }},
      {"MemberBlockShort", trnerr::kMemberBlock, [](CTransaction& t) {
         t.member.CardFlags = 1;
         t.head.ExtraFlags |= trnflags::kCardBlockInFile;
         return Cut(ImageOf(t), 1);
       }},
      {"OldMemberPartShort", trnerr::kReasonsOrOldItem, [](CTransaction& t) { t.member.Flags = 1; return Cut(OldFileWriter::Build(0xAA14, t), 1); }},
      {"OldMemberBlockShort", trnerr::kOldMemberBlock, [](CTransaction& t) { t.member.CardFlags = 1; return Cut(OldFileWriter::Build(0xAA14, t), 1); }},
      {"AuthEventsShort", trnerr::kAuth, [](CTransaction& t) { t.AppendAuthEvent(AuthEvent_def{}); return Cut(ImageOf(t), 1); }},
      {"MMMarkerWrong", trnerr::kMMMarker, [](CTransaction& t) {
         t.AppendMMResult(GXResult{});
         std::string s = ImageOf(t);
         // With one record the file ends in a two-byte marker and 68 bytes of record, so the
         // marker starts 70 bytes before the end.
         PatchU16(s, s.size() - 68 - 2, 0x1234);
         return s;
       }},
      {"MMMarkerMissing", trnerr::kMMMarker, [](CTransaction& t) { t.AppendMMResult(GXResult{}); return Cut(ImageOf(t), 69); }},
      {"MMRecordShort", trnerr::kMMRecord, [](CTransaction& t) { t.AppendMMResult(GXResult{}); return Cut(ImageOf(t), 1); }},
      {"MMCountBeyondFile", trnerr::kMMRecord, [](CTransaction& t) {
         t.AppendMMResult(GXResult{});
         std::string s = ImageOf(t);
         // The record count is a 32-bit field at offset 68 of the extension. The load must stop
         // with the short-record code once the file runs out, whatever number stands here.
         PatchU32(s, 195 + 68, 0xFFFFFFFFu);
         return s;
       }},
      {"TooManyFreeTexts", trnerr::kFreeTexts, [](CTransaction& t) {
         // Free texts have no count: they fill the rest of the file, so their number follows from
         // its length, and 256 fields are too many.
         return ImageOf(t) + std::string(256 * CTransaction::kFreeTextField, 'f');
       }},
  };
  return cases;
}

}  // namespace

class TransactionBrokenFile : public TranTest, public ::testing::WithParamInterface<size_t> {};

// The object is given an item and then loads a broken file. The failure must report the right code
// and also empty the object, so that a caller cannot go on with half a transaction.
TEST_P(TransactionBrokenFile, FailsWithItsCodeAndLeavesTheObjectCleared) {
  const BrokenFile& c = BrokenFiles()[GetParam()];
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  ASSERT_TRUE(WriteFile(c.build(t)));

  CTransaction back(kTrnNo);
  back.AppendItem(MakeItem(9, 9));   // whatever the object held before is gone after the failure
  EXPECT_FALSE(back.Load());
  EXPECT_EQ(c.code, back.LastError);
  EXPECT_EQ(0, back.Started());
  EXPECT_EQ(0, back.ItemCount());
  // The clearing leaves the file name belonging to the transaction number in place.
  EXPECT_EQ(CTransaction::TrnFileName(kTrnNo), back.FileName());
}

// The range follows the size of the list, so an entry added there is tested without a change here.
INSTANTIATE_TEST_SUITE_P(Codes, TransactionBrokenFile, ::testing::Range<size_t>(0, BrokenFiles().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) { return BrokenFiles()[i.param].name; });

// The two cases have different codes, so a caller can tell a transaction that was never saved from
// a file that exists but cannot be opened.
TEST_F(TransactionLoad, MissingFileAndUnreadableFile) {
  CTransaction none(kTrnNo);
  EXPECT_FALSE(none.Load());
  EXPECT_EQ(trnerr::kNoFile, none.LastError);

  ASSERT_TRUE(brenlo::paths::MakeDirs(TrnPath()));   // a folder where the file should be
  CTransaction folder(kTrnNo);
  EXPECT_FALSE(folder.Load());
  EXPECT_EQ(trnerr::kOpen, folder.LastError);
}

TEST_F(TransactionLoad, EveryTruncationOfAFileFailsCleanly) {
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  const std::string full = FileBytes();
  // Populate leaves two free texts, which are the last thing in the file. From this position on
  // the length of the file decides how many texts there are.
  const size_t textsStart = full.size() - 2 * CTransaction::kFreeTextField;
  for (size_t len = 0; len < full.size(); ++len) {
    ASSERT_TRUE(WriteFile(full.substr(0, len)));
    CTransaction back(kTrnNo);
    bool ok = back.Load();
    if (len < textsStart) {
      EXPECT_FALSE(ok) << "length " << len;
      EXPECT_NE(0, back.LastError) << "length " << len;
      EXPECT_EQ(0, back.Started());
    } else {
      // Only the free texts may end early: whole fields are kept.
      EXPECT_TRUE(ok) << "length " << len;
      // The division drops a partial field: a file that ends one and a half fields after the start
      // of the texts keeps one. Two is not reached because the loop stops before the full length.
      EXPECT_EQ(static_cast<int>((len - textsStart) / CTransaction::kFreeTextField), back.GetFreeTextCount());
    }
  }
}

TEST_F(TransactionLoad, CorruptedBytesNeverCrashTheLoad) {
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  const std::string full = FileBytes();
  // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 rng(1234);
  for (int round = 0; round < 600; ++round) {
    // Half the rounds hit the header and extension, where the counts and sizes are.
    const size_t span = round % 2 ? full.size() : 400;
    std::string s = full;
    // Positions may repeat and a new byte may equal the old one, so a round can leave a loadable
    // file. That is why both outcomes are accepted below, each with its own conditions.
    for (int k = 0; k < 4; ++k) s[rng() % span] = static_cast<char>(rng());
    ASSERT_TRUE(WriteFile(s));
    CTransaction back(kTrnNo);
    if (!back.Load()) {
      EXPECT_NE(0, back.LastError);
      EXPECT_EQ(0, back.Started());
    } else {
      // Damage that passes the load must still not give more entries than the object's limits
      // allow.
      EXPECT_LE(back.ItemCount(), CTransaction::kMaxItems);
      EXPECT_LE(back.PaymentCount(), CTransaction::kMaxPayments);
    }
  }
}

// A pending card block cut short loses the card payment it held, not the sale.
TEST_F(TransactionLoad, ShortPendingCardBlockIsClearedAndTheSaleLoads) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.AppendItem(MakeItem(5, 250));
  t.head.StateFlags2 |= trnflags::kEftPendingInFile;
  t.eftpend.amount = 250;
  FixedSet(t.eftpend.cardNumber, "************1111");
  // The pending card block is the last part of this image, so the 100 bytes are missing from it
  // and not from the item.
  ASSERT_TRUE(WriteFile(Cut(ImageOf(t), 100)));
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load()) << back.LastError;
  EXPECT_EQ(1, back.ItemCount());
  EXPECT_EQ(0, back.eftpend.amount);
  EXPECT_EQ("", FixedGet(back.eftpend.cardNumber));
  // Clearing restores the field's "no band" value of -1 and is therefore more than filling the
  // block with zeros.
  EXPECT_EQ(-1, back.eftpend.payment.VatCreditBand);
  // The flag goes too, since the header would otherwise still claim a pending block.
  EXPECT_FALSE(back.head.StateFlags2 & trnflags::kEftPendingInFile);
}
