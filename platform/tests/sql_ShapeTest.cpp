// A batch's shape read after another text: only the literals are lexed when the rest matches byte for
// byte, and the result must be what a scan of the text on its own gives (its key and its literals).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sql/SqlLexer.h"
#include "platform/tests/sql_TestSupport.h"

namespace brenlo::sql::testing {
namespace {

// What one scan gave, copied out of the shape so that it can still be compared after the shape has
// read another text. Equality covers the kind of each literal too, so an integer 1 and a text '1'
// differ.
struct Scanned {
  bool ok = false;
  std::string key;
  std::vector<std::pair<int, std::string>> literals;
  bool operator==(const Scanned& o) const { return ok == o.ok && key == o.key && literals == o.literals; }
};

// Scans with the caller's shape, which keeps what it read before: passing the same shape twice
// tests reading one text after another. A failed scan returns with key and literals empty, so two
// failures compare equal whatever the shape still holds.
Scanned Read(StatementShape& shape, const std::string& text) {
  Scanned s;
  s.ok = shape.Scan(text);
  if (!s.ok) return s;
  s.key = shape.Key();
  for (size_t k = 0; k < shape.LiteralCount(); ++k) s.literals.emplace_back(shape.Literal(k).kind, shape.Literal(k).text);
  return s;
}

// The parenthesis that closes a group: past the groups inside it, not past the limit given.
TEST(SqlLexer, GroupsCloseAtTheirOwnParenthesis) {
  const std::vector<Token> t = Tokenize("LEN(CAST(A AS CHAR(3))) + (B) - (C");
  // LEN ( CAST ( A AS CHAR ( 3 ) ) ) + ( B ) - ( C
  // 0   1 2    3 4 5  6    7 8 9 10 11 12 13 14 15 16 17 18
  struct Case { size_t open, to, close; };
  // The limit itself is not looked at, and it is the result when no closing parenthesis comes
  // before it. From 7, whose ')' is token 9, a limit of 10 finds 9, while a limit of 9 stops short
  // and also gives 9. From 1 with limit 10, the ')' at 11 is out of reach, so the result is 10.
  const Case cases[] = {{1, t.size(), 11}, {3, t.size(), 10}, {7, t.size(), 9}, {13, t.size(), 15},
                        {17, t.size(), t.size()}, {1, 10, 10}, {3, 10, 10}, {7, 9, 9}, {7, 10, 9}};
  for (const Case& c : cases) EXPECT_EQ(GroupClose(t, c.open, c.to), c.close) << c.open << " before " << c.to;
  // Back from a ')' to its '(' (from - 1 when none is found from there).
  struct Back { size_t close, from, open; };
  // Here the bound is the lowest token looked at. The '(' of token 11 is token 1, so a search down
  // to 5 misses it and gives 4, while the one of token 9 is token 7 and is found from 5.
  const Back backs[] = {{11, 0, 1}, {10, 0, 3}, {9, 0, 7}, {15, 0, 13}, {9, 5, 7}, {15, 12, 13}, {11, 5, 4}, {10, 6, 5}};
  for (const Back& b : backs) EXPECT_EQ(GroupOpen(t, b.close, b.from), b.open) << b.close << " from " << b.from;
}

// For a cast the outermost target type decides: a CHAR cast inside a cast to INT is no text call.
// A cast to DATETIME counts as one, a cast to MONEY does not. CONVERT names its type first, CAST
// last, and a function name without its parenthesis is not a call.
TEST(SqlLexer, TextCallsAreTextFunctionsAndCastsToTexts) {
  struct Case { const char* text; bool textCall; };
  const Case cases[] = {
      {"LTRIM(Name)", true},          {"substring(Name, 1, 2)", true}, {"CAST(A AS VARCHAR(5))", true},
      {"CAST(A AS DATETIME)", true},  {"CONVERT(CHAR(3), A)", true},   {"CAST(CAST(A AS CHAR(2)) AS INT)", false},
      {"CAST(A AS MONEY)", false},    {"ABS(A)", false},               {"LTRIM", false},
      {"Name", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTextCall(Tokenize(c.text), 0), c.textCall) << c.text;
}

TEST(SqlShape, ATextReadAfterAnotherGivesWhatItGivesAlone) {
  struct Case { const char* before; const char* text; bool sameShape; };
  // The flag says whether both texts lex and give the same key. A literal's value may change, and
  // N'x' may stand for 'x', but its kind may not: 1 and 1.5 differ. [1] is a bracketed name, so it
  // does not match the literal 1.
  const Case cases[] = {
      {"INSERT T (A, B) VALUES (1, 'x')", "INSERT T (A, B) VALUES (22, 'yy')", true},
      {"INSERT T (A, B) VALUES (1, 'x')", "INSERT T (A, B) VALUES (1, 'it''s')", true},
      {"INSERT T (A, B) VALUES (1, 'it''s')", "INSERT T (A, B) VALUES (1, 'x')", true},
      {"INSERT T (A, B) VALUES (1, 'x')", "INSERT T (A, B) VALUES (1, N'x')", true},
      {"INSERT T (A, B) VALUES (1, N'x')", "INSERT T (A, B) VALUES (1, 'x')", true},
      {"INSERT T (A, B) VALUES (-1.5, 0x0A)", "INSERT T (A, B) VALUES (-2.25, 0xFFEE)", true},
      {"INSERT T (A) VALUES (1)", "INSERT T (A) VALUES (1.5)", false},           // another kind
      {"INSERT T (A) VALUES (1)", "INSERT T (A) VALUES (1e3)", false},
      {"INSERT T (A) VALUES (1)", "INSERT T (A) VALUES ('1')", false},
      {"INSERT T (A) VALUES (1)", "INSERT T (A) VALUES (12345678901234567890)", false},  // too long for 64 bits
      {"INSERT T (A) VALUES (1)", "INSERT T (A) VALUES (1a)", false},
      {"INSERT T (A) VALUES (1)", "INSERT T (A) VALUES (1) ", true},   // read again: blanks and
      {"INSERT T (A) VALUES (1)", "INSERT T (A) VALUES (1) -- note", true},  // notes are no part of it
      {"INSERT T (A) VALUES (1)", "INSERT T (A) VALUES (1", false},
      {"INSERT T (A) VALUES (1)", "INSERT T (A) VALUES (", false},
      {"INSERT T (A) VALUES (1)", "INSERT T (A) VALUES ('open)", false},         // does not lex
      {"SELECT X FROM T WHERE A = .5", "SELECT X FROM T WHERE A = 5.5", true},
      {"SELECT X FROM T WHERE A=1", "SELECT X FROM T WHERE A=[1]", false},
      {"SELECT X FROM T", "SELECT X FROM T", true},
      {"SELECT X FROM T", "SELECT Y FROM T", false},
      {"", "SELECT 1", false},
  };
  for (const Case& c : cases) {
    // One shape has the earlier text behind it and the other starts new, so anything left over
    // from the earlier text shows up as a difference between the two.
    StatementShape followed, alone;
    const Scanned first = Read(followed, c.before);
    const Scanned after = Read(followed, c.text);
    const Scanned fresh = Read(alone, c.text);
    EXPECT_EQ(after, fresh) << c.before << " | " << c.text;
    // Both scans must have succeeded before the keys count: two failed reads both have an empty
    // key and would otherwise pass for one shape.
    EXPECT_EQ(first.ok && after.ok && first.key == after.key, c.sameShape) << c.before << " | " << c.text;
  }
}

// A single shape object goes through integer, decimal, hex and other statements in mixed order,
// including a text that does not lex. The row after the unclosed text must read as if the failure
// had not happened. In the second round the first text follows the last one, and each text comes
// to a shape that has already met its form.
TEST(SqlShape, RowsThatTakeSeveralShapesInTurnReadAsAlone) {
  const std::vector<std::string> texts = {
      "INSERT T (A, B) VALUES (1, 'x')",     "INSERT T (A, B) VALUES (1.5, 'x')", "INSERT T (A, B) VALUES (2, 'yy')",
      "INSERT T (A, B) VALUES (2.5, 'z''')", "DELETE FROM T WHERE A = 3",        "INSERT T (A, B) VALUES (3, 'w')",
      "INSERT T (A, B) VALUES (0x1, 'v')",   "INSERT T (A, B) VALUES (4.25, '')", "DELETE FROM T WHERE A = 44",
      "SELECT 1",                            "INSERT T (A, B) VALUES (5, 'u')",   "INSERT T (A, B) VALUES ('open)",
      "INSERT T (A, B) VALUES (6, 't')",     "INSERT T (A, B) VALUES (77, 'sss')", "INSERT T (A, B) VALUES (777, '')",
      "INSERT T (A, B) VALUES (7, 'it''s')",
  };
  StatementShape followed;
  for (int round = 0; round < 2; ++round)
    for (const std::string& text : texts) {
      // Made anew for each text, so the expected result never depends on an earlier one.
      StatementShape alone;
      EXPECT_EQ(Read(followed, text), Read(alone, text)) << text;
    }
}

TEST(SqlShape, LiteralsAreReadAsTheyStand) {
  StatementShape shape;
  ASSERT_TRUE(shape.Scan("UPDATE T SET A = 'O''Brien', B = -12, C = 3.25 WHERE K = 0x1f"));
  ASSERT_EQ(shape.LiteralCount(), 4u);
  // The doubled quote that stands for one inside a text comes out single.
  EXPECT_EQ(shape.Literal(0).text, "O'Brien");
  EXPECT_EQ(shape.Literal(1).kind, Token::Integer);
  EXPECT_EQ(shape.Literal(1).text, "12");   // the sign is an operator of the shape
  EXPECT_EQ(shape.Literal(2).kind, Token::Number);
  EXPECT_EQ(shape.Literal(3).kind, Token::Hex);
  // The digits come without their 0x and in the case they were written in.
  EXPECT_EQ(shape.Literal(3).text, "1f");
  EXPECT_FALSE(shape.Scan("SELECT 'open"));
  // Same form as the first text, with a failed scan in between: the shorter 'x' must fully replace
  // O'Brien, which held the same place.
  EXPECT_TRUE(shape.Scan("UPDATE T SET A = 'x', B = -1, C = 0.5 WHERE K = 0x00"));
  EXPECT_EQ(shape.Literal(0).text, "x");
}

// Rows of one shape run the translation of the first with their own literals: each value must be
// stored, or refused, as it would be on its own.
class SqlShapeRows : public SqlTest {
 protected:
  // Zero means the batch must succeed; another number is the native error it must fail with.
  // Neither way ends the test, so the remaining cases still run.
  void Run(const std::string& tsql, int native) {
    if (native != 0) {
      ExpectFailure(tsql, native);
      return;
    }
    EXPECT_NO_THROW(conn.Execute(tsql)) << tsql;
  }
};

TEST_F(SqlShapeRows, EachRowsLiteralsAreConvertedAsOnTheirOwn) {
  conn.Execute("CREATE TABLE T (N INT NOT NULL, I INT NULL, S SMALLINT NULL, B TINYINT NULL, G BIGINT NULL, "
               "M MONEY NULL, SM SMALLMONEY NULL, D DECIMAL(5,2) NULL, V VARCHAR(5) NULL, X BIT NULL)");
  struct Case { const char* values; int native; const char* stored; };
  // Refused numbers lie just past their column: 2147483648 for INT, 256 for TINYINT, 1000 for
  // DECIMAL(5,2). 999.995 is refused only after rounding, as it becomes 1000.00. Numbers give 8115
  // and a text that is too long 8152, yet 'abcde ' fits VARCHAR(5) by losing its trailing blank.
  // Going to an integer column 0.5 gives 0, but as a bit it is true, like every value here other
  // than zero.
  const Case cases[] = {
      {"(1, 2147483647, 32767, 255, 9223372036854775807, 922337203685477, 214748, 999, 'abcde', 5)", 0,
       "2147483647|32767|255|9223372036854775807|922337203685477|214748|999|abcde|-1"},
      {"(2, 2147483648, 0, 0, 0, 0, 0, 0, 'a', 0)", 8115, nullptr},
      {"(3, 0, 32768, 0, 0, 0, 0, 0, 'a', 0)", 8115, nullptr},
      {"(4, 0, 0, 256, 0, 0, 0, 0, 'a', 0)", 8115, nullptr},
      {"(5, 0, 0, 0, 0, 0, 214749, 0, 'a', 0)", 8115, nullptr},
      {"(6, 0, 0, 0, 0, 0, 0, 1000, 'a', 0)", 8115, nullptr},
      {"(7, 0, 0, 0, 0, 0, 0, 0, 'abcdef', 0)", 8152, nullptr},
      {"(8, 0, 0, 0, 0, 0, 0, 0, 'abcde ', 1)", 0, "0|0|0|0|0|0|0|abcde|-1"},
      {"(9, 0, 0, 0, 0, 0, 0, 0, 'caf\xe9', 0)", 0, "0|0|0|0|0|0|0|caf\xe9|0"},
      {"(10, 000, 007, 0, 12345678901234567, 0, 0, 0, '', 00)", 0, "0|7|0|12345678901234567|0|0|0||0"},
      {"(11, 1.5, 2.25, 0.4, 0.5, 1.23456, 0.00005, 1.005, 1.5, 0.5)", 0, "2|2|0|0|1.2346|0.0001|1.01|1.5|-1"},  // halves to even
      {"(12, 1.5, 2.25, 0.4, 0.5, 1.2, 0.5, 999.995, 1.5, 0.0)", 8115, nullptr},
      {"(13, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0)", 0, "1|1|1|1|1|1|1|1|-1"},
  };
  // Each case runs as the first row of its shape, then again as a later one. (A true bit reads -1.)
  for (int pass = 0; pass < 2; ++pass) {
    // N has no unique key, so without this the second pass would leave two rows for each N and the
    // reads below could meet the old one.
    conn.Execute("DELETE FROM T");
    for (const Case& c : cases) {
      // The values stand in the text as literals rather than bound parameters, because the
      // conversion of literals is what is tested.
      const std::string insert = std::string("INSERT T (N, I, S, B, G, M, SM, D, V, X) VALUES ") + c.values;
      Run(insert, c.native);
      if (!c.stored) continue;
      // The row number is what lies between the opening parenthesis and the first comma: "(10,
      // 000" has its comma at 3, so two characters from 1 give 10.
      const std::string n = std::string(c.values).substr(1, std::string(c.values).find(',') - 1);
      std::string row;
      for (const char* column : {"I", "S", "B", "G", "M", "SM", "D", "V", "X"}) {
        // Going by an empty row works because I, the first column, never reads as an empty text in
        // these cases. An empty V later on still gets its separators, as in "0||0".
        if (!row.empty()) row += '|';
        row += Value("SELECT " + std::string(column) + " FROM T WHERE N = " + n).AsText();
      }
      EXPECT_EQ(row, c.stored) << c.values << " pass " << pass;
    }
  }
}

}  // namespace
}  // namespace brenlo::sql::testing
