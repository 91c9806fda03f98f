/*
 * Runs the ctlprobe program as a child process on script files in a temporary root and compares
 * its whole output and exit code. RunProbe builds the shell command and collects the output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/paths/TempRoot.h"

namespace {

// Runs ctlprobe with the arguments; its standard output and exit code.
std::string RunProbe(const std::string& args, int* code) {
  const std::string command = std::string("QT_QPA_PLATFORM=offscreen ") + CTLPROBE + " " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  // The exit code stays untouched here, which is why the test starts it at -1.
  if (!pipe) return out;
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // The wait status has to be unpacked; a child ended by a signal has no exit code and is reported
  // as -1.
  const int status = pclose(pipe);
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(Ctlprobe, RunsMembersTouchesAndPixelsFromAScript) {
  brenlo::paths::TempRoot root;
  // Three columns in 150 pixels and two rows in 60 make cells of 50 x 30. The click at 10,10 thus
  // hits cell 1,1, and pixel 75,45 lies in cell 2,2, whose colour 0xFF0000 is blue because red is
  // the low byte.
  root.Write("grid.txt",
             "# a grid of two rows and three columns\n"
             "SetDimensions 2 3\r\n"
             "SetEnabled 0 0 1\n"
             "SetBackColour 0 0 0xFF0000\n"
             "Write 1 1 \"two words\"\n"
             "click 10 10\n"
             "pixel 75 45\n"
             "GetColCount\n"
             "CellRect 2 3\n"
             "NoSuchMember 1\n"
             "grab " + root.Path("grid.png") + "\n");
  int code = -1;
  const std::string out = RunProbe("--control grid --size 150x60 " + root.Path("grid.txt"), &code);
  EXPECT_EQ(out,
            "SetDimensions = 1\n"
            "event Touch 1 1\n"
            "pixel = 0,0,255\n"
            "GetColCount = 3\n"
            "CellRect = 100 30 50 30 shown=1\n"
            "NoSuchMember = error: no member NoSuchMember\n"
            "grab = saved " + root.Path("grid.png") + "\n");
  EXPECT_EQ(code, 1);   // a line failed
  EXPECT_FALSE(root.Read("grid.png").empty());

  // The second SetItem addresses row 1 again, so the count stays 1.
  root.Write("list.txt", "SetItem 1 1 Beer - 3.50\nSetItem 1 - - - -\nclick 20 14\nNItems\nVoid 1\n");
  EXPECT_EQ(RunProbe("--control itemlist --edition 0 --size 300x200 " + root.Path("list.txt"), &code),
            "event RowClick 1 0\nNItems = 1\nVoid = 0\n");
  EXPECT_EQ(code, 0);
  EXPECT_NE(RunProbe("--help", &code).find("usage: ctlprobe"), std::string::npos);
  EXPECT_EQ(code, 0);
  RunProbe("--control nothing", &code);
  EXPECT_EQ(code, 2);
}

}  // namespace
