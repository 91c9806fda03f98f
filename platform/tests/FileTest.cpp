#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777u : 0u;
}

// A new file gets the mode asked for it (or the umask's, never writable by others); a file replaced
// keeps its own, so that a file an administrator made private (a login in it) stays private.
TEST_F(FileTest, AtomicWriteReplacesTheWholeFileAndKeepsItsMode) {
  const std::string path = root_.Path("T.BIN");
  ASSERT_TRUE(WriteFileAtomic(path, "first", 5, 0660));
  EXPECT_EQ(ModeOf(path), 0660u);
  auto r = WriteFileAtomic(path, "second!", 7);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(root_.Read("T.BIN"), "second!");
  EXPECT_EQ(ModeOf(path), 0660u);
  EXPECT_EQ(FolderNames(root_.Root()), std::vector<std::string>{"T.BIN"});   // no temporary file left

  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(WriteFileAtomic(path, "third", 5, 0644));
  EXPECT_EQ(ModeOf(path), 0600u) << "a rewritten private file stays private";

  const std::string fresh = root_.Path("NEW.BIN");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_TRUE(WriteFileAtomic(fresh, "x", 1));
  EXPECT_EQ(ModeOf(fresh), 0666u & ~mask & ~0002u);
  const std::string secret = root_.Path("SECRET.INI");
  ASSERT_TRUE(WriteFileAtomic(secret, "x", 1, 0600));
  EXPECT_EQ(ModeOf(secret), 0600u);
}

// A working file written in place: the whole new content (a longer old one cut), the mode asked for,
// no temporary file beside it; a folder that is missing is the error.
TEST_F(FileTest, InPlaceWriteLeavesOnlyTheWholeFile) {
  const std::string path = root_.Path("W.TMP");
  ASSERT_TRUE(brenlo::file::WriteFileInPlace(path, "a longer first text", 19, 0644));
  ASSERT_TRUE(brenlo::file::WriteFileInPlace(path, "second", 6, 0600));
  EXPECT_EQ(root_.Read("W.TMP"), "second");
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(FolderNames(root_.Root()), std::vector<std::string>{"W.TMP"});
  EXPECT_EQ(brenlo::file::WriteFileInPlace(root_.Path("NONE/W.TMP"), "x", 1).error, ENOENT);
}

// An append under the file's lock: a new file gets the mode asked for it, a file readable by others is
// narrowed to its owner, a write that fails half way (the disk full) leaves the file as it was, and a
// missing folder is the error. While another holds the lock the append waits for it.
TEST_F(FileTest, AppendLockedAddsAllOrNothingUnderTheLock) {
  struct Case {
    const char* name;
    const char* before;   // nullptr: no file yet
    unsigned modeBefore;
    long long failAfter;  // bytes the disk takes, -1 all
    int error;
    const char* after;
    unsigned modeAfter;
  };
  const Case cases[] = {
      {"new file", nullptr, 0, -1, 0, "segment", 0600},
      {"appended", "old;", 0600, -1, 0, "old;segment", 0600},
      {"narrowed to its owner", "old;", 0644, -1, 0, "old;segment", 0600},
      {"disk full half way", "old;", 0600, 3, ENOSPC, "old;", 0600},
      {"disk full at once", nullptr, 0, 0, ENOSPC, "", 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = root_.Path("UPD.SQL");
    std::filesystem::remove(path);
    if (c.before) {
      root_.Write("UPD.SQL", c.before);
      ASSERT_EQ(::chmod(path.c_str(), c.modeBefore), 0);
    }
    brenlo::file::SetWriteFailureForTest(c.failAfter, ENOSPC);
    EXPECT_EQ(brenlo::file::AppendLocked(path, "segment", 7, 0600), c.error);
    brenlo::file::SetWriteFailureForTest(-1, 0);
    EXPECT_EQ(root_.Read("UPD.SQL"), c.after);
    EXPECT_EQ(ModeOf(path), c.modeAfter);
  }
  EXPECT_EQ(brenlo::file::AppendLocked(root_.Path("NONE/UPD.SQL"), "x", 1), ENOENT);

  FileLock held;
  ASSERT_TRUE(held.Lock(root_.Path("UPD.SQL"), false));
  std::atomic<bool> appended{false};
  std::thread other([&] { appended = brenlo::file::AppendLocked(root_.Path("UPD.SQL"), "+", 1) == 0; });
  for (int i = 0; i < 20 && !appended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(appended) << "the append waits for the lock";
  held.Unlock();
  other.join();
  EXPECT_TRUE(appended);
  EXPECT_EQ(root_.Read("UPD.SQL"), "+");
}

// A replaced file keeps its owner and group where the writer may give them (an administrator may).
TEST_F(FileTest, AtomicWriteKeepsTheOwnerOfTheFileItReplaces) {
  const std::string path = root_.Path("O.BIN");
  ASSERT_TRUE(WriteFileAtomic(path, "first", 5, 0660));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());
  ASSERT_TRUE(WriteFileAtomic(path, "second", 6));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid()) << "a file of the writer's own stays the writer's";
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs an administrator";
  ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  ASSERT_TRUE(WriteFileAtomic(path, "third", 5));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(root_.Read("O.BIN"), "third");
}

// The write left unsynced for a batch replaces the file the same way, and its file syncs afterwards.
TEST_F(FileTest, AnUnsyncedWriteReplacesTheWholeFileAndSyncsLater) {
  const std::string path = root_.Path("T.SQL");
  ASSERT_TRUE(WriteFileAtomic(path, "first", 5, 0640));
  auto r = brenlo::file::WriteFileAtomicUnsynced(path, "second", 6);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(root_.Read("T.SQL"), "second");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(FolderNames(root_.Root()), std::vector<std::string>{"T.SQL"});
  EXPECT_TRUE(brenlo::file::SyncFile(path));
  EXPECT_FALSE(brenlo::file::SyncFile(root_.Path("MISSING.SQL")));
  brenlo::file::SetWriteFailureForTest(2, ENOSPC);
  EXPECT_EQ(ENOSPC, brenlo::file::WriteFileAtomicUnsynced(path, "third!", 6).error);
  EXPECT_EQ(root_.Read("T.SQL"), "second") << "a failed write leaves the previous file whole";
}

// A staged file is whole under its temporary name before it has its own, never takes the name of a
// file that exists, and leaves nothing behind when dropped.
TEST_F(FileTest, AStagedWriteIsNamedOnlyWhenPublishedAndNeverReplacesAFile) {
  const std::string path = root_.Path("010001.SP1");
  {
    brenlo::file::StagedWrite staged;
    ASSERT_TRUE(staged.Stage(path, "job", 3));
    const std::vector<std::string> staging = FolderNames(root_.Root());
    ASSERT_EQ(1u, staging.size());
    EXPECT_NE(staging[0], "010001.SP1");
    EXPECT_EQ(root_.Read(staging[0]), "job") << "whole under the temporary name";
    EXPECT_TRUE(staged.Sync());
    ASSERT_TRUE(staged.Publish());
    EXPECT_EQ(FolderNames(root_.Root()), std::vector<std::string>{"010001.SP1"});
    EXPECT_EQ(root_.Read("010001.SP1"), "job");
  }
  EXPECT_EQ(root_.Read("010001.SP1"), "job") << "a published file stays";
  {
    brenlo::file::StagedWrite staged;
    ASSERT_TRUE(staged.Stage(path, "other", 5));
    EXPECT_EQ(EEXIST, staged.Publish().error);
    EXPECT_EQ(root_.Read("010001.SP1"), "job");
    EXPECT_EQ(FolderNames(root_.Root()), std::vector<std::string>{"010001.SP1"}) << "the refused file is gone";
  }
  {
    brenlo::file::StagedWrite staged;
    ASSERT_TRUE(staged.Stage(root_.Path("010002.SP1"), "dropped", 7));
  }
  EXPECT_EQ(FolderNames(root_.Root()), std::vector<std::string>{"010001.SP1"}) << "dropped unpublished";
  brenlo::file::SetWriteFailureForTest(2, ENOSPC);
  brenlo::file::StagedWrite full;
  EXPECT_EQ(ENOSPC, full.Stage(root_.Path("010003.SP1"), "full", 4).error);
  brenlo::file::SetWriteFailureForTest(-1, 0);
  EXPECT_EQ(FolderNames(root_.Root()), std::vector<std::string>{"010001.SP1"});
  EXPECT_FALSE(full.Publish());
}

// Staged in a folder of its own, the file's folder sees nothing until the file is named there, and a
// file dropped or refused leaves nothing in either folder. A staging folder that does not exist stages
// beside the file, as without one.
TEST_F(FileTest, AFileStagedInAFolderOfItsOwnAppearsInItsFolderOnlyWhenNamed) {
  ASSERT_TRUE(root_.Write("JOBS/keep", ""));
  ASSERT_TRUE(root_.Write("TMP/keep", ""));
  const std::string jobs = root_.Path("JOBS"), staging = root_.Path("TMP");
  const std::vector<std::string> keep{"keep"};
  {
    brenlo::file::StagedWrite staged;
    ASSERT_TRUE(staged.Stage(jobs + "/010001.SP1", "job", 3, staging));
    EXPECT_EQ(FolderNames(jobs), keep) << "nothing in the file's folder while staged";
    std::vector<std::string> inStaging = FolderNames(staging);
    std::sort(inStaging.begin(), inStaging.end());
    ASSERT_EQ(2u, inStaging.size());
    EXPECT_EQ(root_.Read("TMP/" + inStaging[0]), "job") << "whole under the temporary name";
    EXPECT_TRUE(staged.Sync());
    ASSERT_TRUE(staged.Publish());
  }
  std::vector<std::string> named = FolderNames(jobs);
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, (std::vector<std::string>{"010001.SP1", "keep"}));
  EXPECT_EQ(root_.Read("JOBS/010001.SP1"), "job");
  EXPECT_EQ(FolderNames(staging), keep) << "moved, not copied";
  {
    brenlo::file::StagedWrite staged;
    ASSERT_TRUE(staged.Stage(jobs + "/010001.SP1", "other", 5, staging));
    EXPECT_EQ(EEXIST, staged.Publish().error);
    brenlo::file::StagedWrite dropped;
    ASSERT_TRUE(dropped.Stage(jobs + "/010002.SP1", "dropped", 7, staging));
  }
  EXPECT_EQ(root_.Read("JOBS/010001.SP1"), "job");
  EXPECT_EQ(FolderNames(staging), keep) << "refused and dropped files are gone";
  EXPECT_EQ(FolderNames(jobs).size(), 2u);
  {
    brenlo::file::StagedWrite staged;
    ASSERT_TRUE(staged.Stage(jobs + "/010003.SP1", "beside", 6, root_.Path("NOFOLDER")));
    EXPECT_EQ(FolderNames(jobs).size(), 3u) << "staged beside the file";
    ASSERT_TRUE(staged.Publish());
  }
  EXPECT_EQ(root_.Read("JOBS/010003.SP1"), "beside");
  EXPECT_EQ(FolderNames(jobs).size(), 3u);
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

// Writers of one file on several threads never share a temporary file: each content read is one
// writer's whole; a staged file beside it, of the same thread and name, stays as staged.
TEST_F(FileTest, WritersOfOneFileOnSeveralThreadsLeaveOneWholeContent) {
  const std::string path = root_.Path("T.BIN");
  std::vector<std::string> contents;
  for (char c : {'a', 'b', 'c', 'd'}) contents.push_back(std::string(20000 + 1000 * (c - 'a'), c));
  ASSERT_TRUE(WriteFileAtomic(path, contents[0].data(), contents[0].size()));
  brenlo::file::StagedWrite staged;
  ASSERT_TRUE(staged.Stage(path, "staged", 6));
  std::vector<std::thread> writers;
  std::atomic<int> failed{0};
  for (const std::string& content : contents)
    writers.emplace_back([&path, &content, &failed] {
      for (int i = 0; i < 10; ++i)
        if (!WriteFileAtomic(path, content.data(), content.size())) ++failed;
    });
  int torn = 0;
  for (int i = 0; i < 50; ++i) {
    const std::string seen = root_.Read("T.BIN");
    torn += std::find(contents.begin(), contents.end(), seen) == contents.end();
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(torn, 0);
  ASSERT_TRUE(WriteFileAtomic(path, contents[1].data(), contents[1].size()));
  EXPECT_EQ(root_.Read("T.BIN"), contents[1]);
  std::vector<std::string> names = FolderNames(root_.Root());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "T.BIN");
  EXPECT_EQ(root_.Read(names[1]), "staged");
  staged.Discard();
  EXPECT_EQ(FolderNames(root_.Root()), std::vector<std::string>{"T.BIN"});   // no temporary file left
}

TEST_F(FileTest, MoveFileReplacesTheTarget) {
  ASSERT_TRUE(root_.Write("A.TXT", "new"));
  ASSERT_TRUE(root_.Write("B.TXT", "old"));
  EXPECT_TRUE(brenlo::file::MoveFile(root_.Path("A.TXT"), root_.Path("B.TXT")));
  EXPECT_EQ(root_.Read("B.TXT"), "new");
  EXPECT_FALSE(brenlo::file::MoveFile(root_.Path("A.TXT"), root_.Path("C.TXT")));
}

// The file system is synced through a folder or a file on it; a path that is not there says so.
TEST_F(FileTest, TheFileSystemIsSyncedThroughAnyPathOnIt) {
  ASSERT_TRUE(root_.Write("A.TXT", "a"));
  EXPECT_TRUE(brenlo::file::SyncFileSystemOf(root_.Root()));
  EXPECT_TRUE(brenlo::file::SyncFileSystemOf(root_.Path("A.TXT")));
  EXPECT_FALSE(brenlo::file::SyncFileSystemOf(root_.Path("NOFOLDER")));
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

TEST_F(FileTest, ReadWholeFileGivesTheStampOfTheFileItRead) {
  const std::string path = root_.Path("S.BIN");
  ASSERT_TRUE(root_.Write("S.BIN", "first"));
  std::vector<uint8_t> data;
  brenlo::file::FileStamp read, now;
  ASSERT_TRUE(ReadWholeFile(path, data, nullptr, SIZE_MAX, &read));
  ASSERT_TRUE(brenlo::file::StampOf(path, now));
  EXPECT_TRUE(read == now);
  EXPECT_EQ(5u, read.size);
  // Replaced by a rename, the file has another stamp.
  ASSERT_TRUE(WriteFileAtomic(path, "second", 6));
  ASSERT_TRUE(brenlo::file::StampOf(path, now));
  EXPECT_FALSE(read == now);
  brenlo::file::FileStamp untouched = read;
  EXPECT_FALSE(ReadWholeFile(root_.Path("MISSING"), data, nullptr, SIZE_MAX, &untouched));
  EXPECT_TRUE(untouched == read);
}

TEST_F(FileTest, AtomicWriteGivesTheStampOfTheFileItLeft) {
  const std::string path = root_.Path("W.BIN");
  brenlo::file::FileStamp first, second, now;
  for (const bool replacing : {false, true}) {
    brenlo::file::FileStamp& written = replacing ? second : first;
    const auto result = WriteFileAtomic(path, replacing ? "second" : "first", replacing ? 6 : 5, brenlo::file::kModeFromUmask, &written);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result.stamped);
    ASSERT_TRUE(brenlo::file::StampOf(path, now));
    EXPECT_TRUE(written == now) << "replacing " << replacing;
  }
  EXPECT_EQ(6u, second.size);
  EXPECT_FALSE(first == second);
  // A write that fails leaves the stamp given as it was.
  brenlo::file::FileStamp untouched = second;
  const auto missing = WriteFileAtomic(root_.Path("NO/W.BIN"), "x", 1, brenlo::file::kModeFromUmask, &untouched);
  EXPECT_FALSE(missing);
  EXPECT_FALSE(missing.stamped);
  EXPECT_TRUE(untouched == second);
}

// The facts of a file are its stamp, mode, owner and group; a write given the replaced file's facts
// keeps the mode, owner and group they hold without looking at the file again.
TEST_F(FileTest, AtomicWriteKeepsTheModeAndOwnerOfTheFactsItIsGiven) {
  const std::string path = root_.Path("F.BIN");
  ASSERT_TRUE(WriteFileAtomic(path, "first", 5, 0640));
  brenlo::file::FileFacts facts;
  brenlo::file::FileStamp stamp;
  ASSERT_TRUE(brenlo::file::FactsOf(path, facts));
  ASSERT_TRUE(brenlo::file::StampOf(path, stamp));
  EXPECT_TRUE(facts.stamp == stamp);
  EXPECT_EQ(0640u, facts.mode);
  EXPECT_EQ(::geteuid(), facts.uid);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, facts.gid);

  // The facts given, not the file's own mode, are what the new file keeps.
  brenlo::file::FileFacts given = facts;
  given.mode = 0604;
  ASSERT_TRUE(WriteFileAtomic(path, "second", 6, 0660, nullptr, &given));
  EXPECT_EQ(root_.Read("F.BIN"), "second");
  EXPECT_EQ(0604u, ModeOf(path));
  ASSERT_TRUE(WriteFileAtomic(path, "third", 5, 0660, nullptr, &facts));
  EXPECT_EQ(0640u, ModeOf(path));
  EXPECT_EQ(FolderNames(root_.Root()), std::vector<std::string>{"F.BIN"});
  if (::geteuid() == 0) {
    given = facts;
    given.uid = 4321;
    given.gid = 4322;
    ASSERT_TRUE(WriteFileAtomic(path, "fourth", 6, 0660, nullptr, &given));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(4321u, st.st_uid);
    EXPECT_EQ(4322u, st.st_gid);
  }

  brenlo::file::FileFacts none = facts;
  EXPECT_FALSE(brenlo::file::FactsOf(root_.Path("MISSING"), none));
  EXPECT_FALSE(brenlo::file::FactsOf(root_.Root(), none)) << "a folder is not a file";
  EXPECT_TRUE(none.stamp == facts.stamp);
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

// A file opened without sharing: a second opener fails at once; writes land where asked, reads come
// from where asked.
TEST_F(FileTest, AnExclusiveFileIsOpenedByOneAtATime) {
  const std::string path = root_.Path("A.xml");
  brenlo::file::ExclusiveFile first, second;
  int error = 0;
  EXPECT_FALSE(first.Open(path, false, &error));
  EXPECT_EQ(ENOENT, error);
  ASSERT_TRUE(first.Open(path, true, &error));
  EXPECT_FALSE(second.Open(path, false, &error));
  EXPECT_EQ(EWOULDBLOCK, error);
  ASSERT_TRUE(first.WriteAt(0, "head</end>", 10));
  ASSERT_TRUE(first.WriteAt(4, "+more</end>", 11));
  EXPECT_EQ(15, first.Size());
  ASSERT_TRUE(first.Truncate(9));
  char back[16] = {};
  EXPECT_EQ(5, first.ReadAt(4, back, sizeof back)) << "what is there, short at the end";
  EXPECT_EQ("+more", std::string(back, 5));
  EXPECT_EQ(0, first.ReadAt(20, back, sizeof back));
  first.Close();
  EXPECT_EQ(-1, first.ReadAt(0, back, sizeof back)) << "closed";
  EXPECT_TRUE(second.Open(path, false));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  EXPECT_EQ("head+more", std::string(bytes.begin(), bytes.end()));
}

}  // namespace

namespace {

// A process id that no process has any more: a child that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST_F(FileTest, StaleTemporariesOfEndedWritersAreRemoved) {
  const std::string dead = std::to_string(EndedProcess());
  const std::string own = std::to_string(::getpid());
  for (const std::string& name : {"00000001.TRN." + dead + ".3.tmp", "00000002.TRN." + own + ".0.tmp",
                                  std::string("00000003.TRN.1.0.tmp"), std::string("00000004.TRN"),
                                  std::string("notes.tmp"), "00000005.TRN." + dead + ".x.tmp"})
    ASSERT_TRUE(root_.Write("TRN8/" + name, "x"));
  EXPECT_EQ(brenlo::file::RemoveStaleWriteTemporaries(root_.Path("TRN8")), 1);
  std::vector<std::string> left = FolderNames(root_.Path("TRN8"));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left,
            (std::vector<std::string>{"00000002.TRN." + own + ".0.tmp", "00000003.TRN.1.0.tmp", "00000004.TRN",
                                      "00000005.TRN." + dead + ".x.tmp", "notes.tmp"}));
  EXPECT_EQ(brenlo::file::RemoveStaleWriteTemporaries(root_.Path("NOFOLDER")), 0);
}

}  // namespace
