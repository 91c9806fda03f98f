// eftdrive: drives the card driver on a site as the payment screen would, with a scripted operator and,
// when asked, a scripted terminal. Prints plain text; "eftdrive --help".
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/net/UdpSocket.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/ToolArgs.h"
#include "till/base/NetMap.h"
#include "till/eft/EftCw.h"
#include "till/eft/EftGs.h"
#include "till/eft/Ingenico.h"
#include "till/eft/IngenicoPaT.h"
#include "till/eft/Ocius.h"
#include "till/eft/OciusFile.h"
#include "till/eft/VerifonePM.h"
#include "till/eft/YQEft.h"
#include "till/eft/Yespay.h"
#include "till/eft/testing/EftSim.h"
#include "till/eft/testing/FolderSim.h"
#include "till/eft/testing/ScriptedEft.h"
#include "till/opdb/ToolSite.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/registry/Install.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/CardReader.h"
#include "till/transaction/SaleTables.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::eft::testing::ScriptedTerminal;
using brenlo::eft::testing::ScriptedUi;
using brenlo::text::Format;

const char kHelp[] =
    "usage: eftdrive [--root DIR] [--till N] [--input FILE] [--sim FILE] [--manual] [--spool]\n"
    "                [--now YYYY-MM-DDTHH:MM:SS] [--answer-wait MS]\n"
    "                OPERATION [ARGS]\n"
    "Runs the till's card driver on the site below DIR (default: BRENLO_ROOT or ./site) as till N (default 1).\n"
    "The site is seeded on first use: method 1 Cash, method 9 Card (card terminal, type 9), server 7 ALICE,\n"
    "till 1 the master (a site that names another master keeps it);\n"
    "this till's EftType is left as the site has it (0, the plain driver, when new).\n"
    "\n"
    "  --input FILE   the operator's entries, one a line: swipe TRACK, key TEXT, button N, cancel\n"
    "                 (button 0 is Yes, proceed or the card prompt's Cancel; button 1 No, suspend or\n"
    "                 Manual); questions left over are answered No, entries cancelled\n"
    "  --sim FILE     a scripted terminal in place of the driver's Send, Wait and ReadResponse: lines\n"
    "                 \"send RESULT\", \"wait RESULT [status=BITS] [message=TEXT]\", \"response RESULT\n"
    "                 [approved=1] [responseText=T] [authCode=T] [cardType=T] [confirm=A] ...\"\n"
    "  --manual       the till's manual card payments on (\"Set Till EFT to Manual\")\n"
    "  --now          the clock of the vouchers and the card-terminal log\n"
    "  --spool        the vouchers go to this till's receipt printer as print jobs (not printed here)\n"
    "  --answer-wait  poll and delete wait this long for the payment program's answer (the driver's own\n"
    "                 waits otherwise: a loaded machine's program may answer later)\n"
    "\n"
    "  pay --method M --amount PENCE [--cashback PENCE]\n"
    "                                  a sale of PENCE paid with method M: each step's result, the\n"
    "                                  payment added, the vouchers (each also in Temp\\EFTVnnn.TXT)\n"
    "                                  and the kinds sent to the terminal; a negative amount is a\n"
    "                                  refund, as below. --cashback: the customer asks for cash back,\n"
    "                                  and the operator says yes, keys it and confirms it when the\n"
    "                                  till offers it (EftCashBackEnable and EftCashBackMax of the\n"
    "                                  till, the method's card kind 2); \"cashback not asked\" when not\n"
    "  refund --method M --amount PENCE\n"
    "                                  the same for a refund (the till's refund mode) of PENCE paid\n"
    "                                  back to the card: the refund request, the refund vouchers and\n"
    "                                  the card-terminal log's refund line\n"
    "  session-reset                   the driver's session reset (a till session opened or closed):\n"
    "                                  the channel-file driver frees this till's channels; prints the\n"
    "                                  channel file after it\n"
    "  stop-payments TRNNO             \"Stop Payments and return to Trading?\" answered Yes for a sale\n"
    "                                  lodged at the payment system (TRNNO as 001000012): the driver's\n"
    "                                  void and its answer (at most 5 s, read by its monitor); when it\n"
    "                                  gives none, the forced return is asked (--input's button 0 is\n"
    "                                  Yes: a forced stop is sent); then the stored copy's state\n"
    "  other-tender TRNNO AMOUNT       AMOUNT pence of cash (method 1) tendered on a lodged sale: the\n"
    "                                  driver tells the payment system first; the request it wrote,\n"
    "                                  the payments and the stored copy's state\n"
    "  pending TABLE SPLIT             the pending-payment dialogue for a table's registry entry\n"
    "  settype                         the driver chosen by the settings\n"
    "  eod                             the card terminal's end of day through the driver (EOD): its\n"
    "                                  result and the log lines it wrote\n"
    "  luhn NUMBER                     the check digit\n"
    "  datecheck TEXT...               the date check of each text (MMYY)\n"
    "  iin NUMBER                      the card range table's answer for a keyed number\n"
    "  paycards                        builds DATA\\PAYCARDS.TXT from DATA\\PAYMETH.TXT and prints it\n"
    "  paycheck NUMBER METHOD          whether the payment method takes the card\n"
    "\n"
    "With the socket driver (EftType 9 or 10) the till's work thread runs its link:\n"
    "  pay|refund --method M --amount PENCE [--lodge] [--wait 0|1] [--table T[.S]] [serve SECONDS]\n"
    "                                  a registered bar sale of server 7 (or his bill of table T, split\n"
    "                                  S) paid through the terminal\n"
    "                                  (\"T\" record; --wait 1 by default) or lodged with the bill\n"
    "                                  manager (--lodge, \"B\" record; --wait 0 by default); then the\n"
    "                                  card fields and the stored copy's pending flag; serve keeps the\n"
    "                                  work thread up to SECONDS more, until no request is left\n"
    "  serve SECONDS                   the driver's start (its logon) and its work thread for SECONDS\n"
    "  opened TRNNO                    the check of a transaction opened again (TRNNO as 001000012);\n"
    "                                  a sale of an earlier run is read from its file\n"
    "  billref TRNNO                   the bill reference printed on bills\n"
    "  parse TEXT                      a result record into a scratch card record, field by field\n"
    "\n"
    "With the Ocius exchange files (EftType 6) a registered bar sale's request is handed over and the\n"
    "payment left pending; the driver's monitor applies the result file (EFTOCIUSWAIT 1: at the pay\n"
    "screen):\n"
    "  pay --method M --amount PENCE [--table T[.S]] [serve SECONDS]\n"
    "                                  serve keeps the monitor up to SECONDS more, until the sale is no\n"
    "                                  longer pending and a withdrawal sent has had its answer; then\n"
    "                                  the stored copy's payments and state\n"
    "  serve SECONDS                   the driver's start (OCIUSFORPCLOGON) and its monitor for SECONDS:\n"
    "                                  the monitor's log lines\n"
    "\n"
    "With the Yespay program (EftType 2, its folder the till's EftReq) a registered sale's request file\n"
    "INPUTtttNNNNNNNNN.TXT is handed over and the payment left pending; the driver's monitor applies\n"
    "the output file OUTPUTtttNNNNNNNNN.TXT:\n"
    "  pay --method M --amount PENCE [--cashback PENCE] [--table T[.S]] [serve SECONDS]\n"
    "                                  serve keeps the monitor up to SECONDS more, until the sale is no\n"
    "                                  longer pending; then the stored copy's payments and state\n"
    "  poll TABLE SPLIT                asks the program about the table's pending payment (type 40): the\n"
    "                                  result (3 completed, 2 in progress, 1 part complete, 0 unknown, 4\n"
    "                                  unexpected, -1 not taken, -2 no answer) and the program's code\n"
    "  delete TABLE SPLIT              tells the program to delete it (type 41): 0 deleted, 1 busy\n"
    "  serve SECONDS                   the driver's start and its monitor for SECONDS: its log lines\n"
    "\n"
    "With the serial terminal (EftType 7, the port of CfgSys EftPort, its device the till's COMPORT<n>)\n"
    "the till's work thread runs the exchange while pay waits (EFTVFWAIT 1: at the terminal).\n"
    "\n"
    "With the bill-reference driver (EftType 8 or the key EFTGS) its monitor thread reads the results:\n"
    "  pay --method M --amount PENCE [--table T[.S]] [serve SECONDS]\n"
    "                                  a registered bar sale of server 7 (or his bill of table T, split\n"
    "                                  S) lodged under its bill reference\n"
    "                                  (or paid at the payment screen with EFTGSSWAIT=1); serve keeps the\n"
    "                                  monitor up to SECONDS more, until the lodged sale is closed; then\n"
    "                                  the stored copy's payments and state\n"
    "  serve SECONDS                   the monitor for SECONDS (results of sales lodged before, by this\n"
    "                                  run or an earlier one): the monitor's log lines, then each sale\n"
    "                                  it paid as its stored copy keeps it\n"
    "\n"
    "With the terminal-library driver (EftType 20) the terminal library is libComConcert.so (Exe, else\n"
    "beside the program; its simulator plays the terminal on the folder CONCERTSIM_DIR):\n"
    "  pay|refund --method M --amount PENCE [--table N]\n"
    "                                  a registered sale of server 7 (at the bar, or table N) paid at the\n"
    "                                  terminal, or lodged for pay-at-table by a method of type 9; then\n"
    "                                  the payments with their tips and the card fields\n"
    "  serve SECONDS                   the pay-at-table server for SECONDS, or until 1 s after its last\n"
    "                                  terminal connection closed; \"pay-at-table ADDRESS:PORT\" first\n"
    "\n"
    "With the payment-manager driver (EftType 30) payments start at the table's terminal: the payment\n"
    "manager (PM) asks the bill-manager till (EftBillManagerTill, 0 the master) for a bill, and the link\n"
    "thread of that till lodges it and adds the payments the PM reports; the tills talk by the inter-till\n"
    "network (NetMap.TXT and the site key):\n"
    "  pay --method M --amount PENCE [--table T[.S]]\n"
    "                                  refused at the till (\"With Payment Manager you must start payment\n"
    "                                  from the PED!\", 7767); the bill is left open for the PM\n"
    "  serve SECONDS                   on the bill-manager till: the link thread (its listeners on 25000,\n"
    "                                  29010, 29020 and 29030 of the till's address, the PM on 29000 of\n"
    "                                  it) and the inter-till service with command 110, for SECONDS or\n"
    "                                  until a TERM signal; \"payment-manager link ADDRESS ports ...\" first\n"
    "  pmstatus TRNNO                  the PM job of a transaction (TRNNO as 001000012): on another till\n"
    "                                  through command 110 to the bill-manager till\n"
    "  pending TABLE SPLIT             (as above) cancels the lodged bill at the PM, from any till\n"
    "\n"
    "Card numbers are printed as the vouchers print them: in full only on a store copy. Exit 0 done,\n"
    "1 refused or failed, 2 usage error.\n";

int Usage(const char* why) { return ToolUsage("eftdrive", why); }

constexpr long long kMaxAmount = 99999999;   // the largest amount the pay screen's entry takes

struct Options {
  std::string input, sim;
  int32_t cashback = 0;   // pay --cashback: what the customer asks for
  bool manual = false;
  bool spool = false;
  long long now = 0;
  long long answerWaitMs = 0;   // 0: the driver's own waits
};
Options& Opt() {
  static Options o;
  return o;
}

std::vector<std::string>& VoucherTexts() {
  static std::vector<std::string> v;
  return v;
}

// The operator at the till, with the customer's cash back: the till's cashback questions are answered
// (yes, the amount keyed, confirmed) and every other question, entry and box goes to the scripted
// operator, as the --input file gives them.
class CashbackOperator final : public EftUi {
 public:
  explicit CashbackOperator(ScriptedUi& inner) : inner_(inner) {}
  bool asked = false;
  void Show(const std::string& title, const std::string& text) override {
    waiting_ = false;
    inner_.Show(title, text);
  }
  void Close() override { inner_.Close(); }
  void MessageOk(const std::string& title, const std::string& text) override { inner_.MessageOk(title, text); }
  bool AskYesNo(const std::string& title, const std::string& text) override {
    const bool offer = text == "Cashback?" && !confirmed_;
    const bool confirm = text.rfind("Confirm cashback value", 0) == 0 && !confirmed_;
    if (!Opt().cashback || (!offer && !confirm)) return inner_.AskYesNo(title, text);
    asked = true;
    confirmed_ = confirm;
    inner_.seen.push_back("ask: " + text + " -> yes");
    return true;
  }
  int AskChoice(const std::string& title, const char* b1, const char* b2, const char* b3,
                const std::string& text) override {
    return inner_.AskChoice(title, b1, b2, b3, text);
  }
  int WaitCardOrButtons(const std::string& text, const char* b1, const char* b2, std::string& track) override {
    return inner_.WaitCardOrButtons(text, b1, b2, track);
  }
  bool NumberEntry(const std::string& prompt, int maxLength, int decimals, std::string& out) override {
    if (!Opt().cashback || confirmed_ || prompt.rfind("Enter cashback value", 0) != 0)
      return inner_.NumberEntry(prompt, maxLength, decimals, out);
    out = YQEft::MoneyText(Opt().cashback);
    std::string shown = prompt;
    for (char& c : shown)
      if (c == '\n') c = '|';
    inner_.seen.push_back("entry: " + shown + " -> " + out);
    return true;
  }
  bool TextEntry(const std::string& prompt, int maxLength, std::string& out) override {
    return inner_.TextEntry(prompt, maxLength, out);
  }
  void Prompt(const std::string& text) override {
    waiting_ = false;
    inner_.Prompt(text);
  }
  void Beep(int ms) override { inner_.Beep(ms); }
  void FlushCardReader() override { inner_.FlushCardReader(); }
  void RemovePayGuide() override { inner_.RemovePayGuide(); }
  void ClearNumPad() override { inner_.ClearNumPad(); }
  // A driver's wait without a limit of its own (the payment program never takes the request) is given
  // up after kWaitLimit without an answer, as the operator's Cancel: the tool never hangs.
  bool CancelPressed() override {
    if (inner_.CancelPressed()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (!waiting_) waitStart_ = now;
    waiting_ = true;
    if (now - waitStart_ < kWaitLimit) return false;
    inner_.seen.push_back("press: cancel (no answer within 30 s)");
    waiting_ = false;
    return true;
  }

 private:
  static constexpr std::chrono::seconds kWaitLimit{30};
  ScriptedUi& inner_;
  bool confirmed_ = false;
  bool waiting_ = false;
  std::chrono::steady_clock::time_point waitStart_;
};

CashbackOperator*& Operator() {
  static CashbackOperator* o = nullptr;
  return o;
}

void PrintCashbackNotAsked() {
  if (Opt().cashback > 0 && Operator() && !Operator()->asked) std::printf("cashback not asked\n");
}

CTransaction*& Live() {
  static CTransaction* t = nullptr;
  return t;
}

void Sql(const std::string& sql) {
  if (DBExec(sql.c_str()) != 1) std::fprintf(stderr, "eftdrive: seed step failed: %s\n", sql.c_str());
}

void Seed(int till) {
  Sql("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
  // Till 1 is the master of a new site; a site that names another keeps it (a till of its own then
  // keeps its registry).
  Sql("UPDATE CfgSys SET Master=1 WHERE Numb=1 AND (Master IS NULL OR Master=0)");
  Sql("UPDATE CfgSys SET Name1='BRENLO CAFE', TillLow=1, Tills=4 WHERE Numb=1");
  Sql(Format("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=%d) BEGIN INSERT INTO CfgTills (TillNo, EftType) "
             "VALUES (%d, 0) END", till, till));
  Sql("IF NOT EXISTS (SELECT * FROM PayMeths WHERE PymNo=1) BEGIN INSERT INTO PayMeths (PymNo, Name, PaymentType, "
      "OverTender, Change, Drawer) VALUES (1, 'Cash', 0, 1, 1, 0) END");
  Sql("IF NOT EXISTS (SELECT * FROM PayMeths WHERE PymNo=9) BEGIN INSERT INTO PayMeths (PymNo, Name, PaymentType, "
      "OverTender, Change, Drawer) VALUES (9, 'Card', 9, 0, 0, 0) END");
  Sql("IF NOT EXISTS (SELECT * FROM Servers WHERE SrvNo=7) BEGIN INSERT INTO Servers (SrvNo, Name) VALUES (7, 'ALICE') END");
  Sql("IF NOT EXISTS (SELECT * FROM Products WHERE PLU=2099) BEGIN INSERT INTO Products (PLU, Description, Dept, "
      "ProdType, ProdCat, PriceType, Price1, VAT) VALUES (2099, 'Goods', 1, 0, 1, 2, 1.00, 'A') END");
}

bool ReadFile(const std::string& path, std::vector<std::string>& lines) {
  if (path.empty()) return true;
  if (brenlo::text::ReadLines(path, lines)) return true;
  std::fprintf(stderr, "eftdrive: cannot read %s\n", path.c_str());
  return false;
}

void PrintSeen(const ScriptedUi& ui) {
  for (const std::string& s : ui.seen) std::printf("screen %s\n", s.c_str());
}

void PrintSent(const ScriptedTerminal* t) {
  if (!t) {
    std::printf("sent: the plain driver's Send (no terminal script)\n");
    return;
  }
  std::string kinds;
  for (int k : t->sent) kinds += Format(" %d", k);
  std::printf("sent%s\n", kinds.empty() ? " nothing" : kinds.c_str());
}

uint32_t ParseTrnNo(const std::string& text) {
  long long n = 0;
  if (!brenlo::text::ParseInt(text, n) || n < 0) return 0;
  if (text.size() == 9) return static_cast<uint32_t>(((n / 1000000) << 24) | (n % 1000000));
  return static_cast<uint32_t>(n);
}

std::string TrnNoText(uint32_t trnno) {
  return Format("%03d%06d", static_cast<int>(trnno >> 24), static_cast<int>(trnno & 0xFFFFFF));
}

// A sale lodged with the bill-reference driver is done once its stored copy is closed.
bool StoredClosed(uint32_t trnno) {
  brenlo::registry::yqtrx_def e;
  return brenlo::registry::Registry().GetByNumber(trnno, e) && e.Closed();
}

// A sale left pending with the Ocius file exchange is done once its stored copy is no longer pending.
bool StoredSettled(uint32_t trnno) {
  CTransaction stored(1);
  return brenlo::registry::Registry().TranOpen(stored, trnno) && !(stored.head.StateFlags & trnflags::kPaymentPending);
}

// A registered bar sale paid through a driver whose own thread finishes it: `served` tells when it has.
int PayRegistered(int method, int32_t amount, bool refund, long long serve, int table, int split, ScriptedUi& ui,
                  const std::function<bool(uint32_t trnno)>& served) {
  Sql(Format("UPDATE Products SET Price1=%d.%02d WHERE PLU=2099", amount / 100, amount % 100));
  CTransaction t(1);
  if (!brenlo::registry::Registry().TranOpen(t, table, table ? split : 0, 7, true, true, false)) {
    std::printf("refused sale: registry %d\n", brenlo::registry::Registry().GetLastError());
    return 1;
  }
  t.head.SrvNo = 7;
  if (!t.Started() && !t.Begin(1)) {
    std::printf("refused sale %d\n", t.LastError);
    return 1;
  }
  if (refund) t.head.ModeFlags |= trnflags::kReverse;
  if (!t.AddProductItem(2099, 1, 0, 0, 1, g_TillNo, 0, 0)) {
    std::printf("refused sale %d\n", t.LastError);
    return 1;
  }
  t.Save(1);
  brenlo::registry::Registry().TranDispatch(t);
  const uint32_t trnno = t.head.TrnNo;
  if (table)
    std::printf("%s %s table %d.%d\n", refund ? "refund" : "sale", TrnNoText(trnno).c_str(), static_cast<int>(t.head.TblNo), t.head.Split);
  else
    std::printf("%s %s\n", refund ? "refund" : "sale", TrnNoText(trnno).c_str());
  std::fflush(stdout);
  Live() = &t;
  brenlo::eft::testing::DriverWorkThread work;
  const int rc = doPayment0(method - 1, amount, nullptr, 0, 0);
  const CardTenderSteps& s = LastCardTenderSteps();
  // As the pay screen does after each tender: a bill left open goes back to the registry.
  if (t.Started() && !(t.head.StateFlags & trnflags::kClosed)) {
    t.Save(0);
    brenlo::registry::Registry().TranDispatch(t);
    // Refused at the till, the bill waits for the payment manager: the operator leaves the table.
    if (dynamic_cast<CYQEftVerifonePM*>(Eft().driver)) brenlo::registry::Registry().Clear(t);
  }
  if (serve > 0) YQEft::WaitFor(static_cast<int>(serve * 1000), 100, [&] { return served(trnno); });
  work.Stop();
  PrintSeen(ui);
  std::printf("CardPrompt %d\neftpos_do2 %d\nAfterPayment %d\n", s.prompt, s.request, s.after);
  std::printf("tender %d %.2f %s\n", method, amount / 100.0, rc ? "taken" : "not taken");
  PrintCashbackNotAsked();
  // What the result did to the stored copy (the lodged sale's working copy was let go).
  CTransaction stored(1);
  const bool loaded = brenlo::registry::Registry().TranOpen(stored, trnno);
  // A sale lodged at the bill-reference terminal is finished on its stored copy.
  const bool finishedElsewhere = loaded && ((stored.head.StateFlags & brenlo::registry::regflags::kLodged) ||
                                            (stored.IsComplete() && !t.IsComplete()));
  const CTransaction& shown = t.Started() && !finishedElsewhere ? t : stored;
  for (int i = 0; i < shown.PaymentCount(); ++i) {
    const payment3_def& p = *const_cast<CTransaction&>(shown).GetPayment(i);
    std::printf("payment %d method %d type %d amount %d gratuity %d cashback %d\n", i + 1, p.PayMeth + 1, p.pymtype,
                p.Amount, p.Gratuity, p.Cashback);
  }
  const EftRecord& r = shown.eftpend;
  std::printf("card response %d \"%s\" expiry \"%s\" auth \"%s\" type \"%s\"\n", r.responseCode,
              FixedGet(r.responseText).c_str(), FixedGet(r.expiry).c_str(), FixedGet(r.authCode).c_str(),
              FixedGet(r.cardType).c_str());
  std::printf("stored %s pending %d closed %d\n", loaded ? "loaded" : "not loaded",
              loaded && (stored.head.StateFlags & trnflags::kPaymentPending) ? 1 : 0,
              loaded && (stored.head.StateFlags & trnflags::kClosed) ? 1 : 0);
  std::printf("state %s\n", shown.IsComplete() ? "paid and closed" : "open");
  ocius::LogFlush();
  Live() = nullptr;
  YQEft::SetTransaction(nullptr);
  return s.request == 0 ? 0 : 1;
}

void PrintStoredState(uint32_t trnno);

std::atomic<int>& StopAsked() {
  static std::atomic<int> asked{0};
  return asked;
}
void OnStopSignal(int) { StopAsked() = 1; }

// The inter-till service of this till: the payment-manager driver's tills reach each other by it.
bool StartNetwork() {
  brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
  if (net.Running() || net.Start()) return true;
  std::printf("inter-till network not started: %d %s\n", net.GetThreadError(), net.StartRefusal().c_str());
  return false;
}

// The bill-manager till's link thread and command 110 until SECONDS pass or a TERM signal comes.
int ServePaymentManager(CYQEftVerifonePM& pm, long long seconds) {
  pm.Configure();
  if (!pm.IsBillManager()) {
    std::printf("till %d is not the bill-manager till (%d): it has no link\n", static_cast<int>(g_TillNo),
                pm.billManagerTill);
    return 1;
  }
  CYQEftVerifonePMThread* link = pm.Link();
  if (!link) {
    std::printf("payment-manager link not started (the log says why)\n");
    return 1;
  }
  std::vector<int> ports;
  YQEft::WaitFor(2000, 20, [&] {
    ports = link->ListeningPorts();
    return ports.size() == link->settings.listenPorts.size();
  });
  std::string list;
  for (int p : ports) list += Format(" %d", p);
  std::printf("payment-manager link %s ports%s\n", pm.billManagerAddress.c_str(), list.empty() ? " none" : list.c_str());
  std::fflush(stdout);
  std::signal(SIGTERM, &OnStopSignal);
  brenlo::eft::testing::DriverWorkThread work;
  YQEft::WaitFor(static_cast<int>(seconds * 1000), 100, [] { return StopAsked() != 0; });
  work.Stop();
  pm.StopMonitor();
  vfpm::PmLogFlush();
  LogFlushPending();
  std::printf("served the payment manager\n");
  return 0;
}

int PmStatusOp(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("pmstatus TRNNO");
  auto* pm = dynamic_cast<CYQEftVerifonePM*>(Eft().driver);
  if (!pm) {
    std::printf("EftType %d is not the payment-manager driver (30)\n", Eft().driver->eftType);
    return 1;
  }
  pm->Configure();
  const uint32_t trnno = ParseTrnNo(args[0]);
  vfpm::vfparam_def job;
  if (!pm->JobStatus(trnno, job)) {
    std::printf("pmstatus %s: %s (%d)\n", TrnNoText(trnno).c_str(), job.text.c_str(), job.result);
    return 1;
  }
  std::printf("pmstatus %s state %d previous %d result %d answered %d table %d.%d text \"%s\"\n",
              TrnNoText(trnno).c_str(), job.state, job.previousState, job.result, job.answered, job.entry.TblNo,
              job.entry.Split, job.text.c_str());
  return 0;
}

int ServeOp(const std::vector<std::string>& args, ScriptedUi& ui) {
  long long seconds = 0;
  if (args.size() != 1 || !brenlo::text::ParseInt(args[0], seconds)) return Usage("serve SECONDS");
  const bool ociusFiles = dynamic_cast<CYQEftOcius*>(Eft().driver) != nullptr;
  if (ociusFiles || dynamic_cast<CYQEftYespay*>(Eft().driver)) {
    std::vector<std::string> before, after;
    LogFlushPending();
    brenlo::text::ReadLines(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"), before);
    Eft().driver->StartUp();   // the driver's start (Ocius: its logon file); its monitor reads the results
    YQEft::WaitFor(static_cast<int>(seconds * 1000), 1000, [] { return false; });
    LogFlushPending();
    brenlo::text::ReadLines(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"), after);
    for (size_t i = before.size(); i < after.size(); ++i) {
      const size_t at = after[i].find(ociusFiles ? "CYQEftOcius::" : "CYQEftYespay::");
      if (at != std::string::npos) std::printf("log %s\n", after[i].substr(at).c_str());
    }
    std::printf("served %lld s\n", seconds);
    return 0;
  }
  if (dynamic_cast<CYQEftGS*>(Eft().driver)) {
    std::vector<std::string> before, after;
    LogFlushPending();
    brenlo::text::ReadLines(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"), before);
    Eft().driver->Configure();   // its monitor reads the results of the sales lodged before
    YQEft::WaitFor(static_cast<int>(seconds * 1000), 1000, [] { return false; });
    LogFlushPending();
    // What the monitor did, as its log lines say.
    brenlo::text::ReadLines(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"), after);
    std::vector<uint32_t> settled;
    for (size_t i = before.size(); i < after.size(); ++i) {
      const size_t at = after[i].find("CYQEftGS::EftCheck");
      if (at == std::string::npos) continue;
      std::printf("log %s\n", after[i].substr(at).c_str());
      const size_t added = after[i].find(" added to ", at);
      int till = 0;
      uint32_t trnno = 0;
      if (added != std::string::npos && eftgs::ParseName(after[i].substr(added + 10, 13) + ".YRS", till, trnno))
        settled.push_back(trnno);
    }
    std::printf("served %lld s\n", seconds);
    for (uint32_t trnno : settled) PrintStoredState(trnno);
    return 0;
  }
  if (auto* pm = dynamic_cast<CYQEftVerifonePM*>(Eft().driver)) return ServePaymentManager(*pm, seconds);
  if (auto* ing = dynamic_cast<CYQEftIngenico1*>(Eft().driver)) {
    ing->Configure();
    CYQEftIngPaTthread* server = ing->PayAtTable();
    if (!server || !server->Running()) {
      std::printf("pay-at-table server not listening (the log says why)\n");
      return 1;
    }
    std::printf("pay-at-table %s:%d\n", brenlo::net::FormatIpv4(server->Address()).c_str(), server->Port());
    std::fflush(stdout);
    brenlo::eft::testing::DriverWorkThread work;
    auto busy = std::chrono::steady_clock::now();
    YQEft::WaitFor(static_cast<int>(seconds * 1000), 100, [&] {
      const auto now = std::chrono::steady_clock::now();
      if (server->Accepted() == 0 || server->OpenConnections() > 0) busy = now;
      return now - busy >= std::chrono::seconds(1);
    });
    work.Stop();
    YQEft::EftFileLogFlush();
    LogFlushPending();
    std::printf("served: %d terminal connection(s)\n", server->Accepted());
    return 0;
  }
  auto* d = dynamic_cast<CYQEftOcius2*>(Eft().driver);
  if (!d) {
    std::printf("EftType %d has no work-thread link\n", Eft().driver->eftType);
    return 1;
  }
  brenlo::eft::testing::DriverWorkThread work;
  d->StartUp();
  YQEft::WaitFor(static_cast<int>(seconds * 1000), 1000, [] { return false; });
  work.Stop();
  ocius::LogFlush();
  PrintSeen(ui);
  std::printf("served %lld s, logon %s\n", seconds, d->logonAccepted ? "accepted" : "not accepted");
  return 0;
}

// A stored transaction by its number: through the registry, else (a sale of an earlier run, which this
// process's registry does not know) from its file, as the till's start finds it.
bool OpenStored(uint32_t trnno, CTransaction& t) {
  if (brenlo::registry::Registry().TranOpen(t, trnno)) return true;
  const int error = brenlo::registry::Registry().GetLastError();
  t.SetFileName(CTransaction::TrnFileName(trnno));
  if (t.Load(0)) return true;
  std::printf("no transaction %s (%d)\n", TrnNoText(trnno).c_str(), error);
  return false;
}

void PrintStoredState(uint32_t trnno) {
  CTransaction stored(1);
  if (!OpenStored(trnno, stored)) return;
  std::printf("stored %s lodged %d pending %d payments %d closed %d\n", TrnNoText(trnno).c_str(),
              (stored.head.StateFlags & brenlo::registry::regflags::kLodged) ? 1 : 0,
              (stored.head.StateFlags & trnflags::kPaymentPending) ? 1 : 0, stored.PaymentCount(),
              (stored.head.StateFlags & trnflags::kClosed) ? 1 : 0);
  for (int i = 0; i < stored.PaymentCount(); ++i) {
    const payment3_def& p = *stored.GetPayment(i);
    std::printf("stored payment %d method %d amount %d gratuity %d\n", i + 1, p.PayMeth + 1, p.Amount, p.Gratuity);
  }
}

// The request file the bill-reference driver handed over last, as the payment system reads it.
void PrintLastRequest() {
  const auto* gs = dynamic_cast<const CYQEftGS*>(Eft().driver);
  std::vector<uint8_t> bytes;
  if (!gs || gs->requestFile.empty() || !brenlo::file::ReadWholeFile(gs->requestFile, bytes)) return;
  const std::string name = gs->requestFile.substr(gs->requestFile.find_last_of('/') + 1);
  std::printf("request %s: %s\n", name.c_str(),
              brenlo::eft::testing::FolderSim::Escape(std::string(bytes.begin(), bytes.end())).c_str());
}

int SessionResetOp() {
  YQEft::SessionReset();
  std::printf("session reset EftType %d\n", Eft().driver->eftType);
  if (const auto* cw = dynamic_cast<const CYQEftCW*>(Eft().driver); cw && !cw->channelFolder.empty()) {
    const std::string name = Format("G%04d.OCC", static_cast<int>(g_TillNo));
    std::vector<uint8_t> bytes;
    brenlo::file::ReadWholeFile(brenlo::paths::Map(cw->channelFolder + name), bytes);
    std::printf("channels %s: %s\n", name.c_str(),
                brenlo::eft::testing::FolderSim::Escape(std::string(bytes.begin(), bytes.end())).c_str());
  }
  return 0;
}

// "Stop Payments and return to Trading?" answered Yes on the pay screen of a lodged sale.
int StopPaymentsOp(const std::vector<std::string>& args, ScriptedUi& ui) {
  if (args.size() != 1) return Usage("stop-payments TRNNO");
  const uint32_t trnno = ParseTrnNo(args[0]);
  CTransaction t(1);
  if (!OpenStored(trnno, t)) return 1;
  Eft().driver->Configure();   // its monitor reads the void's answer
  const int returned = StopLodgedCardPayments(t);
  PrintLastRequest();
  if (returned) {
    // Back to trading: the sale is no longer at the payment system.
    t.head.StateFlags &= static_cast<uint16_t>(~(trnflags::kPaymentPending | brenlo::registry::regflags::kLodged));
    t.Save(1);
    brenlo::registry::Registry().TranDispatch(t);
  }
  YQEft::SetTransaction(nullptr);
  LogFlushPending();
  PrintSeen(ui);
  std::printf("stop-payments %s %s\n", TrnNoText(trnno).c_str(), returned ? "returned to trading" : "kept at the payment system");
  PrintStoredState(trnno);
  return returned ? 0 : 1;
}

// A cash tender on a lodged sale: the pay screen's tender, which tells the payment system first.
int OtherTenderOp(const std::vector<std::string>& args, ScriptedUi& ui) {
  long long amount = 0;
  if (args.size() != 2 || !brenlo::text::ParseInt(args[1], amount) || amount <= 0 || amount > kMaxAmount)
    return Usage("other-tender TRNNO AMOUNT (1 to 99999999 pence)");
  const uint32_t trnno = ParseTrnNo(args[0]);
  CTransaction t(1);
  if (!OpenStored(trnno, t)) return 1;
  Live() = &t;
  const int rc = doPayment0(0, static_cast<int32_t>(amount), nullptr, 0, 0);
  if (t.Started() && !(t.head.StateFlags & trnflags::kClosed)) {
    t.Save(1);
    brenlo::registry::Registry().TranDispatch(t);
  }
  Live() = nullptr;
  YQEft::SetTransaction(nullptr);
  PrintSeen(ui);
  std::printf("tender 1 %.2f %s\n", amount / 100.0, rc ? "taken" : "not taken");
  PrintLastRequest();
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def& p = *t.GetPayment(i);
    std::printf("payment %d method %d type %d amount %d\n", i + 1, p.PayMeth + 1, p.pymtype, p.Amount);
  }
  PrintStoredState(trnno);
  return rc ? 0 : 1;
}

int OpenedOp(const std::vector<std::string>& args, ScriptedUi& ui) {
  if (args.size() != 1) return Usage("opened TRNNO");
  const uint32_t trnno = ParseTrnNo(args[0]);
  CTransaction t(1);
  if (!OpenStored(trnno, t)) return 1;
  const int before = t.eftpend.responseCode;
  YQEft::SetTransaction(&t);
  Eft().driver->TransactionOpened();
  YQEft::SetTransaction(nullptr);
  PrintSeen(ui);
  std::printf("opened %s response %d now %d\n", TrnNoText(trnno).c_str(), before, t.eftpend.responseCode);
  return 0;
}

int BillRefOp(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("billref TRNNO");
  CTransaction t(1);
  t.head.TrnNo = ParseTrnNo(args[0]);
  std::printf("billref %s %d\n", TrnNoText(t.head.TrnNo).c_str(), Eft().driver->BillReference(t));
  return 0;
}

int ParseOp(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("parse TEXT");
  std::string text;
  for (size_t i = 0; i < args.size(); ++i) text += (i ? " " : "") + args[i];
  text = brenlo::eft::testing::EftSim::Unescape(text);
  EftRecord r;
  r.payment.VatCreditBand = -1;
  const int ok = ocius::ParseResult(text, r);
  std::printf("success=%d\ncode=%d\namount=%d\ncashback=%d\ngratuity=%d\nexpiry=%s\nissue=%s\nstart=%s\n"
              "merchant=%s\nterminal=%s\ncard=%s\nsequence=%d\nauth=%s\nreferral=%s\nresponse=%s\n",
              ok, r.responseCode, r.payment.Amount, r.payment.Cashback, r.payment.Gratuity, FixedGet(r.expiry).c_str(),
              FixedGet(r.issueNumber).c_str(), FixedGet(r.startDate).c_str(), FixedGet(r.merchantId).c_str(),
              FixedGet(r.terminalId).c_str(), FixedGet(r.cardType).c_str(), r.sequence, FixedGet(r.authCode).c_str(),
              FixedGet(r.referralText).c_str(), FixedGet(r.responseText).c_str());
  return 0;
}

// A sale of one line paid with a card method; a refund is the same sale in the till's refund mode.
int Pay(const std::vector<std::string>& args, ScriptedUi& ui, ScriptedTerminal* terminal, bool refund) {
  int method = 0;
  int32_t amount = 0;
  int lodge = 0, wait = -1, table = 0, split = 0;
  long long serve = 0;
  for (size_t i = 0; i < args.size(); i += 2) {
    if (args[i] == "--lodge") {
      lodge = 1;
      --i;
      continue;
    }
    if (args[i] == "--table" && i + 1 < args.size()) {
      long long t = 0, sp = 0;
      const size_t dot = args[i + 1].find('.');
      if (!brenlo::text::ParseInt(args[i + 1].substr(0, dot), t) || t < 1 || t > 9999 ||
          (dot != std::string::npos && (!brenlo::text::ParseInt(args[i + 1].substr(dot + 1), sp) || sp < 0 || sp > 99)))
        return Usage("--table TABLE[.SPLIT]");
      table = static_cast<int>(t);
      split = static_cast<int>(sp);
      continue;
    }
    long long n = 0;
    if (i + 1 >= args.size() || !brenlo::text::ParseInt(args[i + 1], n)) return Usage("a number was expected");
    if (args[i] == "--method")
      method = static_cast<int>(n);
    else if (args[i] == "--amount")
      amount = n != 0 && n >= -kMaxAmount && n <= kMaxAmount ? static_cast<int32_t>(n) : 0;
    else if (args[i] == "--cashback" && !refund)
      Opt().cashback = n > 0 && n <= kMaxAmount ? static_cast<int32_t>(n) : -1;
    else if (args[i] == "--wait")
      wait = n ? 1 : 0;
    else if (args[i] == "serve")
      serve = n;
    else
      return Usage(("unknown argument " + args[i]).c_str());
  }
  if (method < 1 || amount == 0 || (refund && amount < 0))
    return Usage(refund ? "refund needs --method and --amount (1 to 99999999 pence)"
                        : "pay needs --method and --amount (1 to 99999999 pence, negative for a refund)");
  if (Opt().cashback < 0 || (Opt().cashback > 0 && amount < 0))
    return Usage("--cashback takes 1 to 99999999 pence, on a sale");
  // A negative amount is a refund of that much, as the pay screen takes one in the till's refund mode.
  if (amount < 0) {
    refund = true;
    amount = -amount;
  }
  auto* socket = dynamic_cast<CYQEftOcius2*>(Eft().driver);
  if (socket) {
    socket->lodgeOverride = lodge;
    socket->waitOverride = wait < 0 ? !lodge : wait;
    return PayRegistered(method, amount, refund, serve, table, split, ui,
                         [socket](uint32_t) { return socket->JobCount() == 0; });
  }
  if (dynamic_cast<CYQEftGS*>(Eft().driver))
    return PayRegistered(method, amount, refund, serve, table, split, ui, &StoredClosed);
  if (dynamic_cast<CYQEftIngenico1*>(Eft().driver) || dynamic_cast<CYQEftVerifonePM*>(Eft().driver))
    return PayRegistered(method, amount, refund, 0, table, split, ui, [](uint32_t) { return true; });
  if (auto* yespay = dynamic_cast<CYQEftYespay*>(Eft().driver)) {
    yespay->StartUp();   // the monitor reads the outputs, as once the till has started
    return PayRegistered(method, amount, refund, serve, table, split, ui, &StoredSettled);
  }
  if (auto* files = dynamic_cast<CYQEftOcius*>(Eft().driver)) {
    files->monitorActive = 1;   // the monitor reads the results, as once the till has started
    // Done once the sale is no longer pending and a withdrawal sent meanwhile has had its answer.
    return PayRegistered(method, amount, refund, serve, table, split, ui,
                         [files](uint32_t trnno) { return StoredSettled(trnno) && files->cancelPending == 0; });
  }
  if (table) return Usage("--table is for the drivers that settle registered sales (EftType 2, 6, 8, 9, 10, 20 and 30)");
  Sql(Format("UPDATE Products SET Price1=%d.%02d WHERE PLU=2099", amount / 100, amount % 100));
  CTransaction t(1);
  t.SetTrnNo(0);
  t.head.SrvNo = 7;
  if (!t.Begin(1)) {
    std::printf("refused sale %d\n", t.LastError);
    return 1;
  }
  if (refund) t.head.ModeFlags |= trnflags::kReverse;
  if (!t.AddProductItem(2099, 1, 0, 0, 1, g_TillNo, 0, 0)) {
    std::printf("refused sale %d\n", t.LastError);
    return 1;
  }
  t.Save(1);
  Live() = &t;
  std::vector<std::string> logBefore;
  brenlo::text::ReadLines(brenlo::paths::Map("DATA\\LOG\\EFT.LOG"), logBefore);
  // The till's work thread ticks the driver meanwhile (the serial terminal's exchange runs on it).
  brenlo::eft::testing::DriverWorkThread work;
  const int rc = doPayment0(method - 1, amount, nullptr, 0, 0);
  work.Stop();
  const CardTenderSteps& s = LastCardTenderSteps();
  PrintSeen(ui);
  std::printf("CardPrompt %d\neftpos_do2 %d\nAfterPayment %d\n", s.prompt, s.request, s.after);
  std::printf("tender %d %.2f %s\n", method, amount / 100.0, rc ? "taken" : "not taken");
  PrintCashbackNotAsked();
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def& p = *t.GetPayment(i);
    std::printf("payment %d method %d type %d amount %d cashback %d card %s gratuity %d\n", i + 1, p.PayMeth + 1, p.pymtype,
                p.Amount, p.Cashback, FixedGet(p.Text).c_str(), p.Gratuity);
  }
  for (size_t i = 0; i < VoucherTexts().size(); ++i) {
    const std::string name = Format("Temp\\EFTV%03zu.TXT", i + 1);
    const std::string disk = brenlo::paths::Map(name);
    brenlo::paths::MakeDirs(brenlo::paths::Map("Temp"));
    std::vector<std::string> lines;
    std::string text = VoucherTexts()[i], line;
    for (char c : text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else if (c != '\x1b') {
        line.push_back(c);
      }
    }
    brenlo::text::WriteTextFileAtomic(disk, lines);
    std::printf("voucher %s\n", name.c_str());
    for (const std::string& l : lines)
      if (l.rfind('!', 0) != 0) std::printf("| %s\n", l.c_str());
  }
  std::vector<std::string> logAfter;
  brenlo::text::ReadLines(brenlo::paths::Map("DATA\\LOG\\EFT.LOG"), logAfter);
  for (size_t i = logBefore.size(); i < logAfter.size(); ++i) std::printf("eftlog %s\n", logAfter[i].c_str());
  PrintSent(terminal);
  std::printf("state %s\n", t.IsComplete() ? "paid and closed" : "open");
  Live() = nullptr;
  YQEft::SetTransaction(nullptr);
  return rc ? 0 : 1;
}

int Pending(const std::vector<std::string>& args, ScriptedUi& ui) {
  long long table = 0, split = 0;
  if (args.size() != 2 || !brenlo::text::ParseInt(args[0], table) || !brenlo::text::ParseInt(args[1], split))
    return Usage("pending TABLE SPLIT");
  brenlo::registry::yqtrx_def e;
  if (!brenlo::registry::Registry().FindTable(static_cast<int>(table), static_cast<int>(split), e)) {
    std::printf("no registry entry for %lld.%lld\n", table, split);
    return 1;
  }
  YQEft::EftSetType();
  const int rc = Eft().driver->PendingPaymentQuery(e);
  PrintSeen(ui);
  std::printf("PendingPaymentQuery %d (%s)\n", rc, rc ? "open" : "do not open");
  return 0;
}

// The Yespay program asked about a table's pending payment, or told to delete it.
int QueryOp(const std::string& op, const std::vector<std::string>& args, ScriptedUi& ui) {
  long long table = 0, split = 0;
  if (args.size() != 2 || !brenlo::text::ParseInt(args[0], table) || !brenlo::text::ParseInt(args[1], split))
    return Usage((op + " TABLE SPLIT").c_str());
  auto* yespay = dynamic_cast<CYQEftYespay*>(Eft().driver);
  if (!yespay) {
    std::printf("EftType %d does not %s pending payments (Yespay, EftType 2, does)\n", Eft().driver->eftType, op.c_str());
    return 1;
  }
  brenlo::registry::yqtrx_def e;
  if (!brenlo::registry::Registry().FindTable(static_cast<int>(table), static_cast<int>(split), e) || e.TrnNo == 0) {
    std::printf("no registry entry for %lld.%lld\n", table, split);
    return 1;
  }
  yespay->StartUp();   // the monitor reads the answer
  if (Opt().answerWaitMs > 0)
    yespay->takeLimitMs = yespay->pollAnswerMs = yespay->deleteAnswerMs = static_cast<int>(Opt().answerWaitMs);
  std::vector<std::string> before, after;
  LogFlushPending();
  brenlo::text::ReadLines(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"), before);
  int result = 0, code = 0;
  if (op == "poll")
    result = yespay->PollTransaction(e, code);
  else
    result = yespay->DeleteTransaction(e);
  LogFlushPending();
  brenlo::text::ReadLines(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"), after);
  for (size_t i = before.size(); i < after.size(); ++i) {
    const size_t at = after[i].find_first_of("CE", 18);
    if (after[i].find("Yespay") != std::string::npos || after[i].find("EFT ") != std::string::npos)
      std::printf("log %s\n", after[i].substr(at == std::string::npos ? 0 : at).c_str());
  }
  PrintSeen(ui);
  if (op == "poll")
    std::printf("poll %lld.%lld result %d code %d\n", table, split, result, code);
  else
    std::printf("delete %lld.%lld result %d\n", table, split, result);
  PrintStoredState(e.TrnNo);
  return result < 0 ? 1 : 0;
}

int SetType() {
  YQEft::EftSetType();
  const CYQEft* d = Eft().driver;
  std::printf("EftType %d mode %d started %d system-row %d\n", d->eftType, d->mode, d->started, YQEft::EftUseSystemCfg());
  std::printf("exchange \"%s\" monitor %s\n", d->exchangePath.c_str(), d->monitorThread ? "running" : "none");
  std::printf("cashback %d max %d timeout %d manual %d\n", Eft().cashbackEnable, Eft().cashbackMax, Eft().timeoutMs,
              Eft().manualSwitch);
  return 0;
}

int EndOfDayOp() {
  std::vector<std::string> before, after;
  brenlo::text::ReadLines(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"), before);
  const int rc = YQEft::EndOfDay();
  LogFlushPending();
  brenlo::text::ReadLines(brenlo::paths::Map("DATA\\LOG\\CURRENT.TXT"), after);
  for (size_t i = before.size(); i < after.size(); ++i) std::printf("log %s\n", after[i].c_str());
  std::printf("eod %d\n", rc);
  return rc == 0 ? 0 : 1;
}

int Checks(const std::string& op, const std::vector<std::string>& args) {
  YQEft::EftSetType();
  if (op == "luhn") {
    if (args.size() != 1) return Usage("luhn NUMBER");
    std::printf("luhn %s %s (keyed check %d)\n", YQEft::MaskCardNumber(args[0]).c_str(),
                YQEft::LuhnDigits(args[0].c_str()) ? "valid" : "invalid", LuhnCheck(13, args[0].c_str()));
    return 0;
  }
  if (op == "datecheck") {
    if (args.empty()) return Usage("datecheck TEXT...");
    for (const std::string& a : args) std::printf("datecheck \"%s\" %d\n", a.c_str(), YQEft::DateCheck(a.c_str()));
    return 0;
  }
  if (op == "iin") {
    if (args.size() != 1) return Usage("iin NUMBER");
    const int r = YQEft::IinLookup(Eft().driver, args[0].c_str());
    std::printf("iin %s %d start-date %s issue %s\n", YQEft::MaskCardNumber(args[0]).c_str(), r, (r & 1) ? "asked" : "no",
                (r & 2) ? "asked" : "no");
    return 0;
  }
  if (op == "paycards") {
    YQEft::BuildPayCards(Eft().driver);
    std::vector<std::string> lines;
    if (!brenlo::text::ReadLines(brenlo::paths::Map("DATA\\PAYCARDS.TXT"), lines)) {
      std::printf("PAYCARDS.TXT not built\n");
      return 1;
    }
    for (const std::string& l : lines) std::printf("%s\n", l.c_str());
    return 0;
  }
  long long method = 0;
  if (args.size() != 2 || !brenlo::text::ParseInt(args[1], method)) return Usage("paycheck NUMBER METHOD");
  FixedSet(YQEft::Record().cardNumber, args[0]);
  const int r = YQEft::PayCardsCheck(Eft().driver, static_cast<int>(method));
  std::printf("paycheck %s method %lld %s\n", YQEft::MaskCardNumber(args[0]).c_str(), method, r ? "accepted" : "refused");
  YQEft::Record() = EftRecord{};
  return 0;
}

bool OwnOption(const std::string& name, const std::string& value, const char*& why) {
  if (name == "--input") {
    Opt().input = value;
  } else if (name == "--sim") {
    Opt().sim = value;
  } else if (name == "--now") {
    if (!ToolParseNow(value, Opt().now)) why = "--now YYYY-MM-DDTHH:MM:SS";
  } else if (name == "--answer-wait") {
    if (!brenlo::text::ParseInt(value, Opt().answerWaitMs) || Opt().answerWaitMs < 1 || Opt().answerWaitMs > 600000)
      why = "--answer-wait MS (1 to 600000)";
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // --manual takes no value: taken out before the common options are read.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--manual")
      Opt().manual = true;
    else if (std::string(argv[i]) == "--spool")
      Opt().spool = true;
    else
      args.push_back(argv[i]);
  }
  ToolCommandLine cmd;
  if (const int rc = ToolParseCommandLine("eftdrive", kHelp, static_cast<int>(args.size()), args.data(), cmd, &OwnOption);
      rc >= 0)
    return rc;
  std::vector<std::string> input, sim;
  if (!ReadFile(Opt().input, input) || !ReadFile(Opt().sim, sim)) return 1;
  if (!ToolOpenSite("eftdrive", cmd.till ? cmd.till : 1, &Seed)) return 1;
  SaleTablesLoad();   // the sales' tables, as the till loads them at its start
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));
  brenlo::registry::Install();
  brenlo::transaction::TranHooks().printReceipt = [](CTransaction& tran) {
    tran.head.StateFlags2 |= trnflags::kReceipted;
    return 1;
  };
  PaymentHooksGet().liveTransaction = [] { return Live(); };
  if (Opt().now) YQEft::SetClock([] { return static_cast<int64_t>(Opt().now); });
  ScriptedUi ui(input);
  CashbackOperator operatorAtTheTill(ui);
  Operator() = &operatorAtTheTill;
  YQEft::SetUi(&operatorAtTheTill);
  if (!Opt().spool) YQEft::SetVoucherCapture([](const std::string& text) { VoucherTexts().push_back(text); });
  ScriptedTerminal* terminal = nullptr;
  if (!Opt().sim.empty()) {
    terminal = new ScriptedTerminal(sim);
    for (int type = 0; type <= 40; ++type) brenlo::eft::testing::UseTerminal(terminal, type);
  }
  int rc = 2;
  const std::string& op = cmd.op;
  // The other tills' addresses (the bill manager's) when the site has a network map.
  if (brenlo::paths::FileExists(brenlo::paths::Map("NetMap.TXT"))) {
    const int saved = g_TillNoCmdLine;
    g_TillNoCmdLine = 0;
    IPLoad();
    g_TillNoCmdLine = saved;
  }
  // The operations on the sales of earlier runs find them as the till's start does: the registry is
  // rebuilt from the transaction files (on the master, or a till of its own).
  if (op == "serve" || op == "stop-payments" || op == "other-tender") brenlo::registry::Registry().Init();
  if (op == "settype" || op == "eod" || op == "pay" || op == "refund" || op == "pending" || op == "serve" ||
      op == "opened" || op == "billref" || op == "session-reset" || op == "stop-payments" || op == "other-tender" ||
      op == "pmstatus" || op == "poll" || op == "delete") {
    YQEft::EftSetType();
    if (Opt().manual) YQEft::ManualSet(1);
    // The pay-at-table terminals and the pending-payment dialogue find the tables of earlier runs in
    // the registry, rebuilt from their files as the till's start does.
    if (dynamic_cast<CYQEftIngenico1*>(Eft().driver) || dynamic_cast<CYQEftYespay*>(Eft().driver))
      brenlo::registry::Registry().Init();
    // The payment-manager tills talk by the inter-till network; the bill manager's registry holds the
    // bills of earlier runs.
    if (auto* pm = dynamic_cast<CYQEftVerifonePM*>(Eft().driver);
        pm && (op == "serve" || op == "pmstatus" || op == "pending" || op == "pay")) {
      if (brenlo::network::IsMasterTill()) brenlo::registry::Registry().Init();
      if (op != "pay" && !StartNetwork()) rc = 1;
    }
  }
  if (rc == 1) {
    // the inter-till network did not start (printed)
  } else if (op == "pay" || op == "refund") {
    rc = Pay(cmd.rest, ui, terminal, op == "refund");
  } else if (op == "pending")
    rc = Pending(cmd.rest, ui);
  else if (op == "settype")
    rc = SetType();
  else if (op == "eod")
    rc = EndOfDayOp();
  else if (op == "session-reset")
    rc = SessionResetOp();
  else if (op == "stop-payments")
    rc = StopPaymentsOp(cmd.rest, ui);
  else if (op == "other-tender")
    rc = OtherTenderOp(cmd.rest, ui);
  else if (op == "serve")
    rc = ServeOp(cmd.rest, ui);
  else if (op == "pmstatus")
    rc = PmStatusOp(cmd.rest);
  else if (op == "poll" || op == "delete")
    rc = QueryOp(op, cmd.rest, ui);
  else if (op == "opened")
    rc = OpenedOp(cmd.rest, ui);
  else if (op == "billref")
    rc = BillRefOp(cmd.rest);
  else if (op == "parse")
    rc = ParseOp(cmd.rest);
  else if (op == "luhn" || op == "datecheck" || op == "iin" || op == "paycards" || op == "paycheck")
    rc = Checks(op, cmd.rest);
  else
    rc = Usage(("unknown operation " + op).c_str());
  YQEft::EftReset();
  YQEft::SetUi(nullptr);
  if (brenlo::network::TheYQNet().Running()) brenlo::network::TheYQNet().Stop();
  ToolCloseSite();
  return rc;
}
