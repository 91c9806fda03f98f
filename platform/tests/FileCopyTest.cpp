#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file/File.h"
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

// A copy from bytes already read: while the source is the version they were read from (its stamp),
// they are what is written; a source replaced since is read again, a source gone fails.
TEST(FileCopy, KnownBytesAreCopiedOnlyWhileTheSourceIsTheVersionTheyWereReadFrom) {
  brenlo::paths::TempRoot root;
  root.Write("q.trq", "sale one");
  std::vector<uint8_t> read;
  brenlo::file::FileStamp stamp;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(root.Path("q.trq"), read, nullptr, SIZE_MAX, &stamp));
  const brenlo::file::KnownBytes known{&read, stamp};
  EXPECT_TRUE(brenlo::file::CopyFileReplacingUnsynced(root.Path("q.trq"), root.Path("a.trn"), &known));
  EXPECT_EQ(root.Read("a.trn"), "sale one");
  // The bytes given are written, not read again, while the stamp is the source's.
  const std::vector<uint8_t> given = {'k', 'e', 'p', 't'};
  const brenlo::file::KnownBytes kept{&given, stamp};
  EXPECT_TRUE(brenlo::file::CopyFileReplacingUnsynced(root.Path("q.trq"), root.Path("b.trn"), &kept));
  EXPECT_EQ(root.Read("b.trn"), "kept");
  // Replaced under its name, as a file passed on again arrives: the new version is copied.
  root.Write("q.new", "sale one, sent again");
  ASSERT_TRUE(brenlo::file::MoveFile(root.Path("q.new"), root.Path("q.trq")));
  EXPECT_TRUE(brenlo::file::CopyFileReplacingUnsynced(root.Path("q.trq"), root.Path("b.trn"), &kept));
  EXPECT_EQ(root.Read("b.trn"), "sale one, sent again");
  // Gone: no copy, the target as it was, no temporary left.
  std::filesystem::remove(root.Path("q.trq"));
  EXPECT_FALSE(brenlo::file::CopyFileReplacingUnsynced(root.Path("q.trq"), root.Path("a.trn"), &known));
  EXPECT_EQ(root.Read("a.trn"), "sale one");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(root.Path(""))) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2);
}
