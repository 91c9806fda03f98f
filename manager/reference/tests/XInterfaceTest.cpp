// The external interface settings editor over a real database: the card interface type rules, the
// lodging lock of the payment manager, the gratuity steps, the hotel kind, the cash response over FTP,
// the kitchen monitor's courses, the loyalty type's folders and the FTP password kept out of the log.
#include "manager/reference/clsXInterface.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Checks the card type rules as a plain function, then the settings editor as a user would work
// it. The editor tests get their form from Settings, which prepares row 1 of CfgSys and opens it,
// then pick, type and click on named controls. CommandClick(1) saves, and the row is read back by
// SQL through CfgSys, so a check of stored values has to follow the click. Checks on the controls
// themselves see the state before or after saving.
TEST(EftTypeRules, TheTypeTable) {
  // fea port commideaVisible commideaEnabled billManager ingenico cashback, folder
  const struct {
    int type;
    // One digit per flag in the order listed above: "1011000" for type 6 means fea visible, port
    // hidden, the commidea group visible and enabled, and the last three off.
    const char* expect;
    // Compared character by character, so the blank at the end of type 2's folder counts.
    const char* folder;
  } cases[] = {
      {0, "1000001", ""}, {2, "1000000", "C:\\YESPAY\\DATA "}, {3, "1000001", "G:\\SOLVESE"},
      {4, "1001001", "G:\\SOFTEFT\\DATA"}, {5, "1001001", "G:\\SOFTEFT\\DATA"}, {6, "1011000", "G:\\SOFTEFT\\DATA"},
      {7, "0100001", ""}, {9, "0000100", ""}, {10, "0000000", ""}, {20, "0000010", ""}, {30, "0000100", ""},
      {42, "1000001", ""},
  };
  for (const auto& c : cases) {
    const EftTypeRules r = EftTypeRulesFor(c.type);
    std::string got;
    // The order must stay that of the digits in expect, or right rules would fail and wrong ones
    // could pass.
    for (bool b : {r.feaVisible, r.portVisible, r.commideaVisible, r.commideaEnabled, r.billManagerVisible, r.ingenicoVisible,
                   r.cashbackEnabled})
      got += b ? '1' : '0';
    EXPECT_EQ(got, c.expect) << c.type;
    EXPECT_STREQ(r.defaultFolder, c.folder) << c.type;
  }
}

// Fixture for the editor tests. Its helpers work on the one settings row, Numb=1.
class XInterfaceTest : public FrameSessionTest {
 protected:
  frmXInterface2015Form& Settings(const std::string& columns = "") {
    // The first open makes the settings row; the second shows it as the test set it.
    Open<clsXInterface>("ID_XInterface", "");
    frame->CloseCurrentTable();
    // Sets the kinds, the protocol and the gratuity to known values, so a test states just the
    // columns it cares about.
    Exec("UPDATE CfgSys SET EftType=0, EftReq='', EftBillManagerEnable=0, HotelPexonPOSEnable=0, HtlEnable=0, InnEnable=0, "
         "MFEnable=0, LoyType=0, RemoteProtocol=0, GratMax=15 WHERE Numb=1");
    // Runs after the reset so the caller's values win: "LoyType=1" replaces the 0 written above.
    if (!columns.empty()) Exec("UPDATE CfgSys SET " + columns + " WHERE Numb=1");
    return Open<clsXInterface>("ID_XInterface", "1").Settings();
  }
  // Picks by the shown text, as a user does, and takes the first entry that matches. A missing
  // entry or a control without a list fails the test but does not stop it, so later checks may
  // fail as a consequence.
  static void Pick(BoundControl& c, const std::string& text) {
    for (int i = 0; c.list && i < c.list->Count(); ++i)
      if (c.list->Text(i) == text) return c.UserPick(i);
    ADD_FAILURE() << "no entry " << text;
  }
  // The columns go into the SELECT as they are, so a test can pass an expression, such as several
  // columns joined with || into one string.
  std::string CfgSys(const std::string& columns) { return Q("SELECT " + columns + " FROM CfgSys WHERE Numb=1"); }
};

TEST_F(XInterfaceTest, ThePaymentManagerLocksLodgingAndTheFolderDefaults) {
  frmXInterface2015Form& f = Settings();
  EXPECT_FALSE(f.cmdCommands[0]->enabled) << "no New";
  EXPECT_FALSE(f.cmdCommands[2]->enabled) << "no Delete";
  Pick(*f.Control("dcEftType"), "Verifone Payment Manager");
  // Choosing the type ticks the box and also locks it, so the user cannot save type 30 with the
  // payment manager off.
  EXPECT_EQ(f.Control("chkBillManagerEnable")->value, 1);
  EXPECT_FALSE(f.Control("chkBillManagerEnable")->enabled);
  EXPECT_FALSE(f.Control("txtEftReq")->visible);
  f.CommandClick(1);
  EXPECT_EQ(CfgSys("EftType || '|' || EftBillManagerEnable"), "30|1");
  const std::string script = Script("QuilCfgSys.SQL");
  // The script must carry both the changed column and the row's key, followed by the batch
  // separator.
  EXPECT_NE(script.find("[EftType]=30"), std::string::npos) << script;
  EXPECT_NE(script.find(" WHERE Numb=1\r\n--->GO"), std::string::npos) << script;
  // Ocius II afterwards: still locked, the group renamed.
  Pick(*f.Control("dcEftType"), "Commidea Ocius II");
  EXPECT_FALSE(f.Control("chkBillManagerEnable")->enabled);
  EXPECT_EQ(f.Control("labOciusII")->text, "Commidea Ocius II specific");
  EXPECT_TRUE(f.Control("labHintIPA")->visible);
  // Yes-Pay: an empty folder gets its default with the trailing blank, a typed one stays.
  Pick(*f.Control("dcEftType"), "Yes-Pay Chip&Pin");
  EXPECT_EQ(f.Control("txtEftReq")->text, "C:\\YESPAY\\DATA ");
  f.Control("txtEftReq")->UserText("D:\\PAY");
  // Going to None and back repeats the change of type. The default is filled into an empty box, so
  // the typed D:\PAY survives where the blank one was replaced.
  Pick(*f.Control("dcEftType"), "None");
  Pick(*f.Control("dcEftType"), "Yes-Pay Chip&Pin");
  EXPECT_EQ(f.Control("txtEftReq")->text, "D:\\PAY");
}

// One arrow click moves the value by 0.1 and the result stays within 0 and 100: 15 becomes 15.1,
// while 100 stays on an upward click. A whole result is shown without decimals, so 0.1 less one
// step is "0".
TEST_F(XInterfaceTest, GratuityStepsWithinItsRange) {
  const struct {
    const char* start;
    int delta;
    const char* shown;
  } cases[] = {{"15", 1, "15.1"}, {"100", 1, "100"}, {"0", -1, "0"}, {"0.1", -1, "0"}};
  frmXInterface2015Form& f = Settings();
  for (const auto& c : cases) {
    // Sets the start text anew for each case, so no case depends on the result of the one before.
    f.Control("txtGratMax")->UserText(c.start);
    f.Control("udGratMax")->UserArrow(c.delta);
    EXPECT_EQ(f.Control("txtGratMax")->text, c.shown) << c.start;
  }
}

TEST_F(XInterfaceTest, TheHotelKindTheCashResponseFolderAndTheCourses) {
  Exec("DELETE FROM SysValues WHERE FieldName='Category'");
  // Five rows of which three may be listed: 4 has no name and 120 lies beyond 99.
  Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('Category', 1, 'Food'), ('Category', 2, 'Drink'), "
       "('Category', 3, 'Wine'), ('Category', 4, ''), ('Category', 120, 'Far')");
  // Sets two hotel kinds at once to see which one the list shows, and gives KSAnalysis one
  // character for each of its 99 categories.
  frmXInterface2015Form& f = Settings("HtlEnable=1, InnEnable=1, KSAnalysis='" + std::string(99, '0') +
                                      "', CashRspUseFtp=1, CashRsp='G:\\UPAUDIT'");
  EXPECT_EQ(f.Control("cbHotelType")->text, "Hotel Standard");
  EXPECT_FALSE(f.Control("txtCashRspPath")->visible);
  EXPECT_TRUE(f.Control("txtCashRspFtpDirectory")->visible);
  BoundControl& courses = *f.Control("lvKMAnalysis");
  ASSERT_EQ(courses.entries.size(), 3u) << "named categories 1 to 99 only";
  courses.UserSelect(0);                                   // A1: Starters
  // Each click moves the course one step through a ring of four: one click from None gives
  // Starters, three give Desserts, a fourth would be None again.
  for (int i = 0; i < 3; ++i) courses.UserSelect(2);       // A3: Desserts
  EXPECT_EQ(courses.entries[2].columns[2], " Desserts");
  f.CommandClick(1);
  // The shown kind is the one saved: Hotel Standard keeps HtlEnable and clears the InnEnable that
  // was also set.
  EXPECT_EQ(CfgSys("HtlEnable || '|' || InnEnable"), "1|0");
  // A character's place is its category number: S for 1, 0 for the untouched 2, D for 3, then 96
  // zeros to make 99.
  EXPECT_EQ(CfgSys("RTRIM(KSAnalysis)"), "S0D" + std::string(96, '0'));
  // The loaded G:\UPAUDIT is replaced on saving because FTP is switched on.
  EXPECT_EQ(CfgSys("CashRsp"), "C:\\Tpro\\Work\\CashRsp") << "the tills' own folder over FTP";
  // None clears every kind; four clicks bring a course round.
  Pick(*f.Control("cbHotelType"), "None");
  for (int i = 0; i < 4; ++i) courses.UserSelect(1);
  EXPECT_EQ(courses.entries[1].columns[2], " None");
  f.CommandClick(1);
  EXPECT_EQ(CfgSys("HotelPexonPOSEnable || HtlEnable || InnEnable || MFEnable"), "0000");
}

TEST_F(XInterfaceTest, TheLoyaltyFoldersFollowTheUsersTypeOnly) {
  frmXInterface2015Form& f = Settings("LoyType=1, LoyReq='X:\\REQ', LoyLogPath='X:\\LOG'");
  // Filling the list from the row must not count as a choice, or the type's defaults would
  // overwrite the stored folders at every opening.
  EXPECT_EQ(f.Control("txtLoyReq")->text, "X:\\REQ") << "loading keeps the stored folders";
  EXPECT_TRUE(f.Control("chkSmartCardLoyaltyIndirect")->visible);
  Pick(*f.Control("dcLoyType"), "Standard");
  // A choice by the user replaces both folders even when they were filled; Standard has no request
  // folder, so that box is emptied.
  EXPECT_EQ(f.Control("txtLoyReq")->text, "");
  EXPECT_EQ(f.Control("txtLoyLogPath")->text, Module1().DataRoot + "\\DATA\\LOG");
  Pick(*f.Control("dcLoyType"), "Loyalty Stamps");
  EXPECT_EQ(f.Control("txtLoyReq")->text, "G:\\LOYREQ");
  EXPECT_FALSE(f.Control("chkLoyUseFtp")->visible);
  f.CommandClick(1);
  // The options of the earlier type are saved as 0 with the new one, not left at what the row
  // held.
  EXPECT_EQ(CfgSys("LoyType || '|' || LoyReq || '|' || LoyLogPath || '|' || LoyaltyBenefitsMode || '|' || LoyUseFtp"),
            "4|G:\\LOYREQ|G:\\LOYLOG|0|0");
  // Restore brings back the loaded folders and keeps them.
  f.CommandClick(3);
  // No Update click comes between: Restore itself writes the values loaded at opening over the
  // type 4 saved just before.
  EXPECT_EQ(CfgSys("LoyType || '|' || LoyReq || '|' || LoyLogPath"), "1|X:\\REQ|X:\\LOG");
  EXPECT_EQ(f.Control("txtLoyReq")->text, "X:\\REQ");
}

TEST_F(XInterfaceTest, TheFtpPasswordIsMaskedAndNeverLogged) {
  frmXInterface2015Form& f = Settings("RemoteProtocol=2");
  EXPECT_TRUE(f.Control("txtRemotePassword")->password);
  EXPECT_TRUE(f.Control("txtRemoteURL")->visible) << "the FTP group with a protocol";
  f.Control("txtRemotePassword")->UserText("s3cret-ftp");
  f.CommandClick(1);
  EXPECT_EQ(CfgSys("RemotePassword"), "s3cret-ftp") << "stored as the tills read it";
  // Read after the save, so the log would already hold whatever typing and storing the password
  // had put there.
  EXPECT_EQ(File("DATA/LOG/QUIL8.TXT").find("s3cret-ftp"), std::string::npos);
  Pick(*f.Control("dcRemoteProtocol"), "None");
  EXPECT_FALSE(f.Control("txtRemoteURL")->visible);
}

}  // namespace
}  // namespace brenlo::manager::test
