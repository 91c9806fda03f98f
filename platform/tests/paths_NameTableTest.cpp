// The names of a folder as the case-blind look-up keeps them: each spelling once, found whatever its
// letter case, removed by its very letters; right through the table's growth and its rebuilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/paths/NameTable.h"
#include "platform/text/Text.h"

namespace {

using brenlo::paths::NameTable;

std::set<std::string> SpellingsOf(const NameTable& t, const std::string& name) {
  const std::vector<std::string> s = t.Spellings(name);
  return {s.begin(), s.end()};
}

TEST(PathsNameTable, SpellingsAreFoundWhateverTheirCaseAndRemovedByTheirOwnLetters) {
  NameTable t;
  for (const char* name : {"Data", "DATA", "data", "Data", "x.TRN", "Other"}) t.Add(name);
  EXPECT_EQ(t.Size(), 5u);   // "Data" once
  struct Case {
    const char* lookFor;
    std::set<std::string> found;
  };
  const std::vector<Case> cases = {
      {"dAtA", {"Data", "DATA", "data"}}, {"X.trn", {"x.TRN"}}, {"other", {"Other"}},
      {"Dat", {}},                        {"", {}},             {"Data2", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SpellingsOf(t, c.lookFor), c.found) << c.lookFor;
  t.Remove("DATA");
  t.Remove("dAtA");   // no such letters: nothing goes
  t.Remove("Missing");
  EXPECT_EQ(SpellingsOf(t, "data"), (std::set<std::string>{"Data", "data"}));
  EXPECT_EQ(t.Size(), 4u);
  t.Add("DATA");
  EXPECT_EQ(SpellingsOf(t, "data"), (std::set<std::string>{"Data", "DATA", "data"}));
}

// A big folder filled, half emptied and filled again: every name still found, none that went.
TEST(PathsNameTable, ManyNamesThroughGrowthRemovalsAndRebuilds) {
  NameTable t;
  constexpr int kNames = 50000;
  auto name = [](int i) { return brenlo::text::Format("%08x.TRN", 0x01000000 + i); };
  for (int i = 0; i < kNames; ++i) t.Add(name(i));
  EXPECT_EQ(t.Size(), static_cast<size_t>(kNames));
  EXPECT_LT(t.Bytes(), static_cast<size_t>(kNames) * 40);   // about 21 bytes a name
  for (int i = 0; i < kNames; i += 2) t.Remove(name(i));
  for (int i = 0; i < kNames; i += 4) t.Add(brenlo::text::ToUpper(name(i)));
  EXPECT_EQ(t.Size(), static_cast<size_t>(kNames / 2 + kNames / 4));
  for (int i = 0; i < kNames; ++i) {
    const std::set<std::string> found = SpellingsOf(t, name(i));
    if (i % 4 == 0)
      EXPECT_EQ(found, std::set<std::string>{brenlo::text::ToUpper(name(i))}) << i;
    else if (i % 2 == 0)
      EXPECT_TRUE(found.empty()) << i;
    else
      EXPECT_EQ(found, std::set<std::string>{name(i)}) << i;
  }
  for (int i = 0; i < kNames; ++i) {
    t.Remove(name(i));
    t.Remove(brenlo::text::ToUpper(name(i)));
  }
  EXPECT_EQ(t.Size(), 0u);
  EXPECT_TRUE(t.Spellings(name(1)).empty());
}

}  // namespace
