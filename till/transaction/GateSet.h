// Promotion gates: numbered switches 1..200 that promotions and mix-and-match offers are tied to.
// Gates 1..100 are open until operated (operating closes them), 101..200 closed until operated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct gate_def {
  static constexpr size_t kSize = 4;
  int16_t Gate = 0;
  int16_t State = 0;   // 0 closed, 1 open
};

class CGateSet {
 public:
  // Operated state of a gate number: 0 for 1..100, 1 for 101..200, -1 otherwise.
  static int DefaultState(int number);

  bool IsOpen(int number) const;
  int Operate(int number);
  int Add(const gate_def& gate);
  int Remove(int number);
  void Merge(const CGateSet& other);
  void Clear() { gates_.clear(); }
  void CopyFrom(const CGateSet& other) { gates_ = other.gates_; }
  bool Equals(const CGateSet& other) const;

  // Appends the gates as packed 4-byte records; count receives their number.
  void Write(std::vector<uint8_t>& out, uint16_t& count) const;
  // The same records at out, which has room for Count() of them.
  void Encode(uint8_t* out) const;
  // Reads count records from [p, end), advancing p; false when fewer bytes are there. A record that
  // breaks the set's rules (unknown number, wrong state, repeated number) is not stored.
  bool Read(const uint8_t*& p, const uint8_t* end, uint16_t count);

  size_t Count() const { return gates_.size(); }
  const gate_def& At(size_t i) const { return gates_[i]; }

 private:
  std::vector<gate_def> gates_;
};
