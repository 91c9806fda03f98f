// The split run without its screen: moves by line and by quantity, the refusals, DONE and CANCEL, the
// registry calls, and the mix-and-match decision.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/Settings.h"
#include "till/transaction/SplitRun.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/tests/TrnTestSupport.h"

namespace {

using brenlo::transaction::TranHooks;
using trntest::kTrnNo;
using trntest::MakeItem;

// In-memory state behind the transaction hooks. The hook lambdas capture nothing, so they share it
// through g_reg, and the tests steer it (refuse) or read it back (calls).
struct Registry {
  // SetUp starts this at kTrnNo + 1, so the first split opened can be loaded from its file under
  // that number.
  uint32_t nextTrnNo = 0;
  // Used up only when the run asks for a new split. A released number does not come back: after
  // 5.1 and a removed 5.2 the next split is 5.3.
  int nextSplit = 1;
  bool refuse = false;
  // Entries read "action table.split", in call order. Split 0 is the bill itself.
  std::vector<std::string> calls;
};
Registry g_reg;

class SplitRunTest : public trntest::TranTest {
 protected:
  void SetUp() override {
    TranTest::SetUp();
    // g_reg outlives a test, so without this reset the calls and split numbers of the test before
    // would show up in the expected lists.
    g_reg = Registry();
    g_reg.nextTrnNo = kTrnNo + 1;
    auto& h = TranHooks();
    // A negative split asks for the next free number; any other value opens that split again under
    // its own number, as the second "open 5.1" of the DONE test does. A refusal returns before a
    // number is used or a call recorded.
    h.tranOpen = [](CTransaction& t, int table, int split, int server) {
      if (g_reg.refuse) return false;
      trnhead_def id;
      id.TblNo = static_cast<uint16_t>(table);
      id.Split = static_cast<uint16_t>(split < 0 ? g_reg.nextSplit++ : split);
      id.SrvNo = static_cast<uint16_t>(server);
      id.TrnNo = g_reg.nextTrnNo++;
      uint8_t bytes[trnhead_def::kSize];
      Encode(id, bytes);
      t.Assign(bytes + 2);
      g_reg.calls.push_back("open " + std::to_string(table) + "." + std::to_string(id.Split));
      return true;
    };
    // The 7 comes back in the refusal message and in the "split: 7" log line.
    h.registryLastError = [] { return 7; };
    h.tranDispatch = [](CTransaction& t) {
      g_reg.calls.push_back("dispatch " + std::to_string(t.head.TblNo) + "." + std::to_string(t.head.Split));
      return true;
    };
    h.tranRemoveEmpty = [](int table, int split) {
      g_reg.calls.push_back("remove " + std::to_string(table) + "." + std::to_string(split));
      return true;
    };
    h.tableUnlock = [](CTransaction&) { return true; };
    // Kinds other than 1 are dropped, so the expected lists hold the cover counts alone.
    h.tableStatesSet = [](int table, int split, int kind, int value) {
      if (kind == 1)
        g_reg.calls.push_back("covers " + std::to_string(table) + "." + std::to_string(split) + "=" +
                              std::to_string(value));
    };
    h.daySeqNoNext = [] { return 1u; };
    h.customerNameSave = [](int table, int split, const char* name) {
      g_reg.calls.push_back("name " + std::to_string(table) + "." + std::to_string(split) + " " + name);
    };
    // The source: a main line with its condiment, three units of another line, a deferred promotion.
    live_ = std::make_unique<CTransaction>(kTrnNo);
    live_->SetStarted(1);
    live_->head.TrnNo = kTrnNo;
    live_->head.TblNo = 5;
    live_->head.SrvNo = 4;
    live_->head.ncovers = 4;
    FixedSet(live_->head.CustName, "Mrs Jones");
    live_->AppendItem(MakeItem(100, 500));
    item5_def condiment = MakeItem(101, 0);
    condiment.LineFlags |= itemflags::kCondiment;
    live_->AppendItem(condiment);
    live_->AppendItem(MakeItem(200, 600, 3.0f));
    item5_def deferred = MakeItem(syspl::kDeferredPromo + 1, 0);
    deferred.PromoFlags |= itemflags::kDeferredPromo;
    live_->AppendItem(deferred);
    // The bill must be on file before a run starts, because Cancel restores it from there.
    ASSERT_TRUE(live_->Save());
  }
  void TearDown() override {
    TranHooks() = {};
    TranTest::TearDown();
  }
  // Starts a run with the mix-and-match setting at 0, so no question is asked, and opens its first
  // split; a test using it therefore begins with "open 5.1" already recorded. The lambda keeps the
  // bare pointer, so a messages vector has to outlive the run. The checks are EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<CSplitRun> Run(int mode, std::vector<std::string>* messages = nullptr) {
    SplitRunUi ui;
    ui.message = [messages](const std::string& text, const std::string&) {
      if (messages) messages->push_back(text);
    };
    auto run = std::make_unique<CSplitRun>(*live_, ui);
    EXPECT_TRUE(run->Start(mode, 0));
    EXPECT_TRUE(run->NewSplit());
    return run;
  }
  static std::vector<uint64_t> Plus(CTransaction& t) {
    std::vector<uint64_t> out;
    for (int i = 0; i < t.ItemCount(); ++i) out.push_back(t.GetItem(i)->PluID);
    return out;
  }
  std::unique_ptr<CTransaction> live_;
};

TEST_F(SplitRunTest, LineModeMovesAMainLineWithItsSubLinesAndBack) {
  auto run = Run(CSplitRun::kLineMode);
  CSplitTransaction& split = *run->Split(0);
  // Every split carries the source's deferred promotion.
  EXPECT_EQ(Plus(split), (std::vector<uint64_t>{syspl::kDeferredPromo + 1}));
  EXPECT_EQ(split.head.trnsplit, kTrnNo);
  run->TouchSource(1);   // a sub line alone does nothing
  EXPECT_EQ(split.ItemCount(), 1);
  run->TouchSource(0);
  EXPECT_EQ(Plus(split), (std::vector<uint64_t>{syspl::kDeferredPromo + 1, 100, 101}));
  EXPECT_EQ(split.GetOrigin(1), 0);
  EXPECT_EQ(split.GetOrigin(2), 1);
  EXPECT_EQ(split.FindByOrigin(1), 2);
  EXPECT_EQ(split.GetOrigin(3), -1);
  EXPECT_TRUE(run->Working().GetItem(0)->LineFlags & itemflags::kSplitMark);
  EXPECT_TRUE(run->Working().GetItem(1)->LineFlags & itemflags::kSplitMark);
  EXPECT_EQ(split.head.TotValue, 500);

  run->TouchSplit(1);   // back with its condiment
  EXPECT_EQ(Plus(split), (std::vector<uint64_t>{syspl::kDeferredPromo + 1}));
  EXPECT_FALSE(run->Working().GetItem(0)->LineFlags & itemflags::kSplitMark);
  EXPECT_FALSE(run->Working().GetItem(1)->LineFlags & itemflags::kSplitMark);
}

TEST_F(SplitRunTest, QuantityModeMovesUnitsAndDoneRemovesAnEmptiedLine) {
  auto run = Run(CSplitRun::kQuantityMode);
  CSplitTransaction& split = *run->Split(0);
  // Three touches take the quantity from 3 to 0 and move the whole 600; the fourth must neither go
  // below zero nor add a unit to the split.
  for (int i = 0; i < 4; ++i) run->TouchSource(2);   // the fourth finds nothing left
  const item5_def& src = *run->Working().GetItem(2);
  EXPECT_FLOAT_EQ(src.Quantity, 0.0f);
  EXPECT_EQ(src.Amount, 0);
  EXPECT_TRUE(src.ItemFlags & itemflags::kSplitQtyMark);
  const int f = split.FindByOrigin(2);
  // Position 0 holds the split's promotion, so a moved line has to lie after it. ASSERT stops the
  // test before f is used as an index.
  ASSERT_GT(f, 0);
  EXPECT_FLOAT_EQ(split.GetItem(f)->Quantity, 3.0f);
  EXPECT_EQ(split.GetItem(f)->Amount, 600);

  // One unit back keeps the mark until the whole quantity is back.
  run->TouchSplit(f);
  EXPECT_TRUE(run->Working().GetItem(2)->ItemFlags & itemflags::kSplitQtyMark);
  // Takes the returned unit again, so that the line is at zero when Done runs and gets removed.
  run->TouchSource(2);
  // The bill has 4 covers; giving the split 2 leaves 2 with the bill, hence "covers 5.1=2" and
  // "covers 5.0=2" below.
  run->SetCovers(2);
  ASSERT_TRUE(run->Done());

  // The source lost the emptied line and keeps no work mark; the split is opened with its mark.
  CTransaction source(kTrnNo);
  ASSERT_TRUE(source.Load());
  EXPECT_EQ(Plus(source), (std::vector<uint64_t>{100, 101, syspl::kDeferredPromo + 1}));
  for (int i = 0; i < source.ItemCount(); ++i) {
    EXPECT_FALSE(source.GetItem(i)->LineFlags & itemflags::kSplitMark);
    EXPECT_FALSE(source.GetItem(i)->ItemFlags & itemflags::kSplitQtyMark);
  }
  CTransaction made(kTrnNo + 1);
  ASSERT_TRUE(made.Load());
  EXPECT_TRUE(made.head.ExtraFlags & trnflags::kMadeBySplitScreen);
  EXPECT_EQ(made.head.TblNo, 5);
  EXPECT_EQ(made.head.trnsplit, kTrnNo);
  for (int i = 0; i < made.ItemCount(); ++i) EXPECT_FALSE(made.GetItem(i)->ItemFlags & itemflags::kSplitQtyMark);
  // The whole list is compared, so an extra call or a changed order fails too. The split is
  // dispatched before the bill (5.0), and is then opened and dispatched once more under its own
  // number.
  EXPECT_EQ(g_reg.calls, (std::vector<std::string>{"open 5.1", "covers 5.1=2", "name 5.1 Mrs Jones", "dispatch 5.1",
                                                   "covers 5.0=2", "dispatch 5.0", "open 5.1", "dispatch 5.1"}));
}

// A new split takes the bill's booking (its id, status and the booking fields after them) in any case,
// and the booking's guest (the 40 bytes from offset 72) only while the reservation link is on.
TEST_F(SplitRunTest, ANewSplitTakesTheBookingAndWithTheLinkItsGuest) {
  uint8_t bytes[trnext_def::kSize];
  Encode(live_->ext, bytes);
  // Each byte holds its own offset, 38 to 53, so a copy shifted by even one byte is noticed.
  for (int i = 38; i < 54; ++i) bytes[i] = static_cast<uint8_t>(i);
  // Letters are never zero, so a copied guest cannot be mistaken for the 40 zero bytes expected
  // with the link off. Offset 72 gives 72 % 26 = 20, the letter U.
  for (int i = 72; i < 112; ++i) bytes[i] = static_cast<uint8_t>('A' + i % 26);
  Decode(bytes, live_->ext);
  // Cancel at the end of the first round reloads the bill from file; unsaved booking bytes would
  // be lost before the second round.
  ASSERT_TRUE(live_->Save());
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "link on" : "link off");
    SplitRunUi ui;
    ui.reservationLink = link;
    CSplitRun run(*live_, ui);
    ASSERT_TRUE(run.Start(CSplitRun::kLineMode, 0));
    ASSERT_TRUE(run.NewSplit());
    uint8_t split[trnext_def::kSize];
    Encode(run.Split(0)->ext, split);
    EXPECT_EQ(std::vector<uint8_t>(split + 38, split + 54), std::vector<uint8_t>(bytes + 38, bytes + 54));
    const std::vector<uint8_t> guest(split + 72, split + 112);
    EXPECT_EQ(guest, link ? std::vector<uint8_t>(bytes + 72, bytes + 112) : std::vector<uint8_t>(40, 0));
    run.Cancel();
  }
}

// Each row is one touch that must give exactly one message and move nothing. prepare brings the
// run into the state that causes the refusal and leaves it in the row's mode.
TEST_F(SplitRunTest, RefusedTouchesChangeNothing) {
  const struct {
    int mode;
    bool onSplit;
    int line;
    void (*prepare)(CSplitRun&);
    const char* message;
  } cases[] = {
      {CSplitRun::kLineMode, false, 3, nullptr, "Cannot split a deferred promo!"},
      {CSplitRun::kQuantityMode, false, 3, nullptr, "Cannot split a deferred promo!"},
      {CSplitRun::kLineMode, true, 0, nullptr, "Cannot remove a deferred promo!"},
      {CSplitRun::kLineMode, false, 2,
       [](CSplitRun& r) {
         r.SetMode(CSplitRun::kQuantityMode);
         r.TouchSource(2);
         r.SetMode(CSplitRun::kLineMode);
       },
       "Cannot move a line that has\nalready been split by quantity"},
      {CSplitRun::kQuantityMode, true, 1,
       [](CSplitRun& r) {
         r.SetMode(CSplitRun::kLineMode);
         r.TouchSource(0);
         r.SetMode(CSplitRun::kQuantityMode);
       },
       "Cannot change quantity in line\nthat has been moved"},
      {CSplitRun::kQuantityMode, false, 0, [](CSplitRun& r) { r.Working().GetItem(0)->SplitByD = 2; },
       "This line has been subdivided\n(fractional n-way split)"},
      {CSplitRun::kLineMode, false, 0, [](CSplitRun& r) { r.Working().GetItem(0)->ExtAdded = 1; },
       "Cannot split an externally added item"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> messages;
    auto run = Run(c.mode, &messages);
    if (c.prepare) c.prepare(*run);
    // Taken after prepare, so that only the effect of the refused touch is measured.
    const std::vector<uint64_t> before = Plus(*run->Split(0));
    const float quantity = run->Working().GetItem(2)->Quantity;
    if (c.onSplit) run->TouchSplit(c.line);
    else run->TouchSource(c.line);
    EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.message;
    EXPECT_EQ(Plus(*run->Split(0)), before) << c.message;
    // Exact comparison is right here, as the value must be untouched and not computed again.
    EXPECT_EQ(run->Working().GetItem(2)->Quantity, quantity) << c.message;
    run->Cancel();
  }
}

TEST_F(SplitRunTest, CancelReleasesTheSplitsAndReloadsTheBill) {
  auto run = Run(CSplitRun::kLineMode);
  run->TouchSource(0);
  ASSERT_TRUE(run->SelectSplit(1));   // the "New" button
  ASSERT_TRUE(run->NewSplit());
  // A split that holds just its carried promotion counts as empty, and a further one is not
  // allowed until a line has moved into it.
  EXPECT_FALSE(run->CanAddSplit());   // the last split is still empty
  run->TouchSource(2);
  EXPECT_TRUE(run->CanAddSplit());
  live_->GetItem(0)->Amount = 1;   // a change of the live object that the reload undoes
  run->Cancel();
  EXPECT_EQ(live_->GetItem(0)->Amount, 500);
  EXPECT_FALSE(live_->GetItem(0)->LineFlags & itemflags::kSplitMark);
  // Split 5.1 is removed as well although a line had been moved into it, and nothing is
  // dispatched.
  EXPECT_EQ(g_reg.calls, (std::vector<std::string>{"open 5.1", "open 5.2", "remove 5.1", "remove 5.2"}));
}

TEST_F(SplitRunTest, LeavingAnEmptyLastSplitReleasesIt) {
  auto run = Run(CSplitRun::kLineMode);
  run->TouchSource(0);
  ASSERT_TRUE(run->SelectSplit(1));
  ASSERT_TRUE(run->NewSplit());
  EXPECT_EQ(run->Split(1)->ItemCount(), 1);   // its deferred promotion only: no line moved
  // The answer is false because leaving released the empty split, even though split 0 exists and
  // remains.
  EXPECT_FALSE(run->SelectSplit(0));
  EXPECT_EQ(run->SplitCount(), 1);
  EXPECT_EQ(g_reg.calls.back(), "remove 5.2");
}

TEST_F(SplitRunTest, ASplitWithOnlyItsDeferredPromotionIsNotOpened) {
  auto run = Run(CSplitRun::kLineMode);
  run->TouchSource(0);
  ASSERT_TRUE(run->SelectSplit(1));
  ASSERT_TRUE(run->NewSplit());
  ASSERT_FALSE(run->SelectSplit(0));   // the empty last split is left behind and released
  ASSERT_TRUE(run->SelectSplit(1));
  ASSERT_TRUE(run->NewSplit());
  // The first empty split, 5.2, went when it was left; 5.3 is still the current one here, so Done
  // itself has to release it.
  ASSERT_TRUE(run->Done());
  int opened = 0;
  // Counts the "covers" entries of the splits. The "open" entries would not do, since 5.2 and 5.3
  // were opened in the registry too. The bill's own entry is left out; it keeps its 4 covers
  // because SetCovers was not called.
  for (const std::string& c : g_reg.calls) opened += c.rfind("covers 5.", 0) == 0 && c != "covers 5.0=4";
  EXPECT_EQ(opened, 1);
  EXPECT_NE(std::find(g_reg.calls.begin(), g_reg.calls.end(), "remove 5.3"), g_reg.calls.end());
}

TEST_F(SplitRunTest, ARefusedRegistryOpenEndsTheRun) {
  std::vector<std::string> messages;
  SplitRunUi ui;
  ui.message = [&](const std::string& text, const std::string&) { messages.push_back(text); };
  CSplitRun run(*live_, ui);
  ASSERT_TRUE(run.Start(0, 0));
  // Set after Start, so that the refusal meets NewSplit and no earlier step. No half-made split
  // may remain afterwards.
  g_reg.refuse = true;
  EXPECT_FALSE(run.NewSplit());
  EXPECT_EQ(messages, std::vector<std::string>{"Could not open new transaction (7)"});
  EXPECT_EQ(run.SplitCount(), 0);
}

// The diagnostic lines: "split: %d" under "NETDIAG" when the registry refuses a split, "Split t=%d itms=%d"
// under the split diagnostics ("DEBUG" letter S) when one opens; neither without them.
TEST_F(SplitRunTest, DiagnosticLines) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    ASSERT_TRUE(root_->Write("Till.INI", on ? "[KWNET]\r\nNETDIAG=1\r\n" : "[KWNET]\r\n"));
    SetTillSettingsPath(root_->Path("Till.INI"));
    g_NetSettings.debugSplit = on;
    // Empties the log, so that lines of the round before are not found again.
    root_->Write("DATA/LOG/CURRENT.TXT", "");
    LogOpen();
    g_reg.refuse = false;
    auto run = Run(CSplitRun::kLineMode);
    g_reg.refuse = true;
    EXPECT_FALSE(run->NewSplit());
    LogClose();
    g_NetSettings.debugSplit = false;
    SetTillSettingsPath("");
    const std::string log = root_->Read("DATA/LOG/CURRENT.TXT");
    // The 4 is the bill's line count, not the new split's, which holds one line. Comparing with on
    // demands the text in one round and its absence in the other.
    EXPECT_EQ(log.find("Split t=5 itms=4") != std::string::npos, on) << log;
    EXPECT_EQ(log.find("split: 7") != std::string::npos, on) << log;
  }
}

// The extra deal makes five lines. Discarding drops it from the working bill and leaves four,
// keeping leaves five, and cancelling ends Start with false. With setting 0 the deals are kept
// unasked: the last row's Discard answer is never fetched.
TEST_F(SplitRunTest, TheMixAndMatchDecision) {
  item5_def deal = MakeItem(300, -100);
  deal.LineFlags |= itemflags::kMixMatch;
  live_->AppendItem(deal);
  ASSERT_TRUE(live_->Save());
  const struct {
    int setting, answer;
    bool started, asked, keep;
    int lines;
  } cases[] = {
      {1, CSplitRun::kMixMatchCancel, false, true, false, 5},
      {1, CSplitRun::kMixMatchDiscard, true, true, false, 4},
      {1, CSplitRun::kMixMatchKeep, true, true, true, 5},
      {0, CSplitRun::kMixMatchDiscard, true, false, true, 5},
  };
  for (const auto& c : cases) {
    int asked = 0;
    SplitRunUi ui;
    const int answer = c.answer;
    ui.mixMatchQuestion = [&asked, answer] {
      ++asked;
      return answer;
    };
    CSplitRun run(*live_, ui);
    EXPECT_EQ(run.Start(0, c.setting), c.started) << c.setting << " " << c.answer;
    EXPECT_EQ(asked, c.asked ? 1 : 0) << c.setting << " " << c.answer;
    // A cancelled start leaves no run to look at.
    if (!c.started) continue;
    EXPECT_EQ(run.KeepDeals(), c.keep);
    EXPECT_EQ(run.Working().ItemCount(), c.lines);
    EXPECT_EQ(run.Working().HasKeptDeals(), c.keep);
  }
  EXPECT_FALSE(live_->HasKeptDeals());   // the file was not touched by the question
}

}  // namespace
