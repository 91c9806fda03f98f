// The product window's tabs over a real database of a temporary root: barcodes with their change
// script, the search of Other Products, the tied products of Links, the printer image, the quick
// pick and the price steps.
#include "manager/catalogue/clsProducts.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "platform/text/Text.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Exercises the tabs of the product window by sending user events to its controls, then reads back
// the lists on the form, the database and the change scripts. Show opens a product through the
// products list, while Select moves to another row of the list already open, which is how the
// question about unsaved changes is reached. Some tabs write at once, as barcodes do; others, such
// as the tied products and the printer image, wait for the product to be saved. The products
// pointer set by Show gives tests the class behind the form.
class ProductTabsTest : public FrameSessionTest {
 protected:
  // The rows are chosen for the searches. Their order by number differs from their order by
  // description, as Abacus is 1500, and the gaps between numbers leave room for searches that
  // match none exactly. Product 2000 has type 90, which some lists leave out. Barcodes is emptied
  // so that counts start from zero.
  void SetUp() override {
    FrameSessionTest::SetUp();
    Exec("DELETE FROM Products");
    Exec("DELETE FROM Barcodes");
    for (const char* row : {"1001, 'Pint of Lager', 0, 1", "1002, 'Tonic', 0, 1", "1003, 'Soda', 0, 2", "1042, 'Lemonade', 0, 1",
                            "1500, 'Abacus', 0, 1", "2000, 'Service', 90, 1"})
      Exec(std::string("INSERT INTO Products (PLU, Description, ProdType, ProdCat) VALUES (") + row + ")");
  }
  frmProductForm& Show(const std::string& plu) {
    auto& p = Open<clsProducts>("ID_Products", plu);
    products = &p;
    return p.Product();
  }
  // Collects one column of a list in display order. at() throws if an entry has too few columns,
  // so a malformed entry fails the test.
  std::vector<std::string> Listed(const BoundControl& list, size_t column) {
    std::vector<std::string> out;
    for (const CheckListEntry& e : list.entries) out.push_back(e.columns.at(column));
    return out;
  }
  // The lines of the barcodes' script without the time stamps.
  std::string BarcodeScript() {
    // Carriage returns are dropped, so expected texts use a plain line feed. The time stamps go
    // because they differ from run to run.
    std::string out, line;
    for (char ch : Script("QuilBarcodes.SQL")) {
      if (ch == '\r') continue;
      if (ch != '\n') {
        line += ch;
        continue;
      }
      // Searching backward from position 0 can match only at the start of the line, so this is a
      // starts-with test.
      if (line.rfind("-->TIMESTAMP: ", 0) != 0) out += line + "\n";
      line.clear();
    }
    return out;
  }
  // Another row of the grid opened in the window, as a click on it does.
  void Select(const std::string& plu) {
    // The tool is not run again here, so the window stays open and has to deal with changes to the
    // product it is leaving.
    grid.selectedBand = 0;
    grid.selectedBookmark = frame->FindRowByKey(0, plu);
    frame->OpenSelectedRow();
  }
  // Null until Show has run.
  clsProducts* products = nullptr;
};

// Add and Remove take effect at once, in the table and in the script, without the product being
// saved.
TEST_F(ProductTabsTest, BarcodesAddedAndRemovedEachWriteTheirEntry) {
  frmProductForm& f = Show("1001");
  EXPECT_FALSE(f.sscBCAdd.enabled);
  // Blank text keeps Add disabled, and Add pressed anyway does nothing.
  f.txtBarcode.UserText("   ");
  EXPECT_FALSE(f.sscBCAdd.enabled);
  // Calls the method directly, past the disabled button, so the check for blank text must be in
  // the method too.
  EXPECT_FALSE(f.BarcodeAdd());
  f.txtBarcode.UserText(" 5000112637922 ");
  EXPECT_TRUE(f.sscBCAdd.enabled);
  f.sscBCAdd.UserPress();
  f.txtBarcode.UserText("4000000000001");
  f.sscBCAdd.UserPress();
  EXPECT_EQ(Listed(f.dtlBarcodes, 0), (std::vector<std::string>{"4000000000001", "5000112637922"})) << "in code order";
  EXPECT_EQ(f.txtBarcode.text, "");
  EXPECT_FALSE(f.sscBCAdd.enabled);
  EXPECT_EQ(Q("SELECT PLU FROM Barcodes WHERE Barcode='5000112637922'"), "1001") << "stored without the blanks";
  // The list is in code order, so entry 1 is 5000112637922, although it was added first.
  f.dtlBarcodes.UserSelect(1);
  f.sscBCRemove.UserPress();
  EXPECT_EQ(Listed(f.dtlBarcodes, 0), std::vector<std::string>{"4000000000001"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Barcodes"), "1");
  // Nothing selected removes nothing.
  f.sscBCRemove.UserPress();
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Barcodes"), "1");
  const std::string script = BarcodeScript();
  const size_t add = script.find(" INSERT Barcodes\n([PLU],[Barcode])\n VALUES (1001, '5000112637922')\n--->GO\n");
  const size_t remove = script.find("\nDELETE FROM Barcodes WHERE Barcode='5000112637922'\n--->GO\n");
  // npos is the largest size_t, so if the delete were missing the order check below would still
  // pass. Both entries must be found first.
  ASSERT_NE(add, std::string::npos) << script;
  ASSERT_NE(remove, std::string::npos) << script;
  EXPECT_LT(add, remove) << "add first";
  EXPECT_EQ(script.rfind("-->NOTMASTER\n", 0), 0u) << script;
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{});
}

// A code may belong to one product only, and entering it again for its own product is refused as
// well, as 77 shows. The limit is 15 characters: the 16 digits are refused, while 14 digits and an
// apostrophe are stored. The doubled apostrophes in the SQL here each stand for one in the code.
TEST_F(ProductTabsTest, BarcodesRefusedWhenTakenOrTooLongWhateverTheirCharacters) {
  Exec("INSERT INTO Barcodes (PLU, Barcode) VALUES (1002, '500''1')");
  Exec("INSERT INTO Barcodes (PLU, Barcode) VALUES (1001, '77')");
  frmProductForm& f = Show("1001");
  const struct { const char* code; const char* box; } cases[] = {
      {"500'1", "Barcode 500'1 already exists\r\nwith PLU=1002"},
      {"77", "Barcode 77 already exists\r\nwith PLU=1001"},
      {"1234567890123456", "Barcode 1234567890123456 is too long\r\nA barcode holds at most 15 characters"},
  };
  for (const auto& c : cases) {
    prompter.boxes.clear();
    f.txtBarcode.UserText(c.code);
    f.sscBCAdd.UserPress();
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{c.box}) << c.code;
    EXPECT_EQ(f.txtBarcode.text, c.code) << "the box keeps its text";
  }
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Barcodes"), "2");
  EXPECT_EQ(Listed(f.dtlBarcodes, 0), std::vector<std::string>{"77"});
  // Fifteen characters are taken, an apostrophe among them.
  f.txtBarcode.UserText("12345678901234'");
  f.sscBCAdd.UserPress();
  EXPECT_EQ(Q("SELECT PLU FROM Barcodes WHERE Barcode='12345678901234'''"), "1001");
  // The refused code must not reach the script. The accepted one cannot cause a false match,
  // because it differs at its fifteenth character.
  EXPECT_EQ(Script("QuilBarcodes.SQL").find("1234567890123456"), std::string::npos);
}

TEST_F(ProductTabsTest, ACodeWaitingInTheBoxIsAddedByUpdateAndATakenOneIsNot) {
  Exec("INSERT INTO Barcodes (PLU, Barcode) VALUES (1002, '999')");
  frmProductForm& f = Show("1001");
  products->CurrentTab = "Barcodes";
  // With the Barcodes tab current, a scanned code only goes into the box. It is stored when Add or
  // Update is pressed.
  products->UseBarcode("5000112637922");
  EXPECT_EQ(f.txtBarcode.text, "5000112637922");
  EXPECT_TRUE(f.sscBCAdd.enabled) << "scanned, not yet added";
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Barcodes WHERE PLU=1001"), "0");
  f.txtDescription.UserText("Lager");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT PLU FROM Barcodes WHERE Barcode='5000112637922'"), "1001");
  EXPECT_EQ(Q("SELECT Description FROM Products WHERE PLU=1001"), "Lager");
  f.txtBarcode.UserText("999");
  f.txtDescription.UserText("Lager Pint");
  prompter.boxes.clear();
  // A code waiting in the box is tried during the save, but its refusal does not stop the
  // product's own changes from being stored.
  f.CommandClick(1);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Barcode 999 already exists\r\nwith PLU=1002"});
  EXPECT_EQ(Q("SELECT Description FROM Products WHERE PLU=1001"), "Lager Pint") << "saved without the code";
  EXPECT_EQ(Q("SELECT PLU FROM Barcodes WHERE Barcode='999'"), "1002");
}

TEST_F(ProductTabsTest, WithoutADestinationABarcodeIsStoredAndNotScripted) {
  // Without a destination the change is still made in the database; only the script entry is left
  // out.
  db->ScriptDestSet(0);
  frmProductForm& f = Show("1001");
  f.txtBarcode.UserText("123");
  f.sscBCAdd.UserPress();
  EXPECT_EQ(Q("SELECT PLU FROM Barcodes WHERE Barcode='123'"), "1001");
  EXPECT_EQ(Script("QuilBarcodes.SQL"), "");
  EXPECT_EQ(File("QuilBarcodes.SQL"), "") << "never at the root";
}

// The search starts from the top visible row, not from the start of the list, so each step here
// depends on where the one before left the list. A value at or above the top row is searched
// forward to the first entry not below it; a smaller one is searched backward to the last entry
// not above it.
TEST_F(ProductTabsTest, SearchByNumberAndByDescription) {
  frmProductForm& f = Show("1001");
  // The activation's list holds type 90 and stops below the list bound (the defaults row is not listed).
  Exec("INSERT INTO Products (PLU, Description) VALUES (199999999999999, 'Defaults')");
  // Activate fills the list. The defaults row is inserted before this call, so its absence from
  // the list means it was filtered out.
  f.Activate();
  EXPECT_EQ(Listed(f.ugPlu, 0), (std::vector<std::string>{"1001", "1002", "1003", "1042", "1500", "2000"}));
  EXPECT_EQ(f.labSearch.text, "PLU Search");
  EXPECT_TRUE(f.txtSearch.digitsOnly);
  // A negative selectedEntry means no selection and must be tested before the cast to an unsigned
  // index. The key is the PLU in both sort orders.
  auto current = [&] { return f.ugPlu.selectedEntry < 0 ? std::string("none") : f.ugPlu.entries[static_cast<size_t>(f.ugPlu.selectedEntry)].key; };
  // Forward from the top row: 15 is padded and matched as a number, 1500 the first at or above it.
  f.txtSearch.UserText("1");
  EXPECT_EQ(current(), "1001");
  f.txtSearch.UserText("15");
  EXPECT_EQ(current(), "1001") << "15 is below the top row's 1001: backward, and 1001 is not <= 15";
  f.txtSearch.UserText("1042");
  EXPECT_EQ(current(), "1042");
  EXPECT_EQ(f.ugPlu.topEntry, 3) << "brought into view";
  f.txtSearch.UserText("1010");
  EXPECT_EQ(current(), "1003") << "below the top row: backward to the last at or below it";
  // Going forward from 1003, both 1042 and 1500 are below 1600, so 2000 is the first that
  // qualifies.
  f.txtSearch.UserText("1600");
  EXPECT_EQ(current(), "2000");
  // The header: by description, type 90 left out, the box emptied, letters taken.
  f.txtSearch.UserText("1042");
  f.ugPlu.UserHeaderClick(1);
  EXPECT_EQ(f.labSearch.text, "Text Search");
  EXPECT_EQ(f.txtSearch.text, "");
  EXPECT_FALSE(f.txtSearch.digitsOnly);
  EXPECT_EQ(Listed(f.ugPlu, 1), (std::vector<std::string>{"Abacus", "Lemonade", "Pint of Lager", "Soda", "Tonic"}));
  // Case is ignored here too: PI stops at Pint of Lager, the first description not below it.
  f.txtSearch.UserText("PI");
  EXPECT_EQ(current(), "1001");
  f.txtSearch.UserText("lemonade");
  EXPECT_EQ(current(), "1042") << "backward, without regard to case";
  // O'Br sorts after Lemonade and before Pint of Lager, so the forward search stops at the latter,
  // product 1001.
  f.txtSearch.UserText("O'Br");
  EXPECT_EQ(current(), "1001") << "an apostrophe is a character like any";
  // Sorting by the header fills the list without type 90 in either order, so 2000 is now missing
  // although the activation had listed it.
  f.ugPlu.UserHeaderClick(0);
  EXPECT_EQ(f.labSearch.text, "PLU Search");
  EXPECT_EQ(Listed(f.ugPlu, 0), (std::vector<std::string>{"1001", "1002", "1003", "1042", "1500"}));
}

TEST_F(ProductTabsTest, DoubleClickOpensTheProductAndTheTabFindsItAgain) {
  frmProductForm& f = Show("1001");
  f.Activate();
  f.ugPlu.UserDoubleClick(-1);
  EXPECT_EQ(f.txtDescription.text, "Pint of Lager") << "no row: nothing";
  f.txtDescription.UserText("Lager");
  // The description has been changed, so leaving the product asks first. Cancel keeps both product
  // and edit; No drops the edit and opens entry 2, which is 1003.
  prompter.answers = {IDCANCEL};
  f.ugPlu.UserDoubleClick(2);
  EXPECT_EQ(f.txtDescription.text, "Lager") << "cancelled: the product stays";
  prompter.answers = {IDNO};
  f.ugPlu.UserDoubleClick(2);
  EXPECT_EQ(f.txtPLU.text, "1003");
  // The row is remembered on opening, so that coming back to the tab can select it again and
  // scroll it to the top.
  EXPECT_EQ(f.SearchRow, 2);
  f.ShowPage(0);
  f.ShowPage(7);
  EXPECT_EQ(f.ugPlu.selectedEntry, 2);
  EXPECT_EQ(f.ugPlu.topEntry, 2);
}

// The tied products are edited in a list of at most 30 and written to TiedPLU1 to TiedPLU30 only
// when the product is saved. In the tree, a category's node number is the ProdCat code plus one,
// so 1003 with code 2 hangs under Cat3.
TEST_F(ProductTabsTest, TiedProductsInsertAppendLimitDeleteAndSave) {
  frmProductForm& f = Show("1001");
  f.Activate();
  ASSERT_NE(f.sstp1.Node("KEY:1042"), nullptr);
  EXPECT_EQ(f.sstp1.Node("KEY:1042")->tag, "1042:Lemonade");
  EXPECT_EQ(f.sstp1.Node("KEY:2000"), nullptr) << "type 90 is not in the tree";
  EXPECT_EQ(f.sstp1.Node("KEY:1003")->parent, "Cat3");
  // Plays the three events of a drag. Entry -1 appends to the list; any other entry inserts in
  // front of it.
  auto drag = [&](const std::string& key, int entry) {
    f.sstp1.UserPress(key);
    f.sstp1.UserStartDrag();
    f.ugPLUTied.UserDropOnEntry(key, entry);
  };
  drag("Cat2", -1);
  EXPECT_TRUE(f.ugPLUTied.entries.empty()) << "a category carries no product";
  drag("KEY:1042", -1);
  drag("KEY:1002", -1);
  drag("KEY:1001", 0);
  EXPECT_EQ(Listed(f.ugPLUTied, 1), (std::vector<std::string>{"1001", "1042", "1002"}));
  EXPECT_EQ(Listed(f.ugPLUTied, 0), (std::vector<std::string>{"1", "2", "3"}));
  // Three products are in the list already, so the 27 added here bring it to the limit of 30. The
  // same product may appear more than once.
  for (int n = 3; n < 30; ++n) drag("KEY:1003", -1);
  ASSERT_EQ(f.ugPLUTied.entries.size(), 30u);
  prompter.boxes.clear();
  drag("KEY:1500", 1);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You cannot have more than 30 tied products"});
  EXPECT_EQ(f.ugPLUTied.entries.size(), 30u);
  // Entry 1 is 1042 at this point. Removing it moves 1002 up and makes room for 1500 to be
  // inserted there, which fills the list to 30 again for the save.
  f.ugPLUTied.UserSelect(1);
  f.btnPLUTiedDelete.UserPress();
  ASSERT_EQ(f.ugPLUTied.entries.size(), 29u);
  EXPECT_EQ(Listed(f.ugPLUTied, 1)[1], "1002");
  EXPECT_EQ(Listed(f.ugPLUTied, 0)[28], "29") << "renumbered without a gap";
  drag("KEY:1500", 1);
  EXPECT_EQ(Listed(f.ugPLUTied, 1)[1], "1500");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT TiedPLU1 FROM Products WHERE PLU=1001"), "1001");
  EXPECT_EQ(Q("SELECT TiedPLU2 FROM Products WHERE PLU=1001"), "1500");
  EXPECT_EQ(Q("SELECT TiedPLU30 FROM Products WHERE PLU=1001"), "1003");
  // Down to one: the rest is NULL.
  while (f.ugPLUTied.entries.size() > 1) {
    // Deleting entry 1 each time leaves the first product, 1001, as the only one.
    f.ugPLUTied.UserSelect(1);
    f.btnPLUTiedDelete.UserPress();
  }
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT TiedPLU1 FROM Products WHERE PLU=1001"), "1001");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Products WHERE PLU=1001 AND TiedPLU2 IS NULL AND TiedPLU30 IS NULL"), "1");
  // The library's entry leaves NULL columns out: the tills are told of the cleared ones after it.
  const std::string script = Script("QuilPROD.SQL");
  const std::string cleared = " UPDATE Products SET [TiedPLU2]=NULL, [TiedPLU3]=NULL";
  EXPECT_NE(script.find(cleared), std::string::npos) << script;
  EXPECT_NE(script.find("[TiedPLU30]=NULL WHERE PLU=1001\r\n--->GO\r\n"), std::string::npos) << script;
  // The first save filled all thirty columns and had nothing to clear, so only the second may
  // write this statement.
  EXPECT_EQ(script.find(cleared), script.rfind(cleared)) << "once, for the save that cleared them";
}

// Loading stops at the first NULL column. TiedPLU3 is NULL, so the list is 1042 and 7777, and the
// 1003 in TiedPLU4 is not shown. A save writes the list back from column 1, which also clears
// TiedPLU4.
TEST_F(ProductTabsTest, TiedListLoadsToItsFirstNullAndAskedAboutWhenLeft) {
  Exec("UPDATE Products SET TiedPLU1=1042, TiedPLU2=7777, TiedPLU4=1003 WHERE PLU=1002");
  frmProductForm& f = Show("1002");
  EXPECT_EQ(Listed(f.ugPLUTied, 1), (std::vector<std::string>{"1042", "7777"}));
  EXPECT_EQ(Listed(f.ugPLUTied, 2), (std::vector<std::string>{"Lemonade", ""})) << "a product gone keeps its number";
  // Unchanged: leaving asks nothing.
  prompter.boxes.clear();
  Select("1001");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{});
  // A changed list is a change: No drops it, Yes saves it.
  Select("1002");
  // This changes only the list on the form. The row still holds 1042 until the question is
  // answered with Yes.
  f.DeleteTiedProduct(0);
  prompter.answers = {IDNO};
  Select("1001");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(Q("SELECT TiedPLU1 FROM Products WHERE PLU=1002"), "1042");
  Select("1002");
  f.DeleteTiedProduct(0);
  prompter.answers = {IDYES};
  Select("1001");
  EXPECT_EQ(Q("SELECT TiedPLU1 FROM Products WHERE PLU=1002"), "7777");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Products WHERE PLU=1002 AND TiedPLU2 IS NULL AND TiedPLU4 IS NULL"), "1");
}

// Answers the file dialog without showing one. An empty file stands for a cancelled dialog, and
// the filter passed in is kept so that a test can check it.
class PickedFile : public Choosers {
 public:
  std::string file, filter;
  bool ChooseFileOfType(const std::string&, const std::string&, const std::string& f, std::string& chosen) override {
    filter = f;
    chosen = file;
    return !file.empty();
  }
};

TEST_F(ProductTabsTest, PrinterImageStoredWholeAndPrinterChoices) {
  frmProductForm& f = Show("1001");
  PickedFile chooser;
  // The chooser is a local object, so it is unregistered at the end of the test, before it is
  // destroyed.
  SetChoosers(&chooser);
  std::string bytes;
  // 7 and 256 have no common factor, so the first 256 steps produce every byte value, starting
  // with zero. An image cut at a zero byte or altered as text would not compare equal.
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);
  ASSERT_TRUE(root.Write("kp.bin", bytes));
  chooser.file = root.Path("kp.bin");
  std::vector<std::string> shown;
  // Reports that the file cannot be shown as a picture. It must still be accepted as the printer
  // image, with only the preview left empty.
  f.canShowPicture = [&](const std::string& path) {
    shown.push_back(path);
    return false;
  };
  f.sscImageBrowse.UserPress();
  EXPECT_EQ(chooser.filter, frmProductForm::kImageFilter);
  EXPECT_TRUE(f.doKPImageUpdate);
  EXPECT_EQ(f.chkImagePrint.value, 1);
  EXPECT_EQ(f.txtKPImagePath.text, root.Path("kp.bin"));
  EXPECT_EQ(f.Image1.text, "") << "not a picture: the preview stays empty";
  EXPECT_EQ(shown, std::vector<std::string>{root.Path("kp.bin")});
  // A dispense box and the priority option write through.
  f.sscDsp[3]->UserClick(1);
  f.ssoDsp[5]->UserClick(1);
  f.CommandClick(1);
  // Read without Q, because the image has to be compared as raw bytes and not as text.
  const Variant stored = Module1().SharedConnection->Sql().QueryValue("SELECT KPImage FROM Products WHERE PLU=1001");
  EXPECT_EQ(std::string(stored.RawBytes().begin(), stored.RawBytes().end()), bytes) << "all 1000 bytes";
  // The boxes count from 0 and the columns from 1, so box 3 is Dsp4, and a ticked box is stored as
  // -1. DspPriority stores the option's own index, 5.
  EXPECT_EQ(Q("SELECT Dsp4 FROM Products WHERE PLU=1001"), "-1");
  EXPECT_EQ(Q("SELECT DspPriority FROM Products WHERE PLU=1001"), "5");
  // A file that cannot be read: the path is kept, the image and the box stay as they were.
  chooser.file = root.Path("gone.bmp");
  f.sscImageBrowse.UserPress();
  // With the flag off, the unreadable file does not replace the image already stored.
  EXPECT_FALSE(f.doKPImageUpdate);
  EXPECT_EQ(f.chkImagePrint.value, 1);
  EXPECT_EQ(f.txtKPImagePath.text, root.Path("gone.bmp"));
  f.CommandClick(4);
  // Cancelled: nothing changes.
  chooser.file.clear();
  f.sscImageBrowse.UserPress();
  EXPECT_EQ(f.txtKPImagePath.text, root.Path("kp.bin"));
  SetChoosers(nullptr);
}

TEST_F(ProductTabsTest, PriceStepsStayWithinTheirRangeAndFollowTheRight) {
  frmProductForm& f = Show("1001");
  // A step is 0.05, and one that would leave the range changes nothing: 9999.98 would pass 10000
  // and 0.03 would fall below zero, while 0.05 may go down to 0.00. An empty box counts as 0, and
  // 2.5x is read as 2.5, giving 2.45.
  const struct { const char* before; int arrow; const char* after; } cases[] = {
      {"1.00", 1, "1.05"}, {"", 1, "0.05"}, {"9999.98", 1, "9999.98"}, {"0.03", -1, "0.03"}, {"2.5x", -1, "2.45"}, {"0.05", -1, "0.00"}};
  for (const auto& c : cases) {
    f.txtPrice[2]->UserText(c.before);
    f.spnPrice[2]->UserArrow(c.arrow);
    EXPECT_EQ(f.txtPrice[2]->text, c.after) << c.before;
  }
  // The column takes the box's text even when the step left it as it was.
  f.txtPrice[3]->UserText("9999.98");
  f.spnPrice[3]->UserArrow(1);
  EXPECT_EQ(f.Row()->Get("Price3").AsText(), "9999.98");
  f.CommandClick(4);
  // Without operation 5 of Products, the boxes and their steppers are disabled.
  Exec("USE BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('clerk', '', 'Clerk')");
  Exec("USE BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1, Permit2, Permit3) VALUES ('Clerk', 'Products', 1, 1, 1)");
  // The login happens with the window open; the row opened after it must show the new user's
  // rights.
  ASSERT_TRUE(db->LoginDo0("clerk", ""));
  Select("1002");
  frmProductForm& g = products->Product();
  for (int n = 1; n <= 10; ++n) EXPECT_FALSE(g.spnPrice[n]->enabled || g.txtPrice[n]->enabled) << n;
  // An arrow sent to the disabled stepper must not get through to the price.
  g.spnPrice[1]->UserArrow(1);
  EXPECT_EQ(g.txtPrice[1]->text, "0.00");
}

TEST_F(ProductTabsTest, PickButtonsTurnTheirListThroughTheSpin) {
  // The spin needs a following entry to move to, so two categories are given names.
  Exec("UPDATE SysValues SET sValue='Drinks' WHERE FieldName='Category' AND FieldIndex=2");
  Exec("UPDATE SysValues SET sValue='Food' WHERE FieldName='Category' AND FieldIndex=3");
  frmProductForm& f = Show("1001");
  ASSERT_EQ(f.rib1[3]->tip, "cat");
  ASSERT_GE(f.dcCategory.list->Count(), 2);
  // Positions are compared with the starting one, so the test does not rely on where the category
  // stands in the list.
  const int start = f.dcCategory.ListIndex();
  f.rib1[3]->UserPress();
  EXPECT_TRUE(f.spin1.visible && f.linSpn1.visible && f.rib2.visible);
  EXPECT_EQ(f.PickCombo, &f.dcCategory);
  EXPECT_EQ(f.Row()->Get("ProdCat").AsI4(), 1) << "pressing changes nothing";
  // Each step moves the chosen list by one entry and writes the new code to the row at once.
  f.spin1.UserArrow(1);
  EXPECT_EQ(f.dcCategory.ListIndex(), start + 1);
  EXPECT_EQ(f.Row()->Get("ProdCat").AsI4(), f.dcCategory.list->Code(start + 1).AsI4());
  const int chosen = f.dcCategory.ListIndex();
  // The VAT button moves the spin to the VAT letters; the category stays as chosen.
  f.rib1[4]->UserPress();
  EXPECT_EQ(f.PickCombo, &f.dcVAT);
  f.spin1.UserArrow(1);
  EXPECT_EQ(f.Row()->Get("VAT").AsText(), "B");
  // Ten steps are more than the list has left after B, so the last ones must leave F in place and
  // not wrap round to the start.
  for (int i = 0; i < 10; ++i) f.spin1.UserArrow(1);
  EXPECT_EQ(f.Row()->Get("VAT").AsText(), "F") << "the spin stops at the list's last entry";
  EXPECT_EQ(f.dcCategory.ListIndex(), chosen);
  f.rib2.UserPress();
  EXPECT_FALSE(f.spin1.visible || f.linSpn1.visible || f.rib2.visible);
  // The button works as a switch: the first press shows the spin, the second hides it. Before
  // this, rib2 was used to close it.
  f.rib1[0]->UserPress();
  f.rib1[0]->UserPress();
  EXPECT_FALSE(f.spin1.visible) << "pressed again: up, and the spin goes";
}

}  // namespace
}  // namespace brenlo::manager::test
