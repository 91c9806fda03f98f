// The history screen: the archived transactions of a day, page by page on the panel "TRANHIST", read
// from the history table of the till that holds it; one transaction shown in the viewer or printed,
// and opened again as a reverse transaction to refund it.
#include <ctime>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/sql/SqlError.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/base/Settings.h"
#include "till/consolidation/Consol.h"
#include "till/exchange/Viewer.h"
#include "till/network/MasterState.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TranHistory.h"
#include "till/printing/Receipt.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace brenlo::consolidation {

HistoryHooks& HistoryHooksGet() {
  static HistoryHooks hooks;
  return hooks;
}

// Returns 1 once the reverse transaction is open and dispatched, 0 when it was refused or failed.
// `past` must be loaded and is only read; `live` must be idle, because it is cleared before the
// new one is opened.
int OpenAsReverse(CTransaction& past, CTransaction& live, int table) {
  CMsgBox& box = GlobalMsgBox();
  if (live.Started()) {
    box.MessageOk("Transaction History", "A transaction is currently active");
    return 0;
  }
  if (past.head.ModeFlags & trnflags::kReverse) {
    box.MessageOk("Transaction History", "This is a Reverse Transaction\nIt cannot be reversed again");
    return 0;
  }
  if (!box.AskYesNo("Transaction History", "Open the transaction as Reverse?")) return 0;
  live.Clear();
  registry::CYQRegistryTrx& registry = registry::Registry();
  if (!registry.TranOpen(live, table, 0, CurrentServerGet().number, false, true, false)) {
    box.MessageOk("Transaction History", "New Transaction could not be opened (%d)", registry.GetLastError());
    return 0;
  }
  // TranOpen may leave the transaction not yet started, so it is begun here. If that fails, the
  // registry entry just opened is removed again, or the table would stay occupied by it.
  if (!live.Started() && !live.Begin(1)) {
    box.MessageOk("Transaction History", "New Transaction could not be created");
    registry.RemoveTran(live);
    return 0;
  }
  // Only state bits 9 and 12 are taken from the past sale. The rest of its state belongs to a
  // finished transaction and must not reach the new one.
  constexpr uint16_t kTakenStateFlags = (1u << 9) | (1u << 12);
  live.head.CustomerID = past.head.CustomerID;
  live.head.StateFlags = static_cast<uint16_t>((live.head.StateFlags & ~kTakenStateFlags) |
                                               (past.head.StateFlags & kTakenStateFlags));
  live.head.ModeFlags |= trnflags::kReverse;
  for (int i = 0; i < past.ItemCount(); ++i) {
    // A copy, so that clearing bit 6 of LineFlags leaves the past transaction as it was loaded.
    item5_def it = *past.GetItem(i);
    it.LineFlags &= static_cast<uint16_t>(~(1u << 6));
    live.AppendItem(it);
  }
  // The mix-and-match results have to be in place before RecalcTotals works on the copied lines.
  if (past.MMCount() != 0) live.CopyMMResults(past);
  live.RecalcTotals();
  // Saved before the dispatch, so that the registry gets a transaction whose lines and totals are
  // already on file.
  live.Save();
  registry.TranDispatch(live);
  LogPrintf("Transaction History: %08x opened as reverse %08x", past.head.TrnNo, live.head.TrnNo);
  return 1;
}

}  // namespace brenlo::consolidation

namespace {

constexpr const char* kPanel = "TRANHIST";
constexpr const char* kTitle = "Transaction History";

// The name is joined without a separator: ".TITLE" gives the cell "TRANHIST.TITLE", while "CMD"
// gives the separate panel "TRANHISTCMD".
std::string Cell(const char* name) { return std::string(kPanel) + name; }

// Uses the till's local time. The buffer of 32 is ample for the two numeric formats used here.
std::string DayText(std::time_t day, const char* format) {
  std::tm parts{};
  localtime_r(&day, &parts);
  char out[32];
  std::strftime(out, sizeof out, format, &parts);
  return out;
}

// "DD.MM.YY HH:MM:SS" of a stored "YYYYMMDD HHMMSS".
std::string ShownTime(const std::string& stored) {
  // Eight digits, a blank and six digits make 15 characters. Anything shorter is shown as stored,
  // because substr throws when it starts beyond the end.
  if (stored.size() < 15) return stored;
  return stored.substr(6, 2) + "." + stored.substr(4, 2) + "." + stored.substr(2, 2) + " " + stored.substr(9, 2) +
         ":" + stored.substr(11, 2) + ":" + stored.substr(13, 2);
}

// The till that holds the history: the data master on a system without a master flag that has one,
// else the master; `dataMaster` says which.
int HistoryHolder(bool& dataMaster) {
  // CfgSysGetInt may have written to `till` even when the test as a whole fails, so the number is
  // used only when dataMaster came out true.
  int till = 0;
  dataMaster = CfgSysNoMaster() && CfgSysGetInt("DataMasterTill", &till) && till > 0;
  return dataMaster ? till : brenlo::network::MasterTill();
}

// Keeps one day's rows in memory and shows a window on them that starts at first_. ReadDay refills
// the rows and returns to the first page; ShowPage only draws. The CTranHistory is borrowed and
// has to outlive the screen.
class HistoryScreen {
 public:
  explicit HistoryScreen(CTranHistory& history) : history_(history) {}

  void Run() {
    day_ = std::time(nullptr);
    CellPrintf(Cell(".TITLE").c_str(), 0, "%s", kTitle);
    CellPrintf(Cell(".PAYNO").c_str(), 0, "%s", "");
    ShowPanel(kPanel);
    // Cell 0 of the column is not used for a row; rows are numbered from 1. The minimum of 1 keeps
    // the paging moving even if the panel reports no cells.
    rowsPerPage_ = TouchApi().KWTGetCells(Cell(".DATTIM").c_str()) - 1;
    if (rowsPerPage_ < 1) rowsPerPage_ = 1;
    // A database error in here leaves Run by exception, past the RemovePanel at its end; Browse
    // removes the panel in that case.
    ReadDay();
    for (;;) {
      ShowPage();
      CKWTouch& touch = KWTouch();
      const InputEvent e = GetInputEvent();
      if (touch.closing || e.code == kCodeCancel) break;
      if (touch.source != kSrcCell) continue;
      const std::string panel = touch.GetTouchedPanel(), cell = touch.GetTouchedCell();
      const int n = touch.TouchedCellNo();
      // The command buttons: a "CMD" group of the panel or a panel "TRANHISTCMD" of their own.
      if ((panel == kPanel && cell == "CMD") || panel == Cell("CMD")) {
        if (n == 0) break;
        // Button 1 goes back a day and any other except 0 goes forward.
        day_ += n == 1 ? -86400 : 86400;
        ReadDay();
        continue;
      }
      if (panel != kPanel) continue;
      if (cell == "PAGE") {
        // Going back stops at row 0 and going forward needs a further row: 25 rows at 10 a page
        // start at 0, 10 and 20, and 30 is refused.
        if (n == 0 && first_ > 0) first_ = first_ > rowsPerPage_ ? first_ - rowsPerPage_ : 0;
        if (n == 1 && first_ + rowsPerPage_ < static_cast<int>(rows_.size())) first_ += rowsPerPage_;
      } else if (cell == "DATTIM" && n >= 1 && first_ + n - 1 < static_cast<int>(rows_.size())) {
        // A true result means a reverse transaction is now open, so the screen closes to let the
        // operator go on with it.
        if (ShowTransaction(rows_[static_cast<size_t>(first_ + n - 1)].TrnNo)) break;
      }
    }
    RemovePanel(kPanel);
  }

 private:
  // The day's rows in the order of the query; database errors end the screen through the caller.
  void ReadDay() {
    CellPrintf(Cell(".TITLE").c_str(), 0, "%s %s", kTitle, DayText(day_, "%d.%m.%Y").c_str());
    const std::string day = DayText(day_, "%Y%m%d");
    // DateTime is compared as text. The upper bound of 999999 lies above any time of day, so the
    // last second of the day is included.
    const std::string sql = "SELECT * FROM TranHistory WHERE DateTime >= '" + day + " 000000' AND DateTime <= '" +
                            day + " 999999' ORDER BY DateTime, TrnNo, TrnIndex";
    rows_.clear();
    first_ = 0;
    // The rows are copied out and the record set is closed at once, so paging needs no further
    // query.
    if (history_.MoveFirst(sql.c_str())) {
      do rows_.push_back(history_.Row);
      while (history_.MoveNext(1));
    }
    history_.CloseRS();
  }

  void ShowPage() {
    for (int r = 1; r <= rowsPerPage_; ++r) {
      const int at = first_ + r - 1;
      const bool used = at < static_cast<int>(rows_.size());
      // Rows past the end are written as blanks, since the cells would otherwise keep the text of
      // a fuller page.
      const tranhist_def row = used ? rows_[static_cast<size_t>(at)] : tranhist_def{};
      auto put = [&](const char* cell, const std::string& text) { CellPrintf(Cell(cell).c_str(), r, "%s", text.c_str()); };
      std::string flags;
      if (row.Vip) flags += "V";
      if (row.Refund) flags += "R";
      if (row.VoidTran) flags += "XX";
      if (row.Wastage) flags += "W";
      put(".DATTIM", used ? ShownTime(row.DateTime) : "");
      // The top 8 bits and the lower 24 bits are shown as two decimal numbers: 0x03000123 appears
      // as 003000291.
      put(".TRNNO", used ? Format("%03d%06ld", static_cast<int>(row.TrnNo >> 24), static_cast<long>(row.TrnNo & 0xFFFFFF)) : "");
      put(".PAYNO", used ? Format("%d", row.TrnIndex) : "");
      put(".AMOUNT", used ? Format("%c%.2f", ScreenCurrencySymbol(), row.TotValue / 100.0) : "");
      put(".TBLNO", !used ? "" : row.Split != 0 ? Format("%d.%d", row.TblNo, row.Split) : Format("%d", row.TblNo));
      put(".SRVNO", used ? Format("%d", row.SrvNo) : "");
      put(".PYMNO", used ? Format("%d", row.PymNo) : "");
      put(".VIP", row.Vip ? "V" : "");
      put(".RFND", row.Refund ? "R" : "");
      put(".FLAGS", flags);
      TouchApi().KWTSetTag(Cell(".TRNNO").c_str(), r, used ? Format("%u", row.TrnNo).c_str() : "");
    }
    TouchApi().KWTSetCellVisible(Cell(".PAGE").c_str(), 0, first_ > 0 ? 1 : 0);
    TouchApi().KWTSetCellVisible(Cell(".PAGE").c_str(), 1, first_ + rowsPerPage_ < static_cast<int>(rows_.size()) ? 1 : 0);
  }

  // Fetches, loads and shows or prints one transaction; true when it was opened as a reverse one.
  bool ShowTransaction(uint32_t trnNo) {
    CMsgBox& box = GlobalMsgBox();
    bool fromDataMaster = false;
    const int source = HistoryHolder(fromDataMaster);
    std::string path;
    if (!history_.Fetch(trnNo, path, source)) {
      if (fromDataMaster)
        box.MessageOk(kTitle, "Could not fetch transaction file from datamaster (%d)", source);
      else
        box.MessageOk(kTitle, "Could not fetch transaction file from master");
      return false;
    }
    // The same condition under which Fetch makes a local copy. For this till's own history the
    // path is the archived file itself, which must not be removed at the end.
    const bool fetched = source != g_TillNo && source > 0;
    CTransaction past(0);
    past.SetNoSave(1);
    bool reversed = false;
    if (!past.LoadFrom(path, 0)) {
      box.MessageOk(kTitle, "Load %s failed (%d)", path.c_str(), past.LastError);
    } else {
      // The slip printer's line count and page of the archived copy are not the viewer's.
      past.head.SlipLineCount = 0;
      past.head.SlipPage = 0;
      const bool isVoid = (past.head.StateFlags & trnflags::kVoid) != 0;
      // Answer 0 is the screen and 2 the printer; any other answer shows and prints nothing.
      const int answer = box.AskChoice("${N} Viewer", "SCREEN", nullptr, "PRINTER", "Select destination");
      bool print = answer == 2;
      if (answer == 0) {
        const std::string text = brenlo::paths::Map("Temp\\Rct.txt");
        brenlo::paths::MakeDirs(brenlo::paths::Map("Temp"));
        CTransaction::CReceipt receipt(past);
        if (receipt.PrintToPath(text)) {
          CYQViewer& viewer = TheViewer();
          viewer.SetExtra(ReverseOffered() ? "Reverse" : nullptr);
          // The viewer can ask for a print through its result and for the extra button through
          // lastAction. The extra button is taken away afterwards because the viewer is shared
          // with other screens.
          print = viewer.View(text) == 1;
          if (viewer.lastAction == 1) reversed = Reverse(past);
          viewer.SetExtra(nullptr);
        } else {
          box.MessageOk(kTitle, "%s", isVoid ? "A void transaction has no receipt to show" : "No receipt to show");
        }
        std::remove(text.c_str());
      }
      if (print) {
        CTransaction::CReceipt receipt(past);
        if (isVoid) receipt.PrintVoidReceipt();
        else receipt.Print();
      }
    }
    // Removed only now, after viewing, printing and reversing are done, and also when the load
    // failed.
    if (fetched) std::remove(path.c_str());
    return reversed;
  }

  // A level of 0, which is also the starting value, turns the button off. Otherwise the server's
  // auth must reach it: level 5 is not offered to a server with 3.
  bool ReverseOffered() const {
    if (!history_.m_ReverseOption || !brenlo::consolidation::HistoryHooksGet().liveTransaction) return false;
    int level = 0;
    IniGetInt(nullptr, "TRANHISTORY_REVERSE", &level);
    return level != 0 && level <= CurrentServerGet().auth;
  }

  bool Reverse(CTransaction& past) {
    const brenlo::consolidation::HistoryHooks& hooks = brenlo::consolidation::HistoryHooksGet();
    // The hook may be unset or return no transaction, and then nothing is reversed. Without a
    // currentTable hook the table is 0.
    CTransaction* live = hooks.liveTransaction ? hooks.liveTransaction() : nullptr;
    if (!live) return false;
    return brenlo::consolidation::OpenAsReverse(past, *live, hooks.currentTable ? hooks.currentTable() : 0) == 1;
  }

  CTranHistory& history_;
  std::time_t day_ = 0;
  std::vector<tranhist_def> rows_;
  int first_ = 0;
  int rowsPerPage_ = 1;
};

}  // namespace

// Returns 0 when the holding till cannot be reached or the database fails, else 1, whatever was
// done on the screen.
int CTranHistory::Browse() {
  bool dataMaster = false;
  const int holder = HistoryHolder(dataMaster);
  const bool remote = holder > 0 && holder != g_TillNo;
  if (remote) {
    if (!g_IsMaster) StatusMessageText("Connecting to master till...");
    const bool connected = SetTill(holder) != 0;
    StatusMessageText(nullptr);
    if (!connected) {
      GlobalMsgBox().MessageOk(kTitle, "Could not connect to master till");
      SetDefaultTill();
      return 0;
    }
  }
  int result = 1;
  try {
    HistoryScreen(*this).Run();
  } catch (const brenlo::sql::SqlError& e) {
    LogPrintf("CTranHistory::Browse: %s", e.what());
    RemovePanel(kPanel);
    result = 0;
  }
  // Reached after a database error as well, so the history does not stay pointed at the other
  // till. The record set is closed before the connection it reads from.
  if (remote) {
    CloseRS();
    DBConnClose(holder);
    SetDefaultTill();
  }
  return result;
}
