/*
 * Sets up and inspects the site around the dialogs: till identity, settings, open bills, archived
 * sales and transaction numbers on one side, log, files, transaction items and print jobs on the
 * other. DialogScriptSiteCommand receives the function name and the stream standing just after it,
 * reads the arguments and prints what came of it. File paths go through brenlo::paths::Map, so
 * they refer to the program's root. The till command changes g_TillNo, which later setting,
 * openbill and trn commands then use, so it belongs before them in a script.
 */
#include "till/dialogs/tools/DialogScriptSite.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/base/Settings.h"
#include "till/network/MasterState.h"
#include "till/opdb/TranHistory.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

namespace {

using brenlo::text::Format;

// The regular files below a folder of the root, by name.
std::vector<std::string> FilesBelow(const std::string& folder) {
  // A missing or unreadable folder sets the error code instead of throwing, so the loop ends and
  // the files found so far, perhaps none, are returned.
  std::vector<std::string> files;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator it(brenlo::paths::Map(folder), error), end; !error && it != end;
       it.increment(error))
    if (it->is_regular_file()) files.push_back(it->path().string());
  // Directory order is unspecified; sorting by path keeps the printed output the same from run to
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

// The brackets make blanks at either end of a line, and empty lines, visible in the output.
void PrintLines(const std::string& path, std::ostream& out) {
  std::vector<std::string> lines;
  brenlo::text::ReadLines(path, lines);
  for (const std::string& l : lines) out << "line [" << l << "]\n";
}

// A table bill of one item, opened, saved and handed back to the registry as a server leaves it.
bool OpenBill(int table, int32_t pence) {
  // The steps depend on each other: the table is opened in the registry, the sale begun, the item
  // added and the totals worked out before Save. The bill is dispatched only when it was saved.
  // Price and amount are equal because the quantity is 1.
  CTransaction t(g_TillNo);
  brenlo::registry::CYQRegistryTrx& registry = brenlo::registry::Registry();
  if (!registry.TranOpen(t, table, 0, 5, false, true, false) || !t.Begin(1)) return false;
  item5_def it{};
  it.Amount = pence;
  it.Price = pence;
  it.Quantity = 1;
  it.QuantityOriginal = 1;
  it.PluID = 1000;
  if (!t.AddItem(it)) return false;
  t.RecalcTotals();
  return t.Save() && registry.TranDispatch(t);
}

// This till becomes till n and the site's master, reached on its own loopback address.
bool BecomeMasterTill(int n) {
  std::vector<std::string> map;
  brenlo::text::ReadLines(brenlo::paths::Map("NetMap.TXT"), map);
  const std::string entry = Format("%d 127.0.0.%d", n, n);
  if (std::find(map.begin(), map.end(), entry) == map.end()) map.push_back(entry);
  if (!brenlo::text::WriteTextFileAtomic(brenlo::paths::Map("NetMap.TXT"), map)) return false;
  IPLoad();
  g_TillNo = n;
  brenlo::paths::SetComputerName(Format("TILL%d", n));
  CfgTillCacheLoad(n);
  CachedCfgSys.Master = static_cast<decltype(CachedCfgSys.Master)>(n);
  brenlo::network::SetMasterTillOverride(n);
  return true;
}

// Archived transactions of a till with sequences from .. to, each with its file.
bool AddHistory(int till, uint32_t from, uint32_t to) {
  // Stops at the first row or file that fails and leaves the earlier ones in place.
  CTranHistory history;
  brenlo::paths::MakeDirs(brenlo::paths::Map("TRANHIST"));
  for (uint32_t seq = from; seq <= to; ++seq) {
    // The till fills the top 8 bits and the sequence the lower 24: till 2, sequence 5 gives
    // 33554437, file 02000005.TRN. The table takes the number as signed, so till 200, sequence 1
    // is stored as -939524095 while its file is c8000001.TRN.
    const uint32_t n = (static_cast<uint32_t>(till) << 24) + seq;
    const std::string insert = Format("INSERT INTO [%s] ([DateTime], [TrnIndex], [TrnNo]) VALUES ('20260101 100000', 0, %d)",
                                      history.TableName().c_str(), static_cast<int32_t>(n));
    if (history.Exec(insert.c_str()) != 1) return false;
    if (!brenlo::text::WriteTextFileAtomic(brenlo::paths::Map(Format("TRANHIST\\%08x.TRN", n)), {"archived"})) return false;
  }
  return true;
}

}  // namespace

const char* DialogScriptSiteHelp() {
  return "  dialog till N                this till becomes till N, the site's master\n"
         "  dialog setting KEY=VALUE     a line of this till's settings file\n"
         "  dialog openbill TABLE PENCE  an open table bill of one item in the registry\n"
         "  dialog history TILL FROM TO  archived transactions of a till, sequences FROM to TO\n"
         "  dialog trnnoset TILL SEQ     a till's next transaction sequence\n"
         "  dialog trnno TILL            a till's next transaction number as TILL/SEQ\n"
         "  dialog log TEXT              the lines of the till's log that hold TEXT\n"
         "  dialog file PATH             a file below the root, line by line\n"
         "  dialog files FOLDER          every file below a folder of the root, line by line\n"
         "  dialog trn PATH              a transaction file below the root: its items\n"
         "  dialog spool                 the print jobs waiting below the root, line by line\n";
}

// True means the name was known, even when the action was refused, as the refusal is already
// printed. False makes DialogScriptRun report an unknown function.
bool DialogScriptSiteCommand(const std::string& function, std::istream& in, std::ostream& out) {
  if (function == "till") {
    int n = 0;
    in >> n;
    // The range is tested first, so BecomeMasterTill only sees 1 to 255 and n always fits the last
    // part of the loopback address.
    out << "till " << n << (n >= 1 && n <= 255 && BecomeMasterTill(n) ? " master" : " refused") << "\n";
  } else if (function == "setting") {
    std::string line;
    in >> line;
    // The till's own settings file (the path the shell's start gives it), made when missing.
    if (TillSettingsPath().empty())
      SetTillSettingsPath(brenlo::paths::Map(Format("Data\\Till%03d\\Orvant.INI", g_TillNo)));
    std::vector<std::string> lines;
    // A new or empty file starts with its section heading, so the added line never stands outside
    // a section there.
    if (!brenlo::text::ReadLines(TillSettingsPath(), lines) || lines.empty()) lines = {"[KWNET]"};
    lines.push_back(line);
    brenlo::paths::MakeDirs(brenlo::paths::Map(Format("Data\\Till%03d", g_TillNo)));
    out << "setting " << line << (brenlo::text::WriteTextFileAtomic(TillSettingsPath(), lines) ? "" : " not written") << "\n";
  } else if (function == "openbill") {
    int table = 0;
    int32_t pence = 0;
    in >> table >> pence;
    out << "openbill " << table << " " << (OpenBill(table, pence) ? "open" : "refused") << "\n";
  } else if (function == "history") {
    int till = 0;
    uint32_t from = 0, to = 0;
    in >> till >> from >> to;
    out << "history " << till << " " << from << ".." << to << (AddHistory(till, from, to) ? " added" : " refused") << "\n";
  } else if (function == "trnnoset") {
    int till = 0, error = 0;
    uint32_t seq = 0;
    in >> till >> seq;
    out << "trnnoset " << till << " " << seq << (brenlo::registry::TrnnoSetNext(till, seq, &error) ? " set" : " refused")
        << "\n";
  } else if (function == "trnno") {
    int till = 0;
    in >> till;
    const uint32_t n = brenlo::registry::TrnnoNextOf(till);
    // Splits the number the way AddHistory builds it: 33554437 prints as 2/5.
    out << "trnno " << till << " next " << (n >> 24) << "/" << (n & 0xFFFFFF) << "\n";
  } else if (function == "log") {
    std::string wanted;
    // Takes the rest of the line, so the wanted text may hold blanks; with no text given, every
    // line matches.
    std::getline(in, wanted);
    wanted = std::string(brenlo::text::TrimBlanks(wanted));
    // Entries still pending must reach the file before it is read, or the newest ones would be
    // missed.
    LogFlushPending();
    std::vector<std::string> lines;
    brenlo::text::ReadLines(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"), lines);
    for (const std::string& l : lines)
      if (l.find(wanted) != std::string::npos) out << "log [" << l << "]\n";
  } else if (function == "file") {
    std::string path;
    in >> path;
    if (!std::filesystem::exists(brenlo::paths::Map(path))) out << "file " << path << " missing\n";
    else PrintLines(brenlo::paths::Map(path), out);
  } else if (function == "files") {
    std::string folder;
    in >> folder;
    for (const std::string& file : FilesBelow(folder)) {
      out << "file " << std::filesystem::path(file).filename().string() << "\n";
      PrintLines(file, out);
    }
  } else if (function == "trn") {
    std::string path;
    in >> path;
    CTransaction t(g_TillNo);
    if (!t.LoadFrom(brenlo::paths::Map(path))) {
      out << "trn " << path << " does not load\n";
      // The command was recognised, so this is still true; the printed line tells of the failed
      // load.
      return true;
    }
    out << "trn " << path << " items " << t.ItemCount() << " paid in/out "
        << ((t.head.StateFlags & trnflags::kPaidInOut) ? 1 : 0) << "\n";
    for (int i = 0; i < t.ItemCount(); ++i) {
      const item5_def* it = t.GetItem(i);
      out << "item " << it->PluID << " amount " << it->Amount << " flags " << it->VoidFlags << "\n";
    }
  } else if (function == "spool") {
    for (const std::string& job : FilesBelow("SPOOL")) {
      std::vector<std::string> lines;
      brenlo::text::ReadLines(job, lines);
      out << "job " << lines.size() << " lines\n";
      for (const std::string& l : lines) out << "line [" << l << "]\n";
    }
  } else {
    return false;
  }
  return true;
}
