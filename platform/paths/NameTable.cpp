/*
 * Looks a name up by walking a table of arena offsets from the slot its hash points to until an
 * empty slot ends the walk. Add and Remove both start with FindExact, while Spellings goes on past
 * the first match, as spellings that differ only in case share one hash and so one walk. Rebuild
 * makes table and arena anew when the table is half taken or removed names fill most of the arena,
 * so a view from At lasts only until the next Add or Remove.
 */
#include "platform/paths/NameTable.h"

#include <algorithm>
#include <cstring>

namespace brenlo::paths {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

uint64_t HashNoCase(std::string_view s) {
  uint64_t h = 1469598103934665603ull;   // FNV-1a
  for (char c : s) {
    h ^= static_cast<unsigned char>(Upper(c));
    h *= 1099511628211ull;
  }
  return h;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

}  // namespace

std::string_view NameTable::At(uint32_t offset) const { return std::string_view(arena_.data() + offset); }

long NameTable::FindExact(std::string_view name) const {
  if (slots_.empty()) return -1;
  const size_t mask = slots_.size() - 1;
  for (size_t i = HashNoCase(name) & mask;; i = (i + 1) & mask) {
    const uint32_t s = slots_[i];
    if (s == kEmpty) return -1;
    if (s != kGone && At(s) == name) return static_cast<long>(i);
  }
}

void NameTable::Rebuild(size_t slots) {
  std::string arena;
  arena.reserve(arena_.size() - garbage_);
  std::vector<uint32_t> table(slots, kEmpty);
  const size_t mask = slots - 1;
  for (uint32_t s : slots_) {
    if (s == kEmpty || s == kGone) continue;
    const std::string_view name = At(s);
    size_t i = HashNoCase(name) & mask;
    while (table[i] != kEmpty) i = (i + 1) & mask;
    table[i] = static_cast<uint32_t>(arena.size());
    arena.append(name);
    arena.push_back('\0');
  }
  // Swapped only after the loop, which still reads its names out of the old arena.
  arena_.swap(arena);
  slots_.swap(table);
  used_ = live_;
  garbage_ = 0;
}

void NameTable::Add(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos || FindExact(name) >= 0) return;
  // At most half the slots taken, so that a look-up's walk stays short.
  if ((used_ + 1) * 2 > slots_.size()) {
    // With 512 names in 1024 slots, one more gives 513 * 2 = 1026, so the table must reach 513 * 4
    // = 2052 and becomes 4096. The size stays a power of two because every walk wraps with a mask.
    size_t slots = 1024;
    while (slots < (live_ + 1) * 4) slots *= 2;
    Rebuild(slots);
  }
  const size_t mask = slots_.size() - 1;
  size_t i = HashNoCase(name) & mask;
  while (slots_[i] != kEmpty && slots_[i] != kGone) i = (i + 1) & mask;
  if (slots_[i] == kEmpty) ++used_;
  slots_[i] = static_cast<uint32_t>(arena_.size());
  arena_.append(name);
  arena_.push_back('\0');
  ++live_;
}

void NameTable::Remove(std::string_view name) {
  const long i = FindExact(name);
  if (i < 0) return;
  garbage_ += name.size() + 1;
  // Not kEmpty, which would end a walk here and hide the names stored further along it. used_ goes
  // on counting the slot.
  slots_[static_cast<size_t>(i)] = kGone;
  --live_;
  // An arena mostly of removed names is made anew (a folder emptied and filled again).
  if (garbage_ > 4096 && garbage_ * 2 > arena_.size()) Rebuild(slots_.size());
}

std::vector<std::string> NameTable::Spellings(std::string_view name) const {
  std::vector<std::string> out;
  if (slots_.empty()) return out;
  const size_t mask = slots_.size() - 1;
  for (size_t i = HashNoCase(name) & mask;; i = (i + 1) & mask) {
    const uint32_t s = slots_[i];
    if (s == kEmpty) break;
    if (s != kGone && EqualNoCase(At(s), name)) out.emplace_back(At(s));
  }
  return out;
}

}  // namespace brenlo::paths
