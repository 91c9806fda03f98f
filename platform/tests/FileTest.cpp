#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "platform/file/File.h"
#include "platform/paths/TempRoot.h"

namespace {

using brenlo::file::FileLock;
using brenlo::file::ReadWholeFile;
using brenlo::file::WriteFileAtomic;

std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

class FileTest : public ::testing::Test {
 protected:
  void TearDown() override { brenlo::file::SetWriteFailureForTest(-1, 0); }
  brenlo::paths::TempRoot root_;
};

TEST_F(FileTest, AtomicWriteReplacesTheWholeFileWithItsMode) {
  const std::string path = root_.Path("T.BIN");
  ASSERT_TRUE(WriteFileAtomic(path, "first", 5));
  auto r = WriteFileAtomic(path, "second!", 7, 0660);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(root_.Read("T.BIN"), "second!");
  struct stat st {};
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0660u, st.st_mode & 0777u);
  EXPECT_EQ(FolderNames(root_.Root()), std::vector<std::string>{"T.BIN"});   // no temporary file left
}

// A disk that fills up at any point of the write leaves the previous file as it was.
TEST_F(FileTest, AWriteThatFailsHalfwayLeavesThePreviousFileWhole) {
  const std::string path = root_.Path("T.BIN");
  const std::string before(1000, 'a');
  const std::string after(70000, 'b');
  const long long failAfter[] = {0, 1, 4096, 35000, 69999};
  for (long long n : failAfter) {
    ASSERT_TRUE(WriteFileAtomic(path, before.data(), before.size()));
    brenlo::file::SetWriteFailureForTest(n, ENOSPC);
    auto r = WriteFileAtomic(path, after.data(), after.size());
    brenlo::file::SetWriteFailureForTest(-1, 0);
    EXPECT_FALSE(r) << n;
    EXPECT_TRUE(r.opened) << n;
    EXPECT_EQ(ENOSPC, r.error) << n;
    EXPECT_EQ(root_.Read("T.BIN"), before) << n;
    EXPECT_EQ(FolderNames(root_.Root()), std::vector<std::string>{"T.BIN"}) << n;
  }
  EXPECT_TRUE(WriteFileAtomic(path, after.data(), after.size()));   // the seam is off again
  EXPECT_EQ(root_.Read("T.BIN"), after);
}

TEST_F(FileTest, MoveFileReplacesTheTarget) {
  ASSERT_TRUE(root_.Write("A.TXT", "new"));
  ASSERT_TRUE(root_.Write("B.TXT", "old"));
  EXPECT_TRUE(brenlo::file::MoveFile(root_.Path("A.TXT"), root_.Path("B.TXT")));
  EXPECT_EQ(root_.Read("B.TXT"), "new");
  EXPECT_FALSE(brenlo::file::MoveFile(root_.Path("A.TXT"), root_.Path("C.TXT")));
}

TEST_F(FileTest, AWriteIntoAMissingFolderSaysItCouldNotOpen) {
  auto r = WriteFileAtomic(root_.Path("NOFOLDER/T.BIN"), "x", 1);
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(ENOENT, r.error);
  EXPECT_EQ(ENOENT, WriteFileAtomic("", "x", 1).error);
}

TEST_F(FileTest, ReadWholeFileRefusesWhatIsNotARegularFileOfItsSize) {
  ASSERT_TRUE(root_.Write("R.BIN", std::string("ab\0cd", 5)));
  std::vector<uint8_t> data;
  int err = 0;
  ASSERT_TRUE(ReadWholeFile(root_.Path("R.BIN"), data, &err));
  EXPECT_EQ(data, (std::vector<uint8_t>{'a', 'b', 0, 'c', 'd'}));
  EXPECT_FALSE(ReadWholeFile(root_.Path("R.BIN"), data, &err, 4));
  EXPECT_EQ(EINVAL, err);
  EXPECT_FALSE(ReadWholeFile(root_.Root(), data, &err));
  EXPECT_EQ(EINVAL, err);
  EXPECT_FALSE(ReadWholeFile(root_.Path("MISSING"), data, &err));
  EXPECT_EQ(ENOENT, err);
}

TEST_F(FileTest, FileLockIsExclusiveUntilReleased) {
  const std::string path = root_.Path("X.lock");
  FileLock first, second;
  ASSERT_TRUE(first.Lock(path, false));
  EXPECT_TRUE(first.Held());
  EXPECT_FALSE(second.Lock(path, false));
  EXPECT_FALSE(second.Held());

  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first.Unlock();
  });
  EXPECT_TRUE(second.Lock(path, true));   // waits for the release
  releaser.join();
  second.Unlock(true);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(first.Lock(root_.Path("NOFOLDER/X.lock"), false));
}

}  // namespace
