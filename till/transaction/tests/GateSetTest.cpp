// Promotion gates: operated state by number range, refusals, order-sensitive equality, packed form.
#include <gtest/gtest.h>

#include "till/transaction/GateSet.h"
#include "till/transaction/IdleGates.h"
#include "till/transaction/tests/TrnTestSupport.h"

// An unoperated gate takes its state from its number: 1 to 100 are open, 101 to 200 closed. The
// checks sit on both sides of each edge, and 0 and 201, outside the range, are not open.
TEST(TransactionGateSet, EmptySetLetsLowGatesThroughAndHoldsHighGatesBack) {
  CGateSet s;
  EXPECT_TRUE(s.IsOpen(1));
  EXPECT_TRUE(s.IsOpen(100));
  EXPECT_FALSE(s.IsOpen(101));
  EXPECT_FALSE(s.IsOpen(200));
  EXPECT_FALSE(s.IsOpen(0));
  EXPECT_FALSE(s.IsOpen(201));
}

// The stored state is the one after operating: 0 (closed) for gate 5, 1 (open) for gate 150.
// Operating gate 5 again still returns 1 but adds no second record, while 0 and 201 return 0 and
// leave the count at 2.
TEST(TransactionGateSet, OperatingClosesLowGatesOpensHighGatesAndCannotBeUndone) {
  CGateSet s;
  EXPECT_EQ(1, s.Operate(5));
  EXPECT_EQ(1, s.Operate(5));
  ASSERT_EQ(1u, s.Count());
  EXPECT_EQ(5, s.At(0).Gate);
  EXPECT_EQ(0, s.At(0).State);
  EXPECT_FALSE(s.IsOpen(5));
  EXPECT_EQ(1, s.Operate(150));
  EXPECT_TRUE(s.IsOpen(150));
  EXPECT_EQ(1, s.At(1).State);
  EXPECT_EQ(0, s.Operate(0));
  EXPECT_EQ(0, s.Operate(201));
  EXPECT_EQ(2u, s.Count());
}

TEST(TransactionGateSet, AddRefusesAStateThatDoesNotMatchTheNumber) {
  struct Case {
    int16_t gate, state;
    int result;
  };
  const Case cases[] = {{7, 1, 0}, {120, 0, 0}, {7, 0, 1}, {120, 1, 1}, {0, 0, 0}, {201, 1, 0}, {50, 2, 0}, {-3, 0, 0}};
  for (const Case& c : cases) {
    CGateSet s;
    EXPECT_EQ(c.result, s.Add(gate_def{c.gate, c.state})) << c.gate << "," << c.state;
    // Each case starts with a new set, so the expected result is also the expected count: a
    // refused record leaves nothing behind.
    EXPECT_EQ(static_cast<size_t>(c.result), s.Count());
  }
}

TEST(TransactionGateSet, RemoveMergeCopyAndEquals) {
  CGateSet a, b;
  a.Operate(3);
  a.Operate(140);
  b.Operate(140);
  b.Operate(3);
  EXPECT_FALSE(a.Equals(b));   // order matters
  CGateSet c;
  c.CopyFrom(a);
  EXPECT_TRUE(c.Equals(a));
  EXPECT_EQ(1, c.Remove(3));
  EXPECT_EQ(0, c.Remove(3));
  // With its record gone, gate 3 falls back to the open state of a low number.
  EXPECT_TRUE(c.IsOpen(3));
  c.Operate(9);
  c.Merge(a);   // 140 is there already, 3 is appended
  ASSERT_EQ(3u, c.Count());
  EXPECT_EQ(140, c.At(0).Gate);
  EXPECT_EQ(9, c.At(1).Gate);
  EXPECT_EQ(3, c.At(2).Gate);
  c.Clear();
  EXPECT_EQ(0u, c.Count());
}

TEST(TransactionGateSet, PackedRecordsWriteAndReadBack) {
  CGateSet a;
  a.Operate(3);
  a.Operate(199);
  // The byte already in the buffer shows that Write appends: 1 + 2 records x 4 bytes = 9, each
  // record holding gate then state, low byte first.
  std::vector<uint8_t> out = {0xEE};
  uint16_t count = 0;
  a.Write(out, count);
  EXPECT_EQ(2, count);
  ASSERT_EQ(9u, out.size());
  EXPECT_EQ((std::vector<uint8_t>{0xEE, 3, 0, 0, 0, 199, 0, 1, 0}), out);

  CGateSet b;
  const uint8_t* p = out.data() + 1;
  ASSERT_TRUE(b.Read(p, out.data() + out.size(), count));
  EXPECT_TRUE(b.Equals(a));
  // Read moves the caller's pointer past the records it took.
  EXPECT_EQ(out.data() + out.size(), p);

  const uint8_t* q = out.data() + 1;
  // Seven bytes are left where two records need eight.
  EXPECT_FALSE(b.Read(q, out.data() + out.size() - 1, count));   // short
  const uint8_t* none = out.data();
  EXPECT_TRUE(b.Read(none, out.data(), 0));   // a count of 0 reads as an empty set
  EXPECT_EQ(0u, b.Count());

  // A record that breaks the rules is never stored.
  std::vector<uint8_t> bad = {7, 0, 1, 0, 7, 0, 0, 0, 7, 0, 0, 0};
  const uint8_t* r = bad.data();
  // Read still succeeds when it drops records: 7 with state 1 is refused, 7 with state 0 is kept,
  // and its repeat adds nothing.
  ASSERT_TRUE(b.Read(r, bad.data() + bad.size(), 3));
  ASSERT_EQ(1u, b.Count());
  EXPECT_EQ(0, b.At(0).State);
}

using TransactionIdleGates = trntest::TranTest;

TEST_F(TransactionIdleGates, OperatedByHandInTheOpenTransactionElseInTheIdleSet) {
  CGateSet sched;
  sched.Operate(120);
  CScheduler::SetGateSet(0, sched);
  // The reset takes the schedule's set over into the idle set, so gate 120 is open before any
  // operation by hand.
  IdleGatesReset();
  EXPECT_TRUE(IdleGateSet().IsOpen(120));

  EXPECT_EQ(0, OperateGateByHand(0, nullptr));
  EXPECT_EQ(0, OperateGateByHand(201, nullptr));
  EXPECT_EQ(1, OperateGateByHand(8, nullptr));
  EXPECT_FALSE(IdleGateSet().IsOpen(8));

  CTransaction open(trntest::kTrnNo);
  EXPECT_EQ(1, OperateGateByHand(9, &open));
  EXPECT_FALSE(open.Gates().IsOpen(9));
  EXPECT_TRUE(IdleGateSet().IsOpen(9));

  CScheduler::SetGateSet(0, CGateSet());
  // Resetting from an empty schedule clears both the scheduled gate 120 and gate 8, operated by
  // hand.
  IdleGatesReset();
  EXPECT_EQ(0u, IdleGateSet().Count());
}
