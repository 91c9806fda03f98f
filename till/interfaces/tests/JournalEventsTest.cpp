// The journal's operator and system records: the children each one carries, and those left out.
#include "till/interfaces/journal/JournalHooks.h"
#include "till/interfaces/journal/JournalRecord.h"
#include "till/interfaces/tests/JournalTestSupport.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"

using namespace journaltest;

namespace {

class JournalEventsTest : public JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    Sql("INSERT INTO Servers (SrvNo, Name) VALUES (12, 'Anna')");
    On();
  }
  void TearDown() override {
    brenlo::journal::Hooks() = brenlo::journal::JournalHooks{};
    NumPad().password = false;
    JournalTest::TearDown();
  }
  // The body of the last record written (after its four header children), LF line ends.
  std::string Last() {
    Flush();
    const std::string all = DailyLf();
    const size_t start = all.rfind("\t<till>3</till>\n");
    const size_t end = all.rfind("</");
    return start == std::string::npos ? "" : all.substr(start + 16, end - start - 16);
  }
};

TEST_F(JournalEventsTest, MessageBoxes) {
  CJournal::DoMsgBoxText(2, "${N} Test", "YES", nullptr, "NO", "Sure?");
  EXPECT_EQ("\t<title>${N} Test</title>\n\t<msg>Sure?</msg>\n\t<but1>YES</but1>\n\t<but3>NO</but3>\n\t<sel>2</sel>\n", Last());
  CJournal::DoMsgBox(1, "${N} Trading", nullptr, "OK", nullptr, "Table %d is in use", 7);
  EXPECT_EQ("\t<title>${N} Trading</title>\n\t<msg>Table 7 is in use</msg>\n\t<but2>OK</but2>\n\t<sel>1</sel>\n", Last());
}

TEST_F(JournalEventsTest, InputEvents) {
  InputEvent key;
  key.code = EventCode(5, 3);
  CJournal::DoAction(key, kSrcKey);
  EXPECT_EQ("\t<src>5</src>\n\t<bctype>5</bctype>\n\t<bcval>3</bcval>\n", Last()) << "a key with no values";

  InputEvent paging;
  paging.code = 1538;
  paging.value = 2;
  paging.data = 1;
  CJournal::DoAction(paging, kSrcPosted);
  EXPECT_EQ("\t<src>2</src>\n\t<bctype>6</bctype>\n\t<bcval>2</bcval>\n\t<ival>2</ival>\n\t<ivalx>1</ivalx>\n"
            "\t<llval>4294967298</llval>\n\t<text2>prev page</text2>\n",
            Last());

  brenlo::journal::Hooks().activeKeyList = [](int* number, std::string* name, int* page) {
    *number = 4;
    *name = "Drinks";
    *page = 1;
    return true;
  };
  NumPad().password = true;   // the keys of a password leave no values
  key.value = 7;
  CJournal::DoAction(key, kSrcKey);
  EXPECT_EQ("\t<src>5</src>\n\t<bctype>5</bctype>\n\t<bcval>3</bcval>\n\t<listno>4</listno>\n\t<list>Drinks</list>\n"
            "\t<listpg>2</listpg>\n",
            Last());
}

// The names of the servers are kept between records only while the configuration stays as it was:
// a renamed, added or removed server is named as it now is in the next record.
TEST_F(JournalEventsTest, ServerNamesFollowTheirRows) {
  struct Step {
    const char* sql;   // run before the record; nullptr: nothing
    int srvno;
    const char* name;
  } steps[] = {
      {nullptr, 12, "Anna"},
      {nullptr, 12, "Anna"},
      {"UPDATE Servers SET Name='Anne' WHERE SrvNo=12", 12, "Anne"},
      {nullptr, 13, "unknown server"},
      {"INSERT INTO Servers (SrvNo, Name) VALUES (13, 'Bo')", 13, "Bo"},
      {"DELETE FROM Servers WHERE SrvNo=12", 12, "unknown server"},
      {nullptr, 13, "Bo"},
  };
  for (const Step& step : steps) {
    if (step.sql) Sql(step.sql);
    CJournal::DoSignon(1, step.srvno);
    EXPECT_EQ("\t<on>1</on>\n\t<srvno>" + std::to_string(step.srvno) + "</srvno>\n\t<name>" + step.name + "</name>\n",
              Last())
        << (step.sql ? step.sql : "") << " " << step.srvno;
  }
}

TEST_F(JournalEventsTest, ServerRecords) {
  CJournal::DoSignon(0, 12);
  EXPECT_EQ("\t<on>0</on>\n\t<srvno>12</srvno>\n\t<name>Anna</name>\n", Last());
  CJournal::DoBank(31, 2, 12550, 99);
  EXPECT_EQ("\t<seqno>31</seqno>\n\t<drawer>2</drawer>\n\t<amount>125.50</amount>\n\t<srvno>99</srvno>\n", Last())
      << "no name for a server that has no row";
  CJournal::DoAgeVerify(12, false, 18);
  EXPECT_EQ("\t<srvno>12</srvno>\n\t<srvname>Anna</srvname>\n\t<verified>false</verified>\n\t<age>18</age>\n", Last());
  CJournal::DoFunction(4242, 12, -1, 'K');
  EXPECT_EQ("\t<fno>4242</fno>\n\t<fname>\?\?\?\?</fname>\n\t<srvno>0</srvno>\n\t<Auth>-1</Auth>\n\t<AuthSrvno>12</AuthSrvno>\n"
            "\t<AuthSrc>K</AuthSrc>\n",
            Last());
}

TEST_F(JournalEventsTest, ProductEdits) {
  Product(1001, "Lager", {350, 300});
  CJournal::DoPluEdit(12, 1001, 1);
  const std::string edit = Last();
  EXPECT_EQ(0u, edit.find("\t<plu>1001</plu>\n\t<isnew>true</isnew>\n\t<srvno>12</srvno>\n\t<srvname>Anna</srvname>\n"
                          "\t<description>Lager</description>\n\t<dptno>1</dptno>\n"))
      << edit;
  EXPECT_NE(std::string::npos, edit.find("\t<vat>A</vat>\n\t<prices>\n\t\t<band>1</band>\n\t\t<price>3.50</price>\n"
                                         "\t\t<band>2</band>\n\t\t<price>3.00</price>\n"))
      << edit;
  EXPECT_NE(std::string::npos, edit.find("\t\t<band>10</band>\n\t\t<price>0.00</price>\n\t</prices>\n")) << edit;
  CJournal::DoPluEdit(12, 999, 0);
  EXPECT_EQ("\t<plu>999</plu>\n\t<isnew>false</isnew>\n\t<srvno>12</srvno>\n\t<srvname>Anna</srvname>\n\t<error>true</error>\n",
            Last());
}

TEST_F(JournalEventsTest, TillRecords) {
  g_VersionText = "4.2.686";
  CJournal::DoSystemEvent(0);
  EXPECT_EQ("\t<event>0</event>\n\t<version>4.2.686</version>\n", Last());
  CJournal::DoSession(0, 3, false, "Drawer not counted");
  EXPECT_EQ("\t<op>0</op>\n\t<success>false</success>\n\t<message>Drawer not counted</message>\n", Last());
  CJournal::DoDay(1, 3, true, "ignored");
  EXPECT_EQ("\t<op>1</op>\n\t<success>true</success>\n", Last());
  CJournal::DoTimePlan(2, 5, "Happy hour", 1, 3, 1);
  EXPECT_EQ("\t<planno>2</planno>\n\t<entryno>5</entryno>\n\t<entryname>Happy hour</entryname>\n\t<type>1</type>\n"
            "\t<ipam1>3</ipam1>\n\t<state>1</state>\n",
            Last());
  CJournal::DoPrinterState(2, "KITCHEN1", 4);
  EXPECT_EQ("\t<prtill>2</prtill>\n\t<prname>KITCHEN1</prname>\n\t<state>4</state>\n", Last());
  CJournal::DoPrinterRedirect(false, 2, "KITCHEN1", 3, "BAR");
  EXPECT_EQ("\t<on>false</on>\n\t<fromprtill>2</fromprtill>\n\t<fromprname>KITCHEN1</fromprname>\n", Last());
  CJournal::DoPrinterRedirect(true, 2, "KITCHEN1", 3, "BAR");
  EXPECT_EQ("\t<on>true</on>\n\t<fromprtill>2</fromprtill>\n\t<fromprname>KITCHEN1</fromprname>\n\t<toprtill>3</toprtill>\n"
            "\t<toprname>BAR</toprname>\n",
            Last());
}

}  // namespace
