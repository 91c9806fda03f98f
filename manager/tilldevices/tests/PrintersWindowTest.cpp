// The printers list and editor in their windows, driven through quil8drive (offscreen): a till's first
// printer, a serial port chosen and saved, a taken name refused, an IP address typed into its masked box.
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

class PrintersWindows : public ManagerTest {};

TEST_F(PrintersWindows, FirstPrinterPortAndTakenName) {
  root.Write("UPDSQL/NOW/.keep", "");
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "sql INSERT INTO CfgTills (TillNo) VALUES (3)", "sql INSERT INTO CfgTills (TillNo) VALUES (5)",
      "sql INSERT INTO Printers (TillNo,Name) VALUES (3,'RECEIPT')", "tool ID_Printers", "select 5",
      "sql SELECT Name, Link, Port FROM Printers WHERE TillNo=5", "script QuilPrinters.SQL", "select child 3,RECEIPT",
      "type frmPrinter dcInterface Serial", "type frmPrinter dcChan 2", "click frmPrinter cmdCommands[1]",
      "sql SELECT Port, Chan FROM Printers WHERE TillNo=3", "script QuilPrinters.SQL", "click frmPrinter cmdCommands[0]",
      "type frmPrinter dcName RECEIPT", "click frmPrinter cmdCommands[1]", "sql SELECT COUNT(*) FROM Printers WHERE TillNo=3",
      "click frmPrinter cmdCommands[4]", "type frmPrinter dcInterface TCP/IP Cabled", "type frmPrinter mskIPAddr 192.168.1.50",
      "click frmPrinter cmdCommands[1]", "sql SELECT Port, Link FROM Printers WHERE TillNo=3"});
  auto has = [&](const std::string& line) { return out.find(line + "\n") != std::string::npos; };
  EXPECT_TRUE(has("PrinterName|1|NUL0")) << out;
  EXPECT_TRUE(has("script QuilPrinters.SQL: none")) << out;
  EXPECT_TRUE(has("COM2|2")) << out;
  EXPECT_NE(out.find("[Port]='COM2'"), std::string::npos) << out;
  EXPECT_TRUE(has(" WHERE TillNo=3 AND Name='RECEIPT'\\r\\n")) << out;
  EXPECT_TRUE(has("Box: Printer 'RECEIPT' already exists")) << out;
  EXPECT_NE(out.find("already exists\nclick cmdCommands[1] done\n1\n"), std::string::npos) << out;
  // The address box yields the dotted address without the mask's blanks.
  EXPECT_TRUE(has("192.168.1.50|6")) << out;
}

}  // namespace
}  // namespace brenlo::manager::test
