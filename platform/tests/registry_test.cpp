/*
 * Exercises the settings that brenlo::registry keeps in an INI-style file, where a key is a
 * section and a value is a name=value line. A TempRoot comes first in each test, because the file
 * is looked up below it and the tests then compare that file's text, its permission bits or the
 * values read back. Covered are creation, overwriting, refused input, hand-edited files and
 * writers on several threads.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"


TEST(RegistryValues, WritesTheSettingsFileWithCrLf) {
  brenlo::paths::TempRoot root;
  EXPECT_EQ(brenlo::registry::RegistryFile(), root.Path("Registry.ini"));
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "Type", "25"));
  ASSERT_TRUE(brenlo::registry::WriteInt(brenlo::registry::kPlatformKey, "SSVersion", 2008));
  ASSERT_TRUE(brenlo::registry::WriteInt("Software\\Other", "Edition", -1));
  ASSERT_TRUE(brenlo::registry::WriteInt(brenlo::registry::kPlatformKey, "Edition", 2019));  // joins its own key, not the last one
  EXPECT_EQ(root.Read("Registry.ini"),
            "[Software\\PexonFerrow\\Brenlo\\Platform]\r\n"
            "Type=25\r\n"
            "SSVersion=2008\r\n"
            "Edition=2019\r\n"
            "\r\n"
            "[Software\\Other]\r\n"
            "Edition=-1\r\n");
}

// The file holds the SQL login: made private, and kept as an administrator set it on every write.
TEST(RegistryValues, TheFileHoldingTheLoginIsNeverMadeReadableByAll) {
  brenlo::paths::TempRoot root;
  const std::string path = root.Path("Registry.ini");
  struct stat st {};
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "SSUser", "sa"));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask leaves out the file type bits that st_mode also carries. 0600 is owner read and write
  // only.
  EXPECT_EQ(st.st_mode & 0777u, 0600u);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "SSPassword", "x"));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The second write must not put the mode back to 0600: an administrator who opened the file to a
  // group keeps that choice across writes.
  EXPECT_EQ(st.st_mode & 0777u, 0640u);
  // Found wider at a program's start, it is narrowed to its owner (the program logs it), once.
  struct Case {
    unsigned mode;
    bool narrowed;
  } cases[] = {{0640, true}, {0644, true}, {0604, true}, {0600, false}, {0400, false}};
  for (const Case& c : cases) {
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(brenlo::registry::NarrowRegistryFile(), c.narrowed) << std::oct << c.mode;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077u, 0u) << std::oct << c.mode;
    // Narrowing clears the group and other bits and leaves the owner's as they were: 0644 becomes
    // 0600, but 0400 stays 0400 and does not gain write permission.
    EXPECT_EQ(st.st_mode & 0700u, c.mode & 0700u) << std::oct << c.mode;
  }
  std::remove(path.c_str());
  EXPECT_FALSE(brenlo::registry::NarrowRegistryFile());   // no file: nothing to narrow
}

TEST(RegistryValues, ReadsBackWithoutRegardToCase) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "SSInstance", "3"));
  // Spaces at both ends belong to a value written through the API, so they must survive the trip
  // through the file. A reader that trimmed strings would fail here.
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "Name", " spaced value "));
  std::string s;
  int32_t n = 0;
  EXPECT_TRUE(brenlo::registry::ReadString("SOFTWARE\\pexonferrow\\BRENLO\\platform", "ssinstance", s));
  EXPECT_EQ(s, "3");
  EXPECT_TRUE(brenlo::registry::ReadInt(brenlo::registry::kPlatformKey, "SSINSTANCE", n));
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(brenlo::registry::ReadString(brenlo::registry::kPlatformKey, "Name", s));
  EXPECT_EQ(s, " spaced value ");

  // Overwriting keeps one line and the value's first letters.
  ASSERT_TRUE(brenlo::registry::WriteInt(brenlo::registry::kPlatformKey, "SSINSTANCE", 4));
  EXPECT_TRUE(brenlo::registry::ReadInt(brenlo::registry::kPlatformKey, "SSInstance", n));
  EXPECT_EQ(n, 4);
  EXPECT_EQ(root.Read("Registry.ini"),
            "[Software\\PexonFerrow\\Brenlo\\Platform]\r\nSSInstance=4\r\nName= spaced value \r\n");
}

TEST(RegistryValues, MissingOrWrongValuesLeaveTheOutputAlone) {
  brenlo::paths::TempRoot root;
  // Both outputs start with values the file does not hold, so the checks further down show that
  // none of the failed reads in between touched them.
  std::string s = "default";
  int32_t n = 2000;
  EXPECT_FALSE(brenlo::registry::ReadString(brenlo::registry::kPlatformKey, "Type", s));   // no file yet
  EXPECT_FALSE(brenlo::registry::ReadInt(brenlo::registry::kPlatformKey, "SSVersion", n));
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "Type", "PC"));
  // This is 2 to the power 32, so it fits neither a signed nor an unsigned 32-bit integer; a
  // reader that wrapped it would return 0 as if it had succeeded.
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "Big", "4294967296"));
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "Empty", ""));
  EXPECT_FALSE(brenlo::registry::ReadString("Software\\Nothing", "Type", s));
  EXPECT_FALSE(brenlo::registry::ReadString(brenlo::registry::kPlatformKey, "Missing", s));
  EXPECT_FALSE(brenlo::registry::ReadInt(brenlo::registry::kPlatformKey, "Type", n));      // not a number
  EXPECT_FALSE(brenlo::registry::ReadInt(brenlo::registry::kPlatformKey, "Big", n));       // does not fit 32 bits
  EXPECT_FALSE(brenlo::registry::ReadInt(brenlo::registry::kPlatformKey, "Empty", n));
  EXPECT_EQ(s, "default");
  EXPECT_EQ(n, 2000);
  // An empty value counts as present for a string read, though the integer read of it failed. This
  // comes after the check for "default" because it overwrites s.
  EXPECT_TRUE(brenlo::registry::ReadString(brenlo::registry::kPlatformKey, "Empty", s));
  EXPECT_EQ(s, "");
}

TEST(RegistryValues, RefusesWhatTheFileCannotHold) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(brenlo::registry::WriteString(brenlo::registry::kPlatformKey, "Type", "1"));
  const std::string before = root.Read("Registry.ini");
  struct Bad {
    const char* key;
    const char* name;
    const char* value;
  };
  // Each entry would change the file's structure if written as it stands: a line break starts a
  // new line, even a new section; an = in a name moves the split between name and value; brackets
  // look like a section header; an empty key has no section to name.
  const Bad bad[] = {
      {brenlo::registry::kPlatformKey, "Type", "1\r\n[Injected]"},
      {brenlo::registry::kPlatformKey, "Ty\npe", "1"},
      {brenlo::registry::kPlatformKey, "A=B", "1"},
      {brenlo::registry::kPlatformKey, "[X]", "1"},
      {"Software\\X]\r\nY=1", "Type", "1"},
      {"", "Type", "1"},
  };
  for (const Bad& b : bad) EXPECT_FALSE(brenlo::registry::WriteString(b.key, b.name, b.value)) << b.key << " " << b.name;
  // A refusal must come before anything is written, so the file is compared byte for byte with its
  // earlier text.
  EXPECT_EQ(root.Read("Registry.ini"), before);
}

TEST(RegistryValues, ReadsAHandWrittenFile) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("registry.INI",
                         "; platform of this till\n"
                         "[ Software\\PexonFerrow\\Brenlo\\Platform ]\n"
                         "  Type = 14\n"
                         "garbage line\n"
                         "\n"
                         "[Software\\PexonFerrow\\Brenlo\\Other]\n"
                         "Type=99\n"));
  EXPECT_EQ(brenlo::registry::RegistryFile(), root.Path("registry.INI"));   // found whatever its letter case
  int32_t n = 0;
  EXPECT_TRUE(brenlo::registry::ReadInt(brenlo::registry::kPlatformKey, "Type", n));
  EXPECT_EQ(n, 14);
  // The new value goes right after the last name=value line of its section, ahead of the garbage
  // line. The comment, the odd spacing and the other section must come through unchanged, since a
  // person may have put them there.
  ASSERT_TRUE(brenlo::registry::WriteInt(brenlo::registry::kPlatformKey, "Edition", 2005));
  std::vector<std::string> lines;
  ASSERT_TRUE(brenlo::text::ReadLines(root.Path("registry.INI"), lines));
  const std::vector<std::string> expected = {
      "; platform of this till", "[ Software\\PexonFerrow\\Brenlo\\Platform ]", "  Type = 14", "Edition=2005",
      "garbage line", "", "[Software\\PexonFerrow\\Brenlo\\Other]", "Type=99"};
  EXPECT_EQ(lines, expected);
}

// Six threads write 20 names each, all into one section. The names differ, so the 120 values can
// only go missing if one writer saves a copy of the file that lacks another's line.
TEST(RegistryValues, ConcurrentWritersLoseNothing) {
  brenlo::paths::TempRoot root;
  std::vector<std::thread> writers;
  for (int t = 0; t < 6; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < 20; ++i)
        brenlo::registry::WriteInt(brenlo::registry::kPlatformKey, brenlo::text::Format("V%d_%d", t, i).c_str(), t * 100 + i);
    });
  }
  // All writers must finish before the values are read. Destroying a std::thread that is still
  // joinable would also end the program.
  for (std::thread& w : writers) w.join();
  for (int t = 0; t < 6; ++t) {
    for (int i = 0; i < 20; ++i) {
      // No writer stores -1, so a lost value cannot pass for a stored one. V3_7, for instance,
      // must read 307.
      int32_t n = -1;
      EXPECT_TRUE(brenlo::registry::ReadInt(brenlo::registry::kPlatformKey, brenlo::text::Format("V%d_%d", t, i), n));
      EXPECT_EQ(n, t * 100 + i);
    }
  }
}
