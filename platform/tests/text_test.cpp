#include <gtest/gtest.h>

#include <stdlib.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths/TempRoot.h"
#include "platform/process/Process.h"
#include "platform/text/CheckedFormat.h"
#include "platform/text/Text.h"


namespace {

// Restores the program's locale at the end of a test that changes it.
class TextSavedLocale {
 public:
  TextSavedLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {}
  ~TextSavedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

// Selects a comma-decimal locale: the installed one, else one compiled into folder (when the
// machine has the locale sources but not the compiled locale).
bool TextSetGermanLocale(const std::string& folder) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return true;
  // localedef may end with 1 for mere warnings; whether the locale loads is what counts.
  int exitCode = -1;
  if (!brenlo::process::Run("localedef", {"-i", "de_DE", "-f", "UTF-8", folder + "/de_DE.UTF-8"}, exitCode))
    return false;
  ::setenv("LOCPATH", folder.c_str(), 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

}  // namespace

TEST(TextCp1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = brenlo::text::Cp1252ToUtf8(all);
  EXPECT_EQ(brenlo::text::Utf8ToCp1252(utf8), all);
  // 128 ASCII bytes; in 0x80-0x9F ten letters of two bytes, seventeen signs of three and five
  // unassigned control codes of two; 96 Latin-1 characters of two bytes.
  EXPECT_EQ(utf8.size(), 128u + 10u * 2u + 17u * 3u + 5u * 2u + 96u * 2u);
}

TEST(TextCp1252, ConvertsToTheRightCharacters) {
  struct Case {
    std::string cp1252;
    std::string utf8;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"\x80", "\xE2\x82\xAC"},          // euro sign
      {"\x8A", "\xC5\xA0"},              // S caron
      {"\x92", "\xE2\x80\x99"},          // right single quote
      {"\x99", "\xE2\x84\xA2"},          // trade mark
      {"\x9F", "\xC5\xB8"},              // Y diaeresis
      {"\x81", "\xC2\x81"},              // unassigned: kept as its control code
      {"\xA3" "1.50", "\xC2\xA3" "1.50"},  // pound sign
      {"\xE9", "\xC3\xA9"},
      {"\xFF", "\xC3\xBF"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(brenlo::text::Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
    EXPECT_EQ(brenlo::text::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
  }
}

TEST(TextCp1252, UnmappableAndBrokenUtf8BecomeQuestionMarks) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  };
  const Case cases[] = {
      {"\xE4\xB8\xAD", "?"},             // a CJK character
      {"\xF0\x9F\x98\x80x", "?x"},       // an emoji, then ASCII
      {"\xC4\x80", "?"},                 // A macron: Latin, but not in the code page
      {"\xC3", "?"},                     // sequence cut short at the end
      {"\xC3" "A", "?A"},                // lead byte without its continuation
      {"\xFF\xFE", "??"},                // bytes that never start a sequence
      {"\xC0\xAF", "??"},                // overlong '/'
      {"\xED\xA0\x80", "???"},           // surrogate half
      {"\x80", "?"},                     // stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(brenlo::text::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

TEST(TextFormat, FormatsLongTextAndNumbers) {
  EXPECT_EQ(brenlo::text::Format("%03d %s %5.2f", 7, "x", 2.5), "007 x  2.50");
  const std::string big(1000, 'y');
  EXPECT_EQ(brenlo::text::Format("<%s>", big.c_str()), "<" + big + ">");
  EXPECT_EQ(brenlo::text::Format("%s", ""), "");
}

TEST(TextFormat, UsesThePointUnderACommaDecimalLocale) {
  TextSavedLocale saved;
  brenlo::paths::TempRoot root;
  if (!TextSetGermanLocale(root.Root())) GTEST_SKIP() << "no German locale on this machine";
  char check[32];
  std::snprintf(check, sizeof check, "%.2f", 1.5);
  ASSERT_STREQ(check, "1,50") << "the locale did not take effect";
  EXPECT_EQ(brenlo::text::Format("%.2f", 1.5), "1.50");
  EXPECT_EQ(brenlo::text::Format("%d.%02d", 12, 5), "12.05");
  double d = 0;
  ASSERT_TRUE(brenlo::text::ParseDouble("1234.5", d));
  EXPECT_DOUBLE_EQ(d, 1234.5);
  EXPECT_FALSE(brenlo::text::ParseDouble("1234,5", d));
  // The program's locale is untouched afterwards.
  std::snprintf(check, sizeof check, "%.1f", 0.5);
  EXPECT_STREQ(check, "0,5");
}

TEST(TextParse, WholeNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    long long value;
  };
  const Case cases[] = {
      {"42", true, 42},       {"-7", true, -7},   {"+3", true, 3},       {"  12  ", true, 12},
      {"", false, 0},         {" ", false, 0},    {"12a", false, 0},     {"1.5", false, 0},
      {"0x10", false, 0},     {"-", false, 0},    {"99999999999999999999", false, 0},
      {"9223372036854775807", true, 9223372036854775807LL},
  };
  for (const Case& c : cases) {
    long long v = -12345;
    EXPECT_EQ(brenlo::text::ParseInt(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : -12345) << c.text;  // untouched on failure
  }
}

TEST(TextParse, Doubles) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {{"0.29", true, 0.29}, {"-1e3", true, -1000}, {" 5 ", true, 5},
                        {"1,5", false, 0},    {"abc", false, 0},     {"", false, 0}};
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(brenlo::text::ParseDouble(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(TextParse, MoneyIsExactAndInRange) {
  struct Case {
    const char* text;
    int64_t limit;
    bool ok;
    int32_t pence;
  };
  const Case cases[] = {
      {"12.34", 100000, true, 1234},   {"12.5", 100000, true, 1250},  {"7", 100000, true, 700},
      {" -3.07 ", 100000, true, -307}, {"+.5", 100000, true, 50},     {"", 100000, true, 0},
      {"1000.00", 100000, true, 100000}, {"1000.01", 100000, false, 0}, {"-1000.01", 100000, false, 0},
      {"42949673.94", INT64_MAX, false, 0},   // would wrap to 0.98
      {"21474836.47", INT64_MAX, true, INT32_MAX}, {"21474836.48", INT64_MAX, false, 0},
      {"99999999999999999999999", INT64_MAX, false, 0},   // no overflow on the way
      {"12.349", 100000, true, 1234},  {"-0.999", 100000, true, -99},   // later decimals dropped
      {"12.3x", 100000, false, 0},     {"1e3", 100000, false, 0},     {"1,5", 100000, false, 0},
      {".", 100000, false, 0},         {"-", 100000, false, 0},       {"--1", 100000, false, 0},
      {"1 2", 100000, false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = -1;
    EXPECT_EQ(brenlo::text::ParseMoney(c.text, c.limit, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.pence : -1) << c.text;
  }
}

TEST(TextCase, ComparesWithoutLetterCase) {
  EXPECT_TRUE(brenlo::text::EqualNoCase("Data", "DATA"));
  EXPECT_TRUE(brenlo::text::EqualNoCase("", ""));
  EXPECT_FALSE(brenlo::text::EqualNoCase("Data", "DATA1"));
  EXPECT_FALSE(brenlo::text::EqualNoCase("a[", "A{"));   // only letters fold
  EXPECT_EQ(brenlo::text::CompareNoCase("abc", "ABD"), -1);
  EXPECT_EQ(brenlo::text::CompareNoCase("ABC", "abc"), 0);
  EXPECT_EQ(brenlo::text::CompareNoCase("ab", "ABC"), -1);
  EXPECT_EQ(brenlo::text::CompareNoCase("b", "A"), 1);
  EXPECT_EQ(brenlo::text::CompareNoCase("\xE9", "a"), 1);  // high bytes sort after ASCII
  EXPECT_EQ(brenlo::text::ToUpper("Till001.ini"), "TILL001.INI");
  EXPECT_EQ(brenlo::text::ToUpper("\xE9"), "\xE9");
}

TEST(TextTrim, TrimsBlanks) {
  EXPECT_EQ(brenlo::text::TrimRight("abc   "), "abc");
  EXPECT_EQ(brenlo::text::TrimRight("  a b \t"), "  a b \t");  // only blanks, only at the end
  EXPECT_EQ(brenlo::text::TrimRight("   "), "");
  EXPECT_EQ(brenlo::text::TrimBlanks(" \tx y\t "), "x y");
  EXPECT_EQ(brenlo::text::TrimBlanks(""), "");
}

TEST(TextField, CopyZeroFillsAShortTextAndFillsTheFieldWithALongOne) {
  struct Case {
    const char* text;
    std::string field;   // all six bytes after the copy
  } cases[] = {
      {"", std::string(6, '\0')},
      {"AB", std::string("AB") + std::string(4, '\0')},
      {"ABCDE", std::string("ABCDE") + '\0'},
      {"ABCDEF", "ABCDEF"},     // full: no terminator
      {"ABCDEFGH", "ABCDEF"},   // cut
  };
  for (const Case& c : cases) {
    struct {
      char field[6];
      char after[2];
    } record;
    std::memset(&record, 'x', sizeof record);
    brenlo::text::CopyToField(record.field, c.text);
    EXPECT_EQ(std::string(record.field, 6), c.field) << c.text;
    EXPECT_EQ(std::string(record.after, 2), "xx") << c.text;   // nothing written past the field
  }
}

TEST(TextFiles, ReadLinesAcceptsCrLfAndLf) {
  brenlo::paths::TempRoot root;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"one\n", {"one"}},
      {"", {}},
      {"x\ry\r\n", {"x\ry"}},      // a lone CR is text
      {"\n\n", {"", ""}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(root.Write("in.txt", c.bytes));
    std::vector<std::string> lines{"stale"};
    ASSERT_TRUE(brenlo::text::ReadLines(root.Path("in.txt"), lines));
    EXPECT_EQ(lines, c.lines) << c.bytes;
    // The same lines seen in place in the text.
    std::vector<std::string_view> views{"stale"};
    brenlo::text::LineViews(c.bytes, views);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.lines) << c.bytes;
    for (const std::string_view v : views)
      EXPECT_TRUE(v.data() >= c.bytes.data() && v.data() + v.size() <= c.bytes.data() + c.bytes.size()) << c.bytes;
  }
  std::vector<std::string> lines{"kept"};
  EXPECT_FALSE(brenlo::text::ReadLines(root.Path("missing.txt"), lines));
  EXPECT_EQ(lines, std::vector<std::string>{"kept"});
}

TEST(TextFiles, WriterEndsEveryLineWithCrLf) {
  brenlo::paths::TempRoot root;
  brenlo::text::TextFileWriter w;
  ASSERT_TRUE(w.Open(root.Path("out.txt"), false));
  EXPECT_TRUE(w.WriteLine("first"));
  EXPECT_TRUE(w.WriteLine(""));
  EXPECT_TRUE(w.Printf("%s=%d\n", "n", 5));
  EXPECT_TRUE(w.Printf("a\nb\r\nc"));
  EXPECT_TRUE(w.Printf("\n"));
  EXPECT_TRUE(w.Close());
  EXPECT_FALSE(w.IsOpen());
  EXPECT_EQ(root.Read("out.txt"), "first\r\n\r\nn=5\r\na\r\nb\r\nc\r\n");

  ASSERT_TRUE(w.Open(root.Path("out.txt"), true));
  EXPECT_TRUE(w.WriteLine("more"));
  EXPECT_TRUE(w.Close());
  EXPECT_EQ(root.Read("out.txt"), "first\r\n\r\nn=5\r\na\r\nb\r\nc\r\nmore\r\n");

  ASSERT_TRUE(w.Open(root.Path("out.txt"), false));  // truncates
  EXPECT_TRUE(w.Close());
  EXPECT_EQ(root.Read("out.txt"), "");
}

// Write gathers its lines in a buffer of its own: texts of short and long lines, lines longer than that
// buffer, ends given as CR LF or LF, a CR alone and a text without its last end come out as a byte
// for byte conversion would give them, written in one call or in several.
TEST(TextFiles, WriterGivesEveryLfItsCrWhateverTheLinesLengths) {
  const auto crLf = [](const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
      out += text[i];
    }
    return out;
  };
  std::string lines, longLines;
  for (int i = 0; i < 5000; ++i) lines += brenlo::text::Format("<ID>%d</ID>\n", i) + (i % 7 ? "" : "given\r\n");
  for (const size_t n : {size_t{32766}, size_t{32767}, size_t{32768}, size_t{70000}}) longLines += std::string(n, 'x') + "\n";
  const std::string texts[] = {
      "",
      "\n",
      "\r\n",
      "no end",
      "a\nb\r\nc\rd\n\n\r\r\n",
      lines,
      longLines,
      longLines + "\r\n" + std::string(40000, 'y'),
      std::string(32767, 'z') + "\r\n" + lines,
  };
  brenlo::paths::TempRoot root;
  for (const std::string& text : texts) {
    for (const size_t piece : {text.size() + 1, size_t{5}, size_t{32769}}) {
      brenlo::text::TextFileWriter w;
      ASSERT_TRUE(w.Open(root.Path("out.txt"), false));
      for (size_t at = 0; at < text.size(); at += piece) EXPECT_TRUE(w.Write(std::string_view(text).substr(at, piece)));
      EXPECT_TRUE(w.Close());
      // Pieces cut between a CR and its LF give the LF a CR of its own, as they always did.
      std::string expected;
      for (size_t at = 0; at < text.size(); at += piece) expected += crLf(text.substr(at, piece));
      EXPECT_TRUE(root.Read("out.txt") == expected) << text.size() << " bytes in pieces of " << piece;
      // WriteNow gives the same bytes, each piece in the file as soon as it returns, after what was
      // buffered before it.
      ASSERT_TRUE(w.Open(root.Path("now.txt"), false));
      EXPECT_TRUE(w.WriteLine("buffered"));
      std::string now = "buffered\r\n";
      for (size_t at = 0; at < text.size(); at += piece) {
        EXPECT_TRUE(w.WriteNow(std::string_view(text).substr(at, piece)));
        now += crLf(text.substr(at, piece));
        if (at / piece < 20) {   // the first pieces read back one by one
          ASSERT_TRUE(root.Read("now.txt") == now) << text.size() << " bytes in pieces of " << piece << " at " << at;
        }
      }
      EXPECT_TRUE(w.Close());
      EXPECT_TRUE(root.Read("now.txt") == expected.insert(0, "buffered\r\n"));
    }
  }
}

TEST(TextFiles, WriterReportsFailures) {
  brenlo::paths::TempRoot root;
  brenlo::text::TextFileWriter w;
  EXPECT_FALSE(w.WriteLine("not open"));
  EXPECT_FALSE(w.Printf("not open"));
  EXPECT_FALSE(w.Open(root.Path("no/such/folder/out.txt"), false));
  if (std::filesystem::exists("/dev/full")) {
    ASSERT_TRUE(w.Open("/dev/full", true));
    for (int i = 0; i < 10000; ++i) w.WriteLine("filling a device that takes nothing");
    EXPECT_FALSE(w.Close());
    ASSERT_TRUE(w.Open("/dev/full", true));
    EXPECT_FALSE(w.WriteNow("a line that does not fit\n"));
    EXPECT_FALSE(w.Close());
  }
  EXPECT_FALSE(w.WriteNow("not open"));
}

TEST(TextFiles, AtomicWriteReplacesTheWholeFile) {
  brenlo::paths::TempRoot root;
  ASSERT_TRUE(root.Write("list.txt", "old content that is longer\r\n"));
  ASSERT_TRUE(brenlo::text::WriteTextFileAtomic(root.Path("list.txt"), {"a", "", "b"}));
  EXPECT_EQ(root.Read("list.txt"), "a\r\n\r\nb\r\n");
  ASSERT_TRUE(brenlo::text::WriteTextFileAtomic(root.Path("empty.txt"), {}));
  EXPECT_EQ(root.Read("empty.txt"), "");
  // No temporary file stays behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(root.Root())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 2);
  EXPECT_FALSE(brenlo::text::WriteTextFileAtomic(root.Path("missing/list.txt"), {"x"}));
  EXPECT_FALSE(std::filesystem::exists(root.Path("missing")));
}

// A format from outside is used only when each conversion matches the argument in its place; else the
// text stands as it is.
TEST(TextCheckedFormat, ConversionsMatchedToTheirArguments) {
  using brenlo::text::FormatChecked;
  std::string out;
  EXPECT_TRUE(FormatChecked("Till %03d: %s paid %6.2f (%x, %c, %%)", {7, "Ann", 12.5, 255, 'A'}, out));
  EXPECT_EQ(out, "Till 007: Ann paid  12.50 (ff, A, %)");
  EXPECT_TRUE(FormatChecked("%ld %lld %hu %-4d| %*d %.*f", {-1, 5000000000LL, 9u, 3, 5, 42, 2, 3.14159}, out));
  EXPECT_EQ(out, "-1 5000000000 9 3   |    42 3.14");
  EXPECT_TRUE(FormatChecked("%x %llu %u", {-1, 18446744073709551615ull, -2}, out)) << "unsigned at the argument's width";
  EXPECT_EQ(out, "ffffffff 18446744073709551615 4294967294");
  EXPECT_TRUE(FormatChecked("no conversions", {1, 2}, out)) << "arguments left over are unused";
  EXPECT_EQ(out, "no conversions");
  EXPECT_TRUE(FormatChecked("%s", {std::string("text")}, out));
  EXPECT_EQ(out, "text");

  const char* const refused[] = {
      "%s",          // a number where text is read
      "%d %d %d",    // more conversions than arguments
      "%f",          // a number that is not a real
      "%n",          // writes to memory
      "%p",
      "%1$d",        // positional
      "%2000d",      // a field wider than any log line
      "%.5000f",
      "%",           // cut short
      "%k",
  };
  for (const char* format : refused) {
    EXPECT_FALSE(FormatChecked(format, {1, 2}, out)) << format;
    EXPECT_EQ(out, format);
  }
  EXPECT_FALSE(FormatChecked("%d", {"text"}, out));
  EXPECT_FALSE(FormatChecked("%*d", {5000, 1}, out));
}

TEST(Text, SplitQuotedKeepsBlanksInsideDoubleQuotes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(brenlo::text::SplitQuoted("  KWTCellWrt TOP\t0 \"two words\" \"\" x\"y z\"  "),
            (V{"KWTCellWrt", "TOP", "0", "two words", "", "xy z"}));
  EXPECT_EQ(brenlo::text::SplitQuoted(""), V{});
}
