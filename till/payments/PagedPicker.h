// A choice among more captions than the picker has places: six at a time with "More...", which turns
// to the next page (from the last page, back to the first).
#pragma once
#include <string>
#include <vector>

namespace brenlo::payments {

// 0 when cancelled, else the 1-based number of the chosen caption. `enabled`, when not empty, holds one
// flag per caption (0: shown but not chosen).
int PickerChoosePaged(const char* title, const std::vector<std::string>& captions, const std::vector<int>& enabled = {});

}  // namespace brenlo::payments
