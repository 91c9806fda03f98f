// The names of one folder, found without regard to case (ASCII letters). Every name is kept once in
// an arena, each followed by a NUL, and found through an open-addressing table of arena offsets keyed
// by the hash of its upper-case letters: about 21 bytes a name, where a map of strings took over 150
// (the master's history folder holds three million names after a month).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brenlo::paths {

class NameTable {
 public:
  // Adds a name unless it is there with these very letters.
  void Add(std::string_view name);
  // Removes the name with these very letters, when it is there.
  void Remove(std::string_view name);
  // The spellings of name there (every name equal to it without regard to case), in no order.
  std::vector<std::string> Spellings(std::string_view name) const;
  size_t Size() const { return live_; }
  // Bytes held (tests and benchmarks).
  size_t Bytes() const { return arena_.capacity() + slots_.capacity() * sizeof(uint32_t); }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu, kGone = 0xFFFFFFFEu;
  std::string_view At(uint32_t offset) const;
  // The slot holding name with these very letters, or -1.
  long FindExact(std::string_view name) const;
  void Rebuild(size_t slots);

  std::string arena_;
  std::vector<uint32_t> slots_;
  size_t live_ = 0;      // names held
  size_t used_ = 0;      // slots not empty (names and removed ones)
  size_t garbage_ = 0;   // arena bytes of removed names
};

}  // namespace brenlo::paths
