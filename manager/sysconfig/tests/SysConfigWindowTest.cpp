// The system configuration windows driven as a user drives them (quil8drive on the real main window,
// offscreen): a server's till list ticked on its tab, the system settings' folder chooser answered,
// the currencies' rate shown through the grid's filter, and the system settings' lists and palette.
#include <QImage>

#include "manager/shell/tests/ManagerSupport.h"
#include "platform/paths/Paths.h"

namespace brenlo::manager::test {
namespace {

// Plays a list of text commands against the main window in one run per test, then searches the
// returned transcript for the text each step should have left. Commands take effect in the order
// given, so a tab is opened before its controls are used, and a dialog's answer is queued before
// the click that raises it. A save is followed by sql, script or file reads that compare the
// screen with what was stored. HasLine ties its text to the end of a line but not to the start, so
// a short text also matches a longer line ending in it.
bool HasLine(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

class SysConfigWindows : public ManagerTest {};

TEST_F(SysConfigWindows, ServerTillUntickedOnItsTabReachesTheScript) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO Servers (SrvNo,Name,Password) VALUES (3,'Ann',4321)",
      "sql INSERT INTO CfgTills (TillNo,Name) VALUES (4,'Patio')", "sql INSERT INTO CfgTills (TillNo,Name) VALUES (5,'Bar')",
      "tool ID_Servers", "select 3", "type frmServer SSTab1 Restrictions", "check frmServer lvServerTills T4 0",
      "check frmServer lvServerTills 9 0", "controls frmServer", "list frmServer dcDrawer", "list frmServer txtName",
      "type frmServer txtName Anna",
      "click frmServer cmdCommands[1]", "grid", "script QuilServers.SQL", "sql SELECT SrvNo, Password FROM Servers WHERE SrvNo=3",
      "sql SELECT FieldName, FieldIndex FROM SysValues WHERE FieldName LIKE 'ServerTills%'", "script QuilSysValues.SQL"});
  // Unticking T4 stores a row for it while T5, left ticked, is expected to stay so: the
  // ServerTills rows name the tills a server is kept from. Server 3 and till 4 give the row
  // ServerTills00003|4, the server padded to five digits in the name and the till as the index.
  EXPECT_TRUE(HasLine(out, "check lvServerTills T4 0")) << out;
  EXPECT_TRUE(HasLine(out, "check lvServerTills: no entry 9")) << out;
  // The leading line break and the message of the next command pin both ends of the drawer list,
  // so an extra entry would fail here.
  EXPECT_NE(out.find("\nNone\nOne\nTwo\nlist txtName: not a list\n"), std::string::npos) << out;
  EXPECT_TRUE(HasLine(out, "lvServerTills ListView 2 entries T4 [ ] \"4|Patio\" T5 [x] \"5|Bar\"")) << out;
  // The PIN shows by its length only.
  EXPECT_TRUE(HasLine(out, "txtPassword TextBox (4 characters) hidden")) << out;
  // Covers the whole transcript, including the sql result and the printed script; only the file on
  // disk may hold the digits.
  EXPECT_EQ(out.find("4321"), std::string::npos) << out;
  EXPECT_TRUE(HasLine(out, "3|****")) << out;
  EXPECT_NE(out.find("[Password]=****"), std::string::npos) << out;
  EXPECT_NE(root.Read("UPDSQL/NOW/QuilServers.SQL").find("[Password]=4321"), std::string::npos)
      << "the tills compare the PIN: the script keeps it";
  EXPECT_TRUE(HasLine(out, "band 0 columns Server|Name|Authority|Drawer|TrainingMode")) << out;
  EXPECT_TRUE(HasLine(out, "ServerTills00003|4")) << out;
  EXPECT_TRUE(HasLine(out, "-->NOTMASTER\\r\\n")) << out;
  EXPECT_TRUE(HasLine(out, "-->TIMESTAMP: 12/11/2026 16:35\\r\\n")) << out;
  // The script command prints each CR LF as visible escapes, hence the doubled backslashes; the
  // checks on the file itself below use the real bytes.
  EXPECT_TRUE(HasLine(out, "DELETE FROM [SysValues] WHERE [FieldName] = 'ServerTills00003'\\r\\n")) << out;
  const std::string script = root.Read("UPDSQL/NOW/QuilSysValues.SQL");
  // The old rows are deleted in a batch of their own before the new ones are inserted, so a till
  // ticked again does not linger.
  EXPECT_NE(script.find("'ServerTills00003'\r\n--->GO\r\n INSERT SysValues\r\n"), std::string::npos) << script;
  // Eight characters are the six of the batch mark plus CR LF: the script must end on a closed
  // batch.
  EXPECT_EQ(script.substr(script.size() - 8), "--->GO\r\n");
}

TEST_F(SysConfigWindows, ExportFolderChosenAndRateShownToFourDecimals) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_CfgSys", "select 1", "type frmCfgSys SSTab1 File Export/Import",
      "type frmCfgSys sstabExport Export Paths && Options", "type frmCfgSys SSTab1 Reports",
      "type frmCfgSys sstabReports 3", "controls frmCfgSys", "choose /data/export", "click frmCfgSys cmdExpoPathFolder[0]", "click frmCfgSys cmdExpoPathFolder[1]",
      "type frmCfgSys txtShortName Site", "click frmCfgSys cmdCommands[1]",
      "sql SELECT ExpoPath, ExpoPathBak FROM CfgSys WHERE Numb=1",
      "sql INSERT INTO Forex (ForexNo,Description,toPound) VALUES (2,'Euro',0.25)", "tool ID_Currency", "grid"});
  // The two tabs with a strip of their own show its tabs; the folder buttons sit on "Export Paths && Options".
  EXPECT_TRUE(HasLine(out, "type sstabExport \"Export Paths && Options\"")) << out;
  EXPECT_TRUE(HasLine(out, "type sstabReports \"3\"")) << out;
  EXPECT_TRUE(HasLine(out, "chkCRVAT CheckBox 1")) << out;   // shown: its tab is open
  EXPECT_TRUE(HasLine(out, "chkReportReasons CheckBox 0 hidden")) << out;
  EXPECT_TRUE(HasLine(out, "Folder: Select destination folder -> /data/export")) << out;
  // One queued answer serves one dialog. The second folder button finds none left and is
  // cancelled, so the backup path stays empty in the row checked next.
  EXPECT_TRUE(HasLine(out, "Folder: Select destination folder -> cancel")) << out;
  EXPECT_TRUE(HasLine(out, "/data/export|")) << out;
  EXPECT_TRUE(HasLine(out, "band 0 columns No.|Description|Symbol|DP|Rate|Entry without point|fromBase")) << out;
  // The cells follow the columns above, so the 2 after "row" is the currency number and 0.25
  // appears under Rate as 0.2500.
  EXPECT_NE(out.find("band 0 row 2|Euro|?   |2|0.2500|0|0"), std::string::npos) << out;
}

TEST_F(SysConfigWindows, ListsAndGroupNamesReachTheirScripts) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_CfgSys", "select 1", "type frmCfgSys SSTab1 Texts",
      "type frmCfgSys txtAnalysisGroup[2] Bar's", "click frmCfgSys cmdCommands[1]", "script QuilSysValues.SQL",
      "sql SELECT sValue FROM SysValues WHERE FieldName='AnalysisGroup' AND FieldIndex=2",
      "type frmCfgSys SSTab1 86 Feature", "type frmCfgSys dc86 No oversell", "click frmCfgSys cmdCommands[1]",
      "sql SELECT Mode86 FROM CfgSys WHERE Numb=1", "script QuilCfgSys.SQL", "type frmCfgSys dcAccountsEnable Enabled",
      "type frmCfgSys dcAltCurrencyMode (2) Trade \u20ac, \u00a3", "click frmCfgSys cmdCommands[1]",
      "sql SELECT AccountsEnable, AltCurrencyMode FROM CfgSys WHERE Numb=1"});
  // Only group 2 was edited, yet the script carries groups 1 to 3 in order, each in its own batch.
  // The apostrophe is doubled inside the SQL text, while the stored value read back below has just
  // one.
  EXPECT_NE(out.find("-->NOTMASTER\\r\\n\n-->TIMESTAMP: 12/11/2026 16:35\\r\\n\n"
                     "UPDATE [SysValues] SET [sValue]='FOOD' WHERE [FieldName]='AnalysisGroup' AND [FieldIndex]=1\\r\\n\n--->GO\\r\\n\n"
                     "UPDATE [SysValues] SET [sValue]='Bar''s' WHERE [FieldName]='AnalysisGroup' AND [FieldIndex]=2\\r\\n\n--->GO\\r\\n\n"
                     "UPDATE [SysValues] SET [sValue]='OTHER' WHERE [FieldName]='AnalysisGroup' AND [FieldIndex]=3\\r\\n\n--->GO\\r\\n\n"),
            std::string::npos) << out;
  EXPECT_TRUE(HasLine(out, "Bar's")) << out;
  EXPECT_TRUE(HasLine(out, "type dc86 \"No oversell\"")) << out;
  EXPECT_TRUE(HasLine(out, "3")) << out;
  EXPECT_TRUE(HasLine(out, "[Mode86]=3\\r\\n")) << out;
  // Entries with blanks around them are chosen by their words.
  EXPECT_TRUE(HasLine(out, "type dcAccountsEnable \" Enabled\"")) << out;
  EXPECT_TRUE(HasLine(out, "type dcAltCurrencyMode \" (2) Trade \u20ac, \u00a3\"")) << out;
  // The chosen words are stored as numbers: Enabled as 1 and the (2) entry as 2.
  EXPECT_TRUE(HasLine(out, "1|2")) << out;
}

TEST_F(SysConfigWindows, WeekdaysFollowTheRegionalSettings) {
  // The window is closed between the two locales so that the second opening fills the weekday list
  // afresh. None stays first in both; only the day that follows it changes.
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "locale en_US", "tool ID_CfgSys", "select 1", "list frmCfgSys dcEOWDay", "close",
      "locale en_GB", "tool ID_CfgSys", "select 1", "list frmCfgSys dcEOWDay"});
  EXPECT_NE(out.find("\nNone\nSun\nMon\nTue\nWed\nThu\nFri\nSat\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nNone\nMon\nTue\nWed\nThu\nFri\nSat\nSun\n"), std::string::npos) << out;
}

TEST_F(SysConfigWindows, PaletteSwatchRecolouredByADoubleClickIsSavedAndFiled) {
  const std::string swatch = root.Path("swatch5.png"), form = root.Path("colours.png");
  // Three double clicks meet three outcomes: a queued cancel, a queued colour, and no answer at
  // all. The swatch is grabbed before the last one, and the save comes after it, so the stored
  // value also proves that the cancel kept the new colour.
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_CfgSys", "select 1", "type frmCfgSys SSTab1 Colours",
      "colour cancel", "dblclick frmCfgSys labCol[6]", "colour 0x123456", "dblclick frmCfgSys labCol[5]",
      "grab frmCfgSys labCol[5] " + swatch, "grab frmCfgSys - " + form, "dblclick frmCfgSys labCol[5]",
      "click frmCfgSys cmdCommands[1]",
      "sql SELECT iValue FROM SysValues WHERE FieldName='Colour' AND FieldIndex=5"});
  // The dialog reports colours in decimal: 0x123456 is 1193046.
  EXPECT_TRUE(HasLine(out, "Colour dialog: 5570559 -> 1193046")) << out;
  EXPECT_TRUE(HasLine(out, "Colour dialog: 1193046 -> cancel")) << out;
  EXPECT_TRUE(HasLine(out, "1193046")) << "an unanswered dialog is cancelled: no change " << out;
  const QImage picture(QString::fromStdString(swatch));
  // Stops the test here, since the centre pixel below cannot be read from an image that failed to
  // load.
  ASSERT_FALSE(picture.isNull()) << out;
  // The low byte 0x56 is red, 0x34 green and the high byte 0x12 blue, the reverse of the usual RGB
  // reading.
  EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(0x56, 0x34, 0x12)) << "red in the low byte";
  const QImage whole(QString::fromStdString(form));
  EXPECT_LE(whole.width(), 1280);
  EXPECT_LE(whole.height(), 800);
  const std::string file = root.Read(brenlo::paths::FindNoCase(root.Root(), "Data") + "/Colours.TXT");
  // The file keeps the same byte order as the database value, written as eight hex digits on a
  // line of its own.
  EXPECT_NE(file.find("\r\n00123456\r\n"), std::string::npos) << file.substr(0, 80);
}

}  // namespace
}  // namespace brenlo::manager::test
