// List files and screen-definition files: reading into the list tables, writing back byte for byte,
// the checks that keep a stored list when its file is missing or broken, and the flat interface.
#include <gtest/gtest.h>

#include <string>

#include "db/lists/ListDB.h"
#include "db/tests/records_Support.h"
#include "platform/paths/Paths.h"

using recordstest::IntValue;
using recordstest::Rows;
using recordstest::Sql;
using recordstest::Value;

namespace {

// Moves key lists between text files and the tables ListHdrs, ListItems and ScreenModes through
// CListDB, and checks both sides. A typical test writes a file under the test root, imports it
// with ListToDB, looks at the stored rows, deletes the file and has ListFromDB write it again for
// comparison. Other tests insert rows directly to check the writer alone, or import bad files over
// a stored list that must survive. The last test does the same work through the flat functions,
// whose numbered handles keep their settings until ListClose, so TearDown closes them.
class ListFiles : public recordstest::RecordsDbTest {
 protected:
  void SetUp() override {
    recordstest::RecordsDbTest::SetUp();
    // The export answers -1 when its folder path does not exist, so the list folder is made here
    // for tests that write no list file themselves.
    ASSERT_TRUE(brenlo::paths::MakeDirs(root_->Path("DATA/LIST")));
  }
  void TearDown() override {
    // Handles 0 to 3 are the valid ones. Without this a classic setting or supplement line from
    // one test would still be there in the next.
    for (int h = 0; h < 4; ++h) ListClose(h);
    recordstest::RecordsDbTest::TearDown();
  }
  std::string Item(int list, int page, int item, const char* column) {
    return Value("SELECT * FROM ListItems WHERE ListNo=" + std::to_string(list) + " AND PageNo=" +
                     std::to_string(page) + " AND ItemNo=" + std::to_string(item),
                 column);
  }
  std::string Header(int list, const char* column) {
    return Value("SELECT * FROM ListHdrs WHERE ListNo=" + std::to_string(list), column);
  }
  // Counts the keys of a list over all its pages.
  long Keys(int list) { return Rows("SELECT * FROM ListItems WHERE ListNo=" + std::to_string(list)); }
  // A stored list 42 with one key, to see whether a failed read leaves it alone.
  void StoreList42() {
    ASSERT_TRUE(Sql("INSERT INTO ListHdrs (ListNo, Description) VALUES (42, 'Stored')"));
    ASSERT_TRUE(Sql("INSERT INTO ListItems (ListNo, PageNo, ItemNo, ItemText) VALUES (42, 1, 1, 'Kept')"));
  }
};

// Two pages with three keys and one key. In a 2 x 4 list size code 1 goes with 15.00 points and
// size code 2 with 20.00, so the writer can give back the same figures.
const char* const kListFile =
    "[FLIST]\r\n"
    "L \"Bob's drinks\" LIST2X4 2 1 0 0 1 3 0 0 0\r\n"
    "P 1 2 0\r\n"
    "I 21 12345 <Cola> 3 4 1 10 20 15.00\r\n"
    "I 21 12346 <Diet|Cola> 5 6 2 1 1 20.00\r\n"
    "I 1 0 <Bob's> 0 7 1 1 1 15.00\r\n"
    "P 1 2 0\r\n"
    "I 21 5000000000 <Big PLU> 1 2 1 1 1 15.00\r\n";

TEST_F(ListFiles, ListFileReadIntoTablesAndWrittenBackByteForByte) {
  ASSERT_TRUE(root_->Write("DATA/LIST/L00042.LST", kListFile));
  CListDB lists;
  // List 42 is looked for as L00042.LST, the number padded to five digits.
  ASSERT_EQ(lists.ListToDB("DATA\\LIST", 42), 0);
  EXPECT_EQ(Header(42, "Description"), "Bob's drinks");
  EXPECT_EQ(Header(42, "Rows"), "2");
  EXPECT_EQ(Header(42, "Cols"), "4");
  EXPECT_EQ(Header(42, "ScrNo"), "3");
  EXPECT_EQ(Header(42, "Location"), "L");
  EXPECT_EQ(Keys(42), 4);
  EXPECT_EQ(Item(42, 1, 1, "FuncValue"), "12345");
  EXPECT_EQ(Item(42, 1, 1, "mx"), "10");
  EXPECT_EQ(Item(42, 1, 1, "my"), "20");
  // The 15.00 points of the key line are stored as 15B.
  EXPECT_EQ(Item(42, 1, 1, "FontSpecifier"), "15B");
  EXPECT_EQ(Item(42, 1, 2, "ItemText"), "Diet|Cola");
  EXPECT_EQ(Item(42, 1, 2, "FontSpecifier"), "20B");
  // The second page line starts page 2, where item numbers begin at 1 again; the value also needs
  // more than 32 bits.
  EXPECT_EQ(Item(42, 2, 1, "FuncValue"), "5000000000");

  // The file is removed so that the comparison below can only see what the export wrote.
  std::remove(root_->Path("DATA/LIST/L00042.LST").c_str());
  ASSERT_EQ(lists.ListFromDB("DATA\\LIST", 42), 0);
  EXPECT_EQ(root_->Read("DATA/LIST/L00042.LST"), kListFile);
}

// The four sections become four lists in this order: FLOFF 1010, FTRADE 1011, FPAY 1012 and FBASE
// 1013. FBASE has no page or key, to see that an empty section survives too.
const char* const kScreenFile =
    "[FLOFF]\r\n"
    "P 1 2 0\r\n"
    "I 30 7 <Sign on> 3 4 1 1 1 10.00\r\n"
    "[FTRADE]\r\n"
    "P 1 2 0\r\n"
    "I 21 100 <Tea> 0 1 1 1 1 10.00\r\n"
    "I 21 101 <Coffee> 2 1 1 1 1 10.00\r\n"
    "P 1 2 0\r\n"
    "I 40 0 <Total> 6 0 1 1 1 10.00\r\n"
    "[FPAY]\r\n"
    "P 1 2 0\r\n"
    "I 50 1 <Cash> 3 3 1 1 1 10.00\r\n"
    "[FBASE]\r\n";

TEST_F(ListFiles, ScreenFileReadIntoFourListsAndItsScreenAndWrittenBackByteForByte) {
  ASSERT_TRUE(root_->Write("DATA/SCRDEF01.DEF", kScreenFile));
  CListDB lists;
  // Classic mode makes 1010 mean the screen file SCRDEF01.DEF; without it the converter looks for
  // L01010.LST.
  lists.SetClassic(1);
  ASSERT_EQ(lists.ListToDB("DATA", 1010), 0);
  for (int list = 1010; list <= 1013; ++list) EXPECT_EQ(Header(list, "ScrNo"), "1") << list;
  EXPECT_EQ(Header(1011, "Description"), "Screen 1010.1");
  EXPECT_EQ(Header(1011, "Location"), "F");
  // The stored page number is 5 although the section has two pages; the export below must still
  // write just those two.
  EXPECT_EQ(Header(1011, "NPages"), "5");
  EXPECT_EQ(Header(1013, "Cols"), "6");
  // The file has colour 3, stored as 3 + 32 = 35. The export has to take the 32 off again or the
  // files would differ.
  EXPECT_EQ(Item(1010, 1, 1, "Foreground"), "35") << "classic colours are 32 up";
  EXPECT_EQ(Item(1010, 1, 1, "Background"), "36");
  EXPECT_EQ(Item(1011, 2, 1, "ItemText"), "Total");
  // An empty section gives a header without any keys.
  EXPECT_EQ(Keys(1013), 0);
  // The screen's row ties the four lists together, one column for each section of the file.
  EXPECT_EQ(IntValue("SELECT * FROM ScreenModes WHERE ScrnNo=1", "FListLoggedOff"), 1010);
  EXPECT_EQ(IntValue("SELECT * FROM ScreenModes WHERE ScrnNo=1", "FListTrading"), 1011);
  EXPECT_EQ(IntValue("SELECT * FROM ScreenModes WHERE ScrnNo=1", "FListPayment"), 1012);
  EXPECT_EQ(IntValue("SELECT * FROM ScreenModes WHERE ScrnNo=1", "ListTop"), 1013);
  EXPECT_EQ(Value("SELECT * FROM ScreenModes WHERE ScrnNo=1", "Description"), "Auto generated");

  std::remove(root_->Path("DATA/SCRDEF01.DEF").c_str());
  // Exporting the first list number writes all four sections into the one screen file.
  ASSERT_EQ(lists.ListFromDB("DATA", 1010), 0);
  EXPECT_EQ(root_->Read("DATA/SCRDEF01.DEF"), kScreenFile);
}

TEST_F(ListFiles, MissingOrBrokenFilesLeaveTheStoredListAsItWas) {
  StoreList42();
  CListDB lists;
  EXPECT_EQ(lists.ListToDB("DATA\\LIST", 42), -1) << "no file";
  // The file exists under this number, so the -1 comes from the number itself: 65535 is the
  // largest that fits 16 bits.
  ASSERT_TRUE(root_->Write("DATA/LIST/L65536.LST", kListFile));
  EXPECT_EQ(lists.ListToDB("DATA\\LIST", 65536), -1) << "beyond the header's 16-bit list number";
  const struct {
    const char* text;
    int result;
  } cases[] = {
      {"[FBASE]\r\nP 1 2 0\r\nI 1 1 <x> 1 1 1\r\n", 78},   // a list file's first section must be [FLIST]
      {"L \"No section\" LIST2X4 1 0 0 0 1 1\r\nI 1 1 <x>\r\n", 78},
      {"", 78},
      {"[FLIST]\r\nL \"A\" LIST2X4 1 0 0 0 1 1\r\n[FLOFF]\r\n", 78},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(root_->Write("DATA/LIST/L00042.LST", c.text));
    // Both header and key are checked after each refusal, since a reader that cleared the old list
    // before checking the file would lose them.
    EXPECT_EQ(lists.ListToDB("DATA\\LIST", 42), c.result) << c.text;
    EXPECT_EQ(Header(42, "Description"), "Stored") << c.text;
    EXPECT_EQ(Item(42, 1, 1, "ItemText"), "Kept") << c.text;
  }

  // Apart from its first line this file would be accepted and would replace list 42. The marker is
  // recognised in lower case as well, and skipping the file counts as success.
  ASSERT_TRUE(root_->Write("DATA/LIST/L00042.LST", "#supp dbno\r\n[FLIST]\r\nP 1 2 0\r\n"));
  EXPECT_EQ(lists.ListToDB("DATA\\LIST", 42), 0) << "a marked file is left alone";
  EXPECT_EQ(Header(42, "Description"), "Stored");

  ASSERT_TRUE(Sql("INSERT INTO ListHdrs (ListNo, Description) VALUES (1020, 'Screen two')"));
  ASSERT_TRUE(root_->Write("DATA/SCRDEF02.DEF", "[FLIST]\r\nP 1 2 0\r\n"));
  lists.SetClassic(1);
  // A list section in a screen file is refused with 77, where a wrong section in a list file gives
  // 78.
  EXPECT_EQ(lists.ListToDB("DATA", 1020), 77);
  EXPECT_EQ(Header(1020, "Description"), "Screen two");
}

TEST_F(ListFiles, PanelNamesSizesAndLinks) {
  // The size in a panel name is not always the size stored: LIST5X5 becomes 5 x 6 and LIST10X15
  // becomes 11 x 10. For a name with a dollar sign, the part before it is the location.
  const struct {
    const char* panel;
    int rows, cols;
    const char* location;
  } cases[] = {
      {"LIST56", 5, 6, "L"}, {"LIST5X5", 5, 6, "L"}, {"func9x14", 5, 7, "F"}, {"FUNC5X3", 5, 3, "F"},
      {"LIST1X3", 1, 5, "L"}, {"LIST10X15", 11, 10, "L"}, {"KB$4X4", 4, 4, "KB"},
  };
  CListDB lists;
  for (const auto& c : cases) {
    // The description may stand without quotes when it is a single word; the third number after
    // the panel name is the link.
    const std::string file = std::string("[FLIST]\r\nL Name ") + c.panel + " 1 0 99 0 1 1 0 0 0\r\n";
    ASSERT_TRUE(root_->Write("DATA/LIST/L00007.LST", file));
    ASSERT_EQ(lists.ListToDB("DATA\\LIST", 7), 0) << c.panel;
    EXPECT_EQ(Header(7, "Rows"), std::to_string(c.rows)) << c.panel;
    EXPECT_EQ(Header(7, "Cols"), std::to_string(c.cols)) << c.panel;
    EXPECT_EQ(Header(7, "Location"), c.location) << c.panel;
    EXPECT_EQ(Header(7, "Link"), "0") << "a link of 99 is stored as 0";
    EXPECT_EQ(Header(7, "Description"), "Name");
  }
  // A header line that does not parse gives the default header.
  ASSERT_TRUE(root_->Write("DATA/LIST/L00007.LST", "[FLIST]\r\nL \"Open quote LIST2X4 1 0 0 0 1 1\r\n"));
  ASSERT_EQ(lists.ListToDB("DATA\\LIST", 7), 0);
  // The unclosed quote does not fail the import; the list is stored under a generated description.
  EXPECT_EQ(Header(7, "Description"), "Screen 7.4");
}

TEST_F(ListFiles, KeysOverflowIntoANewPageAndKeyLinesMapToColumns) {
  // A 2 x 3 list holds six keys a page. The file has one page line and eight keys, so keys 7 and 8
  // must go to page 2 as items 1 and 2.
  std::string file = "[FLIST]\r\nL Small LIST2X3 1 0 0 0 1 1 0 0 0\r\nP 7 8 2\r\n";
  file += "I 21 12345 <Cola> 3 4 1 10 20\r\n";
  // Comment and blank lines take no key position.
  file += "# a comment between keys\r\n\r\n";
  for (int k = 2; k <= 7; ++k) file += "I 1 " + std::to_string(k) + " <K" + std::to_string(k) + ">\r\n";
  file += "I 5 5\r\n";
  ASSERT_TRUE(root_->Write("DATA/LIST/L00009.LST", file));
  CListDB lists;
  ASSERT_EQ(lists.ListToDB("DATA\\LIST", 9), 0);
  EXPECT_EQ(Keys(9), 8);
  EXPECT_EQ(Item(9, 2, 2, "FuncType"), "5");
  EXPECT_EQ(Item(9, 2, 2, "ItemText"), "??");
  // The header line says one page; the stored number follows the pages really filled.
  EXPECT_EQ(Header(9, "NPages"), "2");
  EXPECT_EQ(Item(9, 1, 1, "FuncType"), "21");
  EXPECT_EQ(Item(9, 1, 1, "Foreground"), "3");
  EXPECT_EQ(Item(9, 1, 1, "Background"), "4");
  EXPECT_EQ(Item(9, 1, 1, "Size"), "1");
  EXPECT_EQ(Item(9, 1, 2, "Foreground"), "7") << "the page line's defaults";
  EXPECT_EQ(Item(9, 1, 2, "Background"), "8");
  EXPECT_EQ(Item(9, 1, 2, "Size"), "2");
  EXPECT_EQ(Item(9, 1, 2, "mx"), "0");
  // No point size is given on these lines, so the font comes from panel and size code: in a 2 x 3
  // list size 1 gives 12B and size 2 gives 15B.
  EXPECT_EQ(Item(9, 1, 1, "FontSpecifier"), "12B");
  EXPECT_EQ(Item(9, 1, 2, "FontSpecifier"), "15B");

  // The same file is imported again, now in classic mode: the key's own colour 3 becomes 35, while
  // the page's 7 stays 7.
  lists.SetClassic(1);
  ASSERT_EQ(lists.ListToDB("DATA\\LIST", 9), 0) << "list 9 is no screen list";
  EXPECT_EQ(Item(9, 1, 1, "Foreground"), "35");
  EXPECT_EQ(Item(9, 1, 1, "Background"), "36");
  EXPECT_EQ(Item(9, 1, 2, "Foreground"), "7") << "page defaults are not shifted";
}

TEST_F(ListFiles, ColourBeyondThirtyTwoBitsIsRefusedWithALogLine) {
  // Both huge colours fit 64 bits but not 32. Adding the classic 32 to the first would even pass
  // the 64-bit limit: it ends in 5800, and the limit ends in 5807.
  ASSERT_TRUE(root_->Write("DATA/SCRDEF01.DEF",
                           "[FLOFF]\r\nP 5 6 0\r\nI 30 7 <Huge> 9223372036854775800 -9223372036854775807 1 1 1 10.00\r\n"
                           "I 30 8 <Fine> 3 4 1 1 1 10.00\r\n[FTRADE]\r\n[FPAY]\r\n[FBASE]\r\n"));
  CListDB lists;
  lists.SetClassic(1);
  // Cleared so that only lines logged by this import are counted below.
  recordstest::ClearLog();
  ASSERT_EQ(lists.ListToDB("DATA", 1010), 0);
  EXPECT_EQ(Item(1010, 1, 1, "Foreground"), "5") << "the page's colour in its place";
  EXPECT_EQ(Item(1010, 1, 1, "Background"), "6");
  // The key after the refused colours is read as usual, 3 + 32 = 35.
  EXPECT_EQ(Item(1010, 1, 2, "Foreground"), "35");
  int refused = 0;
  for (const std::string& line : recordstest::LogLines()) refused += line.find("colour") != std::string::npos &&
                                                                     line.find("refused") != std::string::npos;
  // Foreground and background are refused separately, with one log line each.
  EXPECT_EQ(refused, 2);
}

// Files in the writer's own form come back byte for byte however often they are exported and
// imported: a location of one letter, a list without a size, and every layout whose small and large
// fonts are told apart only by the size code.
TEST_F(ListFiles, ListsSurviveThreeExportAndImportCycles) {
  // Each text is both the first input and the expected output of every cycle.
  const struct {
    const char* name;
    const char* file;
    const char* location;
  } cases[] = {
      {"one-letter location", "[FLIST]\r\nL \"One\" X$2X4 1 0 0 0 1 1 0 0 0\r\nP 1 2 0\r\n"
                              "I 21 5 <K> 3 4 1 1 1 11.00\r\n", "X"},
      {"two-letter location", "[FLIST]\r\nL \"Two\" KB$5X6 1 0 0 0 1 1 0 0 0\r\nP 1 2 0\r\n"
                              "I 21 5 <S> 3 4 1 1 1 10.00\r\nI 21 6 <L> 3 4 2 1 1 12.00\r\n", "KB"},
      {"0 x 0 list", "[FLIST]\r\nL \"Zero\" LIST0X0 1 0 0 0 1 1 0 0 0\r\nP 1 2 0\r\n"
                     "I 1 1 <A> 3 4 1 1 1 0.00\r\nI 1 2 <B> 3 4 2 1 1 0.00\r\nI 1 3 <C> 3 4 0 1 1 0.00\r\n", "L"},
      {"5 x 6 keys at 8 and 10 points", "[FLIST]\r\nL \"Small\" LIST5X6 1 0 0 0 1 1 0 0 0\r\nP 1 2 0\r\n"
                                        "I 21 1 <S> 3 4 1 1 1 8.00\r\nI 21 2 <L> 3 4 2 1 1 10.00\r\n", "L"},
      {"5 x 7 keys at 8 and 10 points", "[FLIST]\r\nL \"Small\" LIST5X7 1 0 0 0 1 1 0 0 0\r\nP 1 2 0\r\n"
                                        "I 21 1 <S> 3 4 1 1 1 8.00\r\nI 21 2 <L> 3 4 2 1 1 10.00\r\n", "L"},
      {"5 x 3 functions at 10 and 12 points", "[FLIST]\r\nL \"Func\" FUNC5X3 1 0 0 0 1 1 0 0 0\r\nP 1 2 0\r\n"
                                              "I 30 1 <S> 3 4 1 1 1 10.00\r\nI 30 2 <L> 3 4 2 1 1 12.00\r\n", "F"},
      {"1 x 5 keys at 12 and 15 points", "[FLIST]\r\nL \"Row\" LIST1X5 1 0 0 0 1 1 0 0 0\r\nP 1 2 0\r\n"
                                         "I 21 1 <S> 3 4 1 1 1 12.00\r\nI 21 2 <L> 3 4 2 1 1 15.00\r\n", "L"},
  };
  CListDB lists;
  for (const auto& c : cases) {
    ASSERT_TRUE(root_->Write("DATA/LIST/L00012.LST", c.file));
    // From the second cycle on, the import reads what the export before it wrote, so a small
    // change in a font or location would show or grow.
    for (int cycle = 1; cycle <= 3; ++cycle) {
      ASSERT_EQ(lists.ListToDB("DATA\\LIST", 12), 0) << c.name;
      std::remove(root_->Path("DATA/LIST/L00012.LST").c_str());
      ASSERT_EQ(lists.ListFromDB("DATA\\LIST", 12), 0) << c.name;
      EXPECT_EQ(root_->Read("DATA/LIST/L00012.LST"), c.file) << c.name << ", cycle " << cycle;
    }
    EXPECT_EQ(Header(12, "Location"), c.location) << c.name;
    EXPECT_EQ(Header(12, "NPages"), "1") << c.name;
  }
}

TEST_F(ListFiles, PresetKeysBecomeProductKeys) {
  // The import looks a preset up by the list's screen number and the key's value. The header line
  // gives screen 3, so key value 12 finds PLU 4711 and the key changes from type 10 to type 21.
  ASSERT_TRUE(Sql("INSERT INTO Presets (ScrnNo, PresetNo, PLU) VALUES (3, 12, 4711)"));
  ASSERT_TRUE(root_->Write("DATA/LIST/L00011.LST",
                           "[FLIST]\r\nL P LIST2X4 1 0 0 0 1 3\r\nP 1 2 0\r\nI 10 12 <A> 1 1 1\r\nI 10 13 <B> 1 1 1\r\n"));
  CListDB lists;
  ASSERT_EQ(lists.ListToDB("DATA\\LIST", 11), 0);
  EXPECT_EQ(Item(11, 1, 1, "FuncType"), "21");
  EXPECT_EQ(Item(11, 1, 1, "FuncValue"), "4711");
  EXPECT_EQ(Item(11, 1, 2, "FuncType"), "10") << "no such preset";
}

TEST_F(ListFiles, WriterFillsKeyGapsAndTakesSizesFromFontSpecifiers) {
  // Only items 1 and 4 of page 2 are stored, which leaves page 1 empty and a gap of two keys.
  ASSERT_TRUE(Sql("INSERT INTO ListHdrs (ListNo, Description, Rows, Cols, NPages, Location) "
                  "VALUES (5, 'Gaps', 2, 3, 2, 'F')"));
  // The font must win over the size code: 20B is written as size 2 although 1 is stored.
  // TextDefaultOnly puts the PLUTEXT placeholder in the file in place of the stored text.
  ASSERT_TRUE(Sql("INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType, FuncValue, ItemText, Foreground, "
                  "Background, Size, FontSpecifier, TextDefaultOnly) VALUES (5, 2, 1, 21, 9, 'Two' + CHAR(13) + "
                  "CHAR(10) + 'lines', 1, 2, 1, '20B', 1)"));
  ASSERT_TRUE(Sql("INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType, ItemText, Size, FontSpecifier, mx, my) "
                  "VALUES (5, 2, 4, 3, 'A' + CHAR(13) + 'B', 2, '8B', 4, 5)"));
  CListDB lists;
  lists.SuppLineSet("SUPP DBNO");
  ASSERT_EQ(lists.ListFromDB("DATA\\LIST", 5), 0);
  // Empty page 1 keeps its page line, and items 2 and 3 are written as blank keys so that item 4
  // keeps its position. The single carriage return in its text becomes a bar, and 8B gives size 0.
  EXPECT_EQ(root_->Read("DATA/LIST/L00005.LST"),
            "#SUPP DBNO\r\n[FLIST]\r\nL \"Gaps\" FUNC2X3 2 0 0 0 0 1 0 0 0\r\n"
            "P 1 2 0\r\nP 1 2 0\r\n"
            "I 21 9 <${PLUTEXT}> 1 2 2 1 1 20.00\r\n"
            "I 0 0 <||> 0 7 1\r\nI 0 0 <||> 0 7 1\r\n"
            "I 3 0 <A|B> 0 0 0 4 5 8.00\r\n");
  EXPECT_EQ(lists.ListToDB("DATA\\LIST", 5), 0) << "its own supplement line keeps the file out";
  // Still 2: a real import of this file would have stored the two blank keys as well, making 4.
  EXPECT_EQ(Keys(5), 2);
  EXPECT_EQ(lists.ListFromDB("DATA\\LIST", 0), -2);
  EXPECT_EQ(lists.ListFromDB("DATA\\NOFOLDER\\DEEPER", 5), -1);
}

TEST_F(ListFiles, DirtyFlagAndFontSpecifiersOfOlderLists) {
  // For a 5 x 3 function list, size 1 stands for 10B and size 2 for 12B.
  ASSERT_TRUE(Sql("INSERT INTO ListHdrs (ListNo, Description, Rows, Cols, Location) VALUES (8, 'Old', 5, 3, 'F')"));
  ASSERT_TRUE(Sql("INSERT INTO ListItems (ListNo, PageNo, ItemNo, Size) VALUES (8, 1, 1, 1)"));
  ASSERT_TRUE(Sql("INSERT INTO ListItems (ListNo, PageNo, ItemNo, Size) VALUES (8, 1, 2, 2)"));
  ASSERT_TRUE(Sql("INSERT INTO ListItems (ListNo, PageNo, ItemNo, Size, FontSpecifier) VALUES (8, 1, 3, 1, '9')"));
  ASSERT_TRUE(Sql("INSERT INTO ListItems (ListNo, PageNo, ItemNo, Size) VALUES (8, 1, 4, 1)"));
  CListDB lists;
  EXPECT_EQ(lists.Convert2005(), 1);
  EXPECT_EQ(Item(8, 1, 1, "FontSpecifier"), "10B");
  EXPECT_EQ(Item(8, 1, 2, "FontSpecifier"), "12B");
  EXPECT_EQ(Item(8, 1, 3, "FontSpecifier"), "9");
  EXPECT_EQ(Item(8, 1, 4, "FontSpecifier"), "") << "the walk stops at the first key that has one";

  EXPECT_EQ(lists.ListDirtyGet(8), 0);
  lists.ListDirtySet(8, 1);
  EXPECT_NE(lists.ListDirtyGet(8), 0);
  EXPECT_EQ(Header(8, "Description"), "Old");
  EXPECT_EQ(lists.ListDirtyGet(99), 0);
  // Setting the flag of an unknown list does not create a header for it.
  lists.ListDirtySet(99, 1);
  EXPECT_EQ(Rows("SELECT * FROM ListHdrs WHERE ListNo=99"), 0);

  std::string font = "unchanged";
  // An all-zero definition leaves the caller's font string alone, whereas the unlisted 7 x 2
  // layout below gets the fallback 11.
  plist_def empty{};
  lists.ConvertOldSize(empty, 1, font);
  EXPECT_EQ(font, "unchanged");
  plist_def odd{};
  odd.Rows = 7;
  odd.Cols = 2;
  odd.Location[0] = 'L';
  lists.ConvertOldSize(odd, 1, font);
  EXPECT_EQ(font, "11");
}

TEST_F(ListFiles, FlatFunctionsKeepEachHandlesSettings) {
  ASSERT_TRUE(root_->Write("DATA/SCRDEF01.DEF", kScreenFile));
  ASSERT_TRUE(root_->Write("DATA/LIST/L00042.LST", kListFile));
  // Only handle 1 becomes classic; the calls on handle 0 show that the setting does not spread.
  ListDBClassic(1, 1);
  ASSERT_EQ(ListToDB(1, "DATA", 1010), 0);
  ASSERT_EQ(ListToDB(0, "DATA\\LIST", 42), 0);
  EXPECT_EQ(ListToDB(0, "DATA", 1010), -1) << "handle 0 is not classic: it looks for L01010.LST";
  ListDBSupp(2, "made here");
  ASSERT_EQ(ListFromDB(2, "DATA\\LIST", 42), 0);
  EXPECT_EQ(root_->Read("DATA/LIST/L00042.LST"), std::string("#made here\r\n") + kListFile);
  EXPECT_EQ(ListDirtyGet(3, 42), 0);
  ListDirtySet(3, 42, 1);
  // Set through handle 3 and read through handle 0: the flag belongs to the list and not to a
  // handle.
  EXPECT_NE(ListDirtyGet(0, 42), 0);

  std::remove(root_->Path("DATA/SCRDEF01.DEF").c_str());
  // The given Tpro folder leads to the test root here, which is why the screen file reappears
  // under DATA. The handle must be classic for that file.
  ASSERT_EQ(ListsFromDB(1, "C:\\Tpro"), 0);
  EXPECT_EQ(root_->Read("DATA/SCRDEF01.DEF"), kScreenFile);
  EXPECT_NE(root_->Read("DATA/LIST/L00042.LST"), "");

  // The numbers just outside 0 to 3. The calls without a result only have to return.
  for (int bad : {-1, 4}) {
    EXPECT_EQ(ListToDB(bad, "DATA", 1010), -1);
    EXPECT_EQ(ListFromDB(bad, "DATA", 42), -1);
    EXPECT_EQ(ListsFromDB(bad, ""), -1);
    EXPECT_EQ(ListDirtyGet(bad, 42), 0);
    ListDirtySet(bad, 42, 0);
    ListDBClassic(bad, 1);
    ListDBSupp(bad, "x");
    EXPECT_EQ(ListClose(bad), 0);
  }
  EXPECT_EQ(ListClose(1), 0);
  EXPECT_EQ(ListToDB(1, "DATA", 1010), -1) << "a new converter after Close is not classic";
}

}  // namespace
