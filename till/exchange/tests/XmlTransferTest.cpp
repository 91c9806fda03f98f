// The transfer file: the first record makes the file with its root and version lines, later records go
// before the closing line; a saved sale with back-office posting on appends its record.
#include <gtest/gtest.h>

#include <string>

#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/exchange/Install.h"
#include "till/exchange/XmlTransfer.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

TEST(XmlTransferFile, RecordsGoBeforeTheClosingLine) {
  brenlo::paths::TempRoot root;
  brenlo::paths::MakeDirs(root.Path("DATA"));
  g_VersionText = "4.2.686";
  ASSERT_TRUE(XmlTransferAppend("  <A>\r\n  </A>\r\n", 0));
  EXPECT_EQ(root.Read("DATA/BrenloXMLTransfer.xml"),
            "<BrenloXMLTransfer>\r\n  <Version>4.2.686</Version>\r\n  <A>\r\n  </A>\r\n</BrenloXMLTransfer>\r\n");
  ASSERT_TRUE(XmlTransferAppend("  <B>\r\n  </B>\r\n", 0));
  EXPECT_EQ(root.Read("DATA/BrenloXMLTransfer.xml"),
            "<BrenloXMLTransfer>\r\n  <Version>4.2.686</Version>\r\n  <A>\r\n  </A>\r\n  <B>\r\n  </B>\r\n"
            "</BrenloXMLTransfer>\r\n");
  // The history form writes its own file.
  ASSERT_TRUE(XmlTransferAppend("  <C>\r\n  </C>\r\n", 1));
  EXPECT_NE(root.Read("DATA/BrenloXMLTransfer.his").find("  <C>\r\n"), std::string::npos);
  EXPECT_EQ(root.Read("DATA/BrenloXMLTransfer.xml").find("<C>"), std::string::npos);
}

TEST(XmlTransferFile, AFolderThatIsNotThereFailsTheAppend) {
  brenlo::paths::TempRoot root;   // no DATA folder
  EXPECT_FALSE(XmlTransferAppend("  <A>\r\n  </A>\r\n", 0));
  EXPECT_NE(CXmlRoot::Get().LastError(), 0);
  // The writer lock was released and the next append goes through.
  brenlo::paths::MakeDirs(root.Path("DATA"));
  EXPECT_TRUE(XmlTransferAppend("  <A>\r\n  </A>\r\n", 0));
}

TEST(XmlTransferFile, ASaveWithPostingOnAppendsItsRecord) {
  brenlo::paths::TempRoot root;
  brenlo::paths::MakeDirs(root.Path("DATA/TRN8"));
  brenlo::exchange::Install();
  CGlobalStatus::SetUsePexonBOS(true);
  const uint32_t trnNo = (3u << 24) | 9u;
  CTransaction t(trnNo);
  t.SetStarted(1);
  t.head.TrnNo = trnNo;
  item5_def it;
  it.PluID = 4711;
  it.Quantity = it.QuantityOriginal = 1.0f;
  it.Amount = it.Price = 250;
  it.SplitByD = it.SplitByN = 1;
  t.AppendItem(it);
  EXPECT_TRUE(t.Save());
  CGlobalStatus::SetUsePexonBOS(false);
  brenlo::transaction::TranHooks() = {};
  const std::string file = root.Read("DATA/BrenloXMLTransfer.xml");
  EXPECT_NE(file.find("  <Txn>\r\n    <UpdateID>0</UpdateID>\r\n    <TxnID>50331657</TxnID>\r\n"), std::string::npos)
      << file;
  EXPECT_NE(file.find("      <PluID>4711</PluID>\r\n"), std::string::npos);
  EXPECT_EQ(t.head.UpdateID, 1u);
}

// A wastage entry is a closed wastage transaction: its save writes the "Wastage" record with a line per
// product instead of a "Txn" record; while it is open it writes nothing.
TEST(XmlTransferFile, ASavedWastageWritesItsWastageRecord) {
  brenlo::paths::TempRoot root;
  brenlo::paths::MakeDirs(root.Path("DATA/TRN8"));
  brenlo::exchange::Install();
  CGlobalStatus::SetUsePexonBOS(true);
  const uint32_t trnNo = (3u << 24) | 10u;
  CTransaction t(trnNo);
  t.SetStarted(1);
  t.head.TrnNo = trnNo;
  t.head.SrvNo = 7;
  t.head.TillActive = 3;
  t.head.StateFlags |= trnflags::kWastage;
  item5_def it;
  it.PluID = 4711;
  it.Quantity = it.QuantityOriginal = 2.0f;
  it.SplitByD = it.SplitByN = 1;
  t.AppendItem(it);
  EXPECT_TRUE(t.Save());
  const std::string open = root.Read("DATA/BrenloXMLTransfer.xml");
  t.head.StateFlags |= trnflags::kClosed;
  EXPECT_TRUE(t.Save());
  CGlobalStatus::SetUsePexonBOS(false);
  brenlo::transaction::TranHooks() = {};
  EXPECT_EQ(open, "");
  const std::string file = root.Read("DATA/BrenloXMLTransfer.xml");
  EXPECT_EQ(file.find("<Txn>"), std::string::npos) << file;
  EXPECT_NE(file.find("    <TillID>3</TillID>\r\n    <ServerID>7</ServerID>\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("    <Item>\r\n      <PluID>4711</PluID>\r\n      <Quantity>2.000000</Quantity>\r\n    </Item>\r\n"
                      "  </Wastage>\r\n"),
            std::string::npos)
      << file;
}

}  // namespace
