#include "till/dialogs/tools/DialogScript.h"

#include <algorithm>
#include <filesystem>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/DateTimeSelector.h"
#include "till/dialogs/Diagnostics.h"
#include "till/dialogs/LiveReport.h"
#include "till/dialogs/PLUEdit.h"
#include "till/dialogs/PaidInOut.h"
#include "till/dialogs/ProductPick.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

using brenlo::screen::testing::Fake;

namespace {

int KbCreate(const char*) { return 1; }
int KbDone(const char*) { return 1; }

// The dialogs' panels on the in-memory screen with its keyboard functions, added once.
void DialogPanels() {
  ScreenTouch& t = TouchApi();
  t.KWTKBCreate = KbCreate;
  t.KWTKBClose = KbDone;
  t.KWTKBLock = KbDone;
  if (!Fake().Panel("ALPHAKB")) DialogPanelsAdd();
}

int64_t LocalTime(const std::string& date) {
  std::tm tm{};
  if (std::sscanf(date.c_str(), "%d-%d-%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday) != 3) return -1;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

// The print jobs below the root's "SPOOL" folder, oldest name first.
std::vector<std::string> SpoolJobFiles() {
  std::vector<std::string> jobs;
  std::error_code error;
  const std::filesystem::path spool = brenlo::paths::Map("SPOOL");
  for (std::filesystem::recursive_directory_iterator it(spool, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file()) jobs.push_back(it->path().string());
  std::sort(jobs.begin(), jobs.end());
  return jobs;
}

// A table bill of one item, opened, saved and handed back to the registry as a server leaves it.
bool OpenBill(int table, int32_t pence) {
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

}  // namespace

void DialogPanelsAdd() {
  Fake().AddPanel("ALPHAKB", {0, 400, 1024, 700}, {{"", 40}});
  Fake().AddPanel("ALPHAIN", {0, 360, 1024, 400}, {{"LINE", 1}});
  Fake().AddPanel("DATEPICK", {200, 100, 800, 600},
                  {{"TITLE", 1}, {"MONTH", 1}, {"DAYS", 42}, {"OK", 1}, {"CANCEL", 1}, {"NEXT", 1}, {"PREV", 1}});
  Fake().AddPanel("TIMEPICK", {200, 100, 800, 600},
                  {{"TITLE", 1}, {"HOURS", 24}, {"MINS", 12}, {"LABHOUR", 1}, {"RESULT", 1}, {"OK", 1}, {"CANCEL", 1}});
  Fake().AddPanel("PRODPICK", {0, 0, 600, 300}, {{"K", 5}, {"SCROLL", 2}});
  Fake().AddPanel("PAIDIO_NEW", {100, 100, 600, 500},
                  {{"TITLE", 1}, {"HDR1", 1}, {"HDR2", 1}, {"HDR3", 1}, {"COL0", 6}, {"COL1", 6}, {"COL2", 6},
                   {"COL3", 6}, {"PAGE", 2}, {"CLOSE", 1}, {"CANCEL", 1}});
  Fake().AddPanel("PLULEARN", {0, 0, 800, 300},
                  {{"TITLE", 1}, {"PLU", 1}, {"DPTNAME", 1}, {"DPTTOG", 2}, {"VATTOG", 2}, {"PBTOG", 2},
                   {"LABPRCBAND", 1}, {"PROMPT", 1}, {"MSG", 1}, {"BUTS", 3}, {"PLUDESC", 1}, {"DPTNO", 1},
                   {"VATBAND", 1}, {"PRICE", 1}});
}

const char* DialogScriptHelp() {
  return "  dialog amount MAXLEN KEYS   the amount editor, one line per key (B Backspace, E Escape)\n"
         "  dialog text MAXLEN          text entry on the queued keys\n"
         "  dialog date YYYY-MM-DD      date selector on the queued touches\n"
         "  dialog pick                 product pick list on the queued input\n"
         "  dialog picklist TEXT        the pick list's rows for a typed text\n"
         "  dialog paidout | paidin     paid in/out screen on the queued input\n"
         "  dialog plu PLU              PLU learn or edit on the queued input\n"
         "  dialog livereport TILL      the live report file for a till\n"
         "  dialog diagnostics          transaction-number check on the queued answers\n"
         "  dialog file PATH            a file below the root, line by line\n"
         "  dialog setting KEY=VALUE    a line of this till's settings file\n"
         "  dialog trn PATH             a transaction file below the root: its items\n"
         "  dialog spool                the print jobs waiting below the root, line by line\n"
         "  dialog openbill TABLE PENCE an open table bill of one item in the registry\n";
}

bool DialogScriptRun(const std::string& command, std::ostream& out) {
  DialogPanels();
  std::istringstream in(command);
  std::string function;
  in >> function;
  KWTouch().closing = false;
  if (function == "amount") {
    int maxLength = 0;
    std::string keys, text;
    in >> maxLength >> keys;
    for (char c : keys) {
      InputEvent e;
      e.code = static_cast<uint16_t>(c == 'B' ? 8 : c == 'E' ? 27 : static_cast<unsigned char>(c));
      const int changed = AlphaKeyAmount(&e, &text, maxLength);
      out << "amount " << c << " " << text << (changed ? "" : " refused") << "\n";
    }
  } else if (function == "text") {
    int maxLength = 40;
    in >> maxLength;
    std::vector<char> buffer(static_cast<size_t>(maxLength) + 1, 0);
    const int result = AlphaInput(buffer.data(), maxLength, 0, 0);
    out << "text " << result << " " << buffer.data() << "\n";
  } else if (function == "date") {
    std::string date;
    in >> date;
    int64_t t = LocalTime(date);
    CDateTimeSelector selector(1);
    const int result = selector.Run(&t);
    std::tm tm{};
    std::time_t tt = static_cast<std::time_t>(t);
    localtime_r(&tt, &tm);
    out << "date " << result << " " << brenlo::text::Format("%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)
        << " month " << Fake().Text("DATEPICK.MONTH", 0) << " ok "
        << (Fake().Cell("DATEPICK.OK", 0)->enabled ? "enabled" : "disabled") << "\n";
  } else if (function == "pick") {
    const uint64_t plu = ProductPick();
    for (int i = 0; i < 5; ++i) out << "row " << i << " [" << Fake().Text("PRODPICK.K", i) << "]\n";
    out << "pick " << plu << "\n";
  } else if (function == "picklist") {
    std::string text;
    in >> text;
    CProductPick pick;
    pick.Fill(pick.FromText(text));
    for (int i = 0; i < 5; ++i) out << "row " << i << " [" << Fake().Text("PRODPICK.K", i) << "]\n";
  } else if (function == "paidout" || function == "paidin") {
    PaidInOut(function == "paidin");
    out << function << " done\n";
  } else if (function == "plu") {
    unsigned long long plu = 0;
    in >> plu;
    CProduct product;
    product.m_Rec.PLU = plu;
    out << "plu " << CPLUEdit::Run(product) << " " << product.GetDescription() << "\n";
  } else if (function == "livereport") {
    int till = g_TillNo;
    in >> till;
    CLiveReport report;
    out << "livereport " << report.Make(till) << " " << LiveReportPath(till) << "\n";
  } else if (function == "diagnostics") {
    CDiagnostics d;
    out << "diagnostics " << d.TrnnoCheck() << "\n";
  } else if (function == "file") {
    std::string path;
    in >> path;
    std::vector<std::string> lines;
    if (!brenlo::text::ReadLines(brenlo::paths::Map(path), lines)) {
      out << "file " << path << " missing\n";
      return true;
    }
    for (const std::string& l : lines) out << "line [" << l << "]\n";
  } else if (function == "setting") {
    std::string line;
    in >> line;
    // The till's own settings file (the path the shell's start gives it), made when missing.
    if (TillSettingsPath().empty())
      SetTillSettingsPath(brenlo::paths::Map(brenlo::text::Format("Data\\Till%03d\\Orvant.INI", g_TillNo)));
    std::vector<std::string> lines;
    if (!brenlo::text::ReadLines(TillSettingsPath(), lines) || lines.empty()) lines = {"[KWNET]"};
    lines.push_back(line);
    brenlo::paths::MakeDirs(brenlo::paths::Map(brenlo::text::Format("Data\\Till%03d", g_TillNo)));
    out << "setting " << line << (brenlo::text::WriteTextFileAtomic(TillSettingsPath(), lines) ? "" : " not written") << "\n";
  } else if (function == "trn") {
    std::string path;
    in >> path;
    CTransaction t(g_TillNo);
    if (!t.LoadFrom(brenlo::paths::Map(path))) {
      out << "trn " << path << " does not load\n";
      return true;
    }
    out << "trn " << path << " items " << t.ItemCount() << " paid in/out "
        << ((t.head.StateFlags & trnflags::kPaidInOut) ? 1 : 0) << "\n";
    for (int i = 0; i < t.ItemCount(); ++i) {
      const item5_def* it = t.GetItem(i);
      out << "item " << it->PluID << " amount " << it->Amount << " flags " << it->VoidFlags << "\n";
    }
  } else if (function == "openbill") {
    int table = 0;
    int32_t pence = 0;
    in >> table >> pence;
    out << "openbill " << table << " " << (OpenBill(table, pence) ? "open" : "refused") << "\n";
  } else if (function == "spool") {
    for (const std::string& job : SpoolJobFiles()) {
      std::vector<std::string> lines;
      brenlo::text::ReadLines(job, lines);
      out << "job " << lines.size() << " lines\n";
      for (const std::string& l : lines) out << "line [" << l << "]\n";
    }
  } else {
    return false;
  }
  KWTouch().closing = false;
  return true;
}
