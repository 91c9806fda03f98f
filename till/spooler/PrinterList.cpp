/*
 * Keeps the list of printers the spooler works through and answers questions about single entries
 * by name. A load frees the old list, reads the active rows, appends the pseudo printers and then
 * ties the entries to the byte tables of their models. List and tables are shared between threads
 * under one recursive mutex, which most functions here take themselves. PrinterList hands out the
 * list itself without locking, so a caller holds PrinterListLock for as long as it uses the
 * reference. The wide-text lookups go to the database and the definition file instead of the list.
 */
#include "till/spooler/PrinterList.h"
#include "till/spooler/Spooler.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <strings.h>

#include "db/records/SettingsRecords.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/network/MasterState.h"
#include "till/spooler/PrtDisplay.h"
#include "till/spooler/SerialPrinter.h"
#include "till/spooler/SettingsSection.h"

namespace brenlo::spooler {

namespace {

std::vector<PrinterEntry> g_list;
bool g_new = false;
// The attrs pointers in g_list point into this map, so replacing it while entries still exist
// would leave them dangling.
std::map<std::string, std::map<std::string, std::string>> g_models;

// A name that fills its whole field has no terminating zero, so the length is bounded by the field
// size.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// The row stays zeroed apart from name, link and Active. TillNo 0 is later read as this till, and
// the empty Type matches no model.
PrinterEntry Pseudo(const char* name, int link) {
  PrinterEntry e;
  text::CopyToField(e.row.Name, name);
  e.row.Active = 1;
  e.row.Link = static_cast<int16_t>(link);
  e.name = name;
  return e;
}

}  // namespace

std::map<std::string, std::map<std::string, std::string>> ReadPrinterDef(const std::string& diskPath) {
  std::map<std::string, std::map<std::string, std::string>> models;
  std::vector<uint8_t> data;
  if (diskPath.empty() || !file::ReadWholeFile(diskPath, data, nullptr, 1 << 20)) return models;
  std::istringstream in(std::string(data.begin(), data.end()));
  std::string line;
  std::map<std::string, std::string>* section = nullptr;
  size_t used = 0;
  bool full = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      section = &models[text::ToUpper(line.substr(1, close == std::string::npos ? std::string::npos : close - 1))];
      used = 0;
      full = false;
      continue;
    }
    const size_t eq = line.find('=');
    if (!section || full || eq == std::string::npos) continue;
    std::string key = text::ToUpper(line.substr(0, eq));
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    std::string bytes;
    std::istringstream values(line.substr(eq + 1));
    std::string hex;
    // Each keyword costs its length, two more bytes and its value. With 490 used and a four-letter
    // key the sum starts at 496, so three value bytes are taken and the rest of that line is
    // dropped.
    while (values >> hex && used + key.size() + 2 + bytes.size() < 499)
      bytes += static_cast<char>(std::strtoul(hex.c_str(), nullptr, 16));
    if (used + key.size() + 2 + bytes.size() > 499) {   // the table is full: later keywords are not read
      full = true;
      continue;
    }
    used += key.size() + 2 + bytes.size();
    (*section)[key] = bytes;
  }
  return models;
}

std::recursive_mutex& PrinterListLock() {
  static std::recursive_mutex lock;
  return lock;
}

int PrinterListLoad(int till) {
  std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
  // This closes the serial printers of the old list before their entries go. It takes the same
  // lock again, which works because the mutex is recursive.
  PrinterListFree();
  CPrinter prt;
  // The master prints for its proxied tills too.
  const std::string sql =
      network::IsMasterTill()
          ? text::Format("SELECT Printers.* FROM CfgTills INNER JOIN Printers ON CfgTills.TillNo=Printers.TillNo "
                         "WHERE CfgTills.ProxyTill<>0 OR CfgTills.TillNo=%d ORDER BY Printers.TillNo, Printers.[Name]",
                         till)
          : text::Format("SELECT * FROM Printers WHERE TillNo=%d ORDER BY TillNo, Name", till);
  for (int ok = prt.MoveFirst(sql.c_str()); ok; ok = prt.MoveNext()) {
    if (!prt.m_Rec.Active) continue;
    PrinterEntry e;
    e.row = prt.m_Rec;
    prt.GetField("AlternateEnable", e.alternateEnable);
    prt.GetField("AlternateTill", e.alternateTill);
    prt.GetField("Alternate", e.alternate);
    e.alternate = text::TrimRight(e.alternate);
    e.name = FieldText(e.row.Name, sizeof e.row.Name);
    char port[101] = {};
    // The field is read again into a longer buffer because row.Port may hold only part of a
    // network address. The row's own copy is the fallback.
    e.port = prt.GetField("Port", port, sizeof port) ? port : FieldText(e.row.Port, sizeof e.row.Port);
    // A port starting with "NUL" turns the printer into one without a link, but links 1, 2, 3, 5
    // and 6 keep theirs whatever the port says.
    const int link = e.row.Link;
    if (link != 1 && link != 2 && link != 3 && link != 5 && link != 6 && strncasecmp(e.row.Port, "NUL", 3) == 0)
      e.row.Link = kLinkNone;
    g_list.push_back(std::move(e));
  }
  // The pseudo printers come last, so a search that stops at the first match finds a table row of
  // the same name before them.
  for (const char* name : {"CASHRSP", "CASHRS2", "KSCREEN", "LOYLOG"}) g_list.push_back(Pseudo(name, kLinkFile));
  g_list.push_back(Pseudo("SINK", kLinkSink));
  g_list.push_back(Pseudo("BLUER", kLinkLoyalty));
  g_models = ReadPrinterDef(paths::Map("DATA\\PRINTER.DEF"));
  // Runs after g_models has its final content, as the entries keep addresses into it. The check
  // for an empty key keeps entries without a Type from picking up a nameless "[]" section.
  for (PrinterEntry& e : g_list) {
    auto it = g_models.find(text::ToUpper(FieldText(e.row.Type, sizeof e.row.Type)));
    if (it != g_models.end() && !it->first.empty()) e.attrs = &it->second;
  }
  g_new = true;
  PrtDisplayReset();
  return 0;
}

// Reads the row and the model's section afresh, so it needs no list lock and also works for tills
// whose printers are not loaded here. When it returns 0, out is left untouched.
int PrinterWideSmall(int till, const std::string& name, int& out) {
  CPrinter row;
  if (!row.Equ(till ? till : g_TillNo, name.c_str())) return 0;
  SettingsSection model;
  std::string wide;
  if (!model.Load("DATA\\PRINTER.DEF", FieldText(row.m_Rec.Type, sizeof row.m_Rec.Type)) || !model.Get("wide", wide)) return 0;
  std::istringstream in(wide);
  std::vector<unsigned long> bytes;
  for (std::string hex; in >> hex;) bytes.push_back(std::strtoul(hex.c_str(), nullptr, 16));
  // The bound leaves room for the byte after the pair. "1B 21 31" gives 1, since 0x31 has bit 0
  // set, and "1B 21 30" gives 0.
  for (size_t i = 0; i + 2 < bytes.size(); ++i)
    if (bytes[i] == 0x1B && bytes[i + 1] == 0x21) {
      out = static_cast<int>(bytes[i + 2] & 1);
      return 1;
    }
  return 0;
}

int PrinterWideSmallRef(const std::string& reference, int& out) {
  unsigned till = 0;
  if (reference.size() < 3 || text::EqualNoCase(reference.substr(0, 2), "FF") ||
      std::sscanf(reference.c_str(), "%2x", &till) != 1)
    return 0;
  // "00KITCHEN1" passes till 0, which PrinterWideSmall replaces by this till, while "0AKITCHEN1"
  // asks for till 10.
  return PrinterWideSmall(static_cast<int>(till), reference.substr(2), out);
}

void PrinterListFree() {
  std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
  for (PrinterEntry& e : g_list)
    if (e.row.Link == kLinkSerial) SerialPrinterClose(e);
  g_list.clear();
  g_models.clear();
}

std::vector<PrinterEntry>& PrinterList() { return g_list; }

bool PrinterListTakeNew() {
  const bool was = g_new;
  g_new = false;
  return was;
}

void PrinterHoldSet(int hold, const std::string& name, bool force) {
  std::lock_guard<std::recursive_mutex> lock(PrinterListLock());
  for (PrinterEntry& e : g_list) {
    if (strcasecmp(e.name.c_str(), name.c_str()) != 0) continue;
    // Without force, an entry whose timer is running is skipped for a hold as well as for a
    // release.
    if (!force && e.timer != 0) continue;
    if (hold) e.flags |= kPrtHeld;
    else e.flags &= static_cast<uint16_t>(~(kPrtHeld | kPrtHoldTimed));
  }
}

std::vector<PrinterNotice> PrinterNoticesTake() {
  std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
  std::vector<PrinterNotice> taken;
  std::vector<PrinterEntry>& list = PrinterList();
  // Entries from index 30 on keep their mark and are not reported.
  for (size_t i = 0; i < list.size() && i < 30; ++i) {
    PrinterEntry& p = list[i];
    if (!p.noticeDue) continue;
    p.noticeDue = false;
    taken.push_back({static_cast<int>(i), p.row.TillNo ? p.row.TillNo : g_TillNo, p.name, p.state});
  }
  return taken;
}

int PrinterStateGet(const std::string& name) {
  std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
  for (const PrinterEntry& e : g_list)
    if (strcasecmp(e.name.c_str(), name.c_str()) == 0) return e.state;
  return 0;
}

bool PrinterHeldLocal(const std::string& name) {
  std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
  for (const PrinterEntry& e : g_list)
    if (strcasecmp(e.name.c_str(), name.c_str()) == 0) return (e.flags & kPrtHeld) != 0;
  return false;
}

// Operation 0 only adds marks, so earlier ones stay. Operation 1 stops at the first marked
// printer, and its 0 means the wait goes on; for the other operations 0 carries no information.
int SpoolDrainMark(int operation) {
  std::lock_guard<std::recursive_mutex> hold(PrinterListLock());
  for (PrinterEntry& e : g_list) {
    if (operation == 0 && SpoolJobPending(e)) e.flags |= kPrtDrain;
    else if (operation == 1 && (e.flags & kPrtDrain)) return 0;
    else if (operation == 2 && e.state != 0) e.flags &= static_cast<uint16_t>(~kPrtDrain);
  }
  return operation == 1 ? 1 : 0;
}

}  // namespace brenlo::spooler
