/*
 * Takes a command-line tool from its arguments to an open site and back. Parsing comes first,
 * because --root sets the installation root under which the till number file, the settings and the
 * databases are then looked up. Opening sets process-wide globals such as the till number and the
 * master flag, so a process works on one site and till at a time. Closing undoes the log and the
 * database connections.
 */
#include "till/opdb/ToolSite.h"

#include <cstdio>
#include <cstdlib>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/PlatformValues.h"
#include "till/base/Settings.h"
#include "till/base/ToolArgs.h"
#include "till/opdb/TillDBConn.h"

int ToolParseCommandLine(const char* tool, const char* help, int argc, char** argv, ToolCommandLine& out,
                         ToolOwnOption own) {
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  for (; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(help, stdout);
      return 0;
    }
    if (args[i] == "--root" && i + 1 < args.size()) {
      brenlo::paths::SetInstallRoot(args[++i]);
    } else if (args[i] == "--till" && i + 1 < args.size()) {
      // atoi gives 0 for a text that is no number, so the range check turns "abc" away too.
      out.till = std::atoi(args[++i].c_str());
      if (out.till < 1 || out.till > 255) return ToolUsage(tool, "the till is 1 to 255");
    } else if (own && i + 1 < args.size()) {
      const char* why = nullptr;
      // An option the tool does not know ends the options and is taken as the operation.
      if (!own(args[i], args[i + 1], why)) break;
      if (why) return ToolUsage(tool, why);
      ++i;
    } else {
      break;
    }
  }
  // The first word that is no option is the operation, and what follows is left unparsed: "--till
  // 3 list --root x" gives till 3, operation list and the rest "--root", "x".
  if (i >= args.size()) return ToolUsage(tool, "no operation");
  out.op = args[i];
  out.rest.assign(args.begin() + static_cast<long>(i) + 1, args.end());
  return -1;
}

int ToolTillFromFile() {
  std::vector<std::string> lines;
  long long till = 0;
  // The tests run left to right, so lines[0] is read only when there is a line. A missing file, a
  // text that is no number or a number outside 1 to 255 gives till 1.
  if (brenlo::text::ReadLines(brenlo::paths::Map("Data\\TILLNO.TXT"), lines) && !lines.empty() &&
      brenlo::text::ParseInt(brenlo::text::TrimBlanks(lines[0]), till) && till >= 1 && till <= 255)
    return static_cast<int>(till);
  return 1;
}

bool ToolOpenSite(const char* tool, int till, void (*seed)(int till)) {
  // The till number and settings path are set before the databases are opened, and the log is
  // opened last, so failures before it go to stderr.
  g_TillNo = static_cast<uint16_t>(till);
  SetTillSettingsPath(brenlo::paths::Map(brenlo::text::Format("Data\\Till%03d\\Orvant.INI", till)));
  g_ConfigConnect = ConfigDBConnectString(g_SSVersion, g_SSInstance);
  // The till's own set-up at every start: a site whose databases were cut short while being made
  // (a tool or the till killed) is completed, never taken as made.
  if (!DBConnect(g_ConfigConnect.c_str(), "", "", "BRENLODB81") || !DBSetupDB() || !DBSetDefaultDB("BRENLODB81")) {
    std::fprintf(stderr, "%s: cannot open the databases below %s\n", tool, brenlo::paths::InstallRoot().c_str());
    return false;
  }
  if (!DBConnInit(g_ConfigConnect.c_str())) {
    std::fprintf(stderr, "%s: cannot open the operational database\n", tool);
    return false;
  }
  if (seed) seed(till);
  CfgSysCacheLoad();
  // Needs the system settings loaded just above. With Master 1, till 2 is not the master; with
  // Master 0, any till is.
  g_IsMaster = CachedCfgSys.Master == 0 || CachedCfgSys.Master == till;
  LogOpen();
  return true;
}

void ToolSeedMaster(int master) {
  if (!master) return;
  // The number is passed twice, once for the INSERT branch and once for the UPDATE branch.
  DBExec(brenlo::text::Format("IF NOT EXISTS (SELECT * FROM [CfgSys]) BEGIN INSERT [CfgSys] ([Numb],[Name1],[Name2],[Vatr],[Tills],"
                              "[Master]) VALUES (1, 'Site', '', 'ABCDEF', 2, %d) END ELSE BEGIN UPDATE [CfgSys] SET [Master]=%d END",
                              master, master)
             .c_str());
}

void ToolCloseSite() {
  // Closes in the reverse order of ToolOpenSite: log, operational connections, then the
  // configuration database.
  LogClose();
  DBConnMapClear();
  DBClose();
}
