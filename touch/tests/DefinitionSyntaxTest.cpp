// The line syntax of the GUI definition file: expressions, coordinates, colour numbers, text
// variables, conditional directives, the palette, the screen record and the two passes.
#include <filesystem>

#include "TouchFixture.h"
#include "touch/Library.h"
#include "touch/LibraryThread.h"

namespace touchtest {
namespace {

TEST(DefinitionSyntax, ExpressionsRunFromLeftToRight) {
  CKWScreen s;
  s.SetNumericVar("W 100");
  struct Case { const char* text; double value; };
  const Case cases[] = {{"1+2*3", 9},       {"-5+2", -3},      {"2+3*4", 20},   {"2+(3*4)", 14},
                        {"$W/2", 50},       {"(1+2)*(3+4)", 21}, {" 10 - 4 ", 6}, {"2.5*2", 5},
                        {"7/0", 0},         {"7/(2-2)+1", 1},  {"$NONE+1", 1},  {"$", 0},
                        {"abc", 0},         {"", 0},           {"12abc+1", 13}, {"2*-3", -1}};   // a later operator replaces one not used
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(s.EvalExpr(c.text), c.value) << c.text;
}

TEST(DefinitionSyntax, CoordinatesAndColourNumbers) {
  CKWScreen s;
  s.SetNumericVar("W 100");
  struct Coord { const char* word; int extent; int value; };
  const Coord coords[] = {{"B10", 800, 790}, {"25", 600, 150}, {"A$W/2", 800, 50},
                          {"", 800, 0},      {"A7", 600, 7},   {"33", 800, 264},
                          {"b10", 800, 0},
                          // a position beyond any screen is held to the largest one, not wrapped
                          {"A99999999999", 800, 500000}, {"-99999999999", 600, -500000},
                          {"B99999999999", 800, 800 - 500000}};
  for (const Coord& c : coords) EXPECT_EQ(s.EvalCoord(c.word, c.extent), c.value) << c.word;
  struct Colour { const char* word; int base0; int base1; };
  const Colour colours[] = {{"0", 0, 0}, {"1", 1, 0}, {"5", 5, 4}, {"-1", -1, -1}, {"2+3", 5, 4}};
  for (const Colour& c : colours) {
    s.colourBaseOne = 0;
    EXPECT_EQ(s.EvalColour(c.word), c.base0) << c.word;
    s.colourBaseOne = 1;
    EXPECT_EQ(s.EvalColour(c.word), c.base1) << c.word;
  }
}

TEST(DefinitionSyntax, TextVariablesAreSubstitutedAndRemoved) {
  CKWScreen s;
  s.SetStringVar("A x y");
  EXPECT_EQ(s.SubstituteVars("PANN $A 0 0"), "PANN x y 0 0");
  s.SetStringVar("B $A z");   // a value with "$" words is substituted in turn
  EXPECT_EQ(s.SubstituteVars("TEXT $B"), "TEXT x y z");
  s.SetStringVar("A");       // no text: removed
  EXPECT_EQ(s.SubstituteVars("PANN $A 0 0"), "PANN $A 0 0");
  s.SetNumericVar("N");      // no expression: nothing
  EXPECT_EQ(s.numericVariables.count("N"), 0u);
  // A value that names itself twice grows the line; it stops at 8 KB.
  s.SetStringVar("G $G $G");
  std::string grown = s.SubstituteVars("TEXT $G");
  EXPECT_LE(grown.size(), 8192u);
  EXPECT_GT(grown.size(), 1000u);
}

// Which of the lines pass the directives (screen mode as given).
std::string ReadLines(CKWScreen& s, const std::vector<std::string>& lines) {
  std::string read;
  for (std::string line : lines)
    if (s.EvalDirective(line)) read += line + ";";
  return read;
}

TEST(DefinitionSyntax, ConditionalDirectives) {
  struct Case {
    int mode;
    std::vector<std::string> lines;
    const char* read;
  };
  const Case cases[] = {
      {2, {"IFMODE 2", "A", "ELSE", "B", "ENDIF", "C"}, "A;C;"},
      {1, {"IFMODE 2", "A", "ELSE", "B", "ENDIF", "C"}, "B;C;"},
      {1, {"ifmode", "A", "Endif"}, "A;"},
      {1, {"IFMODE X", "A", "ENDIF"}, "A;"},
      // An ELSE inside a section that is not read does not make its branch read.
      {1, {"IFMODE 3", "IFMODE 1", "A", "ELSE", "B", "ENDIF", "ELSE", "C", "ENDIF"}, "C;"},
      {1, {"IFFMODE 1 VAR X 5", "IFFMODE 2 VAR Y 5", "IFFMODE VAR Z"}, "VAR X 5;"},
      {1, {"IFFVAR 2 1+1 TEXT  two", "IFFVAR 2 3 TEXT three", "IFFVAR 2"}, "TEXT  two;"},
      {1, {"IFVAR 4 2*2", "A", "ENDIF", "IFVAR 4 5", "B", "ENDIF", "IFVAR 4", "C", "ENDIF"}, "A;C;"},
      {1, {"IFSET x", "A", "ENDIF", "IFSET $X", "B", "ENDIF", "IFSET", "C", "ENDIF"}, "A;"},
      {1, {"ELSE", "ENDIF", "TRACE on", "A"}, "A;"},
      {1, {"IFMODE 2", "IFFMODE 1 A"}, ""},
  };
  for (const Case& c : cases) {
    CKWScreen s;
    s.screenMode = c.mode;
    EXPECT_EQ(ReadLines(s, c.lines), c.read) << c.lines[0] << " in mode " << c.mode;
  }
}

class DefinitionPasses : public TouchScreenTest {};

TEST_F(DefinitionPasses, ColourSectionPrgbAndColourFile) {
  std::string triples;
  for (int i = 0; i < 70; ++i) triples += std::to_string(i) + " 1 2" + (i % 5 == 4 ? "\n" : " ");
  ASSERT_EQ(OpenDefinition("[COLOR]\n" + triples + "[ENDCOLOR]\nSCRN MAIN 1 x y 0 3 0\n"), 1);
  EXPECT_EQ(Screen().palette[0], 0x020100u);
  EXPECT_EQ(Screen().palette[63], 0x02013Fu);
  EXPECT_EQ(Screen().palette[64], 0u);
  EXPECT_EQ(Screen().screenName, "MAIN");
  EXPECT_EQ(Screen().screenValues[1], 3);

  // An incomplete triple at the end of a line is dropped; PRGB components count in fours.
  ASSERT_EQ(OpenDefinition("[COLOR]\n10 20 30 40 50\n60 70 80\n[ENDCOLOR]\nPRGB 63 63 63 1 2\n"), 1);
  EXPECT_EQ(Screen().palette[0], 0xFCFCFCu);
  EXPECT_EQ(Screen().palette[1], 0x50463Cu);

  WriteFile("COLOURS.TXT", "# palette\nFF8000\n  0000FF\n");
  ASSERT_EQ(OpenDefinition("[COLOR]\nFILE colours.txt\n1 1 1\n[ENDCOLOR]\n"), 1);
  EXPECT_EQ(Screen().palette[0], 0xFF8000u);
  EXPECT_EQ(Screen().palette[1], 0x0000FFu);
  EXPECT_EQ(Screen().palette[2], 0u);
  // A colour file that cannot be read stores nothing; the section goes on.
  ASSERT_EQ(OpenDefinition("[COLOR]\nFILE missing.txt\n1 1 1\n"), 1);
  EXPECT_EQ(Screen().palette[0], 0x010101u);
}

TEST_F(DefinitionPasses, VariablesOfTheFirstPassAndTheEdition2019Rules) {
  // A VAR before SCRN keeps its first-pass value in the panel part, except in edition 2019, where
  // the tables are emptied between the passes; there a SCRN after the colour section is not read.
  const std::string file =
      "VAR X 40\n[COLOR]\n0 0 0 255 255 255 0 0 255\n[ENDCOLOR]\nSCRN MAIN 1 x y 0 3 0\n"
      "PANN P A$X 0 A100 A100 1\nENDPAN\n";
  ASSERT_EQ(OpenDefinition(file), 1);
  ASSERT_NE(PanelNamed("P"), nullptr);
  EXPECT_EQ(PanelNamed("P")->rect.left, 40);
  EXPECT_EQ(Screen().screenValues[1], 3);
  EXPECT_EQ(PanelNamed("P")->colourIndex, 1);
  ASSERT_EQ(OpenDefinition(file, 2019), 1);
  ASSERT_NE(PanelNamed("P"), nullptr);
  EXPECT_EQ(PanelNamed("P")->rect.left, 0);
  EXPECT_EQ(Screen().screenValues[1], 0);
  EXPECT_EQ(PanelNamed("P")->colourIndex, 0);   // colour base one in edition 2019
  ASSERT_EQ(OpenDefinition(file, 2025), 1);      // and in later editions
  EXPECT_EQ(PanelNamed("P")->rect.left, 0);
}

TEST_F(DefinitionPasses, SettingsFileOptionsAndColourBase) {
  WriteFile("GUISettings.txt", "VAR L 30\nSVAR NAME PS\ncolourbase1\nPANN IGNORED 0 0 1 1 1\n");
  KWTouchSetOption("TESTWIDE");
  ASSERT_EQ(OpenDefinition("SETTINGS\nSCRN MAIN 1 x y 0 0 0\n"
                           "IFSET $TESTWIDE\nPANN $NAME A$L 0 A100 A100 3\nENDPAN\nENDIF\n"
                           "IFSET $NOTSET\nPANN NO 0 0 10 10 1\nENDPAN\nENDIF\n"),
            1);
  ASSERT_NE(PanelNamed("PS"), nullptr);
  EXPECT_EQ(PanelNamed("PS")->rect.left, 30);
  EXPECT_EQ(PanelNamed("PS")->colourIndex, 2);
  EXPECT_EQ(PanelNamed("NO"), nullptr);
  EXPECT_EQ(PanelNamed("IGNORED"), nullptr);
  // The option the till sets.
  KWTouchSetOption("BOTFUNCBARWIDE");
  ASSERT_EQ(OpenDefinition("SCRN MAIN 1 x y 0 0 0\nIFSET $BOTFUNCBARWIDE\nPANN WIDE 0 0 A9 A9 1\n"
                           "ENDPAN\nENDIF\n"),
            1);
  EXPECT_NE(PanelNamed("WIDE"), nullptr);
}

TEST_F(DefinitionPasses, PanelsComeOnlyAfterTheScreenRecordAndModesSelectLines) {
  const std::string file =
      "PANN EARLY 0 0 10 10 1\nENDPAN\nSCRN MAIN 1 x y 0 0 0\n"
      "IFFMODE 1 VAR X 5\nIFMODE 2\nPANN TWO 0 0 10 10 1\nELSE\nPANN OTHER A$X 0 A90 10 1\n"
      "ENDPAN\nENDIF\nPANL ignored\n";
  ASSERT_EQ(OpenDefinition(file, 0, 1), 1);
  EXPECT_EQ(PanelNamed("EARLY"), nullptr);
  EXPECT_EQ(PanelNamed("TWO"), nullptr);
  ASSERT_NE(PanelNamed("OTHER"), nullptr);
  EXPECT_EQ(PanelNamed("OTHER")->rect.left, 5);
  ASSERT_EQ(OpenDefinition(file, 0, 2), 1);
  EXPECT_NE(PanelNamed("TWO"), nullptr);
  EXPECT_EQ(PanelNamed("OTHER"), nullptr);
}

TEST_F(DefinitionPasses, BrokenAndMissingFilesNeverCrash) {
  EXPECT_EQ(OpenDefinition("SCRN\nPANN\nENDPAN\nPANN A\nENDPAN\nPANN B 1 2 3 4\nCELL X 1 1\nZONE\nGRID\n"
                           "REPEAT\nREPEAT X\nENDPAN\nFLOOR F\nENDPAN\nITMS\nENDPAN\nVAR\nSVAR\n[COLOR]\nFILE\n"),
            1);
  EXPECT_EQ(PanelNamed("A"), nullptr);
  EXPECT_EQ(PanelNamed("B"), nullptr);
  KWTouchClose();
  EXPECT_EQ(KWTouchOpen((root_ + "/nothing.KWF").c_str(), nullptr, 0, 0), 0);
  // Bytes of any value are kept as they are.
  ASSERT_EQ(OpenDefinition(std::string("SCRN M 1 x y 0 0 0\nPANN \xE9t\xE9 0 0 10 10 1\nENDPAN\n")),
            1);
  EXPECT_NE(PanelNamed("\xE9t\xE9"), nullptr);
}

// A file cut short, overwritten with other bytes or emptied is refused, its name and first bad line
// logged, instead of opening as a screen without keys; whole files of the same panels open.
TEST_F(DefinitionPasses, ADamagedFileIsRefusedWithItsFirstBadLine) {
  const std::string whole = "SCRN M 1 x y 0 0 0\nPANN A 0 0 10 10 1\nCELL X 1 1\nENDPAN\nITMS L 0 0 5 5 1\nENDPAN\n";
  struct Case {
    std::string text;
    const char* logged;   // "" for a file that opens
  };
  const Case cases[] = {
      {whole, ""},
      {"* comments only\n", ""},
      {whole.substr(0, whole.find("ENDPAN")), "damaged at line 3: the file ends inside the block of line 2"},
      {"SCRN M 1 x y 0 0 0\nPANN A 0 0 10 10 1\nENDPAN\nITMS L 0 0 5 5 1\nSCROLL 1\n",
       "damaged at line 5: the file ends inside the block of line 4"},
      {"SCRN M 1 x y 0 0 0\n\x01\x93\xff\x00\x07garbage\nENDPAN\n", "damaged at line 2: not text"},
      {"", "damaged at line 1: the file is empty"},
      {"\n  \n", "damaged at line 1: the file is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    std::string text = c.text;
    if (text.find('\x07') != std::string::npos) text.insert(text.find('\x07') - 1, 1, '\0');
    EXPECT_EQ(*c.logged ? 0 : 1, OpenDefinition(text));
    char why[200];
    const std::string expected = *c.logged ? "definition file " + definition_ + " is " + c.logged : "";
    EXPECT_EQ(static_cast<int>(expected.size()), KWTGetOpenError(why, sizeof why));
    EXPECT_EQ(expected, why);
  }
}

}  // namespace
}  // namespace touchtest
