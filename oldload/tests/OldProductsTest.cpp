// The loader's product and barcode readers on indexed files written by oldfix.py: key order, the end
// of a walk, an empty table, a table that cannot be opened, and a product file of the wrong length.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "oldload/Relicload.h"
#include "oldload/tests/OldFix.h"
#include "platform/file/File.h"
#include "platform/paths/TempRoot.h"

namespace ol = brenlo::oldload;

namespace {

using oldload_test::Fix;

// Each test writes its own files below base_, then opens the table it needs. TearDown closes both
// tables whichever the test opened, before the base directory goes back to its default.
class OldProductsTest : public ::testing::Test {
 protected:
  brenlo::paths::TempRoot dir_;
  std::string base_ = dir_.Path("old");
  void SetUp() override { ol::RelicloadBaseDir(base_.c_str()); }
  void TearDown() override {
    ol::DLprod_close();
    ol::DLbarc_close();
    ol::RelicloadBaseDir(nullptr);
  }
  // Walks the open table from first to next until a call returns non-zero, and hands that code
  // back in end so the caller can tell a finished walk from another stop. Each record gives its
  // number at byte 20 and the texts at bytes 2 and 146, which must end in a NUL.
  std::vector<std::string> Products(int& end) {
    std::vector<std::string> seen;
    alignas(8) unsigned char r[ol::kOldRecordSize];
    int rc = ol::DLprod_first(r);
    for (; rc == 0; rc = ol::DLprod_next(r)) {
      int32_t plu;
      std::memcpy(&plu, r + 20, 4);
      seen.push_back(std::to_string(plu) + " " + reinterpret_cast<char*>(r + 2) + " " + reinterpret_cast<char*>(r + 146));
    }
    end = rc;
    return seen;
  }
};

TEST_F(OldProductsTest, ProductsWalkInKeyOrderAndConvert) {
  Fix({"prod", base_, "1000:Cola:150", "5:Tea:120", "70000:Cake:250"});
  ASSERT_EQ(ol::DLprod_open(), 0);
  int end = 0;
  // The order is numeric: as text, 1000 would come before 5. The last word is the number in eight
  // hex digits, so 1000 gives 000003e8.
  EXPECT_EQ(Products(end), (std::vector<std::string>{"5 Tea 00000005", "1000 Cola 000003e8", "70000 Cake 00011170"}));
  EXPECT_EQ(end, 2);
  alignas(8) unsigned char r[ol::kOldRecordSize];
  ASSERT_EQ(ol::DLprod_first(r), 0);
  const prod_def* p = ol::GetOrv8Prod(r);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->PLU, 5u);
  EXPECT_STREQ(p->Description, "Tea");
  EXPECT_EQ(p->Price[0], 120);
  // The text found at byte 146 of the old record is at byte 150 of the converted one.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p) + 150), "00000005");
  int32_t big = 999800;
  std::memcpy(r + 20, &big, 4);
  // The converter can refuse a record, as it does for number 999800, so its result needs a null
  // check before use.
  EXPECT_EQ(ol::GetOrv8Prod(r), nullptr);
  big = -3;   // negative numbers are widened with their sign
  std::memcpy(r + 20, &big, 4);
  ASSERT_NE(ol::GetOrv8Prod(r), nullptr);
  EXPECT_EQ(int64_t(ol::GetOrv8Prod(r)->PLU), -3);
}

TEST_F(OldProductsTest, OneEmptyMissingAndWrongLengthTables) {
  Fix({"prod", base_, "42:Only:1"});
  ASSERT_EQ(ol::DLprod_open(), 0);
  int end = 0;
  EXPECT_EQ(Products(end).size(), 1u);
  EXPECT_EQ(end, 2);
  EXPECT_EQ(ol::DLprod_close(), 1);

  Fix({"prod", base_});
  ASSERT_EQ(ol::DLprod_open(), 0);
  alignas(8) unsigned char r[ol::kOldRecordSize];
  // An empty table opens normally, but its first read gives 138, not the 2 that ends a walk over
  // records.
  EXPECT_EQ(ol::DLprod_first(r), 138);
  ol::DLprod_close();

  EXPECT_EQ(ol::DLbarc_open(), -37);   // no barcode file

  // A product file whose records are 200 bytes: a caller's buffer holds 156; refused.
  Fix({"prod", base_, "42:Only:1"});
  const std::string dt = dir_.Path("old/DATA/PROD.dt");
  std::vector<uint8_t> data;
  ASSERT_TRUE(brenlo::file::ReadWholeFile(dt, data));
  std::string bytes(data.begin(), data.end());
  const int16_t wide = 200;
  std::memcpy(&bytes[69], &wide, 2);
  std::memcpy(&bytes[75], &wide, 2);
  // Padded with zeros to 157 + 400 = 557 bytes, so the file has room for two records of the new
  // length.
  bytes.resize(157 + 2 * 200, '\0');
  FILE* f = std::fopen(dt.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  EXPECT_EQ(ol::DLprod_open(), -37);
}

TEST_F(OldProductsTest, BarcodesWalkInBarcodeOrder) {
  Fix({"barc", base_, "5012345678900:1000", "0000000000017:5", "4000000000001:70000"});
  ASSERT_EQ(ol::DLbarc_open(), 0);
  std::vector<std::string> seen;
  alignas(8) unsigned char r[ol::kOldRecordSize];
  int rc = ol::DLbarc_first(r);
  for (; rc == 0; rc = ol::DLbarc_next(r)) {
    barc_def b;
    std::memcpy(&b, r, sizeof b);
    seen.push_back(std::string(b.Barcode, strnlen(b.Barcode, 15)) + " " + std::to_string(b.PLU));
  }
  EXPECT_EQ(rc, 2);
  // Sorting by product number would give 5, 1000, 70000. The barcode decides, so 70000 comes
  // before 1000.
  EXPECT_EQ(seen, (std::vector<std::string>{"0000000000017 5", "4000000000001 70000", "5012345678900 1000"}));
}

}  // namespace
