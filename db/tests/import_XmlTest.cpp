// XML product import: records added and updated column by column, broken records rejected with
// their step while the others are taken, broken files changing nothing.
#include <gtest/gtest.h>

#include <string>

#include "db/KWDB8.h"
#include "db/KWTable.h"
#include "db/tests/core_Support.h"
#include "db/tests/records_Support.h"

using recordstest::IntValue;
using recordstest::Rows;
using recordstest::Sql;
using recordstest::Value;

namespace {

// Imports small XML files with CKWTable::XmlLoadFile and reads the Products table back to see what
// was stored. SetUp leaves one known product, PLU 200, and sends the database log to a capture
// function, so a test can check the rows and the logged reason together. The tests cover a file
// with good and bad records side by side, files refused as a whole, and a root element that is
// itself the record.
class XmlImport : public recordstest::RecordsDbTest {
 protected:
  void SetUp() override {
    recordstest::RecordsDbTest::SetUp();
    kwdbtest::ClearLog();
    DBSetLog(&kwdbtest::CaptureLog);
    // Products is emptied first so that row counts depend only on the product added here and on
    // the import.
    ASSERT_TRUE(Sql("DELETE FROM Products"));
    ASSERT_TRUE(Sql("INSERT INTO Products (PLU, Description, Dept, Price1) VALUES (200, 'Stored', 5, 2.5)"));
  }
  void TearDown() override {
    // The log hook is taken out before the base class tears down, so nothing logged during that
    // teardown reaches the capture function.
    DBSetLog(nullptr);
    recordstest::RecordsDbTest::TearDown();
  }
  // Gives one column of a product as text; a PLU that is not stored gives the "no row" text, which
  // is how a rejected record shows.
  std::string Product(int64_t plu, const char* column) {
    return Value("SELECT * FROM Products WHERE PLU=" + std::to_string(plu), column);
  }
};

TEST_F(XmlImport, RecordsAddOrUpdateAndBrokenRecordsAreRejectedAlone) {
  ASSERT_TRUE(root_->Write("products.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Catalogue>\n"
                           "  <Products PLU=\"100\"><PLU>100</PLU><Description>O'Brien's ale</Description>"
                           "<Price1>1.50</Price1></Products>\n"
                           "  <Products PLU=\"200\"><Description>Renamed</Description></Products>\n"
                           "  <Products><PLU>300</PLU><Description>No key</Description></Products>\n"
                           "  <products PLU=\"400\"><PLU>400</PLU><Description>Lower case</Description></products>\n"
                           "  <Products PLU=\"500\"><PLU>500</PLU><Description>Bad</Description><NoSuchColumn>1"
                           "</NoSuchColumn></Products>\n"
                           "  <Other PLU=\"600\"><PLU>600</PLU></Other>\n"
                           "  <Products PLU=\"5000000000\"><PLU>5000000000</PLU><Description>Wide</Description>"
                           "</Products>\n"
                           "</Catalogue>\n"));
  // The result is 1 although two records fail, so the result alone does not tell that records were
  // left out; the log does.
  ASSERT_EQ(CKWTable::XmlLoadFile("products.xml", "Products"), 1);
  EXPECT_EQ(Product(100, "Description"), "O'Brien's ale");
  // AmtValue gives hundredths: 1.50 in the file is compared as 150.
  EXPECT_EQ(recordstest::AmtValue("SELECT * FROM Products WHERE PLU=100", "Price1"), 150);
  EXPECT_EQ(Product(200, "Description"), "Renamed");
  EXPECT_EQ(Product(200, "Dept"), "5") << "columns without an element keep their values";
  EXPECT_EQ(recordstest::AmtValue("SELECT * FROM Products WHERE PLU=200", "Price1"), 250);
  EXPECT_EQ(Product(300, "Description"), "<no row>");
  EXPECT_EQ(Product(400, "Description"), "Lower case");
  EXPECT_EQ(Product(500, "Description"), "<no row>");
  EXPECT_EQ(Product(600, "Description"), "<no row>");
  EXPECT_EQ(Product(5000000000, "Description"), "Wide") << "a key beyond 32 bits is kept whole";
  // PLU 200 was there before; 100, 400 and 5000000000 are new, which makes 4.
  EXPECT_EQ(Rows("SELECT * FROM Products"), 4);
  // Nodes count from 0: PLU 100 is node 0, PLU 200 is node 1, and the record with a PLU element
  // but no PLU attribute is node 2.
  EXPECT_EQ(kwdbtest::CountLogLines("CKWTable::XmlLoadFile products.xml node=2 Products fail at 21"), 1);
  // Node 4 is PLU 500: one unknown column rejects the whole record, including the good Description
  // before it.
  EXPECT_EQ(kwdbtest::CountLogLines("CKWTable::XmlLoadFile products.xml node=4 Products fail at 36"), 1);
}

TEST_F(XmlImport, BrokenFilesAndRootsChangeNothing) {
  // The lower-case name in the last case is refused because it belongs to the first element under
  // the root; a later lower-case record is accepted in the test above.
  const struct {
    const char* text;
    const char* root;
    const char* log;
  } cases[] = {
      {"<Catalogue><Products PLU=\"200\"><Description>X</Description></Catalogue>", "Products", "doc load"},
      {"", "Products", "doc load"},
      {"<Catalogue/>", "Products", "doc root first products.xml error"},
      {"<Catalogue><products PLU=\"200\"><Description>X</Description></products></Catalogue>", "Products",
       "root element (Products) bad name (products)"},
  };
  for (const auto& c : cases) {
    // Cleared in each round, so the count of 1 below belongs to this case alone.
    kwdbtest::ClearLog();
    ASSERT_TRUE(root_->Write("products.xml", c.text));
    EXPECT_EQ(CKWTable::XmlLoadFile("products.xml", c.root), 0) << c.text;
    EXPECT_EQ(kwdbtest::CountLogLines(c.log), 1) << c.text;
    EXPECT_EQ(Product(200, "Description"), "Stored");
  }
  EXPECT_EQ(CKWTable::XmlLoadFile("missing.xml", nullptr), 0);
  EXPECT_EQ(CKWTable::XmlLoadFile(nullptr, nullptr), 0);
  // Writing a file below it makes folder.xml a directory: the path exists but cannot be loaded as
  // a document.
  ASSERT_TRUE(root_->Write("folder.xml/inside.txt", ""));
  kwdbtest::ClearLog();
  EXPECT_EQ(CKWTable::XmlLoadFile("folder.xml", nullptr), 0) << "a folder is no file";
  EXPECT_EQ(kwdbtest::CountLogLines("doc load"), 1);
}

TEST_F(XmlImport, ARootThatIsItselfARecordWithoutRootName) {
  // Without a root name the root element is the record: its PLU attribute picks product 200 and
  // its child element gives the new Description.
  ASSERT_TRUE(root_->Write("one.xml", "<Products PLU=\"200\"><Description>Only</Description></Products>"));
  ASSERT_EQ(CKWTable::XmlLoadFile("one.xml", nullptr), 1);
  EXPECT_EQ(Product(200, "Description"), "Only");
}

}  // namespace
