// The back-office update record of a save: full at first, then only what changed, nothing when
// nothing the record carries changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "till/transaction/GlobalStatus.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/tests/TrnTestSupport.h"

namespace {

using brenlo::transaction::TranHooks;
using trntest::kTrnNo;
using trntest::MakeItem;
using trntest::MakePayment;

std::vector<std::string> g_records;

// The element names of a record in order, "/Name" for end lines, "Name=value" for value lines.
std::vector<std::string> Elements(const std::string& record) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < record.size()) {
    size_t end = record.find("\r\n", at);
    if (end == std::string::npos) end = record.size();
    const std::string line = record.substr(at, end - at);
    at = end + 2;
    const size_t open = line.find('<');
    const size_t close = line.find('>', open);
    if (open == std::string::npos || close == std::string::npos) continue;
    std::string name = line.substr(open + 1, close - open - 1);
    const size_t valueEnd = line.find("</", close);
    if (valueEnd != std::string::npos) name += "=" + line.substr(close + 1, valueEnd - close - 1);
    out.push_back(name);
  }
  return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
  for (const std::string& x : v)
    if (x == s) return true;
  return false;
}

class TransactionXmlTest : public trntest::TranTest {
 protected:
  void SetUp() override {
    TranTest::SetUp();
    g_records.clear();
    TranHooks().xmlAppend = [](const std::string& record, int) {
      g_records.push_back(record);
      return true;
    };
    CGlobalStatus::SetUsePexonBOS(true);
  }
  void TearDown() override {
    TranHooks() = {};
    CGlobalStatus::SetUsePexonBOS(false);
    TranTest::TearDown();
  }
  // A started sale of three lines and one payment, saved once.
  void SaveFirst(CTransaction& t) {
    t.SetStarted(1);
    t.head.TrnNo = kTrnNo;
    t.head.TblNo = 5;
    t.head.ncovers = 2;
    t.head.sessionID = 3;
    for (int i = 0; i < 3; ++i) t.AppendItem(MakeItem(2000 + static_cast<uint64_t>(i), 300 + i));
    t.AppendPayment(MakePayment(1, 500));
    ASSERT_TRUE(t.Save());
  }
};

TEST_F(TransactionXmlTest, TheFirstSaveWritesAFullRecordAndMovesUpdateIdOn) {
  CTransaction t(kTrnNo);
  SaveFirst(t);
  ASSERT_EQ(g_records.size(), 1u);
  const std::vector<std::string> e = Elements(g_records[0]);
  ASSERT_GE(e.size(), 5u);
  EXPECT_EQ(e[0], "Txn");
  EXPECT_EQ(e[1], "UpdateID=0");
  EXPECT_EQ(e[2], "TxnID=" + std::to_string(kTrnNo));
  EXPECT_EQ(e.back(), "/Txn");
  for (const char* want : {"TableID=5", "Covers=2", "SessionID=3", "TxnItemID=0", "TxnItemID=1", "TxnItemID=2",
                           "PluID=2001", "Amount=3.02", "Quantity=1.000000", "PriceBandID=1", "TxnPayID=0",
                           "PayMethID=1", "Amount=5.00", "CurrencyAmount=5.00"})
    EXPECT_TRUE(Has(e, want)) << want << "\n" << g_records[0];
  EXPECT_FALSE(Has(e, "TxnReplace=true"));
  EXPECT_FALSE(Has(e, "QuantityOriginal=1.000000"));   // equal to the quantity

  // The stored file holds the next UpdateID and the sent marks.
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(back.head.UpdateID, 1u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(back.GetItem(i)->ItemFlags & itemflags::kSentXml) << i;
}

TEST_F(TransactionXmlTest, AQuantityChangeOfOneLineWritesOnlyThatLine) {
  CTransaction t(kTrnNo);
  SaveFirst(t);
  item5_def* line = t.GetItem(2);
  line->Quantity = 3.0f;
  line->Amount = 906;
  ASSERT_TRUE(t.Save());
  ASSERT_EQ(g_records.size(), 2u);
  const std::vector<std::string> e = Elements(g_records[1]);
  // The original quantity did not change: it stays out.
  const std::vector<std::string> want = {"Txn",          "UpdateID=1",        "TxnID=" + std::to_string(kTrnNo),
                                         "TradingDate",  "SessionID=3",       "Item",
                                         "TxnItemID=2",  "Quantity=3.000000", "Amount=9.06",
                                         "TxnItemStock=false", "/Item",       "/Txn"};
  std::vector<std::string> got = e;
  for (std::string& g : got)
    if (g.rfind("TradingDate=", 0) == 0) g = "TradingDate";
  EXPECT_EQ(got, want) << g_records[1];
  EXPECT_EQ(t.head.UpdateID, 2u);
}

TEST_F(TransactionXmlTest, SavesThatChangeNothingTheRecordCarriesWriteNoRecord) {
  CTransaction t(kTrnNo);
  SaveFirst(t);
  ASSERT_TRUE(t.Save());                 // nothing changed at all
  t.GetItem(0)->DspDone = 4;             // a change of the file that the record does not carry
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(g_records.size(), 1u);
  EXPECT_EQ(t.head.UpdateID, 1u);
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(back.GetItem(0)->DspDone, 4);
  EXPECT_EQ(back.head.UpdateID, 1u);
}

TEST_F(TransactionXmlTest, VoidsRemovedPaymentsAndLinesKeptOut) {
  const struct {
    const char* name;
    void (*change)(CTransaction&);
    std::vector<std::string> present, absent;
  } cases[] = {
      {"void a sent line", [](CTransaction& t) { t.SetItemVoid(1, true); },
       {"TxnItemID=1", "Void=true"}, {"TxnItemStock=false", "TxnItemID=0"}},
      {"remove the payment", [](CTransaction& t) { t.RemovePayment(0); },
       {"TxnPayID=0", "Void=true"}, {"Item"}},
      {"a line kept out", [](CTransaction& t) {
         item5_def it = MakeItem(2100, 50);
         it.ItemFlags |= itemflags::kOmitXml;
         t.AppendItem(it);
         t.GetItem(0)->Amount = 1;
       },
       {"TxnItemID=0", "Amount=0.01"}, {"TxnItemID=3", "PluID=2100"}},
      {"a header change", [](CTransaction& t) { t.head.ncovers = 6; t.head.StateFlags |= trnflags::kBillPrinted; },
       {"Covers=6", "BillPrinted=true"}, {"TableID=5", "Item", "Payment"}},
  };
  for (const auto& c : cases) {
    g_records.clear();
    CTransaction t(kTrnNo);
    SaveFirst(t);
    c.change(t);
    ASSERT_TRUE(t.Save()) << c.name;
    ASSERT_EQ(g_records.size(), 2u) << c.name;
    const std::vector<std::string> e = Elements(g_records[1]);
    for (const std::string& p : c.present) EXPECT_TRUE(Has(e, p)) << c.name << ": " << p << "\n" << g_records[1];
    for (const std::string& a : c.absent) EXPECT_FALSE(Has(e, a)) << c.name << ": " << a << "\n" << g_records[1];
    std::remove(TrnPath().c_str());
  }
}

TEST_F(TransactionXmlTest, FewerLinesThanStoredMakeAFullReplacement) {
  CTransaction t(kTrnNo);
  SaveFirst(t);
  ASSERT_EQ(t.RemoveItem(0), 1);
  ASSERT_TRUE(t.Save());
  ASSERT_EQ(g_records.size(), 2u);
  const std::vector<std::string> e = Elements(g_records[1]);
  EXPECT_TRUE(Has(e, "UpdateID=0"));
  EXPECT_TRUE(Has(e, "TxnReplace=true"));
  EXPECT_TRUE(Has(e, "TxnItemID=0"));
  EXPECT_TRUE(Has(e, "TxnItemID=1"));
  EXPECT_EQ(t.head.UpdateID, 1u);
}

TEST_F(TransactionXmlTest, CancelledExportsAndAMissingWriterWriteNothing) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.head.ExportFlags |= trnflags::kExportCancelled;
  t.AppendItem(MakeItem(1, 100));
  ASSERT_TRUE(t.Save());
  EXPECT_TRUE(g_records.empty());
  EXPECT_EQ(t.head.UpdateID, 0u);

  TranHooks().xmlAppend = nullptr;
  CTransaction u(kTrnNo + 1);
  u.SetStarted(1);
  u.AppendItem(MakeItem(1, 100));
  CTransaction none;
  EXPECT_FALSE(u.XmlTransfer(none, true, false));
  EXPECT_EQ(u.head.UpdateID, 0u);
  EXPECT_FALSE(u.GetItem(0)->ItemFlags & itemflags::kSentXml);
}

TEST_F(TransactionXmlTest, APartialRecordAgainstAnotherTransactionIsRefused) {
  CTransaction t(kTrnNo);
  SaveFirst(t);
  CTransaction other(kTrnNo + 1);
  other.SetStarted(1);
  other.head.TrnNo = kTrnNo + 1;
  EXPECT_FALSE(t.XmlTransfer(other, false, false));
  CTransaction notStarted(kTrnNo);
  EXPECT_FALSE(notStarted.XmlTransfer(t, false, false));
  // The history form: everything, UpdateID 0, nothing moved on.
  ASSERT_TRUE(t.XmlTransferFull(true));
  const std::vector<std::string> e = Elements(g_records.back());
  EXPECT_TRUE(Has(e, "UpdateID=0"));
  EXPECT_TRUE(Has(e, "TxnItemID=2"));
  EXPECT_EQ(t.head.UpdateID, 1u);
}

TEST_F(TransactionXmlTest, AClosedWastageTransactionWritesItsOwnRecord) {
  CTransaction t(kTrnNo);
  t.SetStarted(1);
  t.head.StateFlags |= trnflags::kWastage;
  t.AppendItem(MakeItem(77, 100, 2.0f));
  CTransaction none;
  EXPECT_TRUE(t.XmlTransfer(none, false, false));
  EXPECT_TRUE(g_records.empty());   // still open
  t.head.StateFlags |= trnflags::kClosed;
  t.head.Shift = 2;
  EXPECT_TRUE(t.XmlTransfer(none, false, false));
  ASSERT_EQ(g_records.size(), 1u);
  const std::vector<std::string> e = Elements(g_records[0]);
  EXPECT_EQ(e[0], "Wastage");
  EXPECT_TRUE(Has(e, "ShiftID=2"));
  EXPECT_TRUE(Has(e, "PluID=77"));
  EXPECT_TRUE(Has(e, "Quantity=2.000000"));
  t.head.StateFlags |= trnflags::kVoid;
  EXPECT_TRUE(t.XmlTransfer(none, false, false));
  EXPECT_EQ(g_records.size(), 1u);
}

}  // namespace
