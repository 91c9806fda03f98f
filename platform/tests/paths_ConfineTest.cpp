#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace
