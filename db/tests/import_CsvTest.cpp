// CSV import of products, barcodes, departments, groups, servers and tables: lines that add, change or
// delete rows; lines with missing fields or values out of range rejected without losing stored rows.
#include <gtest/gtest.h>

#include <string>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "db/tests/records_Support.h"

using recordstest::IntValue;
using recordstest::Rows;
using recordstest::Sql;
using recordstest::Value;

namespace {

class CsvImport : public recordstest::RecordsDbTest {
 protected:
  std::string Row(const char* table, const std::string& where, const char* column) {
    return Value(std::string("SELECT * FROM ") + table + " WHERE " + where, column);
  }
};

TEST_F(CsvImport, DepartmentLinesInRangeOnly) {
  ASSERT_TRUE(Sql("DELETE FROM Depts"));
  ASSERT_TRUE(Sql("INSERT INTO Depts (DptNo, GrpNo, Name, Tickets) VALUES (5, 1, 'Old', 3)"));
  ASSERT_TRUE(Sql("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (7, 1, 'Gone')"));
  ASSERT_TRUE(Sql("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (8, 1, 'Kept')"));
  ASSERT_TRUE(root_->Write("depts.csv",
                           "0,Bar,1\r\n1000,Bar,1\r\n5,Bar,100\r\n8,Food\r\n8,Food,0\r\nnonsense\r\n\r\n"
                           "5,'Main Bar',3\r\n7,DELETE\r\n9,\"It's new\",2\r\n"));
  CDept depts;
  EXPECT_EQ(depts.ImportCSV("depts.csv", "depts.sql", 0), 1);
  EXPECT_EQ(Row("Depts", "DptNo=5", "Name"), "Main Bar");
  EXPECT_EQ(Row("Depts", "DptNo=5", "GrpNo"), "3");
  EXPECT_EQ(Row("Depts", "DptNo=5", "Tickets"), "3") << "fields the line does not carry stay";
  EXPECT_EQ(Row("Depts", "DptNo=7", "Name"), "<no row>");
  EXPECT_EQ(Row("Depts", "DptNo=8", "Name"), "Kept") << "rejected lines lose nothing";
  EXPECT_EQ(Row("Depts", "DptNo=9", "Name"), "It's new");
  EXPECT_EQ(Rows("SELECT * FROM Depts"), 3);
  const std::string script = root_->Read("depts.sql");
  EXPECT_EQ(script.rfind("-->TABLE: Depts\r\n", 0), 0u);
  EXPECT_NE(script.find("DELETE FROM Depts WHERE"), std::string::npos) << script;

  ASSERT_TRUE(root_->Write("empty.csv", ""));
  EXPECT_EQ(depts.ImportCSV("empty.csv", nullptr, 1), 1);
  EXPECT_EQ(Rows("SELECT * FROM Depts"), 0) << "replace-all with an empty file";
  EXPECT_EQ(depts.ImportCSV("missing.csv", nullptr, 1), 0);
}

TEST_F(CsvImport, BarcodeGroupServerAndTableLines) {
  ASSERT_TRUE(Sql("DELETE FROM Barcodes"));
  ASSERT_TRUE(Sql("INSERT INTO Barcodes (Barcode, PLU) VALUES ('111', 1)"));
  ASSERT_TRUE(Sql("INSERT INTO Barcodes (Barcode, PLU) VALUES ('222', 2)"));
  ASSERT_TRUE(root_->Write("barc.csv", "50123456789012345,5000000000\r\n,5\r\n999,delete\r\n111,delete\r\n"
                                       "1' OR '1'='1,delete\r\n333\r\n"));
  CBarc barcodes;
  EXPECT_EQ(barcodes.ImportCSV("barc.csv", nullptr, 0), 1);
  EXPECT_EQ(Row("Barcodes", "Barcode='50123456789012'", "PLU"), "5000000000");
  EXPECT_EQ(Row("Barcodes", "Barcode='111'", "PLU"), "<no row>");
  EXPECT_EQ(Row("Barcodes", "Barcode='222'", "PLU"), "2");
  EXPECT_EQ(Rows("SELECT * FROM Barcodes"), 2);

  ASSERT_TRUE(Sql("DELETE FROM Groups"));
  ASSERT_TRUE(root_->Write("groups.csv", "3,Drinks\r\n100,Too high\r\n0,Zero\r\n"));
  CGroup groups;
  EXPECT_EQ(groups.ImportCSV("groups.csv", nullptr, 0), 1);
  EXPECT_EQ(Rows("SELECT * FROM Groups"), 1);
  EXPECT_EQ(Row("Groups", "GrpNo=3", "Name"), "Drinks");

  ASSERT_TRUE(Sql("DELETE FROM Servers"));
  ASSERT_TRUE(root_->Write("servers.csv", "4,Ann,2,1234,1\r\n5,Bob,2,99\r\n"));
  CServer servers;
  EXPECT_EQ(servers.ImportCSV("servers.csv", nullptr, 0), 1);
  EXPECT_EQ(Row("Servers", "SrvNo=4", "Password"), "1234");
  EXPECT_EQ(Row("Servers", "SrvNo=5", "Name"), "<no row>") << "fields 3 to 5 are required";

  ASSERT_TRUE(Sql("DELETE FROM Tables"));
  ASSERT_TRUE(root_->Write("tables.csv", "12,Window,1\r\n13,Door,0\r\n14,Bar\r\n"));
  CTable tables;
  EXPECT_EQ(tables.ImportCSV("tables.csv", nullptr, 0), 1);
  EXPECT_NE(IntValue("SELECT * FROM Tables WHERE TblNo=12", "Account"), 0);
  EXPECT_EQ(IntValue("SELECT * FROM Tables WHERE TblNo=13", "Account"), 0);
  EXPECT_EQ(Rows("SELECT * FROM Tables"), 2);
}

// A product line: PLU, description, the prices, then department ... offer, bucket and the rest.
std::string ProductLine(const std::string& head, const std::string& prices, const std::string& tail) {
  return head + "," + prices + "," + tail + "\r\n";
}

TEST_F(CsvImport, ProductLinesTypesCategoriesBucketsAndSettings) {
  ASSERT_TRUE(Sql("DELETE FROM Products"));
  ASSERT_TRUE(Sql("INSERT INTO Products (PLU, Description, ProdCat, MMBucket) VALUES (123, 'Stored', 7, 'Q')"));
  std::string file;
  // dept, VAT, type, category, menu, qual, extra, nine display flags, discount, priority, price type,
  // offer, bucket, free text
  file += ProductLine("123,Cola", "150,160,170,180", "3,B,6,101,1,2,3,1,0,1,0,0,0,0,0,1,5,2,1,4,,1");
  file += ProductLine("124,Tea", "100,110,120,130", "3,A,12,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,7");
  file += ProductLine("125,Cake", "100,110,120,130", "3,A,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,B");
  file += "126,Short,100,110,120\r\n";
  file += ProductLine("127,NoBucket", "1,2,3,4", "3,A,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  file += "123,$$supp1=1\r\n999,$$SUPP1=1\r\n";
  ASSERT_TRUE(root_->Write("products.csv", file));
  CProduct products;
  EXPECT_EQ(products.ImportCSV("products.csv", nullptr, 0), 1);

  EXPECT_EQ(Row("Products", "PLU=123", "Description"), "Cola");
  EXPECT_EQ(recordstest::AmtValue("SELECT * FROM Products WHERE PLU=123", "Price4"), 180);
  EXPECT_EQ(Row("Products", "PLU=123", "VAT"), "B");
  EXPECT_EQ(Row("Products", "PLU=123", "ProdType"), "90");
  EXPECT_EQ(Row("Products", "PLU=123", "ProdCat"), "7") << "category 101 keeps the stored one";
  EXPECT_EQ(Row("Products", "PLU=123", "MMBucket"), "Q") << "an empty bucket keeps the stored one";
  EXPECT_NE(IntValue("SELECT * FROM Products WHERE PLU=123", "Dsp1"), 0);
  EXPECT_EQ(IntValue("SELECT * FROM Products WHERE PLU=123", "Dsp2"), 0);
  EXPECT_NE(IntValue("SELECT * FROM Products WHERE PLU=123", "FreeText"), 0);
  EXPECT_NE(IntValue("SELECT * FROM Products WHERE PLU=123", "V$SoldOut"), 0);
  EXPECT_EQ(Row("Products", "PLU=124", "ProdType"), "0");
  EXPECT_EQ(Row("Products", "PLU=124", "ProdCat"), "-1");
  EXPECT_EQ(Row("Products", "PLU=124", "MMBucket"), std::string(1, '\x07')) << "7 is no letter: its number";
  EXPECT_EQ(Row("Products", "PLU=125", "MMBucket"), "B");
  EXPECT_EQ(Row("Products", "PLU=126", "Description"), "<no row>") << "three prices";
  EXPECT_EQ(Row("Products", "PLU=127", "Description"), "<no row>") << "no bucket field";
  EXPECT_EQ(Row("Products", "PLU=999", "Description"), "<no row>");

  ASSERT_TRUE(root_->Write("more.csv", "123,$$supp2=1\r\n123,$$supp1=0\r\n123,delete\r\n"));
  EXPECT_EQ(products.ImportCSV("more.csv", nullptr, 0), 1);
  EXPECT_EQ(Rows("SELECT * FROM Products WHERE PLU=123"), 0);
}

TEST_F(CsvImport, AllPriceBandsThenFourLeavesTheOtherBandsOfANewProductAtZero) {
  ASSERT_TRUE(Sql("DELETE FROM Products"));
  const std::string tail = "3,A,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,A";
  ASSERT_TRUE(root_->Write("ten.csv", ProductLine("1,Ten", "1,2,3,4,5,6,7,8,9,10", tail)));
  ASSERT_TRUE(root_->Write("four.csv", ProductLine("2,Four", "1,2,3,4", tail)));
  CProduct products;
  products.SetAllPriceBands(1);
  EXPECT_EQ(products.ImportCSV("ten.csv", nullptr, 0), 1);
  products.SetAllPriceBands(0);
  EXPECT_EQ(products.ImportCSV("four.csv", nullptr, 0), 1);
  EXPECT_EQ(recordstest::AmtValue("SELECT * FROM Products WHERE PLU=1", "Price10"), 10);
  EXPECT_EQ(recordstest::AmtValue("SELECT * FROM Products WHERE PLU=2", "Price4"), 4);
  EXPECT_EQ(recordstest::AmtValue("SELECT * FROM Products WHERE PLU=2", "Price10"), 0);
}

}  // namespace
