// Look-ups of other tills' receipt printers and proxy status, and of clerk keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "db/KWDB8.h"
#include "till/base/Globals.h"
#include "till/base/TillLookups.h"
#include "till/base/tests/ShellDbTest.h"

namespace {

class TillLookups : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    g_TillNo = 1;
    for (const char* sql : {
             "INSERT INTO CfgTills (TillNo, ClusterID, PrRct, PrBil) VALUES (1, 1, '01RECEIPT', '01BILL')",
             "INSERT INTO CfgTills (TillNo, ClusterID, ProxyTill, PrRct) VALUES (2, 1, 1, '01SLIP')",
             "INSERT INTO CfgTills (TillNo, ClusterID, ProxyTill, ReceiptOnBillPrinter, PrRct, PrBil) "
             "VALUES (3, 2, 1, 1, '03RECEIPT', '03BILL')",
             "INSERT INTO CfgTills (TillNo, ClusterID, ProxyTill, PrRct) VALUES (4, 1, 1, 'FF')",
             "INSERT INTO CLCKeys (KeyValue, SrvNo) VALUES (0x0102030405060708, 7)",
             "INSERT INTO CLCKeys (KeyValue, SrvNo) VALUES (0x0A0B000000000000, 9)"})
      ASSERT_EQ(DBExec(sql), 1) << sql;
  }
  void TearDown() override {
    g_TillNo = 0;
    ShellDbTest::TearDown();
  }
};

TEST_F(TillLookups, ReceiptPrinterOfEachTill) {
  struct Case {
    int till;
    int rc;
    const char* name;
    int error;
    bool slip;
    const char* stored;
  } cases[] = {
      {1, 1, "RECEIPT", 0, false, "01RECEIPT"},
      {2, 1, "SLIP", 0, true, "01SLIP"},
      {3, 1, "BILL", 0, false, "03BILL"},   // receipts on the bill printer
      {4, 0, "", 2, false, "FF"},           // no printer set
      {9, 0, "", 1, false, ""},             // not configured
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.till);
    std::string name;
    int error = -1;
    bool slip = true;
    EXPECT_EQ(c.rc, GetReceiptPrinterName(c.till, name, error, slip));
    if (c.rc) { EXPECT_EQ(c.name, name); }
    EXPECT_EQ(c.error, error);
    EXPECT_EQ(c.slip, slip);
    EXPECT_EQ(c.stored, GetReceiptPrinterNameStr(c.till));
  }
}

TEST_F(TillLookups, ProxyTillsOfThisTillsClusterOnly) {
  EXPECT_EQ(0, GetProxyTill(1));   // not a proxy
  EXPECT_EQ(1, GetProxyTill(2));
  EXPECT_EQ(0, GetProxyTill(3));   // another cluster
  EXPECT_EQ(1, GetProxyTill(4));
  EXPECT_EQ(0, GetProxyTill(8));   // not configured
  std::string walk;
  for (int t = ProxyTillNext(0); t; t = ProxyTillNext(t)) walk += std::to_string(t);
  EXPECT_EQ("24", walk);
}

TEST_F(TillLookups, ClerkKeyComparesTheExactEightBytes) {
  const uint8_t key[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const uint8_t longer[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0};
  const uint8_t longerDiffers[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 1};
  const uint8_t other[] = {1, 2, 3, 4, 5, 6, 7, 9};
  const uint8_t shortKey[] = {0x0A, 0x0B};
  EXPECT_EQ(7, CLCKeyGetServer(key, 8));
  EXPECT_EQ(7, CLCKeyGetServer(longer, 10));
  EXPECT_EQ(0, CLCKeyGetServer(longerDiffers, 10));
  EXPECT_EQ(0, CLCKeyGetServer(other, 8));
  EXPECT_EQ(9, CLCKeyGetServer(shortKey, 2));
  EXPECT_EQ(0, CLCKeyGetServer(nullptr, 8));
  EXPECT_EQ(7, CLCKeyGetServer("0102030405060708"));
  EXPECT_EQ(9, CLCKeyGetServer("0a0b000000000000"));
  EXPECT_EQ(0, CLCKeyGetServer("01020304"));
  EXPECT_EQ(0, CLCKeyGetServer("01020304050607XY"));
}

}  // namespace
