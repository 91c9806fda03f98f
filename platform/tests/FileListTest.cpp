// The listings of a folder's files: with their times, and by name alone from the folder's entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/TempRoot.h"

namespace {

// A folder of regular files, a sub-folder, links to each and a dangling one, and a name that does not
// match: both listings name the regular files (a link followed) whose names match, case ignored.
TEST(FileListing, NamesAloneAreTheRegularFilesTheTimedListingGives) {
  brenlo::paths::TempRoot root;
  root.Write("q/a.TRQ", "1");
  root.Write("q/b.trq", "2");
  root.Write("q/f.TEV", "3");
  std::filesystem::create_directory(root.Path("q/c.TRQ"));
  std::filesystem::create_symlink(root.Path("q/a.TRQ"), root.Path("q/d.TRQ"));
  std::filesystem::create_directory_symlink(root.Path("q/c.TRQ"), root.Path("q/e.TRQ"));
  std::filesystem::create_symlink(root.Path("q/gone"), root.Path("q/g.TRQ"));
  std::vector<std::string> timed, named;
  ASSERT_TRUE(brenlo::file::FileList(root.Path("q"), "*.TRQ", [&](const std::string& n, uint32_t t) {
    timed.push_back(n);
    EXPECT_GT(t, 0u) << n;
  }));
  ASSERT_TRUE(brenlo::file::FileNames(root.Path("q"), "*.TRQ", [&](const std::string& n) { named.push_back(n); }));
  std::sort(timed.begin(), timed.end());
  std::sort(named.begin(), named.end());
  EXPECT_EQ(timed, (std::vector<std::string>{"a.TRQ", "b.trq", "d.TRQ"}));
  EXPECT_EQ(named, timed);
  EXPECT_FALSE(brenlo::file::FileNames(root.Path("missing"), "*", [&](const std::string& n) { ADD_FAILURE() << n; }));
}

}  // namespace
