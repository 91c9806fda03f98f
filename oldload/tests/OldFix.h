// Runs the fixture writer oldload/tools/oldfix.py with the words given (each quoted for the shell), and
// the tests' old folder: a base and a drive C: below a temporary folder, text files CR LF or LF.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "oldload/Relicload.h"
#include "platform/paths/TempRoot.h"

namespace oldload_test {

inline void Fix(const std::vector<std::string>& words) {
  std::string command = std::string("python3 '") + OLDLOAD_TOOLS_DIR + "/oldfix.py'";
  for (const std::string& w : words) command += " '" + w + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The test's parameter: true for CR LF files, false for LF.
class OldFolderTest : public ::testing::TestWithParam<bool> {
 protected:
  brenlo::paths::TempRoot dir_;
  std::string base_ = dir_.Path("old");
  std::string cdrive_ = dir_.Path("c");
  void SetUp() override {
    brenlo::oldload::RelicloadBaseDir(base_.c_str());
    brenlo::oldload::RelicloadMapDrive('C', cdrive_.c_str());
  }
  void TearDown() override {
    brenlo::oldload::RelicloadBaseDir(nullptr);
    brenlo::oldload::RelicloadMapDrive('C', nullptr);
  }
  // The old per-till settings file, on drive C: or below the base.
  void Settings(std::vector<std::string> lines, bool belowBase = false) {
    std::vector<std::string> words = {"orvant"};
    if (!GetParam()) words.push_back("--lf");
    if (belowBase) words.push_back("--base");
    words.push_back(belowBase ? base_ : cdrive_);
    words.insert(words.end(), lines.begin(), lines.end());
    Fix(words);
  }
};

}  // namespace oldload_test
