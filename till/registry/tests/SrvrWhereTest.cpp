// Server tabs as the transaction posts them through its hooks.
#include "till/registry/Install.h"
#include "till/registry/SrvrWhere.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace trntest;
using namespace itemflags;

namespace {

class TransactionBook : public TranTest {
 protected:
  void SetUp() override {
    TranTest::SetUp();
    // The hooks have to be in place before the test's RemoveItem; the posted tab is seen only
    // through them.
    brenlo::registry::Install();
  }
  void TearDown() override {
    // The hooks are process-wide, so they are emptied before the base teardown and do not reach
    // the next test.
    brenlo::transaction::TranHooks() = {};
    TranTest::TearDown();
  }
};

// Item list of PLUs 0..n-1 with no changed marks.
void FillPlus(CTransaction& t, int n) {
  for (int i = 0; i < n; ++i) {
    item5_def it = MakeItem(static_cast<uint64_t>(i), 100);
    t.AppendItem(it);
  }
}
std::vector<uint64_t> PluOrder(const CTransaction& t) {
  std::vector<uint64_t> v;
  for (int i = 0; i < t.ItemCount(); ++i) v.push_back(t.GetItem(i)->PluID);
  return v;
}

TEST_F(TransactionBook, RemoveItemRecalculatesAndPostsTheServerTab) {
  tranenv::SetServerTabsInUse(true);
  CTransaction t(kTrnNo);
  t.head.SrvNo = 4;
  // An empty transaction has nothing to remove and answers 0.
  EXPECT_EQ(0, t.RemoveItem(0));
  FillPlus(t, 3);
  t.GetItem(1)->Amount = 250;
  ASSERT_EQ(1, t.RemoveItem(0));
  EXPECT_EQ((std::vector<uint64_t>{1, 2}), PluOrder(t));
  // The amounts were 100, 250 and 100, so 250 + 100 = 350 is left, in the head and in the tab of
  // server 4.
  EXPECT_EQ(350, t.head.TotValue);
  EXPECT_EQ(350, CSrvrWhere::GetTab(4));
  // FillPlus set no mark, so this one on the item that moved up to index 0 comes from the removal.
  EXPECT_NE(0, t.GetItem(0)->ItemFlags & kChanged);
  EXPECT_EQ(0, t.RemoveItem(5));
  tranenv::SetServerTabsInUse(false);
}

}  // namespace
