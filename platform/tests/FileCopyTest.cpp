#include <gtest/gtest.h>

#include <filesystem>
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

TEST(FileCopy, ACopyThatMustNotReplaceLeavesAnExistingFileAndNoTemporary) {
  brenlo::paths::TempRoot root;
  root.Write("a.sql", "one");
  root.Write("b.sql", "two");
  EXPECT_TRUE(brenlo::file::CopyFileNoReplace(root.Path("a.sql"), root.Path("c.sql")));
  EXPECT_EQ(root.Read("c.sql"), "one");
  EXPECT_FALSE(brenlo::file::CopyFileNoReplace(root.Path("b.sql"), root.Path("c.sql")));
  EXPECT_EQ(root.Read("c.sql"), "one");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(root.Path(""))) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 3);
}
