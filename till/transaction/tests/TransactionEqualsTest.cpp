// Equals: the test of "changed" that decides whether a save writes. Each case changes one thing in a
// loaded copy of a populated transaction.
#include <functional>

#include "till/transaction/tests/TrnTestSupport.h"

using namespace trntest;

namespace {

// One row of the table that both suites below run. The name becomes the suffix of the test's name,
// so it must be unique and hold only letters, digits or underscores.
struct EqualsCase {
  const char* name;
  // What Equals must return after the change. Only the Equals suite reads it; the save suite
  // expects a write for each row but "Nothing".
  bool equal;
  std::function<void(CTransaction&)> change;
  // The empty default lets a row leave this step out.
  std::function<void(CTransaction&)> both = [](CTransaction&) {};   // done to both copies first
};

// With the flag clear the pending card payment is not part of the bill, so a changed byte in it
// must not count.
void DropPendingBlock(CTransaction& t) { t.head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kEftPendingInFile); }
// The member block is kept under either of two flags, so both have to go before its bytes stop
// counting.
void DropMemberBlock(CTransaction& t) {
  t.head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kMemberInFile);
  t.head.ExtraFlags &= static_cast<uint16_t>(~trnflags::kCardBlockInFile);
}

// Built on the first call, so the table is ready whenever the suites below ask for its size.
const std::vector<EqualsCase>& EqualsCases() {
  static const std::vector<EqualsCase> cases = {
      {"Nothing", true, [](CTransaction&) {}},
      {"UninterpretedHeaderByte", false, [](CTransaction& t) { t.head.Rsv169[2] = 1; }},
      {"ExtensionByte", false, [](CTransaction& t) { t.ext.Rsv121[0] = 1; }},
      {"ItemByte", false, [](CTransaction& t) { t.GetItem(4)->Rsv226[0] ^= 1; }},
      {"ItemRemoved", false, [](CTransaction& t) { t.RemoveItem(4); }},
      {"PaymentCardData", false, [](CTransaction& t) { t.GetPayment(1)->CardData211[0] ^= 1; }},
      {"PrepaymentAdded", false, [](CTransaction& t) { t.AddPrepayment(payment3_def{}); }},
      {"ReasonText", false, [](CTransaction& t) { t.SetReason(4, -1, 21, "Dropped"); }},
      {"TimePlanAdded", false, [](CTransaction& t) { t.SetMMTimePlans({3, 8, 9}); }},
      {"AuthEventTime", false, [](CTransaction& t) { t.GetAuthEvent(0)->Time.wSecond = 1; }},
      {"GateAdded", false, [](CTransaction& t) { t.Gates().Operate(77); }},
      {"MMRecordsDropped", false, [](CTransaction& t) { t.CopyMMRecordsForSplit(CTransaction(kTrnNo), 1); }},
      {"MMRecordOrigin", false, [](CTransaction& t) { t.CopyMMRecordsForSplit(t, 2); }},
      {"FreeText", false, [](CTransaction& t) { t.SetItemText("no salt", 1); }},
      {"EmailOnly", false, [](CTransaction& t) { t.SetEmail("x@example.com"); }},
      {"WifiOnly", false, [](CTransaction& t) { t.SetWifiCode(""); }},
      {"PendingCardPayment", false, [](CTransaction& t) { t.eftpend.authCode[0] = 9; }},
      {"PendingBytesWithoutTheFlag", true, [](CTransaction& t) { t.eftpend.authCode[0] = 9; }, DropPendingBlock},
      {"MemberPart", false, [](CTransaction& t) { t.member.PromoType = 5; }},
      {"CardPart", false, [](CTransaction& t) { t.member.CardData[500] = 5; }},
      {"MemberPresentBit", false, [](CTransaction& t) { t.member.Flags = 0; }},
      {"CardFlagBits", false, [](CTransaction& t) { t.member.CardFlags = 3; }},
      {"MemberBytesWithoutTheFlags", true, [](CTransaction& t) { t.member.PromoType = 5; }, DropMemberBlock},
  };
  return cases;
}

}  // namespace

class TransactionEquals : public TranTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(TransactionEquals, OneChangeMakesTheCopyDiffer) {
  const EqualsCase& c = EqualsCases()[GetParam()];
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  CTransaction a(kTrnNo), b(kTrnNo);
  ASSERT_TRUE(a.Load());
  ASSERT_TRUE(b.Load());
  // The copies start equal, so a difference found later comes from the change alone.
  ASSERT_TRUE(a.Equals(b));
  // Run on both copies, since a flag cleared in one alone would itself make them differ.
  c.both(a);
  c.both(b);
  c.change(b);
  EXPECT_EQ(c.equal, a.Equals(b));
  // Asked from the other side too: the answer must not depend on which copy is the changed one.
  EXPECT_EQ(c.equal, b.Equals(a));
}

// The parameter is an index into the table, so a new row joins both suites without further edits.
INSTANTIATE_TEST_SUITE_P(Changes, TransactionEquals, ::testing::Range<size_t>(0, EqualsCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) { return EqualsCases()[i.param].name; });

// The save decides "changed" by the bytes it would write where it can: every one of the changes is
// still written, and a copy loaded and saved unchanged writes nothing.
class TransactionSaveWrites : public TranTest, public ::testing::WithParamInterface<size_t> {};

// The step for both copies is not run here. The pending and member blocks keep their flags, so the
// two "Without" rows, equal in the suite above, must reach the file.
TEST_P(TransactionSaveWrites, OneChangeIsWritten) {
  const EqualsCase& c = EqualsCases()[GetParam()];
  CTransaction t(kTrnNo);
  Populate(t);
  ASSERT_TRUE(t.Save());
  CTransaction b(kTrnNo);
  ASSERT_TRUE(b.Load());
  ASSERT_TRUE(b.Save());   // a first save of the loaded copy may fix what the load derives
  // Taken after that first save, so that what it fixes is not mistaken for the effect of the
  // change.
  const std::string before = FileBytes();
  ASSERT_TRUE(b.Save());
  EXPECT_EQ(before, FileBytes());
  c.change(b);
  ASSERT_TRUE(b.Save());
  // Told by name and not by the expected equality, which is also true for the two "Without" rows.
  const bool nothing = std::string(c.name) == "Nothing";
  EXPECT_EQ(nothing, before == FileBytes());
}

INSTANTIATE_TEST_SUITE_P(Changes, TransactionSaveWrites, ::testing::Range<size_t>(0, EqualsCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) { return EqualsCases()[i.param].name; });
