// The folder walker: event orders, patterns, hidden files, cancel, and the path helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manager/transfer/CDirDrill.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"

namespace brenlo::manager::test {
namespace {

// Turns a folder walk into a list of text lines and compares it with the expected one. Walker
// wires the three callbacks of a CDirDrill to the events vector, and BeginSearch then fires them
// in walking order, ending with Done and its counts of files and folders. The callbacks hold a
// pointer to the fixture, so a walker must not outlive its test. The helper functions for paths,
// names and file text are checked without a walk.
class DirDrillTest : public ::testing::Test {
 protected:
  brenlo::paths::TempRoot root;
  std::vector<std::string> events;
  std::string base;   // shown as "R/" in the events; the root unless a case has its own folder
  // The walker with its events recorded below the root ("R/" in place of the root); cancelOn: the
  // event text at which the owner sets the cancel flag.
  CDirDrill Walker(const std::string& cancelOn = {}) {
    CDirDrill d;
    // The prefix is copied when the walker is made, so base has to be set before Walker is called.
    const std::string r = base.empty() ? root.Root() + "/" : base;
    auto shown = [r](const std::string& p) { return p.compare(0, r.size(), r) == 0 ? "R/" + p.substr(r.size()) : p; };
    d.NewFolder = [this, shown, cancelOn](const std::string& f, bool& cancel) {
      // The flag is read before this handler can set it, so the mark means that the folder was
      // announced after an earlier event had cancelled.
      events.push_back("NewFolder " + shown(f) + (cancel ? " (cancelled)" : ""));
      // With the default empty cancelOn nothing matches, because each event text starts with its
      // kind.
      if (events.back() == cancelOn) cancel = true;
    };
    d.NewFile = [this, shown, cancelOn](const std::string& f, bool& cancel) {
      events.push_back("NewFile " + shown(f));
      if (events.back() == cancelOn) cancel = true;
    };
    d.Done = [this](long files, long folders) { events.push_back("Done " + std::to_string(files) + " " + std::to_string(folders)); };
    return d;
  }
  void Make(const std::vector<std::string>& files) {
    for (const std::string& f : files) ASSERT_TRUE(root.Write(f, "x")) << f;
  }
};

TEST_F(DirDrillTest, EventOrders) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    bool recursive;
    std::vector<std::string> expected;
  };
  // The folder count in Done takes in subfolders that were found but not entered: without
  // recursion it is 2, for w and sub, although sub is not announced. Dot folders are left out of
  // the count as well. The .keep file only makes the folder exist and is itself hidden.
  const Case cases[] = {
      {"empty folder", {"w/.keep"}, true, {"NewFolder R/w/", "Done 0 1"}},
      {"two files and a subfolder with one",
       {"w/b.txt", "w/a.txt", "w/sub/c.txt"},
       true,
       {"NewFolder R/w/", "NewFile R/w/a.txt", "NewFile R/w/b.txt", "NewFolder R/w/sub/", "NewFile R/w/sub/c.txt", "Done 3 2"}},
      {"the same, not recursive",
       {"w/b.txt", "w/a.txt", "w/sub/c.txt"},
       false,
       {"NewFolder R/w/", "NewFile R/w/a.txt", "NewFile R/w/b.txt", "Done 2 2"}},
      {"files before subfolders, depth first",
       {"w/z.txt", "w/a/x/1.txt", "w/a/2.txt", "w/b/3.txt"},
       true,
       {"NewFolder R/w/", "NewFile R/w/z.txt", "NewFolder R/w/a/", "NewFile R/w/a/2.txt", "NewFolder R/w/a/x/",
        "NewFile R/w/a/x/1.txt", "NewFolder R/w/b/", "NewFile R/w/b/3.txt", "Done 4 4"}},
      {"a folder beginning with a dot is never walked",
       {"w/a.txt", "w/.git/config", "w/.hidden.txt"},
       true,
       {"NewFolder R/w/", "NewFile R/w/a.txt", "Done 1 1"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A folder for each case keeps the files of one case out of the walk of the next.
    const std::string own = "case" + std::to_string(++n);
    base = root.Path(own) + "/";
    events.clear();
    for (const std::string& f : c.files) ASSERT_TRUE(root.Write(own + "/" + f, "x")) << f;
    CDirDrill d = Walker();
    d.SetRecursive(c.recursive);
    d.BeginSearch(root.Path(own + "/w"));
    EXPECT_EQ(events, c.expected) << c.name;
  }
}

TEST_F(DirDrillTest, PatternsAreTakenInTheirOrderAndAFileMatchedTwiceIsReportedTwice) {
  Make({"w/b.ini", "w/a.txt", "w/c.TXT", "w/readme"});
  CDirDrill d = Walker();
  d.SetPattern(" *.txt , *.ini");
  // Commas become semicolons and the blanks around the patterns are dropped.
  EXPECT_EQ(d.Pattern(), "*.txt;*.ini");
  d.BeginSearch(root.Path("w"));
  // The first pattern is finished before the second starts, so c.TXT comes before b.ini; within a
  // pattern the names are sorted. Letter case does not matter for a match.
  EXPECT_EQ(events, (std::vector<std::string>{"NewFolder R/w/", "NewFile R/w/a.txt", "NewFile R/w/c.TXT",
                                              "NewFile R/w/b.ini", "Done 3 1"}));
  events.clear();
  d.SetPattern("*.txt;*.*");
  // An empty folder name walks the folder of the previous search again.
  d.BeginSearch("");
  // Two files match the first pattern and all four match the second, which makes 6.
  EXPECT_EQ(events, (std::vector<std::string>{"NewFolder R/w/", "NewFile R/w/a.txt", "NewFile R/w/c.TXT",
                                              "NewFile R/w/a.txt", "NewFile R/w/b.ini", "NewFile R/w/c.TXT",
                                              "NewFile R/w/readme", "Done 6 1"}));
  // The pattern *.* also takes a name without a dot, and readme.* takes readme itself. A question
  // mark stands for one character, and a pattern has to reach the end of the name, so *.txt
  // refuses a.txt.bak.
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } names[] = {{"*.*", "readme", true}, {"read.*", "readme", false}, {"readme.*", "readme", true},
               {"*.txt", "A.TXT", true}, {"?.txt", "ab.txt", false}, {"*.txt", "a.txt.bak", false}};
  for (const auto& n : names) EXPECT_EQ(CDirDrill::NameMatches(n.pattern, n.name), n.match) << n.pattern << " " << n.name;
}

TEST_F(DirDrillTest, HiddenFilesOnlyWithTheHiddenBit) {
  Make({"w/.profile", "w/a.txt"});
  CDirDrill d = Walker();
  d.BeginSearch(root.Path("w"));
  EXPECT_EQ(events, (std::vector<std::string>{"NewFolder R/w/", "NewFile R/w/a.txt", "Done 1 1"}));
  events.clear();
  // The bit adds hidden files to the ordinary ones; it does not select hidden files alone.
  d.SetAttributeMask(CDirDrill::kHidden);
  d.BeginSearch("");
  EXPECT_EQ(events, (std::vector<std::string>{"NewFolder R/w/", "NewFile R/w/.profile", "NewFile R/w/a.txt", "Done 2 1"}));
}

TEST_F(DirDrillTest, CancelInAFileEventEndsTheWalkAfterTheFirstSubfolderIsAnnounced) {
  Make({"w/a.txt", "w/b.txt", "w/s1/c.txt", "w/s2/d.txt"});
  CDirDrill d = Walker("NewFile R/w/a.txt");
  d.BeginSearch(root.Path("w"));
  // Files are counted before they are reported, so b.txt is in the 2 although its event is not
  // fired. The 3 folders are w, s1 and s2, of which s2 is not announced.
  EXPECT_EQ(events, (std::vector<std::string>{"NewFolder R/w/", "NewFile R/w/a.txt", "NewFolder R/w/s1/ (cancelled)",
                                              "Done 2 3"}));
  EXPECT_TRUE(d.Cancelled());
  // Cancel in a folder event: nothing of that folder is counted or reported.
  events.clear();
  CDirDrill e = Walker("NewFolder R/w/s1/");
  e.BeginSearch(root.Path("w"));
  // The 2 files are those of w itself; c.txt is not counted, since the flag was set in the event
  // of its folder.
  EXPECT_EQ(events, (std::vector<std::string>{"NewFolder R/w/", "NewFile R/w/a.txt", "NewFile R/w/b.txt",
                                              "NewFolder R/w/s1/", "Done 2 3"}));
}

TEST_F(DirDrillTest, FolderIsKeptOnlyWhenItIsAFolder) {
  Make({"w/a.txt", "v/b.txt"});
  CDirDrill d = Walker();
  d.SetFolder(root.Path("w"));
  // A file or a missing path leaves the folder set before in place.
  d.SetFolder(root.Path("w/a.txt"));
  d.SetFolder(root.Path("missing"));
  EXPECT_EQ(d.Folder(), root.Path("w"));
  d.BeginSearch(root.Path("nothing here"));
  // A search that starts at a missing folder falls back to the kept one.
  EXPECT_EQ(events.front(), "NewFolder R/w/");
  // System paths are walked through the root and keep their backslashes.
  events.clear();
  d.BeginSearch("C:\\Tpro\\V");
  // The path maps to the folder v below the root, whatever the letter case. It does not begin with
  // the root's disk path, so the recorder leaves it unshortened.
  EXPECT_EQ(events, (std::vector<std::string>{"NewFolder C:\\Tpro\\V\\", "NewFile C:\\Tpro\\V\\b.txt", "Done 1 1"}));
}

TEST_F(DirDrillTest, ExtractPathAndName) {
  // Makes Data and Data/x.dir exist on disk. An existing folder is taken as a folder even without
  // a closing slash and even with a dot in its name, so it has no file name part.
  Make({"Data/x.dir/.keep"});
  // Only the last extension is cut: b.c.txt gives b.c. A bare closing dot stays, and a path that
  // ends in a backslash comes back whole as its own name. The last row shows that a disk path gets
  // a forward slash.
  const struct {
    std::string path;
    std::string folder, name, base;
  } cases[] = {
      {"C:\\Tpro\\Data\\x.txt", "C:\\Tpro\\Data\\", "x.txt", "x"},
      {"C:\\Tpro\\Data", "C:\\Tpro\\Data\\", "", ""},
      {"C:\\Tpro\\Data\\x.dir", "C:\\Tpro\\Data\\x.dir\\", "", ""},
      {"b.c.txt", "", "b.c.txt", "b.c"},
      {"C:\\a\\b.c.txt", "C:\\a\\", "b.c.txt", "b.c"},
      {"C:\\a\\readme", "C:\\a\\", "readme", "readme"},
      {"C:\\a\\name.", "C:\\a\\", "name.", "name."},
      {"C:\\a\\", "C:\\a\\", "C:\\a\\", "C:\\a\\"},
      {root.Path("Data"), root.Path("Data") + "/", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CDirDrill::ExtractPath(c.path), c.folder) << c.path;
    EXPECT_EQ(CDirDrill::ExtractName(c.path, false), c.name) << c.path;
    EXPECT_EQ(CDirDrill::ExtractName(c.path, true), c.base) << c.path;
  }
}

TEST_F(DirDrillTest, FileTextIsTheWholeFileOrEmpty) {
  // The length is given because a zero byte stands inside the text: 14 characters and the
  // literal's closing zero make 15. Without it the string would end after "two".
  root.Write("t/a.txt", std::string("one\r\ntwo\0three", 15));
  EXPECT_EQ(CDirDrill::FileText("C:\\Tpro\\T\\A.TXT"), std::string("one\r\ntwo\0three", 15));
  // A missing file and an unknown share give the same empty text as an empty file would.
  EXPECT_EQ(CDirDrill::FileText("C:\\Tpro\\t\\none.txt"), "");
  EXPECT_EQ(CDirDrill::FileText("\\\\NOPC\\Tpro\\a.txt"), "");
}

}  // namespace
}  // namespace brenlo::manager::test
