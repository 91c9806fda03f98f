// The sale stamp: every write of a stamped number moves it, whatever the form of the write (an
// assignment, each compound assignment, an increment, a whole record that holds one copied over it, a
// store of a shared one), and leaves the number what the same write gives a plain number; reads and
// new copies do not move it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "till/base/SaleStamp.h"

namespace {

struct Record {
  Stamped<uint16_t> flags;
  int plain = 0;
};

TEST(SaleStamp, EveryWriteMovesItAndGivesWhatAPlainNumberGets) {
  Stamped<uint16_t> s{0x00F0};
  uint16_t plain = 0x00F0;
  struct Write {
    const char* what;
    std::function<void(Stamped<uint16_t>&)> stamped;
    std::function<void(uint16_t&)> number;
  };
  const std::vector<Write> writes = {
      {"=", [](auto& v) { v = 0x1234; }, [](auto& v) { v = 0x1234; }},
      {"= the same value", [](auto& v) { v = 0x1234; }, [](auto& v) { v = 0x1234; }},
      {"= from an int", [](auto& v) { v = 0x10005; }, [](auto& v) { v = static_cast<uint16_t>(0x10005); }},
      {"|=", [](auto& v) { v |= 0x8000; }, [](auto& v) { v |= 0x8000; }},
      {"&= ~bit", [](auto& v) { v &= static_cast<uint16_t>(~0x8000u); }, [](auto& v) { v &= static_cast<uint16_t>(~0x8000u); }},
      {"^=", [](auto& v) { v ^= 0x00FF; }, [](auto& v) { v ^= 0x00FF; }},
      {"+=", [](auto& v) { v += 3; }, [](auto& v) { v += 3; }},
      {"-= past zero", [](auto& v) { v -= 0x2000; }, [](auto& v) { v -= 0x2000; }},
      {"++", [](auto& v) { ++v; }, [](auto& v) { ++v; }},
      {"--", [](auto& v) { --v; }, [](auto& v) { --v; }},
      {"postfix ++", [](auto& v) { v++; }, [](auto& v) { v++; }},
      {"postfix --", [](auto& v) { v--; }, [](auto& v) { v--; }},
      {"assigned from another", [](auto& v) { v = Stamped<uint16_t>{7}; }, [](auto& v) { v = 7; }},
  };
  for (const Write& w : writes) {
    const uint64_t before = SaleStampNow();
    w.stamped(s);
    w.number(plain);
    EXPECT_NE(SaleStampNow(), before) << w.what;
    EXPECT_EQ(static_cast<uint16_t>(s), plain) << w.what;
  }
  const uint64_t before = SaleStampNow();
  const uint16_t read = s;
  const bool set = s & 1;
  const Stamped<uint16_t> copy = s;
  EXPECT_EQ(SaleStampNow(), before) << "reads and a new copy";
  EXPECT_EQ(read, plain);
  EXPECT_EQ(set, (plain & 1) != 0);
  EXPECT_EQ(static_cast<uint16_t>(copy), plain);
}

TEST(SaleStamp, ARecordCopiedOverAnotherMovesIt) {
  Record a, b;
  a.flags = 5;
  uint64_t before = SaleStampNow();
  b = a;
  EXPECT_NE(SaleStampNow(), before);
  EXPECT_EQ(b.flags, 5);
  before = SaleStampNow();
  b = Record{};
  EXPECT_NE(SaleStampNow(), before) << "a new record assigned";
  EXPECT_EQ(b.flags, 0);
  static_assert(sizeof(Stamped<uint16_t>) == sizeof(uint16_t) && alignof(Stamped<uint16_t>) == alignof(uint16_t));
  static_assert(sizeof(Stamped<uint32_t>) == sizeof(uint32_t) && std::is_standard_layout_v<Stamped<uint32_t>>);
}

TEST(SaleStamp, AStoreOfASharedNumberMovesIt) {
  StampedAtomic<int> shared{4};
  uint64_t before = SaleStampNow();
  shared = 9;
  EXPECT_NE(SaleStampNow(), before);
  before = SaleStampNow();
  shared.store(9);
  EXPECT_NE(SaleStampNow(), before) << "the same value stored";
  EXPECT_EQ(shared.load(), 9);
}

}  // namespace
