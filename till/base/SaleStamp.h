// The sale stamp: a count that moves with every write of a value the trading screen's panels read before
// each input (the sale's header fields they show, the sale begun or not and which sale is current, the
// current server, table and customer, the room held for the next sale, the reservation link's state). A
// panel that saw the same count has the same values in front of it and keeps what it shows without
// reading them again.
//
// Such a value is a `Stamped<T>` (or a `StampedAtomic<T>` where threads share it): its every write moves
// the count, so no writer can forget it. A write through a plain pointer to the number does not compile;
// copying a whole record that holds one goes through its assignment, which moves the count too; the
// transaction file's decoder, which copies the record's bytes, moves it after each header it reads.
#pragma once
#include <atomic>
#include <cstdint>
#include <type_traits>

namespace salestamp {
// Read and written only by the atomic operations below (the compiler's own, which cost no call in the
// unoptimised build either: the count is read before every input).
extern uint64_t g_count;
}  // namespace salestamp

// The count now. A writer moves it after the value is written, so a reader that sees the new count
// sees the new value.
[[gnu::always_inline]] inline uint64_t SaleStampNow() { return __atomic_load_n(&salestamp::g_count, __ATOMIC_ACQUIRE); }
[[gnu::always_inline]] inline void SaleStampMove() { __atomic_add_fetch(&salestamp::g_count, 1, __ATOMIC_RELEASE); }

// A number whose every write moves the sale stamp. It reads as the plain number (the same size and
// bytes in memory) and takes every assignment the number takes.
template <class T>
class Stamped {
  static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T>);

 public:
  constexpr Stamped() = default;
  constexpr explicit Stamped(T v) : v_(v) {}
  constexpr Stamped(const Stamped&) = default;   // a new record: no value seen changes
  Stamped& operator=(const Stamped& o) { return Set(o.v_); }
  template <class U>
  Stamped& operator=(U v) { return Set(v); }
  template <class U>
  Stamped& operator|=(U v) { return Set(v_ | v); }
  template <class U>
  Stamped& operator&=(U v) { return Set(v_ & v); }
  template <class U>
  Stamped& operator^=(U v) { return Set(v_ ^ v); }
  template <class U>
  Stamped& operator+=(U v) { return Set(v_ + v); }
  template <class U>
  Stamped& operator-=(U v) { return Set(v_ - v); }
  Stamped& operator++() { return Set(v_ + 1); }
  Stamped& operator--() { return Set(v_ - 1); }
  T operator++(int) {
    const T was = v_;
    Set(v_ + 1);
    return was;
  }
  T operator--(int) {
    const T was = v_;
    Set(v_ - 1);
    return was;
  }
  [[gnu::always_inline]] constexpr operator T() const { return v_; }

 private:
  template <class U>
  Stamped& Set(U v) {
    v_ = static_cast<T>(v);
    SaleStampMove();
    return *this;
  }
  T v_{};
};

template <class T>
constexpr bool kIsStamped = false;
template <class T>
constexpr bool kIsStamped<Stamped<T>> = true;

// A number threads share whose every store moves the sale stamp.
template <class T>
class StampedAtomic {
 public:
  constexpr explicit StampedAtomic(T v) : v_(v) {}
  StampedAtomic(const StampedAtomic&) = delete;
  StampedAtomic& operator=(const StampedAtomic&) = delete;
  T load(std::memory_order order = std::memory_order_seq_cst) const { return v_.load(order); }
  void store(T v) {
    v_.store(v);
    SaleStampMove();
  }
  StampedAtomic& operator=(T v) {
    store(v);
    return *this;
  }

 private:
  std::atomic<T> v_;
};
