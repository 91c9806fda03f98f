// The old installation's records through the old-format loader and the library's add functions into
// the work database, on old folders written by oldfix.py: each component's rows, final texts and
// script blocks, the per-till and per-screen file rules, the loads that fail, and quil8drive's xfer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/transfer/clsDataXfer.h"

namespace brenlo::manager::test {
namespace {

using Op = bool (clsDataXfer::*)();

class DataXferImportsTest : public SessionTest {
 protected:
  void Fix(const std::string& words) {
    const std::string command = std::string("python3 ") + BRENLO_SOURCE_DIR + "/oldload/tools/oldfix.py " + words;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::string Old() { return root.Path("old"); }
  // The operations in turn on one importer; their results.
  std::vector<bool> Import(const std::vector<Op>& ops) {
    clsDataXfer x(*db);
    x.Msg = [this](const std::string& t) { msgs.push_back(t); };
    std::vector<bool> results;
    if (!x.Start()) return results;
    x.XferBaseDir(Old());
    x.Destination(root.Path("out.sql"));
    for (Op op : ops) results.push_back((x.*op)());
    return results;
  }
  bool Said(const std::string& text) const { return std::find(msgs.begin(), msgs.end(), text) != msgs.end(); }
  // Rows of a query on the work database, fields joined by "|".
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> rows;
    ado::Recordset rs;
    rs.Open(sql, *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::string row;
      for (int f = 0; f < rs.FieldCount(); ++f) {
        if (f) row += '|';
        row += rs.Get(f).AsText();
      }
      rows.push_back(row);
    }
    return rows;
  }
  std::string Tables() {
    const std::string text = File("out.sql");
    std::string tables;
    for (size_t at = text.find("-->TABLE: "); at != std::string::npos; at = text.find("-->TABLE: ", at + 1)) {
      if (!tables.empty()) tables += ' ';
      tables.append(text, at + 10, text.find_first_of("\r\n", at) - at - 10);
    }
    return tables;
  }
  std::vector<std::string> msgs;
};

// One old folder of record files and configuration files, each component's rows and final text.
TEST_F(DataXferImportsTest, AnOldFolderIntoTheWorkDatabase) {
  Fix("srvr " + Old() + " 7:Ann 3:Bob");
  Fix("grp " + Old() + " 1:Drink 2:Food");
  Fix("dept " + Old() + " 15:2:Fish 20:1:Drinks");
  Fix("orvant --base " + Old() + " [KWNET] DEPTTICKET2=15 deptqtydp=15");
  Fix("prod " + Old() + " 1000:Cola:150 5:Tea:120 999800:Hidden:1");
  Fix("cfgsys " + Old() + " '4 1 2000 50 99 1 3 7 1F 2 0 1 0'");
  Fix("cfgtill " + Old() + " 1 Name=Front");
  Fix("cfgprt " + Old() + " 1 'A RECEIPT COM2 THERM80 40 2 1' 'B KITCHEN RPT4'");
  Fix("plumod " + Old() + " Half:0.5 Double:2 '' '' '' '' '' '' Large:1.25");
  Fix("sched " + Old() + " 1 '2 D1111100 11:00 14:30 PRICE 4 $D=Lunch'");
  using X = clsDataXfer;
  const struct {
    Op op;
    const char* final;
  } steps[] = {{&X::ImportProd, "Import products finished (3)"}, {&X::ImportSrvr, "Import servers finished (2)"},
               {&X::ImportGroup, "Import groups finished (2)"},  {&X::ImportDept, "Import depts finished (2)"},
               {&X::ImportCfgsys, "Import CfgSys finished"},     {&X::ImportCfgtill, "Import CfgTill finished"},
               {&X::ImportCfgprt, "Import Printers finished (1 tills)"}, {&X::ImportPlumod, "Import Modifiers finished "},
               {&X::ImportTimeplans, "Import Timeplans finished (1 tills)"}};
  std::vector<Op> ops;
  for (const auto& s : steps) ops.push_back(s.op);
  ASSERT_EQ(Import(ops), std::vector<bool>(ops.size(), true));
  for (const auto& s : steps) EXPECT_TRUE(Said(s.final)) << s.final;
  EXPECT_TRUE(Said("Import products 3 rows"));   // the PLU of 999800 is counted, not added
  EXPECT_EQ(Rows("SELECT PLU, Description FROM Products ORDER BY PLU"), (std::vector<std::string>{"5|Tea", "1000|Cola"}));
  EXPECT_EQ(Rows("SELECT SrvNo, Name FROM Servers ORDER BY SrvNo"), (std::vector<std::string>{"3|Bob", "7|Ann"}));
  EXPECT_EQ(Rows("SELECT DptNo, GrpNo, Name, Tickets FROM Depts WHERE DptNo>0 ORDER BY DptNo"),
            (std::vector<std::string>{"15|2|Fish|2", "20|1|Drinks|0"}));
  EXPECT_EQ(Rows("SELECT Tills, DayCnt, WkCnt, RepFlags FROM CfgSys"), (std::vector<std::string>{"4|3|7|31"}));
  EXPECT_EQ(Rows("SELECT TillNo, Name, PrcDflt FROM CfgTills"), (std::vector<std::string>{"1|Front|1"}));
  EXPECT_EQ(Rows("SELECT Name, Port, Link, Chan FROM Printers ORDER BY Name"),
            (std::vector<std::string>{"KITCHEN|RPT4|3|4", "RECEIPT|COM2|1|2"}));
  EXPECT_EQ(Rows("SELECT ModNo, Name FROM PLUModifiers ORDER BY ModNo"), (std::vector<std::string>{"1|Half", "2|Double", "9|Large"}));
  EXPECT_EQ(Rows("SELECT PlanNo, EntryNo, Name, IPam1, StartHours FROM TimePlanEntrys"), (std::vector<std::string>{"1|1|Lunch|4|11"}));
  EXPECT_EQ(Tables(), "Products Servers Groups Depts CfgSys CfgTills Printers PLUModifiers TimePlans TimePlanEntrys");
}

// The files per till and per screen by their names, the failed loads and what each scripts.
TEST_F(DataXferImportsTest, PerFileRulesFailedLoadsAndTheirScripts) {
  Fix("cfgtill " + Old() + " 3");
  Fix("cfgtill " + Old() + " 4 Sig=4142");
  Fix("sched " + Old() + " 3 '1 * 10:00 11:00 PRICE 2' '2 7 12:00 13:00 PRICE 1'");
  Fix("preset " + Old() + " 2 5:1000");
  Fix("preset " + Old() + " - 6:1001");
  Fix("prom " + Old() + " 1 8:1:5:0:0:0:Eight");
  Fix("kbmac " + Old() + " 3 '1 ONE' '0 MORE' '3 THREE'");
  Fix("paymeth " + Old() + " 3:Card:0:1:0:0:0:0:0:0");
  root.Write("old/DATA/PAY04.TXT", "A\r\nB\r\n");
  Fix("mm " + Old() + " 0:1000:1:0:366:400:2:0:0:0:0:150");
  Fix("funcctrl " + Old() + " 1:VOID 100:LAST");
  using X = clsDataXfer;
  const std::vector<bool> results = Import({&X::ImportCfgtill, &X::ImportTimeplans, &X::ImportPresets, &X::ImportProms,
                                            &X::ImportMac, &X::ImportPaymeth, &X::ImportMM, &X::ImportFuncctrl,
                                            &X::ImportPlumod, &X::ImportExch, &X::ImportLoyalty});
  EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, true, true, true, true, false, false, true}));
  EXPECT_TRUE(Said("Import CfgTill Error: -63"));   // till 4's file, the others imported
  EXPECT_EQ(Rows("SELECT TillNo, ForexAllow FROM CfgTills"), (std::vector<std::string>{"3|0"}));   // no EXCH.DAT
  EXPECT_EQ(Rows("SELECT PlanNo, EntryNo, IPam1 FROM TimePlanEntrys ORDER BY EntryNo"),
            (std::vector<std::string>{"3|1|2", "3|2|21"}));
  EXPECT_TRUE(Said("Import Presets finished (2 screens)"));
  EXPECT_EQ(Rows("SELECT ScrnNo, PresetNo, PLU FROM Presets WHERE PLU>0 ORDER BY ScrnNo"),
            (std::vector<std::string>{"0|6|1001", "2|5|1000"}));
  EXPECT_EQ(Rows("SELECT PromNo FROM Promos WHERE Description='Eight'"), (std::vector<std::string>{"9"}));
  EXPECT_EQ(Rows("SELECT MacNo FROM Macros WHERE MacNo>200 ORDER BY MacNo"), (std::vector<std::string>{"201", "203"}));
  EXPECT_EQ(Rows("SELECT PymNo, PayText FROM PayMeths WHERE PymNo=4"), (std::vector<std::string>{"4|A\r\nB\r\n"}));
  EXPECT_EQ(Rows("SELECT MMNo, DateStart FROM MixMatch"), (std::vector<std::string>{"1|19010101"}));
  EXPECT_TRUE(Said("Import Modifiers Error: 1"));
  EXPECT_TRUE(Said("No exchange data"));
  // The offers' block is of the table they were added to; the functions' rows come without a DELETE,
  // numbered as the loader numbers them.
  const std::string out = File("out.sql");
  EXPECT_EQ(Tables(), "CfgTills TimePlans TimePlanEntrys Presets Promos Macros PayMeths MixMatch Loyalty");
  EXPECT_EQ(out.find("DELETE FROM Functions"), std::string::npos);
  EXPECT_EQ(out.find("MixMatchPlus"), std::string::npos);
  EXPECT_NE(out.find("'LAST'"), std::string::npos);
}

class DataXferImportsDrive : public DataXferImportsTest {};

TEST_F(DataXferImportsDrive, DriverNamesTheOperations) {
  Fix("srvr " + Old() + " 7:Ann");
  const std::string out = RunDriver(root.Root(), {"connect", "login ko", "xfer Srvr Exch " + Old() + " " + root.Path("x.sql")});
  EXPECT_NE(out.find("Msg Import servers finished (1)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("xfer Srvr 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Msg No exchange data\nxfer Exch 0\n"), std::string::npos) << out;
  const std::string bad = RunDriver(root.Root(), {"connect", "xfer Nothing " + Old() + " " + root.Path("x.sql")});
  EXPECT_NE(bad.find("usage: xfer COMPONENT..."), std::string::npos) << bad;
}

}  // namespace
}  // namespace brenlo::manager::test
