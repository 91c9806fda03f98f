// sbdrive: the sports booking program's link of a till driven headless: tillscript's lines on the site
// with the booking words ("sb ..."), or one booking word on the command line. The driver plays the till
// with the program there (as after the till showed it), so that results are handed back.
#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/interfaces/sportsbooking/SportsBooker.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/ScreenState.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/SportsOrders.h"
#include "till/trading/sale/TranVoid.h"
#include "till/trading/tools/TillScript.h"
#include "till/transaction/Transaction.h"

namespace {

const char kHelp[] =
    "  Booking lines (on the command line without the \"sb\": sbdrive --root DIR [--till N]\n"
    "  [--answers FILE] WORD ARGS; FILE holds a box button's caption a line, given in turn):\n"
    "  sb probe                     two idle passes: \"order waiting\", \"none\" or \"error CODE\"\n"
    "  sb post                      the waiting order rung up (server 1 logged on first on the command\n"
    "                               line): \"tran T items N\", or \"error CODE\" / \"none\"\n"
    "  sb pay T METHOD              the open sale T paid whole by payment method METHOD (tender)\n"
    "  sb void T                    the open sale T voided whole\n"
    "  sb show                      extended function 70: \"shown PID\", \"running PID\" or \"started ARGS...\"\n"
    "  sb import                    extended function 71's import: \"imported N\", or the box\n"
    "  sb result T 1|0              the result of sale T handed back (paid 1, voided 0): \"result ok\"\n"
    "  sb sale T                    \"booking B order O user U name N\" from the sale's header\n"
    "  Every message box prints \"box: TEXT\".\n";

// Sale T: the open one, else its file.
CTransaction* SaleOf(const std::string& number, CTransaction& loaded) {
  const uint32_t n = CTransaction::ParseTrnNo(number);
  if (!n) return nullptr;
  if (TranIsOpen() && CurrentTran().head.TrnNo == n) return &CurrentTran();
  if (!loaded.LoadFrom(brenlo::paths::Map(brenlo::registry::TrnFilePath(n)))) return nullptr;
  return &loaded;
}

void Start() {
  ScreenHooksGet().journalMsgBox = [](int, const char*, const char*, const char*, const char*,
                                      const std::string& message) {
    std::string text = message;
    for (char& c : text)
      if (c == '\n') c = ' ';
    std::cout << "box: " << text << "\n";
  };
  // The sales of earlier runs are found as the till's start finds them: the registry rebuilt from
  // the transaction files.
  brenlo::registry::Registry().Init();
  if (SportsBooker().Init()) SportsBooker().MarkStarted();
}

int Probe() {
  CSportsBooker& sb = SportsBooker();
  SportsProbeAllow(true);   // as the trading loop waits: not while a booking sale is open
  int waiting = sb.Probe();
  if (!waiting && !sb.LastError()) waiting = sb.Probe();   // the file's size held over two passes
  SportsProbeAllow(false);
  if (waiting) std::cout << "order waiting\n";
  else if (sb.LastError()) std::cout << "error " << sb.LastError() << "\n";
  else std::cout << "none\n";
  return waiting;
}

int Line(const std::string& word, std::istream& in) {
  if (word != "sb") return -1;
  CSportsBooker& sb = SportsBooker();
  std::string op, number;
  in >> op;
  if (!sb.Init()) {
    std::cout << "error " << sb.LastError();
    if (!sb.GetErrorText().empty()) std::cout << ' ' << sb.GetErrorText();
    std::cout << "\n";
    return 0;
  }
  if (op == "probe") {
    Probe();
    return 1;
  }
  if (op == "post") {
    if (!sb.OrderWaiting() && !Probe()) return 0;
    if (!sb.PostOrder()) {
      std::cout << "error " << CurrentTran().LastError << "\n";
      return 0;
    }
    const CTransaction& t = CurrentTran();
    std::cout << "tran " << CTransaction::FormatTrnNo(t.head.TrnNo) << " items " << t.ItemCount() << "\n";
    return 1;
  }
  if (op == "pay" || op == "void") {
    int method = 0;
    in >> number >> method;
    if (!TranIsOpen()) TradingState = BarTranOpen();   // the server's bar sale, as its first key opens it
    if (!TranIsOpen() || CTransaction::FormatTrnNo(CurrentTran().head.TrnNo) != number) {
      std::cout << op << ": sale " << number << " is not the open sale\n";
      return 0;
    }
    if (op == "void") {
      const int voided = VoidTransaction(false);
      std::cout << (voided ? "voided " : "not voided ") << number << "\n";
      return voided;
    }
    std::cout << "pay " << number << " " << method << "\n";
    return 1;   // tender METHOD follows in the script the command line makes
  }
  if (op == "show") {
    if (!sb.Show()) {
      std::cout << "error " << sb.LastError() << " " << sb.GetErrorText() << "\n";
      return 0;
    }
    std::cout << sb.LastShow() << "\n";
    return 1;
  }
  if (op == "import") {
    if (!sb.ProductImport()) return 0;
    std::cout << "imported " << sb.LastImported() << "\n";
    return 1;
  }
  if (op == "result" || op == "sale") {
    int completed = 0;
    in >> number >> completed;
    CTransaction loaded;
    CTransaction* t = SaleOf(number, loaded);
    if (!t) {
      std::cout << op << ": no sale " << number << "\n";
      return 0;
    }
    if (op == "sale") {
      std::cout << "booking " << ((t->head.ExportFlags & trnflags::kExportSportsBooking) ? 1 : 0) << " order "
                << t->ext.SportsOrderId << " user " << t->ext.SportsUserId << " name " << FixedGet(t->ext.SportsCustName)
                << "\n";
      return 1;
    }
    const int ok = sb.ReturnResult(*t, completed ? 1 : 0);
    std::cout << (ok ? "result ok" : "result failed") << "\n";
    return ok;
  }
  std::cout << "sb: unknown word " << op << "\n";
  return 0;
}

}  // namespace

// A booking word on the command line becomes a script of its own: the answers first, a server logged on
// for the words that ring up, then the word (and the tender of "pay").
int main(int argc, char** argv) {
  static const TillScriptWords words{"sbdrive", kHelp, &Start, &Line};
  const std::vector<std::string> known = {"probe", "post", "pay", "void", "show", "import", "result", "sale"};
  std::vector<std::string> args, rest;
  std::string answers;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (!rest.empty()) rest.push_back(a);
    else if (a == "--answers" && i + 1 < argc) answers = argv[++i];
    else if ((a == "--root" || a == "--till" || a == "--screen" || a == "--now") && i + 1 < argc) {
      args.push_back(a);
      args.push_back(argv[++i]);
    } else if (std::find(known.begin(), known.end(), a) != known.end()) rest.push_back(a);
    else args.push_back(a);
  }
  std::string script;
  if (!rest.empty()) {
    std::vector<std::string> lines;
    if (!answers.empty()) {
      std::vector<std::string> given;
      if (!brenlo::text::ReadLines(answers, given)) {
        std::cout << "sbdrive: cannot read " << answers << "\n";
        return 2;
      }
      for (const std::string& g : given) lines.push_back("answer " + g);
    }
    for (int i = 0; i < 8; ++i) lines.push_back("answer OK");
    const std::string& op = rest[0];
    if (op == "post" || op == "pay" || op == "void") lines.push_back("logon 1");
    std::string line = "sb";
    for (const std::string& w : rest) line += " " + w;
    lines.push_back(line);
    if (op == "pay" && rest.size() >= 3) lines.push_back("tender " + rest[2]);
    for (const std::string& l : lines) script += l + "\n";
  }
  std::vector<char*> argvOut = {argv[0]};
  for (std::string& a : args) argvOut.push_back(a.data());
  // The command line's script is read as the standard input would be.
  std::istringstream source(script);
  if (!script.empty()) std::cin.rdbuf(source.rdbuf());
  return TillScriptMain(static_cast<int>(argvOut.size()), argvOut.data(), &words);
}
