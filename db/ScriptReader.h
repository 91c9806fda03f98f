// Reads a change-script file batch by batch: SQL text lines are joined with no separator, a line
// "--->GO" (characters 3 to 6 "->GO") ends a batch, every other line beginning with "--" is skipped,
// and text after the last GO line is dropped.
#pragma once
#include <functional>
#include <string>

// Calls run for each non-empty batch (leading white space removed). False when the file cannot be
// opened (on-disk path).
bool ReadScriptBatches(const std::string& diskPath, const std::function<void(const std::string&)>& run);

// True for a line that ends a batch.
bool IsScriptGoLine(const std::string& line);
