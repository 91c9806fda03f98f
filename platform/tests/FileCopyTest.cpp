#include <gtest/gtest.h>

#include <string>

#include "platform/file/FileCopy.h"
#include "platform/paths/TempRoot.h"

TEST(FileCopy, CopiesBytesOverTheTargetOrLeavesIt) {
  brenlo::paths::TempRoot root;
  root.Write("a.bin", std::string("pic\0ture\r\n", 10));
  root.Write("b.bin", "old");
  EXPECT_TRUE(brenlo::file::CopyFileReplacing(root.Path("a.bin"), root.Path("b.bin")));
  EXPECT_EQ(root.Read("b.bin"), std::string("pic\0ture\r\n", 10));
  EXPECT_FALSE(brenlo::file::CopyFileReplacing(root.Path("missing.bin"), root.Path("b.bin")));
  EXPECT_FALSE(brenlo::file::CopyFileReplacing(root.Path("a.bin"), root.Path("no/such/dir/c.bin")));
  EXPECT_EQ(root.Read("b.bin"), std::string("pic\0ture\r\n", 10));
}
