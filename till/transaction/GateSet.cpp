/*
 * Keeps a list of operated gates; a gate missing from it is in its unoperated state. Operate,
 * Merge and Read all store through Add, which admits only numbers 1 to 200, each once and in its
 * one operated state. Write and Read carry the list as packed records.
 */
#include "till/transaction/GateSet.h"

#include "till/transaction/LeBytes.h"

int CGateSet::DefaultState(int number) {
  if (number >= 1 && number <= 100) return 0;
  if (number >= 101 && number <= 200) return 1;
  return -1;
}

bool CGateSet::IsOpen(int number) const {
  // Gate 5 is open until Operate stores it with state 0; gate 150 is the reverse, and 0 or 201 is
  // never open.
  for (const gate_def& g : gates_)
    if (g.Gate == number) return g.State == 1;
  return number >= 1 && number <= 100;
}

int CGateSet::Operate(int number) {
  int state = DefaultState(number);
  if (state < 0) return 0;
  gate_def g;
  g.Gate = static_cast<int16_t>(number);
  g.State = static_cast<int16_t>(state);
  return Add(g);
}

int CGateSet::Add(const gate_def& gate) {
  // A repeat counts as success and changes nothing, so operating a gate twice does not toggle it
  // back.
  for (const gate_def& g : gates_)
    if (g.Gate == gate.Gate) return 1;
  if ((gate.State != 0 && gate.State != 1) || gate.State != DefaultState(gate.Gate)) return 0;
  gates_.push_back(gate);
  return 1;
}

int CGateSet::Remove(int number) {
  for (size_t i = 0; i < gates_.size(); ++i) {
    if (gates_[i].Gate == number) {
      gates_.erase(gates_.begin() + static_cast<long>(i));
      return 1;
    }
  }
  return 0;
}

void CGateSet::Merge(const CGateSet& other) {
  if (&other == this) return;
  for (const gate_def& g : other.gates_) Add(g);
}

bool CGateSet::Equals(const CGateSet& other) const {
  if (gates_.size() != other.gates_.size()) return false;
  // Order counts: the same gates added in another order compare unequal.
  for (size_t i = 0; i < gates_.size(); ++i)
    if (gates_[i].Gate != other.gates_[i].Gate || gates_[i].State != other.gates_[i].State) return false;
  return true;
}

void CGateSet::Write(std::vector<uint8_t>& out, uint16_t& count) const {
  const size_t at = out.size();
  out.resize(at + gates_.size() * gate_def::kSize);
  Encode(out.data() + at);
  count = static_cast<uint16_t>(gates_.size());
}

void CGateSet::Encode(uint8_t* out) const {
  for (const gate_def& g : gates_) {
    brenlo::le::Put<int16_t>(out, g.Gate);
    brenlo::le::Put<int16_t>(out + 2, g.State);
    out += gate_def::kSize;
  }
}

bool CGateSet::Read(const uint8_t*& p, const uint8_t* end, uint16_t count) {
  gates_.clear();
  // On too few bytes the set is already empty and p has not moved.
  if (static_cast<size_t>(end - p) < size_t{count} * gate_def::kSize) return false;
  for (uint16_t i = 0; i < count; ++i) {
    gate_def g;
    g.Gate = brenlo::le::Get<int16_t>(p);
    g.State = brenlo::le::Get<int16_t>(p + 2);
    p += gate_def::kSize;
    // A refused record is skipped, but p has passed it, so the next one still lines up.
    Add(g);
  }
  return true;
}
