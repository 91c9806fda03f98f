// trntool: one operation on a sale of a site, as the trading screens do it: load the transaction from
// its file, change it, save it. Prints plain text; "trntool --help" lists the operations.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/ToolArgs.h"
#include "till/base/Settings.h"
#include "till/exchange/Install.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/ToolSite.h"
#include "till/opdb/WiFiMan.h"
#include "till/printing/Install.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/network/YQNet.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/MasterRules.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/PromoCalc.h"
#include "till/transaction/PromoPackage.h"
#include "till/transaction/SaleTables.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/SplitRun.h"
#include "till/transaction/StockCounters.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

namespace {

// main passes this text to ToolParseCommandLine. The operation words and the order of their
// arguments are compared by hand in Run, so a new or changed operation has to be entered in both
// places. The switch --bos is listed here too, although main takes it out itself.
const char kHelp[] =
    "usage: trntool [--root DIR] [--till N] [--bos] OPERATION [ARGS]\n"
    "One operation on a sale of the site below DIR (default: BRENLO_ROOT or ./site), as till N\n"
    "(default: the till of DATA\\TILLNO.TXT, else 1). Amounts are written as 12.50.\n"
    "\n"
    "  begin [TABLE [SERVER]]        open a new sale; prints its number\n"
    "  sell TRN PLU [QTY [PRICE]]    add a product line (with its tied products)\n"
    "  void TRN LINE                 void a line (0-based) with the lines that belong to it; a line\n"
    "                                of a stock counter books its quantity back first\n"
    "  promo TRN PROMO [LINE]        a subtotal promotion, or an item promotion on LINE\n"
    "  pay TRN METHOD AMOUNT         tender an amount with a payment method (settles when covered)\n"
    "  close TRN                     close the sale\n"
    "  cancel TRN                    cancel an open sale\n"
    "  dump TRN                      print the sale: header, lines, payments (\"deposit N\" after one\n"
    "                                that carries deposit N)\n"
    "  histput TRN                   write the history script and receipt copy of a closed sale\n"
    "  split TRN line|qty LINE...    one split run without the screen: each LINE (0-based) of the bill\n"
    "                                touched once in line or quantity mode into one new split, then DONE;\n"
    "                                prints the bill and the split\n"
    "  xml TRN [full]                print the sale's back-office record as a first save writes it\n"
    "                                (full: the history form, UpdateID 0); nothing is saved\n"
    "  wifi-import FILE              import Wi-Fi codes from a text file (the file is deleted)\n"
    "  wifi-next                     reserve the next free Wi-Fi code and print it\n"
    "  stock-set ID PAR CURRENT MODE FLAGS   write stock counter ID (1..999) of DATA\\STOCK.DAT and list\n"
    "                                it in DATA\\STOCK.IX (MODE: E, 1..7 Monday..Sunday, M never)\n"
    "  stock ID                      print a stock counter (the master's; elsewhere asked of it)\n"
    "  stock-move ID QTY CODE [refund]   one movement of a counter (CODE S, R, V, C); prints its result\n"
    "                                and the counter's current and held levels before it\n"
    "  stock-reset                   the end of day's reset of the stock counters\n"
    "  recalc TRN                    mix-and-match and promotions recalculated, saved, printed as dump\n"
    "  mm TRN [regenerate]           run mix-and-match (regenerate: every deal line anew), print as\n"
    "                                dump, then each mix-and-match record\n"
    "  detail TRN                    the promotions recalculated with their detail per product (not\n"
    "                                saved): each merged entry, then each promotion's difference\n"
    "  package TRN N                 apply promotion package N to the sale (its deferred promotions,\n"
    "                                offers and products behind its package line) and run the offers\n"
    "  mmon TRN OFFER                switch an offer on for the sale (0: every offer) and run the offers\n"
    "  mmoff TRN OFFER               switch it off again and run the offers\n"
    "  card TRN CARD SCHEME [FLAGS]  put a loyalty card (number and scheme) on the sale; FLAGS adds the\n"
    "                                card's flags (16 a staff card, 32 staff credit)\n"
    "  loylog TRN FILE               append the sale's loyalty log record to FILE\n"
    "  schedule TIME...              this till's time plans at each local \"YYYY-MM-DD HH:MM\" in turn:\n"
    "                                the band, promotions, offers and gates of each moment\n"
    "\n"
    "--bos turns back-office posting on for the run: every changed save appends its record to\n"
    "DATA\\BrenloXMLTransfer.xml.\n"
    "TRN is the nine-digit number that begin prints (till and sequence, as 003000017).\n"
    "Exit status 0 when the operation was done, 1 when it was refused, 2 for a usage error.\n"
    "Message boxes are answered at once from BRENLO_ANSWER (yes or no), else No; each goes to stderr.\n";

int Usage(const char* why) { return ToolUsage("trntool", why); }

bool ParseNumber(const std::string& text, long long& out) { return brenlo::text::ParseInt(text, out); }

// Amounts are held as whole cents. Dividing by 100.0 rather than 100 keeps the cents: 1250 gives
// 12.50 and -5 gives -0.05.
std::string Money(int32_t cents) { return brenlo::text::Format("%.2f", cents / 100.0); }

// Opens the site as its till does: settings, databases, log, and the areas' services.
bool OpenSite(int till) {
  // When this fails nothing below is set up, and main leaves with status 1 without running an
  // operation.
  if (!ToolOpenSite("trntool", till)) return false;
  SaleTablesLoad();   // the sales' tables, as the till loads them at its start
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));   // as the registry's start makes it
  brenlo::registry::Install();
  brenlo::printing::Install();
  brenlo::exchange::Install();
  return true;
}

// A till that is not the master reaches the master's stock counters and settings over the network.
bool StockNetwork() {
  // No start is needed on the master, on a site without a master, or when the network already
  // runs. Otherwise it is started here and stays up for the rest of the operation; main stops it.
  // On failure the error is printed already, so callers just return 1.
  if (g_IsMaster || CfgSysNoMaster() || brenlo::network::TheYQNet().Running()) return true;
  if (brenlo::network::TheYQNet().Start()) return true;
  std::printf("error %d\n", brenlo::network::TheYQNet().GetThreadError());
  return false;
}

// Fills t from the file of the sale numbered in text. A parsed number of 0 means the text was not
// a transaction number, so 0 can never name a sale. Both failures go to stderr, unlike Refused,
// which prints to the normal output.
bool LoadSale(const std::string& text, CTransaction& t) {
  const uint32_t n = CTransaction::ParseTrnNo(text);
  if (n == 0) {
    std::fprintf(stderr, "trntool: %s is not a transaction number\n", text.c_str());
    return false;
  }
  // Load is given no name or number, so the file name has to be set first.
  t.SetFileName(CTransaction::TrnFileName(n));
  if (!t.Load(0)) {
    std::fprintf(stderr, "trntool: transaction %s cannot be loaded (error %d)\n", text.c_str(), t.LastError);
    return false;
  }
  return true;
}

void PrintTotals(const CTransaction& t) {
  std::printf("total %s\n", Money(t.head.TotValue).c_str());
}

// Always returns 1, the exit status of a refused operation, so a branch of Run can end with one
// return statement. The text is the caller's choice, as the reason is not in the same member for
// each operation.
int Refused(const CTransaction& t, const std::string& text) {
  std::printf("refused %d %s\n", t.LastError, text.c_str());
  return 1;
}

// " deposit N" for a line or payment that carries deposit N, else nothing.
std::string Deposit(uint32_t id) { return id ? " deposit " + std::to_string(id) : std::string(); }

// The three words of the state line come from three different flag fields: closed from StateFlags,
// cashed-off from StateFlags2, cancelled from ExportFlags. They are tested apart, so a sale can
// show several of them.
void Dump(CTransaction& t) {
  const trnhead_def& h = t.head;
  std::printf("transaction %s table %d server %d till %d day-seq %u\n", CTransaction::FormatTrnNo(h.TrnNo).c_str(),
              static_cast<int>(h.TblNo), static_cast<int>(h.SrvNo), h.Till, h.DaySeqNo);
  std::printf("state %s%s%s\n", (h.StateFlags & trnflags::kClosed) ? "closed" : "open",
              (h.StateFlags2 & trnflags::kCashedOff) ? " cashed-off" : "",
              (h.ExportFlags & trnflags::kExportCancelled) ? " cancelled" : "");
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    std::printf("line %d plu %llu qty %g price %s amount %s%s%s%s\n", i, static_cast<unsigned long long>(it.PluID),
                static_cast<double>(it.Quantity), Money(it.Price).c_str(), Money(it.Amount).c_str(),
                IsVoid(it) ? " void" : "", (it.LineFlags & itemflags::kRefund) ? " refund" : "", Deposit(it.DepositID).c_str());
  }
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def& p = *t.GetPayment(i);
    // The stored method counts from 0 and is printed from 1: a PayMeth of 0 shows as method 1.
    std::printf("payment %d method %d tender %s amount %s change %s%s\n", i, p.PayMeth + 1, Money(p.Tender).c_str(),
                Money(p.Amount).c_str(), Money(p.Change).c_str(), Deposit(p.DepositID).c_str());
  }
  PrintTotals(t);
  std::printf("balance %s\n", Money(t.GetBalanceDue()).c_str());
  if (!t.WifiCode().empty()) std::printf("wifi %s\n", t.WifiCode().c_str());
}

// Numbers 3 and 7 give "3,7". An empty list gives "-", so each label of the schedule line is still
// followed by a value.
std::string Joined(const std::vector<int32_t>& numbers) {
  std::string out;
  for (int32_t n : numbers) out += (out.empty() ? "" : ",") + std::to_string(n);
  return out.empty() ? "-" : out;
}

// This till's scheduler at each local time; a time is one argument or a date and a time.
int Schedule(const std::vector<std::string>& a) {
  if (a.empty()) return Usage("schedule needs a time");
  // One scheduler serves the whole list of times and is moved from one to the next in the order
  // given.
  CScheduler& s = CScheduler::ForTill(0);
  for (size_t i = 0; i < a.size(); ++i) {
    std::string text = a[i];
    // Ten characters are a date alone, so the next argument is joined to it as the time, and the
    // ++i keeps the loop from reading that argument again. A quoted date and time is longer and is
    // taken as it stands. A date at the very end stays alone and fails the check for five fields
    // below.
    if (text.size() == 10 && i + 1 < a.size()) text += " " + a[++i];
    std::tm tm{};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi) != 5) return Usage("a time is YYYY-MM-DD HH:MM");
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    // With -1 mktime itself works out whether summer time holds at that moment. The 0 left by tm{}
    // would declare standard time and shift the moments in summer.
    tm.tm_isdst = -1;
    // The clock is set before Update, and the band and the lists are read only after it, so that
    // the printed line belongs to this time and not to the one before.
    CScheduler::SetClock(std::mktime(&tm));
    s.Update();
    const CGateSet gates = CScheduler::GetGateSet(0);
    std::vector<int32_t> gateNumbers;
    for (size_t g = 0; g < gates.Count(); ++g) gateNumbers.push_back(gates.At(g).Gate);
    std::printf("at %s band %d promos %s offers %s gates %s\n", text.c_str(), CScheduler::GetPriceBand(0),
                Joined(CScheduler::GetPromoList(0)).c_str(), Joined(CScheduler::GetMMList(0)).c_str(),
                Joined(gateNumbers).c_str());
  }
  return 0;
}

// Carries out one operation and returns the exit status of the program. The operations down to
// schedule work without a sale and return on their own. The rest share the sale t loaded from
// a[0]; a branch with its own output returns directly, while the others run on to the total at the
// end.
int Run(const std::string& op, const std::vector<std::string>& a) {
  // The list a starts after the operation word, so need(3) vouches for a[0] to a[2]. The
  // conditions below test need first and rely on the short circuit, as indexing past the end of
  // the vector is undefined.
  auto need = [&](size_t n) { return a.size() >= n; };
  long long n1 = 0, n2 = 0;
  if (op == "begin") {
    // Table, server and active till are put into the head before Begin. The number is read only
    // after it, because SetTrnNo(0) has left the sale without one.
    CTransaction t(1);
    t.SetTrnNo(0);
    if (need(1) && ParseNumber(a[0], n1)) t.head.TblNo = static_cast<uint16_t>(n1);
    t.head.SrvNo = 1;
    if (need(2) && ParseNumber(a[1], n2)) t.head.SrvNo = static_cast<uint16_t>(n2);
    t.head.TillActive = g_TillNo;
    if (!t.Begin(1)) return Refused(t, t.LastErrorText);
    std::printf("%s\n", CTransaction::FormatTrnNo(t.head.TrnNo).c_str());
    return 0;
  }
  if (op == "wifi-import") {
    if (!need(1)) return Usage("wifi-import needs a file");
    CWiFiMan wifi;
    if (!wifi.LoadFromFile(a[0])) {
      std::printf("refused cannot read %s\n", a[0].c_str());
      return 1;
    }
    std::printf("imported\n");
    return 0;
  }
  if (op == "wifi-next") {
    CWiFiMan wifi;
    std::string code;
    int32_t id = 0;
    if (!wifi.GetCodeNext(code, id)) {
      std::printf("refused no free code\n");
      return 1;
    }
    std::printf("%s id %d\n", code.c_str(), id);
    return 0;
  }

  if (op == "stock-set") {
    // Holds the numeric arguments after the ID at their own positions: PAR in v[0], CURRENT in
    // v[1], FLAGS in v[3]. v[2] stays unused, since MODE is a single character read straight from
    // a[3].
    long long v[4] = {};
    if (!need(5) || !ParseNumber(a[0], n1) || !ParseNumber(a[1], v[0]) || !ParseNumber(a[2], v[1]) ||
        a[3].size() != 1 || !ParseNumber(a[4], v[3]))
      return Usage("stock-set needs ID PAR CURRENT MODE FLAGS");
    stock_def rec;
    rec.id = static_cast<int16_t>(n1);
    rec.par = static_cast<int16_t>(v[0]);
    rec.current = static_cast<int16_t>(v[1]);
    // The mode is stored as its character code, E as 69. Going through unsigned char keeps a byte
    // above 127 from turning negative.
    rec.resetMode = static_cast<int16_t>(static_cast<unsigned char>(a[3][0]));
    rec.flags = static_cast<uint16_t>(v[3]);
    const int result = StockRecSet(rec);
    std::printf("result %d\n", result);
    return result == 0 ? 0 : 1;
  }
  if (op == "stock") {
    if (!need(1) || !ParseNumber(a[0], n1)) return Usage("stock needs an ID");
    if (!StockNetwork()) return 1;
    stock_def rec;
    rec.id = static_cast<int16_t>(n1);
    const int result = StockRecGetAnywhere(rec);
    if (result != 0) {
      std::printf("result %d\n", result);
      return 1;
    }
    // The mode is printed as a character only for codes 33 to 126. Another value, such as 0, shows
    // as a question mark, so no control byte or blank gets into the line.
    std::printf("stock %d par %d current %d used %d held %d mode %c flags %d\n", rec.id, rec.par, rec.current, rec.used,
                rec.held, rec.resetMode > ' ' && rec.resetMode < 127 ? static_cast<char>(rec.resetMode) : '?', rec.flags);
    return 0;
  }
  if (op == "stock-move") {
    if (!need(3) || !ParseNumber(a[0], n1) || !ParseNumber(a[1], n2) || a[2].size() != 1 ||
        (need(4) && a[3] != "refund"))
      return Usage("stock-move needs ID QTY CODE [refund]");
    if (!StockNetwork()) return 1;
    stkmove_def move;
    move.id = static_cast<int16_t>(n1);
    move.quantity = static_cast<int16_t>(n2);
    move.code = static_cast<int16_t>(static_cast<unsigned char>(a[2][0]));
    // Testing the count is enough here, because the check above has turned away a fourth argument
    // other than "refund".
    if (need(4)) move.flags |= kMoveRefund;
    const int result = StockMoveAnywhere(move);
    // Printed for a failed movement as well; only the exit status tells the two apart.
    std::printf("result %d current %d held %d\n", result, move.currentOut, move.heldOut);
    return result == 0 ? 0 : 1;
  }
  if (op == "stock-reset") {
    const int result = StockResetDay();
    std::printf("result %d\n", result);
    return result == 0 ? 0 : 1;
  }

  if (op == "schedule") return Schedule(a);

  if (!need(1)) return Usage("the operation needs a transaction number");
  CTransaction t(1);
  // The sale is loaded before the operation's other arguments are looked at. A sale that cannot be
  // loaded therefore ends with status 1 even when the operation word is unknown or arguments are
  // wrong.
  if (!LoadSale(a[0], t)) return 1;
  if (op == "sell") {
    long long qty = 1;
    // Amounts are in cents. Without a PRICE argument the 0 is what AddProductItem receives.
    int32_t price = 0;
    if (!need(2) || !ParseNumber(a[1], n1)) return Usage("sell needs a PLU");
    if (need(3) && !ParseNumber(a[2], qty)) return Usage("bad quantity");
    if (need(4) && !ToolParseAmount(a[3], price)) return Usage("bad price");
    if (!t.AddProductItem(static_cast<uint64_t>(n1), static_cast<int>(qty), 0, price, 0, 0, 0, 0))
      return Refused(t, "line limit");
    t.AddTiedPlus();
    if (!t.Save(0)) return Refused(t, "save");
    // Counted after the tied products were added, so this is the highest line index of the sale
    // and not necessarily the line of the PLU itself.
    std::printf("line %d\n", t.ItemCount() - 1);
  } else if (op == "void") {
    if (!need(2) || !ParseNumber(a[1], n1)) return Usage("void needs a line");
    // The line's stock goes back to its counter before the line changes; a refused booking leaves it.
    const int index = static_cast<int>(n1);
    std::vector<item5_def> before;
    for (int i = 0; i < t.ItemCount(); ++i) before.push_back(*t.GetItem(i));
    // False for an index outside the sale and for a line that is void already. Nothing is booked
    // then, so a second void of the same line cannot return its stock twice, and VoidItem is left
    // to accept or refuse the request.
    const bool live = index >= 0 && index < t.ItemCount() && !IsVoid(before[static_cast<size_t>(index)]);
    if (live) {
      if (!StockNetwork()) return 1;
      if (const int booked = StockBookLine(before[static_cast<size_t>(index)]); booked != 0) {
        std::printf("refused stock %d\n", booked);
        return 1;
      }
    }
    if (!t.VoidItem(index)) {
      if (live) {   // the line stays: its stock is taken again
        // The booking goes by the line it is given: the line as it stood gave the stock back, and
        // this copy marked void takes it again. The line in the sale is not touched.
        item5_def voided = before[static_cast<size_t>(index)];
        voided.LineFlags |= itemflags::kVoid;
        StockBookLine(voided);
      }
      return Refused(t, t.LastErrorText);
    }
    // The lines voided with it give their stock back too.
    for (size_t i = static_cast<size_t>(index) + 1; live && i < before.size(); ++i)
      if (!IsVoid(before[i]) && IsVoid(*t.GetItem(static_cast<int>(i))))
        if (const int booked = StockBookLine(before[i]); booked != 0) std::printf("line %zu stock %d\n", i, booked);
    t.Save(0);
  } else if (op == "promo") {
    if (!need(2) || !ParseNumber(a[1], n1)) return Usage("promo needs a promotion number");
    // The master's promotion rules price the sale, as trading's start takes them.
    if (!StockNetwork()) return 1;
    // Must follow the network start above, since the rules may have to come from the master, and
    // must precede the promotion calls below, which price with them.
    MasterRulesTake();
    // A numeric third argument makes it an item promotion on that line; otherwise the promotion is
    // taken as one on the subtotal.
    bool ok;
    if (need(3) && ParseNumber(a[2], n2)) {
      int at = -1;
      ok = t.AddPromo(static_cast<int>(n1), static_cast<int>(n2), -1, 0, 0, &at);
    } else {
      ok = t.AddSubtotalPromoChecked(static_cast<int>(n1));
    }
    // The promotion's own error text goes first, and the general text of the transaction is used
    // only when that is empty.
    if (!ok) return Refused(t, t.PromoErrorText.empty() ? t.LastErrorText : t.PromoErrorText);
    t.Save(0);
  } else if (op == "pay") {
    int32_t amount = 0;
    if (!need(3) || !ParseNumber(a[1], n1) || !ToolParseAmount(a[2], amount)) return Usage("pay needs a method and amount");
    if (t.IsComplete()) return Refused(t, "closed");
    if (!t.AddPayment(static_cast<int>(n1), amount, 0, 0)) return Refused(t, t.LastErrorText);
    // A payment that covers the sale leaves it complete, and this save is then skipped; it serves
    // the part payment, after which the sale stays open.
    if (!t.IsComplete()) t.Save(0);
    // The payment just added is the last one, and its Change is what the customer gets back.
    const payment3_def& p = *t.GetPayment(t.PaymentCount() - 1);
    if (p.Change) std::printf("change %s\n", Money(p.Change).c_str());
    // Both texts share one call. "settled" has no conversion in it, and printf evaluates and then
    // ignores an argument left over.
    std::printf(t.IsComplete() ? "settled\n" : "balance %s\n", Money(t.GetBalanceDue()).c_str());
    if (!t.WifiCode().empty()) std::printf("wifi %s\n", t.WifiCode().c_str());
    return 0;
  } else if (op == "close") {
    if (t.IsComplete()) return Refused(t, "closed already");
    t.Close();
  } else if (op == "cancel") {
    if (t.IsComplete()) return Refused(t, "closed already");
    t.Cancel();
  } else if (op == "dump") {
    Dump(t);
    return 0;
  } else if (op == "split") {
    if (!need(3) || (a[1] != "line" && a[1] != "qty")) return Usage("split TRN line|qty LINE...");
    // These callbacks stand in for the screen and are set before the run is built with them.
    // Messages are printed and the mix-and-match question gets a fixed answer, so the run never
    // waits for a person.
    SplitRunUi ui;
    ui.message = [](const std::string& text, const std::string&) {
      std::string line = text;
      for (char& c : line)
        if (c == '\n') c = ' ';
      std::printf("message %s\n", line.c_str());
    };
    ui.mixMatchQuestion = [] { return CSplitRun::kMixMatchKeep; };
    // On the master the registry of open transactions is this process's own.
    if (g_IsMaster) brenlo::registry::Registry().SetLocalOverride(1);
    CSplitRun run(t, ui);
    if (!run.Start(a[1] == "qty" ? CSplitRun::kQuantityMode : CSplitRun::kLineMode, 1)) return Refused(t, "split not started");
    // A run that has been started is cancelled before leaving, because without a split there is
    // nothing to touch lines into.
    if (!run.NewSplit()) {
      run.Cancel();
      return Refused(t, "no split could be opened");
    }
    // a[0] is the sale and a[1] the mode, so the lines start at index 2. They are touched in the
    // order given, and a line named twice is touched twice.
    for (size_t i = 2; i < a.size(); ++i) {
      if (!ParseNumber(a[i], n1)) return Usage("split: LINE is a number");
      run.TouchSource(static_cast<int>(n1));
    }
    if (!run.Done()) return Refused(t, "split not completed");
    // Split 0 is the only one opened here. Its number is taken so that both sales can be loaded
    // afresh from their files below: the printout shows what was saved, not what the run holds in
    // memory.
    const uint32_t made = run.Split(0)->head.TrnNo;
    std::printf("--- bill\n");
    CTransaction source;
    if (LoadSale(a[0], source)) Dump(source);
    std::printf("--- split\n");
    CTransaction split;
    if (LoadSale(CTransaction::FormatTrnNo(made), split)) Dump(split);
    return 0;
  } else if (op == "xml") {
    if (need(2) && a[1] != "full") return Usage("xml TRN [full]");
    // Takes the place of the hook that receives the finished record, so the record goes to the
    // standard output instead. It has to be set before either transfer call below. Returning true
    // reports the record as written.
    brenlo::transaction::TranHooks().xmlAppend = [](const std::string& record, int) {
      std::fputs(record.c_str(), stdout);
      return true;
    };
    // Passed where an earlier state of the sale is compared, so that the record comes out as for a
    // first save.
    CTransaction blank;
    const bool done = need(2) ? t.XmlTransferFull(true) : t.XmlTransfer(blank, true, false);
    return done ? 0 : Refused(t, "not started");
  } else if (op == "card") {
    if (!need(3) || !ParseNumber(a[2], n2)) return Usage("card needs a card number and a scheme");
    FixedSet(t.member.Card, a[1]);
    t.member.SchemeNo = static_cast<uint16_t>(n2);
    t.member.Flags |= 1u;   // the member part is there
    // The card's further flags as its scheme gave them (0x10 a staff card, 0x20 staff credit).
    long long more = 0;
    if (a.size() > 3 && (!ParseNumber(a[3], more) || more < 0 || more > 0xFFFF)) return Usage("card's flags are a number");
    // The flags are added to those there already and none is cleared. With only bit 1 set before,
    // FLAGS 48 (16 and 32) gives 49. The range check above keeps the value within the 16 bits of
    // the field.
    t.member.Flags = static_cast<uint16_t>(t.member.Flags | more);
    if (!t.Save(0)) return Refused(t, "save");
  } else if (op == "loylog") {
    if (!need(2)) return Usage("loylog needs a file");
    std::string record;
    t.WriteLoyaltyLog(record);
    brenlo::text::TextFileWriter out;
    // The true opens the file for appending. The record goes through "%s" so that a percent sign
    // in it is not read as a conversion. Close is part of the condition because buffered output
    // may fail only then.
    if (!out.Open(a[1], true) || !out.Printf("%s", record.c_str()) || !out.Close())
      return Refused(t, "cannot write " + a[1]);
    std::fputs(record.c_str(), stdout);
    return 0;
  } else if (op == "recalc") {
    // Offers run before promotions, here as in package, mmon and mmoff. The promotions are then
    // worked out on the lines as the offers left them; in the other order they would rest on old
    // deal lines.
    RunMixMatch(t, 0);
    t.RecalcPromos();
    t.Save(0);
    Dump(t);
    return 0;
  } else if (op == "mm") {
    // Only the exact word "regenerate" passes 1. Promotions are not recalculated here, so the
    // output shows the effect of the offers alone.
    RunMixMatch(t, need(2) && a[1] == "regenerate" ? 1 : 0);
    t.Save(0);
    Dump(t);
    for (int i = 0; i < t.MMCount(); ++i) {
      const GXResult& r = *t.GetMMResult(i);
      std::printf("mm offer %d action %d gx %d plu %llu units %d value %s share %s\n", r.MMNo, r.MMAction, r.Breakdown,
                  static_cast<unsigned long long>(r.Plu), r.Units, Money(r.Value).c_str(), Money(r.Share).c_str());
    }
    return 0;
  } else if (op == "package") {
    if (!need(2) || !ParseNumber(a[1], n1)) return Usage("package needs a package number");
    // ApplyPromoPackage takes no sale; it gets at this one through the hooks below, which reach a
    // static without capturing it. The pointer is assigned in a statement of its own because the
    // initialiser of a static runs only once.
    static CTransaction* sale = nullptr;
    sale = &t;
    auto& hooks = brenlo::transaction::TranHooks();
    hooks.currentTran = [] { return sale; };
    // Returns 1 for a product sold and 0 for one refused. Tied products are added only after their
    // product was accepted, as in sell.
    hooks.sellPlu = [](uint64_t plu, float quantity) {
      if (!sale->AddProductItem(plu, static_cast<int>(quantity), 0, 0, 0, 0, 0, 0)) return 0;
      sale->AddTiedPlus();
      return 1;
    };
    std::string message;
    // The line count tells whether the package put anything on the sale. If it is unchanged, the
    // operation is refused and nothing is saved. If lines were added but the package failed later,
    // the sale is recalculated and saved first and the refusal is reported after that.
    const int before = t.ItemCount();
    const bool applied = ApplyPromoPackage(static_cast<int>(n1), &message);
    if (t.ItemCount() == before) return Refused(t, message);
    // A deal refused part way leaves what was applied before it, as at the till.
    RunMixMatch(t, 0);
    t.RecalcPromos();
    t.Save(0);
    if (!applied) return Refused(t, message);
    Dump(t);
    return 0;
  } else if (op == "detail") {
    t.RecalcPromosWithDetail(1);
    // The detail has to be gathered by RecalcPromosWithDetail first and merged here second;
    // GetMergedPromo below reads the merged entries until it returns false.
    if (CTransaction::PromoRules4()) t.AggregatePromoDetail4();
    else t.AggregatePromoDetail();
    PromoCalcEntry e;
    for (int i = 0; t.GetMergedPromo(i, &e); ++i)
      std::printf("promo %d plu %llu band %d base %s discount %s\n", e.promo, static_cast<unsigned long long>(e.plu),
                  e.band + 1, Money(e.base).c_str(), Money(e.discount).c_str());
    // A promotion counts as present when a line has the PLU kSubtotalPromo plus its number, so
    // promotion 7 is looked for at kSubtotalPromo + 7. The search stops at the first such line,
    // and each promotion is printed once however many lines it has.
    for (int p = 1; p <= 99; ++p) {
      bool lines = false;
      for (int i = 0; i < t.ItemCount() && !lines; ++i)
        lines = t.GetItem(i)->PluID == syspl::kSubtotalPromo + static_cast<uint64_t>(p);
      if (lines) std::printf("difference %d %s\n", p, Money(t.PromoDifference(p)).c_str());
    }
    return 0;
  } else if (op == "mmon" || op == "mmoff") {
    if (!need(2) || !ParseNumber(a[1], n1)) return Usage("mmon and mmoff need an offer number");
    std::string message;
    CMixMatchControl control(t);
    // This only changes the switch for the sale; the deal lines follow in the Run after it. A
    // refusal leaves before the save, so the file keeps its old state.
    if (!control.SetTranActivation(static_cast<int>(n1), op == "mmon", &message, 0)) return Refused(t, message);
    control.Run(0);
    t.RecalcPromos();
    t.Save(0);
  } else if (op == "histput") {
    if (!t.TranHistoryPut()) return Refused(t, "not closed, or the script cannot be written");
    // The file name is the number in hexadecimal, with the till in the top byte: sale 003000017 is
    // till 3, sequence 17, and gives 03000011.SQL.
    std::printf("written %08x.SQL\n", t.head.TrnNo);
    return 0;
  } else {
    return Usage(("unknown operation " + op).c_str());
  }
  PrintTotals(t);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // --bos is a switch of this tool alone: taken out before the common options are read.
  bool bos = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--bos") == 0) bos = true;
    else args.push_back(argv[i]);
  }
  // From here argc and argv describe the shortened list. args owns the array behind argv and so
  // has to live as long as argv is used.
  argc = static_cast<int>(args.size());
  argv = args.data();
  ToolCommandLine cmd;
  // A result of 0 or more means the run ends here with that status; a negative one means there is
  // an operation to carry out.
  if (const int rc = ToolParseCommandLine("trntool", kHelp, argc, argv, cmd); rc >= 0) return rc;
  // Set before the site is opened, so that a message box raised during opening is answered as
  // well.
  MsgBoxAnswerUnattended("trntool");
  if (!OpenSite(cmd.till ? cmd.till : ToolTillFromFile())) return 1;
  if (bos) CGlobalStatus::SetUsePexonBOS(true);
  const int rc = Run(cmd.op, cmd.rest);
  // The network is stopped while the site is still open, and only if it is running, as many
  // operations never start it.
  if (brenlo::network::TheYQNet().Running()) brenlo::network::TheYQNet().Stop();
  ToolCloseSite();
  return rc;
}
