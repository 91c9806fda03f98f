// The database's text comparison: case-blind over Windows-1252's letters held as UTF-8, trailing
// blanks ignored, as the manager's lists and look-ups compare texts.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sql/SqlFunctions.h"

namespace brenlo::sql {
namespace {

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(SqlCollation, ComparesCaseBlindWithoutTrailingBlanks) {
  struct Case { const char* a; const char* b; int sign; };
  const Case cases[] = {
      {"abc", "ABC", 0},
      {"abc  ", "abc", 0},
      {"", "   ", 0},
      {"5000000099999", "5000000099998", 1},
      {"5000000099998", "5000000099999", -1},
      {"50ABc", "50abC", 0},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"a", "B", -1},
      {"Z", "a", 1},
      {"ab c", "abc", -1},                         // an inner blank counts
      {"abc\xC3\xA9", "ABC\xC3\x89", 0},           // é and É
      {"abc\xC3\xA9", "abc\xC3\xA8", 1},           // é after è
      {"abc\xC3\xA9x", "abc\xC3\xA9y", -1},        // the same letter beyond ASCII, then a difference
      {"cr\xC3\xA8me", "CR\xC3\x88ME ", 0},
      {"\xC3\xBF", "\xC5\xB8", 0},                 // ÿ and Ÿ
      {"z", "\xC3\xA0", -1},                       // a letter beyond ASCII after every ASCII one
  };
  for (const Case& c : cases) {
    const int na = static_cast<int>(std::strlen(c.a)), nb = static_cast<int>(std::strlen(c.b));
    EXPECT_EQ(Sign(CompareCollated(c.a, na, c.b, nb)), c.sign) << "'" << c.a << "' against '" << c.b << "'";
    EXPECT_EQ(Sign(CompareCollated(c.b, nb, c.a, na)), -c.sign) << "'" << c.b << "' against '" << c.a << "'";
  }
}

}  // namespace
}  // namespace brenlo::sql
