// The ranking of DevFingerVF's identification: candidates (ID, score, role) in the register's order,
// best first; each ID once; a later pick only when its score reaches the best score times the relative
// threshold in percent (0: no such cut).
#pragma once
#include <cstdint>
#include <cstddef>
#include <vector>

struct VFCandidate {
  uint32_t id = 0;
  int score = 0;
  uint16_t role = 0;
};

inline constexpr size_t kVFMaxCandidates = 10;

std::vector<uint32_t> VFRank(std::vector<VFCandidate> candidates, int capacity, int relativeThreshold);
