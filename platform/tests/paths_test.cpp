/*
 * Checks how paths in Windows spelling become disk paths below an installation root, together with
 * the settings that steer this: the root itself, the computer name, the shares of other computers
 * and the drive folders. Most cases make a TempRoot, which Resolve and Map then use as the root,
 * put a few names in mixed letter case into it and compare the answer with root.Path. The settings
 * outlive a single case, so a case that sets the computer name sets it back to empty at its end.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/NameIndex.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"


namespace {

// A second installation root for another computer of the site, removed at the end.
class PathsOtherRoot {
 public:
  PathsOtherRoot() {
    std::string name = (std::filesystem::temp_directory_path() / "brenloOtherXXXXXX").string();
    // mkdtemp overwrites the X's in the buffer it is given, so name holds the real folder
    // afterwards. On failure the path stays empty.
    path_ = ::mkdtemp(name.data()) ? name : std::string();
  }
  ~PathsOtherRoot() {
    std::error_code ec;
    // The error_code form does not throw on a file system error, which matters in a destructor.
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Resolves a path that must succeed. A failure is recorded with the path and its reason but does
// not stop the case; the caller's own comparison still runs.
std::string PathsResolved(const std::string& systemPath) {
  std::string disk;
  std::string error;
  EXPECT_TRUE(brenlo::paths::Resolve(systemPath, disk, &error)) << systemPath << ": " << error;
  return disk;
}

}  // namespace

// An empty setting counts as none: then BRENLO_ROOT is used, and without that the folder "site"
// below the current one.
TEST(PathsRoot, SetEnvironmentOrDefaultAndAlwaysAbsolute) {
  const std::string cwd = std::filesystem::current_path().string();
  ::unsetenv("BRENLO_ROOT");
  brenlo::paths::SetInstallRoot("");
  EXPECT_EQ(brenlo::paths::InstallRoot(), cwd + "/site");
  ::setenv("BRENLO_ROOT", "envroot/", 1);
  // The variable was set after SetInstallRoot, so it is read when the root is asked for. The
  // relative value is joined to the current folder and loses its closing slash.
  EXPECT_EQ(brenlo::paths::InstallRoot(), cwd + "/envroot");
  // "." is dropped and "x/.." cancels out, which leaves "given".
  brenlo::paths::SetInstallRoot("given/./x/..");
  EXPECT_EQ(brenlo::paths::InstallRoot(), cwd + "/given");   // the setting wins over the environment
  brenlo::paths::SetInstallRoot("/abs/root/");
  EXPECT_EQ(brenlo::paths::InstallRoot(), "/abs/root");
  brenlo::paths::SetInstallRoot("");
  ::unsetenv("BRENLO_ROOT");
}

// The same order as for the root: the name set by the program, then the environment, then the
// host's name.
TEST(PathsRoot, ComputerName) {
  ::unsetenv("BRENLO_COMPUTERNAME");
  brenlo::paths::SetComputerName("");
  EXPECT_FALSE(brenlo::paths::ComputerName().empty());  // the host name
  ::setenv("BRENLO_COMPUTERNAME", "TILL7", 1);
  EXPECT_EQ(brenlo::paths::ComputerName(), "TILL7");
  brenlo::paths::SetComputerName("SYSPC");
  EXPECT_EQ(brenlo::paths::ComputerName(), "SYSPC");
  brenlo::paths::SetComputerName("");
  ::unsetenv("BRENLO_COMPUTERNAME");
}

TEST(PathsResolve, FindsExistingFoldersWhateverTheirLetterCase) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("Data/Till001/Till.ini", "x"));
  const std::string file = root.Path("Data/Till001/Till.ini");
  // One file in seven spellings: other letter case, either slash, with the drive, with the Tpro
  // folder alone, and with a doubled separator and a "." in between.
  const char* spellings[] = {
      "DATA\\TILL001\\TILL.INI", "data\\till001\\till.ini", "Data/Till001/Till.ini",
      "C:\\Tpro\\Data\\Till001\\Till.ini", "c:\\TPRO\\DATA\\TILL001\\till.INI", "\\Tpro\\data\\TILL001\\TILL.ini",
      "DATA\\\\TILL001\\.\\TILL.INI",
  };
  for (const char* p : spellings) EXPECT_EQ(PathsResolved(p), file) << p;
  // Missing components keep the letters given, below the folders that exist.
  EXPECT_EQ(PathsResolved("DATA\\LOG\\CURRENT.TXT"), root.Path("Data/LOG/CURRENT.TXT"));
  EXPECT_EQ(PathsResolved("DATA\\Till001\\New\\Sub\\f.txt"), root.Path("Data/Till001/New/Sub/f.txt"));
  EXPECT_EQ(PathsResolved("C:\\Tpro"), root.Root());
  // An empty path means the root itself, not an error.
  EXPECT_EQ(PathsResolved(""), root.Root());
  std::string disk;
  EXPECT_FALSE(brenlo::paths::Resolve("C:\\TproX\\a", disk)) << "only the Tpro folder is the root";
}

// The path as written is Map's while it exists so, keeps the letters given where the disk has others,
// and is "" where Resolve fails.
TEST(PathsResolve, ThePathAsWrittenIsMapsWhileItExistsSo) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("Data/Till001/Till.ini", "x"));
  EXPECT_EQ(brenlo::paths::MapAsWritten("Data\\Till001\\Till.ini"), brenlo::paths::Map("Data\\Till001\\Till.ini"));
  EXPECT_EQ(brenlo::paths::MapAsWritten("Data/Till001/./Till.ini"), root.Path("Data/Till001/Till.ini"));
  EXPECT_EQ(brenlo::paths::MapAsWritten("DATA\\TILL001\\TILL.INI"), root.Path("DATA/TILL001/TILL.INI"));
  EXPECT_EQ(brenlo::paths::Map("DATA\\TILL001\\TILL.INI"), root.Path("Data/Till001/Till.ini"));
  EXPECT_EQ(brenlo::paths::MapAsWritten("C:\\Tpro\\Data\\New.txt"), root.Path("Data/New.txt"));
  // A path that already is an on-disk path below the root is accepted as well and comes back
  // unchanged.
  EXPECT_EQ(brenlo::paths::MapAsWritten(root.Path("Data/Till001/Till.ini")), root.Path("Data/Till001/Till.ini"));
  EXPECT_EQ(brenlo::paths::MapAsWritten("C:\\TproX\\a"), "");
  EXPECT_EQ(brenlo::paths::MapAsWritten("..\\outside"), "");
}

TEST(PathsResolve, OneSpellingWinsWhenSeveralExist) {
  brenlo::paths::TempRoot root;
  // Two folders that differ only in letter case need a case-sensitive file system.
  ASSERT_TRUE(brenlo::paths::MakeDirs(root.Path("data")));
  ASSERT_TRUE(brenlo::paths::MakeDirs(root.Path("DATA")));
  EXPECT_EQ(brenlo::paths::FindNoCase(root.Root(), "Data"), "DATA");   // the same choice every time
  EXPECT_EQ(brenlo::paths::FindNoCase(root.Root(), "data"), "data");   // the exact name first
  EXPECT_EQ(PathsResolved("Data\\x"), root.Path("DATA/x"));
  EXPECT_EQ(brenlo::paths::FindNoCase(root.Root(), "nothing"), "");
  // A folder that does not exist gives the same empty answer as a name that is not found.
  EXPECT_EQ(brenlo::paths::FindNoCase(root.Path("missing"), "data"), "");
}

// A big folder is listed once: later look-ups of new names and of names that other programs made,
// removed or renamed meanwhile (in any letter case) are answered from its index, kept current.
TEST(PathsResolve, ABigFolderIsListedOnceAndItsIndexFollowsItsChanges) {
  brenlo::paths::TempRoot root;
  const std::string folder = root.Path("TRANHIST");
  ASSERT_TRUE(brenlo::paths::MakeDirs(folder));
  for (int i = 0; i < 600; ++i) ASSERT_TRUE(root.Write("TRANHIST/" + std::to_string(1000 + i) + ".trn", "x"));
  // Starts without an index, so that the listings counted below are those this folder causes. The
  // counter is compared by difference because it may already stand above zero.
  brenlo::paths::NameIndexForget();
  const long before = brenlo::paths::NameIndexListings();
  for (int i = 0; i < 200; ++i) {
    const std::string name = "NEW" + std::to_string(i) + ".TRN";
    // A name that does not exist is the costly case: no exact look can tell whether another
    // spelling is there, so without an index each of the 200 would need a listing.
    EXPECT_EQ(PathsResolved("TRANHIST\\" + name), folder + "/" + name);
  }
  EXPECT_EQ(PathsResolved("TRANHIST\\1000.TRN"), folder + "/1000.trn");
  EXPECT_LE(brenlo::paths::NameIndexListings() - before, 2);   // the first look-up, and its index
  const long indexed = brenlo::paths::NameIndexListings();

  ASSERT_TRUE(root.Write("TRANHIST/Made.Elsewhere", "x"));
  EXPECT_EQ(PathsResolved("TRANHIST\\MADE.ELSEWHERE"), folder + "/Made.Elsewhere");
  // Renamed past the paths functions, as another program would do it; the index has to learn of it
  // by itself.
  std::filesystem::rename(folder + "/1001.trn", folder + "/Moved.TRN");
  // An index that still held the old name would answer 1001.trn here.
  EXPECT_EQ(PathsResolved("TRANHIST\\1001.TRN"), folder + "/1001.TRN");   // gone: the letters given
  EXPECT_EQ(PathsResolved("TRANHIST\\moved.trn"), folder + "/Moved.TRN");
  std::filesystem::remove(folder + "/1002.trn");
  EXPECT_EQ(PathsResolved("TRANHIST\\1002.TRN"), folder + "/1002.TRN");
  ASSERT_TRUE(root.Write("TRANHIST/1002.Trn", "x"));   // back in other letters
  EXPECT_EQ(PathsResolved("TRANHIST\\1002.TRN"), folder + "/1002.Trn");
  // None of the changes above may have cost a new listing.
  EXPECT_EQ(brenlo::paths::NameIndexListings(), indexed);

  // The folder removed and made again, smaller: listed again, and right.
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(root.Write("TRANHIST/Only.TRN", "x"));
  EXPECT_EQ(PathsResolved("TRANHIST\\ONLY.TRN"), folder + "/Only.TRN");
  // The old folder held 1000.trn. Getting the given letters back shows that nothing of the former
  // index is used for the new folder of the same path.
  EXPECT_EQ(PathsResolved("TRANHIST\\1000.TRN"), folder + "/1000.TRN");
}

TEST(PathsResolve, SharesOfOtherComputers) {
  brenlo::paths::TempRoot root;
  PathsOtherRoot till2;
  ASSERT_FALSE(till2.Path().empty());
  std::filesystem::create_directories(till2.Path() + "/Data/Trn8");
  brenlo::paths::SetComputerName("TILL1");
  // Set in small letters and looked up as TILL2 and Till2: computer names are matched without
  // regard to case.
  brenlo::paths::SetShareRoot("till2", till2.Path());

  EXPECT_EQ(PathsResolved("\\\\TILL2\\Tpro\\DATA\\TRN8\\X.TRN"), till2.Path() + "/Data/Trn8/X.TRN");
  EXPECT_EQ(PathsResolved("\\\\Till2\\TPRO"), till2.Path());
  EXPECT_EQ(PathsResolved("\\\\till1\\tpro\\DATA"), root.Path("DATA"));  // this computer: its own root
  std::string got;
  // This computer needs no entry in the share map; its share is the installation root.
  EXPECT_TRUE(brenlo::paths::ShareRoot("TILL1", got));
  EXPECT_EQ(got, root.Root());

  struct Bad {
    const char* path;
    const char* reason;
  };
  const Bad bad[] = {
      {"\\\\NOPE\\Tpro\\DATA\\X", "NOPE"},          // unknown computer: an error, never a guess
      {"\\\\TILL2\\C$\\Tpro\\X", "share"},          // not the installation share
      {"\\\\\\Tpro\\X", "computer"},                // no computer name
      {"\\\\TILL2\\Tpro\\..\\..\\etc", "above"},    // leaving the share
  };
  for (const Bad& b : bad) {
    // The marker shows that a failed Resolve leaves the caller's path alone. Map has no error to
    // give and answers with an empty string instead.
    std::string disk = "unchanged";
    std::string error;
    EXPECT_FALSE(brenlo::paths::Resolve(b.path, disk, &error)) << b.path;
    EXPECT_NE(error.find(b.reason), std::string::npos) << b.path << ": " << error;
    EXPECT_EQ(disk, "unchanged");
    EXPECT_EQ(brenlo::paths::Map(b.path), "");
  }
  brenlo::paths::ClearShareMap();
  EXPECT_FALSE(brenlo::paths::ShareRoot("TILL2", got));
  // Clearing the map drops TILL2 only, since TILL1 is known through the computer name.
  EXPECT_TRUE(brenlo::paths::ShareRoot("TILL1", got));
  brenlo::paths::SetComputerName("");
}

TEST(PathsResolve, OtherDrivesNeedAFolder) {
  brenlo::paths::TempRoot root;
  PathsOtherRoot export_;
  std::string disk;
  std::string error;
  EXPECT_FALSE(brenlo::paths::Resolve("D:\\EXPORT\\", disk, &error));
  EXPECT_NE(error.find("drive D"), std::string::npos) << error;
  EXPECT_FALSE(brenlo::paths::Resolve("C:\\Windows\\system32", disk));   // C: outside Tpro is not mapped either
  // The drive letter is case-blind too: set as 'd', used as "D:" and later cleared as 'D'.
  brenlo::paths::SetDriveRoot('d', export_.Path());
  EXPECT_EQ(PathsResolved("D:\\EXPORT\\"), export_.Path() + "/EXPORT");
  // Without a slash after the colon the path still starts at the drive's folder; there is no
  // current folder per drive.
  EXPECT_EQ(PathsResolved("d:EXPORT\\a.csv"), export_.Path() + "/EXPORT/a.csv");
  // An empty folder takes the mapping away again.
  brenlo::paths::SetDriveRoot('D', "");
  EXPECT_FALSE(brenlo::paths::Resolve("D:\\EXPORT\\", disk));
}

TEST(PathsResolve, RelativePathsStayBelowTheRoot) {
  brenlo::paths::TempRoot root;
  // DATA does not exist in this fresh root, so ".." is worked out on the text: it cancels the name
  // before it.
  EXPECT_EQ(PathsResolved("DATA\\..\\X.TXT"), root.Path("X.TXT"));
  EXPECT_EQ(PathsResolved(".\\DATA\\LOG\\..\\CURRENT.TXT"), root.Path("DATA/CURRENT.TXT"));
  std::string disk;
  std::string error;
  EXPECT_FALSE(brenlo::paths::Resolve("..\\..\\etc\\passwd", disk, &error));
  // Counted from the root the depth goes 1, 0, -1, and the step below 0 is refused.
  // "DATA\..\X.TXT" above stops at 0 and is allowed.
  EXPECT_FALSE(brenlo::paths::Resolve("DATA\\..\\..\\x", disk));
  EXPECT_FALSE(brenlo::paths::Resolve("C:\\Tpro\\..\\Windows", disk));
  EXPECT_FALSE(error.empty());
}

TEST(PathsResolve, OnDiskPathsPassThrough) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("Data/a.txt", ""));
  // Even a full disk path gets the case-blind look-up for the part below the root.
  EXPECT_EQ(PathsResolved(root.Path("DATA/A.TXT")), root.Path("Data/a.txt"));
  EXPECT_EQ(brenlo::paths::Map(root.Root() + "/Data/a.txt"), root.Path("Data/a.txt"));
}

// A file delivered into a watched folder appears there whole under its own name only: nothing
// else shows in the folder or the root on the way, an older file of the name is replaced, and
// what was staged goes with the root.
TEST(TempRootDeliver, TheFileArrivesWholeAndNothingElseAppears) {
  std::string staging;
  {
    brenlo::paths::TempRoot root;
    // The staging folder lies beside the root, not in it, so a watcher of the root sees nothing of
    // it. Its name is kept outside the block because it is checked after the root is gone.
    staging = root.Root() + ".deliver";
    ASSERT_TRUE(root.Deliver("in/now/A.SQL", "first"));
    ASSERT_TRUE(root.Deliver("in/now/A.SQL", "second\r\n"));
    ASSERT_TRUE(root.Deliver("in/now/B.SQL", ""));
    EXPECT_EQ(root.Read("in/now/A.SQL"), "second\r\n");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root.Root()))
      names.push_back(std::filesystem::relative(e.path(), root.Root()).string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"in", "in/now", "in/now/A.SQL", "in/now/B.SQL"}));
  }
  EXPECT_FALSE(std::filesystem::exists(staging));
}

// Six readers make 24000 look-ups in all (6 x 2000 x 2) while a writer keeps changing the maps.
// The answers they expect never change, so a wrong one means a reader met a half-made change.
TEST(PathsResolve, ManyThreadsResolveWhileTheMapsChange) {
  brenlo::paths::TempRoot root;
  PathsOtherRoot till2;
  std::filesystem::create_directories(till2.Path() + "/DATA");
  brenlo::paths::SetComputerName("TILL1");
  brenlo::paths::SetShareRoot("TILL2", till2.Path());
  std::atomic<int> wrong{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 6; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        // On TILL2 the folder DATA exists and its letters win; this root has no such folder, so
        // "data" stays as given in the next line.
        if (brenlo::paths::Map("\\\\till2\\Tpro\\data\\x") != till2.Path() + "/DATA/x") ++wrong;
        if (brenlo::paths::Map("data\\y") != root.Path("data/y")) ++wrong;
      }
    });
  }
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) {
      // The writer touches TILL100 to TILL149 and the drives E to N, never TILL2, and sets the
      // computer name to the value it already has.
      brenlo::paths::SetShareRoot("TILL" + std::to_string(100 + i % 50), till2.Path());
      brenlo::paths::SetDriveRoot(static_cast<char>('E' + i % 10), till2.Path());
      brenlo::paths::SetComputerName("TILL1");
    }
  });
  // The readers end by themselves, but the writer runs until stop is set. Joining it before that
  // would wait forever.
  for (std::thread& t : readers) t.join();
  stop = true;
  writer.join();
  EXPECT_EQ(wrong.load(), 0);
  brenlo::paths::SetComputerName("");
}

TEST(PathsFiles, MakeDirsAndFileExists) {
  brenlo::paths::TempRoot root;
  EXPECT_TRUE(brenlo::paths::MakeDirs(root.Path("a/b/c")));
  EXPECT_TRUE(brenlo::paths::MakeDirs(root.Path("a/b/c")));   // already there
  // Despite its name, FileExists is true for a folder as well.
  EXPECT_TRUE(brenlo::paths::FileExists(root.Path("a/b")));
  EXPECT_FALSE(brenlo::paths::FileExists(root.Path("a/x")));
  ASSERT_TRUE(root.Write("f", "1"));
  EXPECT_FALSE(brenlo::paths::MakeDirs(root.Path("f/sub")));  // a file is in the way
}
