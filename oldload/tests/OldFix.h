// Runs the fixture writer oldload/tools/oldfix.py with the words given (each quoted for the shell).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace oldload_test {

inline void Fix(const std::vector<std::string>& words) {
  std::string command = std::string("python3 '") + OLDLOAD_TOOLS_DIR + "/oldfix.py'";
  for (const std::string& w : words) command += " '" + w + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace oldload_test
