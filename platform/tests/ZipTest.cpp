// Zip archives: a page with its folder packed (with and without sub-folders) and unpacked elsewhere;
// archives whose entries would leave the folder are refused whole; a link at an entry's name is replaced.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <string>

#include "platform/paths/TempRoot.h"
#include "platform/zip/Zip.h"

namespace {

using brenlo::zip::KWCloseZip;
using brenlo::zip::KWCreateZip;
using brenlo::zip::KWUnzip;
using brenlo::zip::KWZip;

// An archive of the given entries and contents, made directly through libzip.
void RawArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, text] : entries) {
    zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
    ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0) << name;
  }
  ASSERT_EQ(zip_close(zip), 0);
}

TEST(ZipTest, PackAFolderWithOrWithoutItsSubFoldersAndUnpackIt) {
  brenlo::paths::TempRoot root;
  root.Write("pages/YQX_5.HTM", "page");
  root.Write("pages/YQX_5_files/a.png", "png");
  root.Write("pages/YQX_5_files/sub/b.css", "css");
  for (const char* options : {"R", ""}) {
    const std::string archive = root.Path(std::string("p") + options + ".zip");
    auto* zip = KWCreateZip(archive);
    ASSERT_NE(zip, nullptr);
    EXPECT_NE(KWZip(root.Path("pages"), "", "YQX_5.HTM", zip, ""), 0);
    EXPECT_NE(KWZip(root.Path("pages"), "YQX_5_files", "*", zip, options), 0);
    ASSERT_EQ(KWCloseZip(zip), 1);
    const std::string out = root.Path(std::string("out") + options);
    ASSERT_EQ(KWUnzip(archive, out), 1);
    EXPECT_EQ(root.Read(std::string("out") + options + "/YQX_5.HTM"), "page");
    EXPECT_EQ(root.Read(std::string("out") + options + "/YQX_5_files/a.png"), "png");
    EXPECT_EQ(std::filesystem::exists(out + "/YQX_5_files/sub/b.css"), std::string(options) == "R") << options;
  }
  // An archive that cannot be written at its path says so when it is closed.
  auto* lost = KWCreateZip(root.Path("no/such/folder/x.zip"));
  if (lost) {
    EXPECT_NE(KWZip(root.Path("pages"), "", "YQX_5.HTM", lost, ""), 0);
    EXPECT_EQ(KWCloseZip(lost), 0);
  }
}

TEST(ZipTest, EntriesThatLeaveTheFolderRefuseTheWholeArchive) {
  brenlo::paths::TempRoot root;
  const char* bad[] = {"../evil.txt", "a/../../evil.txt", "/tmp/evil.txt", "a\\..\\evil.txt", "C:/evil.txt"};
  for (const char* name : bad) {
    const std::string archive = root.Path("bad.zip");
    RawArchive(archive, {{"good.txt", "g"}, {name, "e"}});
    EXPECT_EQ(KWUnzip(archive, root.Path("out")), 0) << name;
    EXPECT_FALSE(std::filesystem::exists(root.Path("out/good.txt"))) << name;   // nothing written at all
    EXPECT_FALSE(std::filesystem::exists(root.Path("evil.txt"))) << name;
  }
  EXPECT_EQ(KWUnzip(root.Path("missing.zip"), root.Path("out")), 0);
}

TEST(ZipTest, ALinkAtAnEntrysNameIsReplacedNotFollowed) {
  brenlo::paths::TempRoot root;
  root.Write("outside.txt", "keep");
  std::filesystem::create_directories(root.Path("out"));
  ASSERT_EQ(::symlink(root.Path("outside.txt").c_str(), root.Path("out/x.txt").c_str()), 0);
  RawArchive(root.Path("a.zip"), {{"x.txt", "new"}});
  ASSERT_EQ(KWUnzip(root.Path("a.zip"), root.Path("out")), 1);
  EXPECT_EQ(root.Read("outside.txt"), "keep");
  EXPECT_EQ(root.Read("out/x.txt"), "new");
  EXPECT_FALSE(std::filesystem::is_symlink(root.Path("out/x.txt")));
}

}  // namespace
