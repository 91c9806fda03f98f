/*
 * Takes the highest remaining score again and again, building a list of distinct ids, best first,
 * until capacity is reached or no positive score is left.
 */
#include "devices/DevFingerVF/VFRanking.h"

#include <algorithm>

std::vector<uint32_t> VFRank(std::vector<VFCandidate> candidates, int capacity, int relativeThreshold) {
  std::vector<uint32_t> taken;
  int best = 0;
  bool first = true;
  while (static_cast<int>(taken.size()) < capacity) {
    // The highest score above 0; of equal scores the earliest listed.
    auto pick = candidates.end();
    for (auto it = candidates.begin(); it != candidates.end(); ++it)
      if (it->score > 0 && (pick == candidates.end() || it->score > pick->score)) pick = it;
    if (pick == candidates.end()) break;
    const VFCandidate c = *pick;
    candidates.erase(pick);
    if (first) {
      best = c.score;
      first = false;
      taken.push_back(c.id);
      continue;
    }
    // With best 200 and threshold 60 the floor is 200 * 60 / 100 = 120: 120 passes, 119 does not.
    const bool close = relativeThreshold == 0 || c.score >= best * relativeThreshold / 100;
    if (close && std::find(taken.begin(), taken.end(), c.id) == taken.end()) taken.push_back(c.id);
  }
  return taken;
}
