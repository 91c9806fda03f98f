// The XML element writer and the XML transfer file: left-out empty elements, escaping and raw text,
// records inserted before the closing line, a record kept over a failed open, and the shipping passes
// into the master's Uplift folder (sequence, failed copy, history file).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "till/base/Xml.h"
#include "till/exchange/XmlDayRecords.h"
#include "till/exchange/XmlTransfer.h"
#include "till/exchange/tests/ExportTestSupport.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillVars.h"

using exporttest::ExportTest;

namespace {

// A child element hands its text to its parent when it goes out of scope, so the inner braces
// decide when each one is closed. An element that received nothing leaves no trace, not even an
// empty tag pair.
TEST(XmlElement, NestedElementsAreLeftOutWhenEmptyAndEscapedUnlessRaw) {
  // A null parent makes a top element. Its tag is indented by two spaces and each level below by
  // two more, so Item stands at 4 and Name at 6.
  CXml top(nullptr, "Txn");
  {
    CXml empty(&top, "Item");
  }
  {
    // The tag text may carry attributes. The & inside the value is escaped while the quotes around
    // it stay, and the closing tag uses just the first word, </Item>.
    CXml item(&top, "Item id=\"a&b\"");
    item.AddText("Name", "Fish & <Chips> \"large\"");
    {
      // An empty element is dropped even inside a parent that already has text, so Item shows its
      // Name and nothing of ReasonVoid.
      CXml reason(&item, "ReasonVoid");
    }
  }
  top.End();
  EXPECT_EQ("  <Txn>\n    <Item id=\"a&amp;b\">\n      <Name>Fish &amp; &lt;Chips&gt; &quot;large&quot;</Name>\n"
            "    </Item>\n  </Txn>\n",
            top.Text());
  CXml raw(nullptr, "R");
  // Set on the parent before the child is made; the child takes the setting over, and its a&b<c
  // comes out unchanged.
  raw.SetRawText(true);
  {
    CXml inner(&raw, "I");
    inner.AddText("N", "a&b<c");
  }
  // End() was not called on this top element, so the text has no closing </R> yet. The child was
  // closed by its scope.
  EXPECT_EQ("  <R>\n    <I>\n      <N>a&b<c</N>\n    </I>\n", raw.Text());
}

class XmlShipping : public ExportTest {
 protected:
  // CXmlRoot is one object shared by the whole process, so it is reset before each test; otherwise
  // a kept record or a history name could leak in. The version text is set because it goes into
  // the second line of a new file.
  void SetUp() override {
    ExportTest::SetUp();
    g_VersionText = "4.2.686";
    brenlo::network::SetMasterTillOverride(1);
    CXmlRoot::Get().Reset();
    // The clock reads TestNow() at each call, so a test moves the shipment time on by adding
    // seconds to it.
    CXmlRoot::SetClock([] { return exporttest::TestNow(); });
  }
  void TearDown() override {
    CXmlRoot::SetClock(nullptr);
    CXmlRoot::Get().Reset();
    brenlo::network::SetMasterTillOverride(0);
    ExportTest::TearDown();
  }
  // Writes one complete record in the order the root needs: Open, Begin, the fields, End, Close.
  // Close(0) appends to the transfer file, Close(1) to the history file. The result is not checked
  // here, so a test that expects a failure makes the calls itself.
  static void Record(const char* name, const char* value) {
    CXmlRoot& root = CXmlRoot::Get();
    root.Open();
    root.Begin(name);
    root.AddText("V", value);
    root.End();
    root.Close(0);
  }
  std::string Current() { return root_->Read("DATA/BrenloXMLTransfer.xml"); }
  static int32_t Seqno() {
    CTillVars vars;
    return vars.Value("XmlSeqno", 0);
  }
  // The names are sorted because tests rely on their order: they start with the date and time, so
  // back() is the latest shipment.
  std::vector<std::string> Uplift() {
    std::vector<std::string> names;
    brenlo::file::FileList(brenlo::paths::Map("C:\\Tpro\\Data\\Uplift"), "*",
                           [&](const std::string& n, uint32_t) { names.push_back(n); });
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(XmlShipping, RecordsGoBeforeTheClosingLine) {
  Record("NoSale", "1");
  const std::string head = "<BrenloXMLTransfer>\r\n  <Version>4.2.686</Version>\r\n";
  EXPECT_EQ(head + "  <NoSale>\r\n    <V>1</V>\r\n  </NoSale>\r\n</BrenloXMLTransfer>\r\n", Current());
  Record("EndDay", "a<b");
  EXPECT_EQ(head + "  <NoSale>\r\n    <V>1</V>\r\n  </NoSale>\r\n  <EndDay>\r\n    <V>a&lt;b</V>\r\n  </EndDay>\r\n"
                   "</BrenloXMLTransfer>\r\n",
            Current());
  // The setting acts on the next record without a reset. The EndDay record written before it stays
  // escaped in the same file.
  Settings("XMLRAWTEXT=1\n");
  Record("EndDay", "a<b");
  EXPECT_NE(std::string::npos, Current().find("<V>a<b</V>")) << "raw text on request";
}

TEST_F(XmlShipping, ARecordThatCannotBeWrittenIsKeptForTheNext) {
  Record("StartDay", "1");
  {
    // Holding the file open exclusively makes the append fail. The braces matter: the file must be
    // released before the next Record() can write.
    brenlo::file::ExclusiveFile other;
    ASSERT_TRUE(other.Open(root_->Path("DATA/BrenloXMLTransfer.xml"), false));
    CXmlRoot& root = CXmlRoot::Get();
    root.Open();
    root.Begin("Session");
    root.End();
    // A failed append returns 0 and leaves the record in the root object, and LastError() tells
    // that the open failed.
    EXPECT_EQ(0, root.Close(0));
    EXPECT_NE(0, root.LastError());
  }
  Record("EndDay", "2");
  const std::string text = Current();
  const size_t session = text.find("<Session>"), end = text.find("<EndDay>");
  ASSERT_NE(std::string::npos, session) << "the kept record was written with the next one";
  EXPECT_LT(session, end);
  // The closing line is 22 characters with its CR LF, so this puts its last occurrence at the very
  // end of the file.
  EXPECT_EQ(text.rfind("</BrenloXMLTransfer>\r\n"), text.size() - 22);
}

TEST_F(XmlShipping, AShippingPassMovesTheFileIntoTheUpliftFolder) {
  CTillVars vars;
  vars.SetValue("XmlSeqno", 0, 17);
  XmlDayStamp s;
  s.till = 1, s.server = 7, s.dateTime = exporttest::TestNow();
  // The transaction number has 1 in its top byte and 9 below: 16777216 + 9 = 16777225, the TxnID
  // expected further down.
  ASSERT_EQ(1, XmlNoSale(s, (1u << 24) | 9, 1));
  EXPECT_EQ(1, CXmlRoot::Get().Transfer());
  EXPECT_EQ((std::vector<std::string>{"20240105143000001_17.xml"}), Uplift());
  const std::string shipped = root_->Read("Data/Uplift/20240105143000001_17.xml");
  EXPECT_EQ(0u, shipped.find("<BrenloXMLTransfer>\r\n  <Version>"));
  EXPECT_NE(std::string::npos, shipped.find("    <TxnID>16777225</TxnID>\r\n    <ServerID>7</ServerID>"));
  EXPECT_EQ(shipped.size() - 22, shipped.rfind("</BrenloXMLTransfer>\r\n"));
  // The sequence moves on after a delivery: 17 went into the file name and 18 is stored for the
  // next one.
  EXPECT_EQ(18, Seqno());
  EXPECT_FALSE(brenlo::file::IsRegularFile(brenlo::paths::Map(CXmlRoot::Get().ShipPath())));
  EXPECT_FALSE(brenlo::file::IsRegularFile(brenlo::paths::Map(CXmlRoot::Get().XmlPath())));
  EXPECT_EQ(0, CXmlRoot::Get().Transfer()) << "nothing to ship";
  CXmlRoot::Get().ResetSequence();
  Record("StartDay", "1");
  // One second later gives the new shipment a name that sorts after the first, which the back()
  // check depends on.
  exporttest::TestNow() += 1;
  CXmlRoot::Get().Transfer();
  EXPECT_EQ("20240105143001001_0.xml", Uplift().back());
}

TEST_F(XmlShipping, AFailedCopyKeepsTheShipmentAndItsSequence) {
  CTillVars vars;
  vars.SetValue("XmlSeqno", 0, 5);
  Record("NoSale", "first");
  // A folder where the shipment's copy would go: the copy fails.
  ASSERT_TRUE(brenlo::paths::MakeDirs(brenlo::paths::Map("C:\\Tpro\\Data\\Uplift\\20240105143000001_5.xml")));
  // The pass returns 1 although the copy failed, so the result alone does not show a delivery. The
  // waiting file and the unchanged sequence do.
  EXPECT_EQ(1, CXmlRoot::Get().Transfer());
  EXPECT_TRUE(brenlo::file::IsRegularFile(brenlo::paths::Map(CXmlRoot::Get().ShipPath())));
  EXPECT_EQ(5, Seqno());
  Record("NoSale", "second");   // collects in a new current file
  exporttest::TestNow() += 1;
  EXPECT_EQ(1, CXmlRoot::Get().Transfer());
  // The retry takes a new time but the same sequence 5, so a failed copy leaves no gap in the
  // numbers.
  const std::string first = root_->Read("Data/Uplift/20240105143001001_5.xml");
  EXPECT_NE(std::string::npos, first.find("first"));
  EXPECT_EQ(std::string::npos, first.find("second")) << "the waiting shipment goes first, on its own";
  exporttest::TestNow() += 1;
  // A pass ships one file. The second record needed a pass of its own and got sequence 6, which
  // leaves 7 stored.
  EXPECT_EQ(1, CXmlRoot::Get().Transfer());
  EXPECT_NE(std::string::npos, root_->Read("Data/Uplift/20240105143002001_6.xml").find("second"));
  EXPECT_EQ(7, Seqno());
}

TEST_F(XmlShipping, AnOffLineOrNamelessMasterShipsNothing) {
  brenlo::network::SetMasterTillOverride(2);
  Record("NoSale", "1");
  EXPECT_EQ(0, CXmlRoot::Get().Transfer()) << "the master's name is not known";
  // The current file has already been set aside as the shipment although nothing was sent, so it
  // waits there for a later pass.
  EXPECT_TRUE(brenlo::file::IsRegularFile(brenlo::paths::Map(CXmlRoot::Get().ShipPath())));
  brenlo::network::g_OfflineFromMaster = 1;
  EXPECT_EQ(0, CXmlRoot::Get().Transfer());
  // The flag is a global, so it is put back before the last pass, which has to find the till on
  // line.
  brenlo::network::g_OfflineFromMaster = 0;
  brenlo::network::SetMasterTillOverride(1);
  EXPECT_EQ(1, CXmlRoot::Get().Transfer());
  EXPECT_EQ(1u, Uplift().size());
}

TEST_F(XmlShipping, TheHistoryFileIsShippedOnlyWhenNoShipmentWaits) {
  CXmlRoot::Get().SetHistoryName("00120240105");
  CXmlRoot& root = CXmlRoot::Get();
  root.Open();
  root.Begin("Txn");
  root.AddUInt("TxnID", 5);
  root.End();
  ASSERT_EQ(1, root.Close(1));
  // Marks the history file as ready to go. The flag stays set through the pass that sends the
  // ordinary shipment and is cleared once the history file is delivered.
  root.SetHistoryPending(true);
  Record("NoSale", "1");
  EXPECT_EQ(1, CXmlRoot::Get().Transfer());
  EXPECT_EQ(1u, Uplift().size()) << "the shipment first";
  EXPECT_TRUE(CXmlRoot::Get().HistoryPending());
  EXPECT_EQ(1, CXmlRoot::Get().Transfer());
  // The history file keeps the name it was given and takes no time stamp. It sorts first because
  // 001 comes before 2024.
  EXPECT_EQ("00120240105.his", Uplift().front());
  EXPECT_FALSE(CXmlRoot::Get().HistoryPending());
  EXPECT_FALSE(brenlo::file::IsRegularFile(brenlo::paths::Map(CXmlRoot::Get().HistoryPath())));
}

TEST_F(XmlShipping, EveryDayRecordByName) {
  XmlDayStamp s;
  s.till = 1, s.server = 7, s.dateTime = exporttest::TestNow();
  for (const char* name : {"NoSale", "Session", "Declaration", "Wastage", "StartDay", "EndDay", "ServerLogOnOff"})
    EXPECT_EQ(1, XmlDayRecordByName(name, s)) << name;
  // An unknown name gives -1, which a caller can tell apart from 0, a record that could not be
  // written.
  EXPECT_EQ(-1, XmlDayRecordByName("Other", s));
  const std::string text = Current();
  EXPECT_NE(std::string::npos, text.find("    <Drawer>\r\n      <DrawerID>1</DrawerID>\r\n      <Float>50.00</Float>\r\n"
                                         "      <Cash>\r\n        <DenominationID>1</DenominationID>"));
  EXPECT_NE(std::string::npos, text.find("  <ServerLogOnOff>\r\n    <ServerID>7</ServerID>\r\n    <TillID>1</TillID>\r\n"
                                         "    <DateTime>2024-01-05T14:30:00</DateTime>\r\n  </ServerLogOnOff>\r\n"));
}

}  // namespace
