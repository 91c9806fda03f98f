#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/paths/Confine.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"

namespace {

using brenlo::paths::ResolveBelowRoot;
using brenlo::paths::StaysBelow;

// A folder outside the installation root that a link inside it points to.
class Outside {
 public:
  Outside() {
    std::string name = (std::filesystem::temp_directory_path() / "brenloOutsideXXXXXX").string();
    path_ = ::mkdtemp(name.data()) ? name : std::string();
  }
  ~Outside() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TEST(PathsConfine, TextThatLeavesTheRootIsRefused) {
  brenlo::paths::TempRoot root;
  std::string disk;
  for (const char* path : {"", "\\..\\x", "DATA\\..\\..\\x", "\\\\TILL2\\Tpro\\DATA\\X", "/etc/passwd", "C:\\Tpro"}) {
    std::string why;
    EXPECT_FALSE(ResolveBelowRoot(path, disk, &why)) << path;
    EXPECT_FALSE(why.empty()) << path;
  }
  ASSERT_TRUE(ResolveBelowRoot("C:\\Tpro\\DATA\\X.TXT", disk));
  EXPECT_EQ(disk, root.Path("DATA/X.TXT"));
  ASSERT_TRUE(ResolveBelowRoot("D:\\DATA\\NEW\\Y.TXT", disk));   // missing folders are made later
  EXPECT_EQ(disk, root.Path("DATA/NEW/Y.TXT"));
}

TEST(PathsConfine, ALinkOnTheWayIsRefusedWhereverItStands) {
  brenlo::paths::TempRoot root;
  Outside outside;
  ASSERT_TRUE(root.Write("DATA/IN.TXT", "in"));
  ASSERT_TRUE(std::filesystem::create_directories(outside.Path() + "/sub"));
  // A linked folder, a linked file, a link to a file inside the root, a link deeper down.
  ASSERT_EQ(::symlink(outside.Path().c_str(), root.Path("DATA/OUT").c_str()), 0);
  ASSERT_EQ(::symlink((outside.Path() + "/secret").c_str(), root.Path("DATA/FILE.LNK").c_str()), 0);
  ASSERT_EQ(::symlink(root.Path("DATA/IN.TXT").c_str(), root.Path("DATA/INSIDE.LNK").c_str()), 0);
  ASSERT_TRUE(std::filesystem::create_directories(root.Path("SPOOL/001")));
  ASSERT_EQ(::symlink(outside.Path().c_str(), root.Path("SPOOL/001/LOYLOG").c_str()), 0);
  for (const char* path : {"DATA\\OUT\\X.TXT", "data\\out\\sub\\new.txt", "DATA\\FILE.LNK", "DATA\\INSIDE.LNK",
                           "SPOOL\\001\\LOYLOG\\00000001.SP1", "DATA\\OUT"}) {
    std::string disk, why;
    EXPECT_FALSE(ResolveBelowRoot(path, disk, &why)) << path;
    EXPECT_NE(why.find("symbolic link"), std::string::npos) << path << ": " << why;
  }
  std::string disk;
  EXPECT_TRUE(ResolveBelowRoot("DATA\\IN.TXT", disk));

  // The check itself, against any folder.
  EXPECT_TRUE(StaysBelow(root.Root(), root.Path("DATA/IN.TXT")));
  EXPECT_TRUE(StaysBelow(root.Root() + "/", root.Path("DATA/MISSING/X")));
  EXPECT_FALSE(StaysBelow(root.Root(), root.Path("DATA/OUT/sub")));
  EXPECT_FALSE(StaysBelow(root.Root(), root.Root()));
  EXPECT_FALSE(StaysBelow(root.Root(), outside.Path() + "/x"));
  EXPECT_FALSE(StaysBelow(root.Root(), root.Path("DATA/../../x")));
  EXPECT_FALSE(StaysBelow(root.Root() + "/DA", root.Path("DATA/IN.TXT")));   // a name that only begins alike
  // The base itself may be a link: what lies below it is checked.
  EXPECT_TRUE(StaysBelow(root.Path("DATA/OUT"), root.Path("DATA/OUT/sub/x")));
}

// A folder swapped for a link after its path was checked (the race of a check before the open) is
// not followed: every operation walks the path again as it acts, and meets the link.
TEST(PathsConfine, AFolderSwappedForALinkAfterTheCheckIsNotFollowed) {
  brenlo::paths::TempRoot root;
  Outside outside;
  ASSERT_TRUE(root.Write("DATA/TRN8/A.TRN", "inside"));
  ASSERT_TRUE(root.Write("DATA/KEEP.TXT", "keep"));
  std::string disk, folder, list;
  ASSERT_TRUE(ResolveBelowRoot("\\DATA\\TRN8\\A.TRN", disk));
  ASSERT_TRUE(ResolveBelowRoot("\\DATA\\TRN8", folder));
  ASSERT_TRUE(ResolveBelowRoot("\\DATA\\KEEP.TXT", list));
  // Checked: now the folder becomes a link to one outside that holds a file of the same name.
  std::filesystem::rename(root.Path("DATA/TRN8"), root.Path("DATA/TRN8.OLD"));
  { std::ofstream(outside.Path() + "/A.TRN") << "outside"; }
  ASSERT_EQ(::symlink(outside.Path().c_str(), root.Path("DATA/TRN8").c_str()), 0);
  const std::string base = root.Root();

  int error = 0;
  std::string why;
  EXPECT_EQ(brenlo::paths::OpenBelowForRead(base, disk, nullptr, &error, &why), nullptr);
  EXPECT_EQ(error, ELOOP);
  EXPECT_NE(why.find("symbolic link on the way"), std::string::npos) << why;
  std::string temp;
  EXPECT_EQ(brenlo::paths::OpenTempBelow(base, folder, "YQPUT", &temp, &error), nullptr);
  EXPECT_EQ(error, ELOOP);
  EXPECT_EQ(brenlo::paths::RemoveBelow(base, disk), ELOOP);
  EXPECT_EQ(brenlo::paths::RenameBelow(base, disk, root.Path("DATA/TRN8/B.TRN")), ELOOP);
  EXPECT_EQ(brenlo::paths::RenameBelow(base, list, root.Path("DATA/TRN8/KEEP.TXT")), ELOOP);
  EXPECT_FALSE(brenlo::paths::ExistsBelow(base, disk));
  int listed = 0;
  EXPECT_FALSE(brenlo::paths::ListBelow(base, folder, "*", [&](const std::string&, uint32_t) { ++listed; }));
  EXPECT_EQ(listed, 0);
  // Outside nothing was read, made, renamed or removed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.Path()), std::filesystem::directory_iterator()), 1);
  EXPECT_TRUE(std::filesystem::exists(outside.Path() + "/A.TRN"));
  EXPECT_EQ(root.Read("DATA/KEEP.TXT"), "keep");
  // A link as the last name is refused too, and what it points to stays.
  ASSERT_EQ(::symlink((outside.Path() + "/A.TRN").c_str(), root.Path("DATA/LINK.TRN").c_str()), 0);
  EXPECT_EQ(brenlo::paths::OpenBelowForRead(base, root.Path("DATA/LINK.TRN"), nullptr, &error), nullptr);
  EXPECT_EQ(error, ELOOP);
  EXPECT_EQ(brenlo::paths::RemoveBelow(base, root.Path("DATA/LINK.TRN")), ELOOP);
  EXPECT_FALSE(brenlo::paths::ExistsBelow(base, root.Path("DATA/LINK.TRN")));
}

// The same operations on plain files and folders below the base.
TEST(PathsConfine, OperationsBelowTheBaseWorkOnPlainFiles) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("DATA/TRN8/A.TRN", "bill"));
  const std::string base = root.Root();
  uint32_t mtime = 0;
  FILE* f = brenlo::paths::OpenBelowForRead(base, root.Path("DATA/TRN8/A.TRN"), &mtime);
  ASSERT_NE(f, nullptr);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, f), 4u);
  std::fclose(f);
  EXPECT_STREQ(text, "bill");
  EXPECT_GT(mtime, 0u);
  int error = 0;
  EXPECT_EQ(brenlo::paths::OpenBelowForRead(base, root.Path("DATA/TRN8/NONE"), nullptr, &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(brenlo::paths::OpenBelowForRead(base, root.Path("DATA/TRN8"), nullptr, &error), nullptr);   // a folder
  std::string temp;
  f = brenlo::paths::OpenTempBelow(base, root.Path("DATA/TRN8"), "YQPUT09", &temp);
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  std::fclose(f);
  EXPECT_EQ(temp.rfind(root.Path("DATA/TRN8/YQPUT09"), 0), 0u) << temp;
  EXPECT_EQ(temp.size(), root.Path("DATA/TRN8/YQPUT09").size() + 6);
  EXPECT_EQ(brenlo::paths::RenameBelow(base, temp, root.Path("DATA/TRN8/A.TRN")), 0);
  EXPECT_EQ(root.Read("DATA/TRN8/A.TRN"), "new");
  std::vector<std::string> names;
  EXPECT_TRUE(brenlo::paths::ListBelow(base, root.Path("DATA/TRN8"), "*.trn",
                                       [&](const std::string& name, uint32_t) { names.push_back(name); }));
  EXPECT_EQ(names, std::vector<std::string>{"A.TRN"});
  EXPECT_TRUE(brenlo::paths::ExistsBelow(base, root.Path("DATA/TRN8/A.TRN")));
  EXPECT_EQ(brenlo::paths::RemoveBelow(base, root.Path("DATA/TRN8/A.TRN")), 0);
  EXPECT_EQ(brenlo::paths::RemoveBelow(base, root.Path("DATA/TRN8/A.TRN")), ENOENT);
  EXPECT_FALSE(brenlo::paths::ExistsBelow(base, root.Path("DATA/TRN8/A.TRN")));
  EXPECT_EQ(brenlo::paths::RemoveBelow(base, "/etc/passwd"), EACCES);
}

}  // namespace
