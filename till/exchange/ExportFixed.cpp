// The fixed-data export for the back office: the product, barcode, department and group lists and the
// customers' change script, into "ExpoFixPath" or, by FTP, through "WORK\ExpoFix"; and the export
// settings read at the start and on every reload of the system settings.
#include <cstring>
#include <ctime>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "db/records/CustomerRecord.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/exchange/ExportFile.h"
#include "till/exchange/OutReach.h"
#include "till/screen/MsgBox.h"

using brenlo::exchange::ExportFile;
using brenlo::text::Format;

namespace {

// The position of a product type in the back office's list; 12 for any other.
int ProdTypePosition(int type) {
  // The index in this table is the exported number, and the order is not numeric: type 90 gives 6,
  // type 30 gives 7. An entry put in the middle shifts the numbers after it; the loop bound and
  // the fallback 12 have to follow the table's length.
  static const int kTypes[] = {0, 1, 20, 40, 41, 42, 90, 30, 31, 32, 33, 43};
  for (int i = 0; i < 12; ++i)
    if (kTypes[i] == type) return i;
  return 12;
}

// strnlen stops at the field's size, so a field filled to its last byte without a closing zero is
// not read past its end.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void ExpoFixTellFailed(const char* name) {
  GlobalMsgBox().MessageOk("Fixed data export", "Export %s failed", name);
}

// "Abort" (false) ends the export; "Proceed" goes on.
bool ExpoFixAskFailed(const char* name) {
  return GlobalMsgBox().AskChoice("Fixed data export", "Abort", "Proceed", nullptr, "Export %s failed", name) == 1;
}

}  // namespace

// Puts month and day of the local clock, not the trading day, in place of each "${DATE}" (7
// characters): on 5 March it becomes "Y0305". The search restarts at the front each time and ends
// because the replacement does not contain the placeholder.
std::string ExpoFixRemoteFolder(const std::string& fixPath) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  const std::string date = Format("Y%02d%02d", t.tm_mon + 1, t.tm_mday);
  std::string folder = fixPath;
  for (size_t at; (at = folder.find("${DATE}")) != std::string::npos;) folder.replace(at, 7, date);
  return folder;
}

std::string ExpoFixQuoteGet() {
  std::string quote;
  if (!CfgSysGetString("ExpoFixQuote", quote)) return "\"";
  return brenlo::exchange::TrimmedText(quote);
}

// A plu of 0 exports the whole table, another value just that product. A line has 27 fields with
// four price bands and 33 with ten (full), plus one when the free-text column is on.
int ExportProductCSV(const char* path, uint64_t plu, int full) {
  ExportFile file;
  if (!file.Open(path)) return 0;
  const std::string q = ExpoFixQuoteGet();
  int freeText = 1;
  CfgSysGetInt("ExpoFixFreeText", &freeText);
  std::string sql = "SELECT * FROM Products ";
  if (plu) sql += Format("WHERE [PLU]=%lld ", static_cast<long long>(plu));
  sql += "ORDER BY PLU";
  CProduct product;
  auto& out = file.Text();
  for (int ok = product.MoveFirst(sql.c_str()); ok && !product.EndOfFile(); ok = product.MoveNext()) {
    const prod_def& r = product.m_Rec;
    std::string line = Format("%llu,%s%s%s,", static_cast<unsigned long long>(r.PLU), q.c_str(),
                              product.GetDescription().c_str(), q.c_str());
    for (int b = 0; b < (full ? 10 : 4); ++b) line += Format("%d,", product.getPrice(b));
    line += Format("%d,%c,", r.Dept, static_cast<char>('A' + r.VAT));
    line += Format("%d,", ProdTypePosition(r.ProdType));
    line += Format("%d,%d,%d,%d,", r.ProdCat + 1, r.ListMenu, r.ListQual, r.ListExtra);
    // Bits 1 to 9 of the flags become nine 0/1 fields and bit 0 is left out: DspFlags 6 gives
    // 1,1,0 and then six more zeros.
    for (int n = 1; n <= 9; ++n) line += Format("%d,", (r.DspFlags >> n) & 1);
    // A bucket of 0 goes out as 'A', because %c with 0 would put a zero byte into the line.
    line += Format("%d,%d,%d,%d,%c", r.Discount, r.DspPriority, r.PriceType, r.MMOffer, r.MMBucket ? r.MMBucket : 'A');
    if (freeText) {
      int flag = 0;
      product.GetField("FreeText", flag);
      line += Format(",%d", flag ? 1 : 0);
    }
    out.WriteLine(line);
  }
  return file.Commit();
}

int ExportBarcodeCSV(const char* path) {
  ExportFile file;
  if (!file.Open(path)) return 0;
  CBarc barc;
  for (int ok = barc.MoveFirst("SELECT * FROM Barcodes ORDER BY PLU"); ok && !barc.EndOfFile(); ok = barc.MoveNext())
    file.Text().WriteLine(Format("%s,%llu", FieldText(barc.m_Rec.Barcode, sizeof barc.m_Rec.Barcode).c_str(),
                                 static_cast<unsigned long long>(barc.m_Rec.PLU)));
  return file.Commit();
}

int ExportDeptCSV(const char* path) {
  ExportFile file;
  if (!file.Open(path)) return 0;
  const std::string q = ExpoFixQuoteGet();
  CDept dept;
  for (int ok = dept.MoveFirst("SELECT * FROM Depts ORDER BY DptNo"); ok && !dept.EndOfFile(); ok = dept.MoveNext())
    file.Text().WriteLine(Format("%d,%s%s%s,%d", dept.m_Rec.DptNo, q.c_str(),
                                 FieldText(dept.m_Rec.Name, sizeof dept.m_Rec.Name).c_str(), q.c_str(), dept.m_Rec.GrpNo));
  return file.Commit();
}

// The groups table holds no number for the last field of the department line's form: it is 0.
int ExportGroupCSV(const char* path) {
  ExportFile file;
  if (!file.Open(path)) return 0;
  const std::string q = ExpoFixQuoteGet();
  CGroup group;
  for (int ok = group.MoveFirst("SELECT * FROM Groups ORDER BY GrpNo"); ok && !group.EndOfFile(); ok = group.MoveNext())
    file.Text().WriteLine(Format("%d,%s%s%s,%d", group.m_Rec.GrpNo, q.c_str(),
                                 FieldText(group.m_Rec.Name, sizeof group.m_Rec.Name).c_str(), q.c_str(), 0));
  return file.Commit();
}

// choice is a bit mask that overrides the settings: 5 writes products (1) and departments (4)
// whatever the settings say, while 0 lets each list's own setting decide. Without a path it
// returns 0 before any folder is made, with FTP too, since the path then names the remote folder.
int ExportFixedData(int choice, int unattended) {
  std::string fixPath;
  if (!CfgSysGetString("ExpoFixPath", fixPath) || brenlo::exchange::TrimmedText(fixPath).empty()) return 0;
  fixPath = brenlo::exchange::TrimmedText(fixPath);
  const bool ftp = CfgSysInt("ExportFixedUseFtp") != 0;
  const std::string folder = brenlo::paths::Map(ftp ? std::string("WORK\\ExpoFix") : fixPath);
  brenlo::paths::MakeDirs(folder);
  const int full = CfgSysInt("ExportPriceBandFull") != 0;
  auto wanted = [&](int bit, const char* setting) { return choice ? (choice & bit) != 0 : CfgSysInt(setting) != 0; };
  int result = 1;
  // Lambdas without captures convert to the plain function pointer, which gives the four exports
  // one signature; only the product list uses full, which also picks its file name.
  struct List {
    int bit;
    const char* setting;
    const char* file;
    const char* name;
    int (*write)(const char* path, int full);
    bool ask;   // attended: ask "Abort"/"Proceed" (else tell)
  } const lists[] = {
      {1, "ExpoFixProd", full ? "/PROD13.CSV" : "/PROD.CSV", "PROD.CSV",
       [](const char* p, int f) { return ExportProductCSV(p, 0, f); }, true},
      {2, "ExpoFixBarc", "/BARC.CSV", "BARC.CSV", [](const char* p, int) { return ExportBarcodeCSV(p); }, true},
      {4, "ExpoFixDept", "/DEPT.CSV", "DEPT.CSV", [](const char* p, int) { return ExportDeptCSV(p); }, true},
      {8, "ExpoFixGroup", "/GROUP.CSV", "GROUP.CSV", [](const char* p, int) { return ExportGroupCSV(p); }, false},
  };
  for (const List& list : lists) {
    if (!wanted(list.bit, list.setting)) continue;
    result = list.write((folder + list.file).c_str(), full);
    // Unattended, a failed list is passed over without a message box, so nothing waits for an
    // answer and the next list still runs.
    if (result || unattended) continue;
    if (!list.ask) ExpoFixTellFailed(list.name);
    else if (!ExpoFixAskFailed(list.name)) return 0;
  }
  if (wanted(16, "ExpoFixCustomers")) {
    const std::string path = folder + "/Customers.SQL";
    // The script of an earlier run goes first, so that it cannot be left in place and picked up by
    // the "*.SQL" transfer below.
    brenlo::file::FileRemove(path);
    CCustomer customers;
    customers.AAScriptAll(path.c_str());
  }
  if (ftp) {
    // Only the remote folder gets its "${DATE}" filled in; the local folder above is mapped from
    // the text as it stands.
    const std::string remote = ExpoFixRemoteFolder(fixPath);
    OutReachSetXferTo(folder.c_str(), "*.CSV", remote.c_str(), 6, 0);
    OutReachSetXferTo(folder.c_str(), "*.SQL", remote.c_str(), 6, 0);
  }
  return result;
}

int ExportSettingsLoad() {
  std::string fixPath;
  // The folder is made only on the master, with product edit export on and FTP off. The order of
  // the tests matters: CfgSysGetString has to fill fixPath before the trimmed text is tested.
  if (g_IsMaster && CfgSysInt("PLUEditExport") && !CfgSysInt("ExportFixedUseFtp") && CfgSysGetString("ExpoFixPath", fixPath) &&
      !brenlo::exchange::TrimmedText(fixPath).empty())
    brenlo::paths::MakeDirs(brenlo::paths::Map(brenlo::exchange::TrimmedText(fixPath) + "\\INTRADING"));
  int paidIO = 1;
  IniGetInt(nullptr, "EXPOPAIDIO2018", &paidIO);
  brenlo::exchange::ExportSetPaidIO2018(paidIO != 0);
  return 1;
}
