// The master's imports: the input folders' files by kind, the dated folders of the start of day, and
// the reload of what the scripts changed on the trading threads.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "db/lists/ListDB.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/zip/Zip.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/TextCache.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/exchange/DataMon.h"
#include "till/exchange/ScriptDone.h"
#include "till/exchange/StockImport.h"
#include "till/transaction/GlobalStatus.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/network/MasterState.h"
#include "till/opdb/DayState.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/SpoolWait.h"
#include "till/spooler/Spooler.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::text::Format;

namespace {

std::atomic<long> g_Today{0};

bool EndsNoCase(const std::string& s, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n && brenlo::text::EqualNoCase(std::string_view(s).substr(s.size() - n), suffix);
}

bool IsImage(const std::string& name) {
  for (const char* ext : {".BMP", ".JPG", ".JPEG", ".GIF", ".PNG", ".ICO", ".TIF", ".TIFF", ".WMF", ".EMF"})
    if (EndsNoCase(name, ext)) return true;
  return false;
}


// "L12.LST" -> 12; "SCRDEF3.DEF" -> 3; -1 when the name is not that form.
int NumberIn(const std::string& upper, const char* prefix, const char* suffix) {
  const size_t p = std::char_traits<char>::length(prefix), s = std::char_traits<char>::length(suffix);
  if (upper.size() <= p + s || upper.compare(0, p, prefix) != 0 || upper.compare(upper.size() - s, s, suffix) != 0)
    return -1;
  const std::string digits = upper.substr(p, upper.size() - p - s);
  if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(digits.c_str());
}

bool CopyInto(const std::string& from, const std::string& folder, const std::string& name) {
  brenlo::paths::MakeDirs(folder);
  return brenlo::file::CopyFileReplacing(from, folder + "/" + name);
}

// The CSV table files: the record class by name, the whole table or changes only. Any other CSV name
// is taken without effect.
int ImportCSV(const std::string& path, const std::string& name, const std::string& script) {
  struct Kind {
    const char* full;
    const char* update;
    int table;
  };
  static const Kind kinds[] = {{"PROD.CSV", "PRODUPD.CSV", 0}, {"PROD13.CSV", "PROD13UPD.CSV", 1},
                               {"BARC.CSV", "BARCUPD.CSV", 2}, {"DEPT.CSV", "DEPTUPD.CSV", 3},
                               {"GROUP.CSV", "GROUPUP.CSV", 4}, {"TABLE.CSV", "TABLEUPD.CSV", 5},
                               {"SRVR.CSV", "SRVRUPD.CSV", 6}};
  for (const Kind& k : kinds) {
    const bool full = name == k.full;
    if (!full && name != k.update) continue;
    std::unique_ptr<CKWTable> table;
    switch (k.table) {
      case 0: table = std::make_unique<CProduct>(); break;
      case 1: {
        auto product = std::make_unique<CProduct>();
        product->SetAllPriceBands(1);
        table = std::move(product);
        break;
      }
      case 2: table = std::make_unique<CBarc>(); break;
      case 3: table = std::make_unique<CDept>(); break;
      case 4: table = std::make_unique<CGroup>(); break;
      case 5: table = std::make_unique<CTable>(); break;
      default: table = std::make_unique<CServer>(); break;
    }
    if (!table->ImportCSV(path.c_str(), script.c_str(), full ? 1 : 0))
      LogPrintf("CDataMon::ImportCSV %s not read", name.c_str());
    return 1;
  }
  return 1;
}

}  // namespace

int CDataMon::ProcessFolder(const std::string& folder) {
  struct Entry {
    std::string path, name;
    uint32_t time;
  };
  std::vector<Entry> entries;
  brenlo::file::FileList(folder, "*", [&](const std::string& name, uint32_t mtime) {
    entries.push_back({folder + "/" + name, name, mtime});
  });
  if (entries.empty() || Stopping()) return 1;
  // "COMMSINOLD" 1 keeps the listing's order (read once); else the oldest first.
  static const int listingOrder = [] {
    int v = 0;
    IniGetInt(nullptr, "COMMSINOLD", &v);
    return v;
  }();
  if (listingOrder != 1)
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
  for (size_t i = 0; i < entries.size() && i < 4 && !Stopping(); ++i) {
    if (!brenlo::file::IsRegularFile(entries[i].path)) continue;   // taken with a file of its name
    filePath = entries[i].path;
    fileName = brenlo::text::ToUpper(entries[i].name);
    pending = 0;
    Import();
    if (!pending) brenlo::file::FileRemove(filePath);
  }
  return 1;
}

int CDataMon::Import() {
  const std::string source = filePath;
  const std::string& name = fileName;
  int result = 0;
  if (name.compare(0, 4, "YQX_") == 0) {
    result = ImportPage();
  } else if (name == "DUMPDB.CMD") {
    dbUpdateRequested = 1;
    result = 1;
  } else if (EndsNoCase(name, ".SQL")) {
    result = ImportSQL();
  } else if (EndsNoCase(name, ".SQP")) {
    std::string handOutName = name;
    handOutName.back() = 'L';
    result = ImportCutSQL(source, handOutName);
  } else if (EndsNoCase(name, ".LST")) {
    // Kept under the name the list reader opens ("L%05d.LST"), here and on the other tills.
    const int list = NumberIn(name, "L", ".LST");
    const std::string stored = list >= 0 ? Format("L%05d.LST", list) : name;
    result = CopyInto(source, distFolder, stored) ? 1 : 0;
    if (result && list >= 0) {
      CListDB lists;
      result = lists.ListToDB(distFolder.c_str(), list) == 0 ? 1 : 0;
      if (result) brenlo::exchange::KeyListChanged(list);
    }
  } else if (EndsNoCase(name, ".DEF")) {
    // A screen definition under the name the screen reader opens ("SCRDEF%02d.DEF"), loaded as the
    // lists 1000 + 10 x n of its screen.
    const int screen = NumberIn(name, "SCRDEF", ".DEF");
    const bool isScreen = screen >= 0 && screen <= 99;
    const std::string stored = isScreen ? Format("SCRDEF%02d.DEF", screen) : name;
    result = CopyInto(source, distFolder, stored) && CopyInto(source, brenlo::paths::Map("DATA"), stored) ? 1 : 0;
    if (result && isScreen) {
      CListDB lists;
      lists.SetClassic(1);
      result = lists.ListToDB(distFolder.c_str(), 1000 + 10 * screen) == 0 ? 1 : 0;
      DataMonSetFlag(kReloadPass);
    }
  } else if (name == "LOYSTAFFRESET.CSV" || name.compare(0, 13, "LOYSTAFFSTART") == 0) {
    result = ImportStaffCredits();
  } else if (name == "STOCK.CSV") {
    // The counters live on the master; another till has nothing to set up.
    if (brenlo::network::IsMasterTill()) result = StockCsvImport(source);
    else LogPrintf("CDataMon::Import STOCK.CSV is the master's: not taken");
  } else if (EndsNoCase(name, ".CSV")) {
    result = ImportCSV(source, name, distFolder + "/DATAMON.SQL");
  } else if (EndsNoCase(name, ".TXT")) {
    result = ImportText();
  } else if (EndsNoCase(name, ".YQP")) {
    result = CopyInto(source, distFolder, name) && CopyInto(source, brenlo::paths::Map("Floors"), name) ? 1 : 0;
  } else if (IsImage(name)) {
    result = CopyInto(source, distFolder, name) && CopyInto(source, brenlo::paths::Map("Data\\Images"), name) ? 1 : 0;
  } else {
    result = ImportOldData();
  }
  if (result && !pending) {
    LogPrintf("CDataMon::Import OK %s", source.c_str());
  } else if (result && pending) {
    if (source != lastPending_) LogPrintf("CDataMon::Import pending %s", source.c_str());
    lastPending_ = source;
  } else {
    LogPrintf("CDataMon::Import fail %s", source.c_str());
    brenlo::paths::MakeDirs(rejectFolder);
    if (!brenlo::file::CopyFileReplacing(filePath, rejectFolder + "/" + name))
      LogPrintf("CDataMon::Import cannot keep %s in %s", name.c_str(), rejectFolder.c_str());
  }
  return result;
}

int CDataMon::ImportStaffCredits() {
  brenlo::transaction::TransactionHooks& h = brenlo::transaction::TranHooks();
  if (fileName == "LOYSTAFFRESET.CSV") {
    if (!h.loyaltyCreditReset) {
      brenlo::exchange::NotAvailable("Staff credit reset");
      return 0;
    }
    h.loyaltyCreditReset();
    return 1;
  }
  // The day's credits wait for the day to be opened.
  if (!DayOpen()) {
    pending = 1;
    return 1;
  }
  if (!h.loyaltyCreditImport) {
    brenlo::exchange::NotAvailable("Staff credit import");
    return 0;
  }
  return h.loyaltyCreditImport(filePath.c_str()) ? 1 : 0;
}

int CDataMon::ImportText() {
  if (fileName == "LOYHOT.TXT") {
    brenlo::transaction::TransactionHooks& h = brenlo::transaction::TranHooks();
    if (!h.loyaltyHotListLoad) {
      brenlo::exchange::NotAvailable("Loyalty hot list");
      return 0;
    }
    if (!h.loyaltyHotListLoad(filePath.c_str())) return 0;
    return CopyInto(filePath, distFolder, fileName) ? 1 : 0;
  }
  // "PAY<n>.TXT", n a payment method 1 to 50; any other text file is refused.
  const int method = NumberIn(fileName, "PAY", ".TXT");
  std::vector<std::string> lines;
  if (method < 1 || method > 50 || !brenlo::text::ReadLines(filePath, lines)) return 0;
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  auto script = std::make_unique<ScriptFile>();
  if (!script->Open(distFolder + "/DATAMON.SQL", true)) {
    LogPrintf("CDataMon: Script open fail");
    return 0;
  }
  CPayMeth methods;
  methods.AAScriptAuto(std::move(script));
  const int stored = methods.TextAdd(method, text);
  methods.AAScriptAuto(std::unique_ptr<ScriptFile>());
  // A text for a payment method that does not exist is not taken: the back office sees it rejected.
  if (!stored) LogPrintf("CDataMon::ImportText payment method %d not stored", method);
  return stored ? 1 : 0;
}

int CDataMon::YQXtoTill(const std::string& path, const std::string& name, std::string& out) {
  out = path;
  if (!EndsNoCase(name, ".HTM")) return 0;
  const std::string folder = path.substr(0, path.rfind('/'));
  const std::string page = path.substr(folder.size() + 1);
  const std::string files = page.substr(0, page.size() - 4) + "_files";
  if (!brenlo::paths::FileExists(folder + "/" + files)) return 0;
  const std::string temp = brenlo::paths::Map("TEMP");
  brenlo::paths::MakeDirs(temp);
  const std::string zipPath = temp + Format("/YQX%u.zip", static_cast<unsigned>(std::hash<std::thread::id>()(std::this_thread::get_id()) & 0xFFFFFF));
  brenlo::zip::ZipArchive* zip = brenlo::zip::KWCreateZip(zipPath);
  if (!zip) {
    LogPrintf("CDataMon::YQXtoTill KWCreateZip fail");
    return 0;
  }
  const bool added = brenlo::zip::KWZip(folder, "", page, zip, "") && brenlo::zip::KWZip(folder, files, "*", zip, "R");
  if (!brenlo::zip::KWCloseZip(zip) || !added) {
    LogPrintf("CDataMon::YQXtoTill %s not packed", name.c_str());
    brenlo::file::FileRemove(zipPath);
    return 0;
  }
  out = zipPath;
  return 1;
}

int CDataMon::ImportPage() {
  const std::string prodInfo = brenlo::paths::Map("Data\\ProdInfo");
  std::string packed;
  if (!YQXtoTill(filePath, fileName, packed)) {
    CopyInto(filePath, distFolder, fileName);
    return CopyInto(filePath, prodInfo, fileName) ? 1 : 0;
  }
  // The page with its folder: unpacked here, handed on as one archive named like the page.
  const bool unpacked = brenlo::zip::KWUnzip(packed, prodInfo) != 0;
  std::string zipName = fileName;
  zipName.replace(zipName.size() - 3, 3, "ZIP");
  const bool handed = CopyInto(packed, distFolder, zipName);
  brenlo::file::FileRemove(packed);
  const std::string page = filePath.substr(filePath.rfind('/') + 1);
  brenlo::file::FolderRemoveTree(filePath.substr(0, filePath.rfind('/') + 1) + page.substr(0, page.size() - 4) + "_files");
  return unpacked && handed ? 1 : 0;
}

int CDataMon::ImportSQL() {
  const std::string original = filePath;
  std::string work = original;
  work.back() = 'P';
  // One of this name cut short before goes first (the rename below would replace it); this one waits
  // for the next cycle, after the hand-out of that one.
  if (brenlo::file::IsRegularFile(work) && ImportCutSQL(work, fileName)) {
    pending = 1;
    return 1;
  }
  if (brenlo::file::IsRegularFile(work)) {
    std::string cut = fileName;
    cut.back() = 'P';
    LogPrintf("CDataMon::Import fail %s", work.c_str());
    brenlo::paths::MakeDirs(rejectFolder);
    if (!brenlo::file::CopyFileReplacing(work, rejectFolder + "/" + cut))
      LogPrintf("CDataMon::Import cannot keep %s in %s", cut.c_str(), rejectFolder.c_str());
    brenlo::file::FileRemove(work);
  }
  // A script its writer still holds (its lock) waits for the next cycle; so does one whose name's mark
  // of an earlier run cannot be forgotten (cut short, it would match it).
  brenlo::file::FileLock lock;
  int error = 0;
  if (!lock.Lock(original, false, &error) || !brenlo::exchange::ScriptDoneClear(fileName) ||
      brenlo::file::FileRename(original, work) != 0) {
    pending = 1;
    return 1;
  }
  lock.Unlock();
  brenlo::file::SyncFolderOf(work);
  filePath = work;
  return RunAndHandOut(work, fileName, false);
}

int CDataMon::ImportCutSQL(const std::string& work, const std::string& handOutName) {
  if (brenlo::exchange::ScriptDoneIs(work, handOutName)) {
    LogPrintf("CDataMon::Import %s ran before it was cut short: handed out", work.c_str());
    if (!HandOut(work, handOutName)) pending = 1;
    return 1;
  }
  LogPrintf("CDataMon::Import %s was cut short: run again from its start", work.c_str());
  return RunAndHandOut(work, handOutName, true);
}

int CDataMon::RunAndHandOut(const std::string& work, const std::string& handOutName, bool whole) {
  const int result = ExecSQL(work, whole, handOutName);
  if (result != 1) return result;
  if (HandOut(work, handOutName)) return 1;
  // Its statements are in: rejecting it now would keep them from the other tills.
  pending = 1;
  return 1;
}

int CDataMon::HandOut(const std::string& work, const std::string& handOutName) {
  brenlo::paths::MakeDirs(distFolder);
  const std::string target = distFolder + "/" + handOutName;
  if (!brenlo::file::MoveFile(work, target)) {
    LogPrintf("CDataMon::ImportSQL cannot hand out %s", handOutName.c_str());
    return 0;
  }
  brenlo::file::SyncFolderOf(target);
  brenlo::file::SyncFolderOf(work);
  brenlo::exchange::ScriptDoneClear(handOutName);   // done with; a new script of its name forgets it too
  return 1;
}

void CDataMon::ProcessDatedFolders(const std::string& folder, long today) {
  std::vector<long> dates;
  brenlo::file::FolderList(folder, "*", [&](const std::string& name) {
    if (name.size() != 8 || name.find_first_not_of("0123456789") != std::string::npos) return;
    const long date = std::atol(name.c_str());
    if (date >= 19000000 && date <= today) dates.push_back(date);
  });
  std::sort(dates.begin(), dates.end());
  if (dates.size() > 100) dates.resize(100);
  for (long date : dates) {
    if (Stopping()) return;
    const std::string dated = folder + Format("/%08ld", date);
    std::vector<std::string> names;
    brenlo::file::FileList(dated, "*", [&](const std::string& name, uint32_t) { names.push_back(name); });
    for (const std::string& name : names) {
      if (Stopping()) return;
      if (sodMode) {
        // The import works on a copy, so that the dated folder keeps its file until the end of day.
        const std::string copy = dated + "/" + name + ".run";
        if (!brenlo::file::CopyFileReplacing(dated + "/" + name, copy)) continue;
        filePath = copy;
        fileName = brenlo::text::ToUpper(name);
        pending = 0;
        Import();
        brenlo::file::FileRemove(filePath);
        brenlo::file::FileRemove(copy);
      } else {
        brenlo::file::FileRemove(dated + "/" + name);
      }
    }
    if (!sodMode) ::remove(dated.c_str());
  }
}

namespace brenlo::exchange {

void DataMonSetToday(long today) { g_Today = today; }

long DataMonToday() {
  if (const long t = g_Today.load()) return t;
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return (t.tm_year + 1900) * 10000L + (t.tm_mon + 1) * 100L + t.tm_mday;
}

void DataMonStartOfDay() {
  CDataMon* mon = DataMon();
  if (!mon || !network::IsMasterTill()) return;
  std::lock_guard<std::mutex> lock(ImportMutex());
  mon->sodMode = 1;
  mon->InitFolders();
  mon->LoadSlaveUpdateOff();
  const long today = DataMonExportDate();
  mon->ProcessDatedFolders(mon->inputFolder, today);
  mon->PollNow(1);
  mon->ProcessDatedFolders(mon->updateFolder, today);
  mon->PollNow(0);
  ExportFtpFolders();
  mon->sodMode = 0;
}

int DataMonEndOfDay() {
  CDataMon* mon = DataMon();
  if (!mon || !network::IsMasterTill()) return 1;
  std::lock_guard<std::mutex> lock(ImportMutex());
  mon->sodMode = 0;
  mon->InitFolders();
  const long today = DataMonExportDate();
  mon->ProcessDatedFolders(mon->inputFolder, today);
  mon->ProcessDatedFolders(mon->updateFolder, today);
  return mon->ExportDo();
}

void ReloadChanged() {
  if (!DataMonFlagSet(kReloadPass)) return;
  ExchangeHooks& h = ExchHooks();
  auto take = [](DataMonFlag f) { return DataMonFlagSet(f); };
  auto clear = [](DataMonFlag f) { ClearReloadFlag(f); };
  auto call = [](void (*fn)(), const char* what) {
    if (fn) fn();
    else NotAvailable(what);
  };
  auto prompt = [&h](const char* text) {
    if (h.reloadPrompt) h.reloadPrompt(text);
  };
  if (take(kReloadCfgSys)) {
    const int master = CachedCfgSys.Master;
    if (CfgSysCacheLoad()) {
      CachedCfgSys.Master = static_cast<int16_t>(master);
      LogPrintf("Reloading cfgsys");
      PeriodNameLoad();
    }
    C86Feature::ReadConfig();
    ExportSettingsLoad();
    CGlobalStatus::LoadPostingFlag();
    clear(kReloadCfgSys);
  }
  if (take(kReloadCfgTill)) {
    CfgTillCacheLoad(g_TillNo);
    LogPrintf("Reloading cfgtill");
    call(h.tradingOptionsLoad, "Trading options reload");
    call(h.altCurrencyLoad, "Second currency reload");
    ResetTextCache();
    clear(kReloadCfgTill);
  }
  if (take(kReloadTexts)) {
    ResetTextCache();
    clear(kReloadTexts);
  }
  if (take(kReloadMixMatch)) EnsureMMProducts();
  if (take(kReloadMixMatch) || take(kReloadPromos)) {
    prompt("Refreshing mix-match data...");
    LogPrintf("Reloading mix-match data");
    g_RecomputeOffers = 1;
    clear(kReloadMixMatch);
    call(h.altCurrencyLoad, "Second currency reload");
  }
  if (take(kReloadForex)) {
    prompt("Refreshing exchange data...");
    ExchLoadAll();
    LogPrintf("Reloading exchange");
    clear(kReloadForex);
  }
  if (take(kReloadPluMods)) {
    prompt("Refreshing PLU Modifiers...");
    PluModLoadAll();
    LogPrintf("Reloading PLU Modifiers");
    clear(kReloadPluMods);
  }
  if (take(kReloadPromos)) {
    prompt("Refreshing special prices...");
    PromoLoadAll();
    call(h.specialPriceProducts, "Special price products");
    LogPrintf("Reloading special prices");
    clear(kReloadPromos);
  }
  if (take(kReloadPackages)) {
    prompt("Refreshing promo packages...");
    call(h.promoPackageProducts, "Promotion package products");
    LogPrintf("Refreshing promo packages");
    clear(kReloadPackages);
  }
  if (take(kReloadPrinters)) {
    prompt("Refreshing printer definitions...");
    spooler::WaitForSpooler(300);
    spooler::PrinterListFree();
    spooler::PrinterListLoad(g_TillNo);
    LogPrintf("Reloading printers");
    spooler::SpoolPauseLook(0);
    clear(kReloadPrinters);
  }
  if (take(kReloadTableStatus)) {
    call(h.tableStatusLevelsLoad, "Table status levels");
    clear(kReloadTableStatus);
  }
  if (take(kReloadListsDeleted)) {
    call(h.keyListsAllChanged, "Key list rebuild");
    clear(kReloadListsDeleted);
  }
  prompt("");
  ClearReloadFlag(kReloadPass);
}

}  // namespace brenlo::exchange
