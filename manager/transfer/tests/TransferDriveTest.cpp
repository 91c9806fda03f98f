// The transfer forms and the walker driven from outside through quil8drive.
#include <string>

#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

// Runs dirdrill through RunDriver on a small tree and compares the whole printed walk, so the
// order of files and folders and both closing counts are fixed.
class TransferDrive : public ManagerTest {};

TEST_F(TransferDrive, DirDrillPrintsTheWalk) {
  ASSERT_TRUE(root.Write("w/b.txt", "x"));
  ASSERT_TRUE(root.Write("w/a.ini", "x"));
  ASSERT_TRUE(root.Write("w/s/c.txt", "x"));
  const std::string w = root.Path("w");
  EXPECT_EQ(RunDriver(root.Root(), {"dirdrill " + w + " *.txt;*.ini"}),
            "NewFolder " + w + "/\nNewFile " + w + "/b.txt\nNewFile " + w + "/a.ini\nNewFolder " + w + "/s/\nNewFile " + w +
                "/s/c.txt\nDone 3 2\n");
  // With the argument 0 the walk prints nothing from inside s, yet the second count is still 2;
  // the first count matches the two files printed.
  EXPECT_EQ(RunDriver(root.Root(), {"dirdrill " + w + " 0"}),
            "NewFolder " + w + "/\nNewFile " + w + "/a.ini\nNewFile " + w + "/b.txt\nDone 2 2\n");
  EXPECT_EQ(RunDriver(root.Root(), {"dirdrill C:\\Tpro\\W\\S"}), "NewFolder C:\\Tpro\\W\\S\\\nNewFile C:\\Tpro\\W\\S\\c.txt\nDone 1 1\n");
}

}  // namespace
}  // namespace brenlo::manager::test
