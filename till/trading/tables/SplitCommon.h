// What the splits of a table bill share: their refusals, the progress lines in the information box,
// the pause for background work between parts, and the parts' bills.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CTransaction;

// A table has at most 16 splits, 0 to 15.
inline constexpr int kMaxTableSplits = 16;

// The refusals of every split of the open bill, shown under `title`; true when it may be split.
bool SplitAllowed(const char* title);
// A progress line in the information box; SplitProgressEnd closes the box.
void SplitProgress(const std::string& text);
void SplitProgressEnd();
// Lets background work run between the parts of a split.
void SplitLetOthersRun();
// Gives back the places of parts not begun and cancels those begun: the bill stays as it was.
void SplitUndoParts(std::vector<std::unique_ptr<CTransaction>>& parts);
// Asks "Print bills?" and prints each part's bill when answered Yes.
void SplitPrintBills(const char* title, std::vector<std::unique_ptr<CTransaction>>& parts);
