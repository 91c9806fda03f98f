// The databases as change scripts: the whole configuration for a till that asks for a full reload and
// for the system backup, and this till's operational database for the backup.
#include <ctime>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/PlatformValues.h"
#include "till/base/Settings.h"
#include "till/exchange/YQUtil.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillVars.h"

namespace {

constexpr const char* kVersion = "4.2.686";

bool Header(const std::string& path, int deleteFirst, const char* which) {
  if (deleteFirst) brenlo::file::FileRemove(path);
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::strftime(stamp, sizeof stamp, "%d/%m/%Y  %H:%M:%S", &t);
  brenlo::text::TextFileWriter out;
  if (!out.Open(path, true)) return false;
  out.WriteLine(brenlo::text::Format("-->SRC: PexonPos BrenloTill %s %s %s", kVersion, stamp, which));
  // The rows that follow hold the servers' passwords and the customers: for this till's user only.
  return out.Close() && brenlo::file::FileNarrowToOwner(path) >= 0;
}

// The tables whose key numbers new rows: their rows are written with IDENTITY_INSERT on.
bool Numbered(const std::string& table) {
  for (const char* t : {"Customers", "AccountEvents", "AttendanceEvents", "Bookings", "CustomerDeposits", "ResourceGeneral"})
    if (table == t) return true;
  return false;
}

// Each table appended by name; false when one could not be written.
bool Tables(const std::string& path, const char* database, const std::vector<const char*>& tables) {
  const std::string connect = ConfigDBConnectString(g_SSVersion, g_SSInstance);
  bool ok = true;
  for (const char* table : tables) {
    CYQUtil::PublicMsg(table);
    if (!ScriptAll(database, connect.c_str(), table, path.c_str(), Numbered(table) ? 1 : 0)) {
      LogPrintf("CYQUtil::Backup table %s of %s not written", table, database);
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int CYQUtil::BackupDB1(const std::string& path, int deleteFirst, int withServerPresets) {
  if (!Header(path, deleteFirst, "BackupDB1")) {
    LogPrintf("CYQUtil::BackupDB1 cannot open %s", path.c_str());
    return 0;
  }
  std::vector<const char*> tables = {
      "Barcodes", "CfgSys", "CfgTills", "CLCKeys", "Depts", "Forex", "Functions", "Groups", "ListHdrs", "ListItems",
      "ScreenModes", "Loyalty5", "Macros", "MixMatchPlus", "OfferGroups", "OfferGroupEntries", "PayMeths",
      "PLUModifiers", "Presets", "Printers", "Products", "Promos", "Servers", "Tables", "TableGroupAreas",
      "TableStatusLevels", "TimePlanEntrys", "TimePlans"};
  if (withServerPresets) tables.push_back("PresetSrvrs");
  for (const char* t : {"SysValues", "FlexTextLines", "FlexTextHdrs", "Customers", "Rooms", "PromoPackages", "TableAreas",
                        "Allergies"})
    tables.push_back(t);
  return Tables(path, "BRENLODB81", tables) ? 1 : 0;
}

int CYQUtil::BackupDB2(const std::string& path, int deleteFirst, int withHistory) {
  if (!Header(path, deleteFirst, "BackupDB2")) {
    LogPrintf("CYQUtil::BackupDB2 cannot open %s", path.c_str());
    return 0;
  }
  CTillVars vars;
  vars.SetValue("Reloaded", 0, 1);   // a database restored from the script knows it was reloaded
  std::vector<const char*> tables = {"AttendanceEvents", "DeptSales", "GrpSales", "ProdSales", "MoreTotals",
                                     "Products86", "SrvrSales", "WastageSales", "ClosedTrans", "TableStates",
                                     "CustomerDeposits", "TillTotals", "TillVars", "TillStates"};
  if (withHistory) tables.push_back("TranHistory");
  tables.push_back("OpenTransactions");
  bool ok = Tables(path, "BRENLODB82", tables);
  vars.SetValue("Reloaded", 0, 0);
  ok = Tables(path, "BRENLODB82", {"Bookings", "LoyUsage", "AccountEvents"}) && ok;
  int wifi = 0;
  IniGetInt(nullptr, "WIFICODE_MGR_ENABLE", &wifi);
  if (wifi && brenlo::network::IsMasterTill()) ok = Tables(path, "BRENLODB82", {"ResourceGeneral"}) && ok;
  return ok ? 1 : 0;
}
