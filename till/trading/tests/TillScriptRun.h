// tillscript run from a test: a script on a new demo root, its output, and the lines it must hold.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "platform/process/Process.h"

namespace tillscripttest {

// A script line after which the demo till opens its tables without asking their covers on the number
// pad (a run that does not answer the pad ends on it).
inline constexpr const char* kNoCovers = "sql UPDATE [CfgTills] SET [UseCovers]=0 WHERE [TillNo]=1\n";

// Runs the driver with `script` on a new demo root (with the extra options), or on the root as an
// earlier run left it (fresh false); its output, and its exit status in `exitCode`.
inline std::string RunTillStatus(brenlo::paths::TempRoot& root, const std::string& script, int& exitCode,
                                 const std::string& options = "", bool fresh = true) {
  EXPECT_TRUE(root.Write("script.txt", script));
  exitCode = -1;
  EXPECT_TRUE(brenlo::process::Run("/bin/sh", {"-c", std::string(TILLSCRIPT) + " --root " + root.Root() +
                                                         (fresh ? " --new " : " ") + options + " " +
                                                         root.Path("script.txt") + " > " +
                                                         root.Path("out.txt")},
                                   exitCode));
  return root.Read("out.txt");
}

// As RunTillStatus, for a run that must end well.
inline std::string RunTill(brenlo::paths::TempRoot& root, const std::string& script, const std::string& options = "",
                           bool fresh = true) {
  int exitCode = -1;
  std::string out = RunTillStatus(root, script, exitCode, options, fresh);
  EXPECT_EQ(exitCode, 0);
  return out;
}

inline void ExpectLines(const std::string& text, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace tillscripttest
