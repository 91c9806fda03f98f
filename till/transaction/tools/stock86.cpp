// stock86: till N of a site for the per-product stock limits ("86"). It opens the root as the till
// does, binds the till's address of the network map and runs its steps in order, in one process, so
// that a till's copy of the limits and its queued deltas live from one step to the next.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/NetMap.h"
#include "till/base/NetSettings.h"
#include "till/network/MasterState.h"
#include "till/network/StatusExchange.h"
#include "till/network/YQNet.h"
#include "till/opdb/ToolSite.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/StockLimits.h"

using namespace brenlo;

namespace {

// Arguments that are not options are collected as steps, and main runs them one after another once
// the site is open and the network is started. Step consumes its own arguments from the shared
// list and prints the result. The limits, the queue of deltas and the refusal count are held by
// C86Feature for the whole process, so a later step sees what an earlier one left. The first
// failing step ends the run, and the network is stopped before the site is closed.
const char kHelp[] =
    "usage: stock86 --root R --till N [--port P] [--master M] <step> [<step> ...]\n"
    "  Runs as till N of the network map R\\NetMap.TXT (M: the master till, default 1) and carries out\n"
    "  the steps in order:\n"
    "  mode <n>            Mode86 of the site's system row (made when the site has none)\n"
    "  set <plu> <stock>   sets the stock of a product (the master); \"off\" removes it from control\n"
    "  sell <plu> <qty>    books a sale against this till's limits: \"sold\" or \"refused\"\n"
    "  sweep               sends every queued delta to the master (another till), a request after another\n"
    "  exchange            one status exchange with the master (another till)\n"
    "  show <plu>          \"PLU <plu> stock <n>\", or \"PLU <plu> free\" when not under control\n"
    "  touch <name>        makes the file <name> below the root (a sign for whoever waits on it)\n"
    "  await <name>        waits up to 20 s for the file <name> below the root\n"
    "  serve <seconds>     answers the other tills for that long, or until Data\\STOP.TXT appears\n"
    "Prints one line a step; exit status 0, 1 when a step failed, 2 for a usage error.\n"
    "Message boxes are answered at once from BRENLO_ANSWER (yes or no), else No; each goes to stderr.\n";

int Usage(const char* why) {
  std::fprintf(stderr, "stock86: %s\n%s", why, kHelp);
  return 2;
}

// The update is tried first, and reading Tills then tells whether there is a system row at all; if
// not, one is inserted with the same mode and master. The cache is reloaded before ReadConfig, so
// the new mode counts for the steps that follow in this process.
bool ModeRow(int mode, int master) {
  if (DBExec(text::Format("UPDATE [CfgSys] SET [Mode86]=%d, [Master]=%d", mode, master).c_str()) != 1) return false;
  int tills = 0;
  if (!CfgSysGetInt("Tills", &tills) &&
      DBExec(text::Format("INSERT [CfgSys] ([Numb],[Name1],[Name2],[Vatr],[Vatv1],[Vatv2],[Vatv3],[Tills],[Master],"
                          "[TblMax],[Mode86]) VALUES (1, 'Site', '', 'ABCDEF', 20, 5, 0, 3, %d, 12, %d)",
                          master, mode)
                 .c_str()) != 1)
    return false;
  CfgSysCacheLoad();
  C86Feature::ReadConfig();
  return true;
}

// Looks every 20 ms and counts only the sleeps, so the real wait can be somewhat longer than ms.
// With 20000 it looks 1000 times; with 0 it returns false without looking.
bool WaitForFile(const std::string& path, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (paths::FileExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// One step at args[i]; advances i past its arguments. False when it failed.
bool Step(const std::vector<std::string>& args, size_t& i, int master) {
  const std::string& step = args[i++];
  // A missing argument reads as an empty string, which the number conversions turn into 0: "mode"
  // at the end of the line sets mode 0.
  auto arg = [&]() -> std::string { return i < args.size() ? args[i++] : std::string(); };
  if (step == "mode") {
    const int mode = std::atoi(arg().c_str());
    const bool ok = ModeRow(mode, master);
    std::printf("mode %d%s\n", mode, ok ? "" : " not set");
    return ok;
  }
  if (step == "set") {
    const unsigned long long plu = std::strtoull(arg().c_str(), nullptr, 10);
    const std::string value = arg();
    if (!C86Feature::IsMaster()) {
      std::printf("set: not the master\n");
      return false;
    }
    // Only the exact word "off" removes the product; other text that is not a number sets a stock
    // of 0.
    C86Feature::SetStock(plu, value == "off" ? C86Feature::kRemoved : std::strtof(value.c_str(), nullptr));
    std::printf("set %llu %s\n", plu, value.c_str());
    return true;
  }
  if (step == "sell") {
    const unsigned long long plu = std::strtoull(arg().c_str(), nullptr, 10);
    const double quantity = std::strtod(arg().c_str(), nullptr);
    const int booked = C86Feature::BookDelta(plu, quantity, false);
    std::printf("%s %llu %g\n", booked ? "sold" : "refused", plu, quantity);
    // A refused sale is a valid outcome, not a failed step, so the steps after it still run.
    return true;
  }
  if (step == "sweep") {
    const int before = C86Feature::QueuedDeltas();
    const int refusedBefore = C86Feature::RefusedCount();
    // A request carries at most kMaxDeltaRecords: the sweeps of the master poll's passes follow until
    // nothing waits or a sweep sends nothing.
    for (int waiting = before; waiting > 0;) {
      C86Feature::SweepDeltas();
      const int left = C86Feature::QueuedDeltas();
      // Going on only while the queue shrinks makes the loop end when the master cannot be reached
      // or takes nothing.
      if (left >= waiting) break;
      waiting = left;
    }
    // The sent figure is how far the queue shrank: 70 before and 10 left print as 60. The refusal
    // count runs on through the process, so the earlier value is subtracted.
    std::printf("sweep sent %d, %d waiting, %d refused\n", before - C86Feature::QueuedDeltas(),
                C86Feature::QueuedDeltas(), C86Feature::RefusedCount() - refusedBefore);
    return C86Feature::QueuedDeltas() == 0;
  }
  if (step == "exchange") {
    const int error = network::YQNetStatusExchange();
    std::printf("exchange %d, position %d\n", error, C86Feature::LastReceived());
    return error == 0;
  }
  if (step == "show") {
    const unsigned long long plu = std::strtoull(arg().c_str(), nullptr, 10);
    float stock = 0;
    if (C86Feature::Lookup(plu, stock))
      std::printf("PLU %llu stock %g\n", plu, static_cast<double>(stock));
    else
      std::printf("PLU %llu free\n", plu);
    return true;
  }
  if (step == "touch" || step == "await") {
    const std::string name = arg();
    // Separators and dots are refused, so the name stays directly below the root; this also rules
    // out names with an extension.
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
      std::printf("%s: a plain file name\n", step.c_str());
      return false;
    }
    const std::string path = paths::InstallRoot() + "/" + name;
    const bool ok = step == "touch" ? text::WriteTextFileAtomic(path, {}) : WaitForFile(path, 20000);
    std::printf("%s %s%s\n", step.c_str(), name.c_str(), ok ? "" : " failed");
    return ok;
  }
  if (step == "serve") {
    const int seconds = std::atoi(arg().c_str());
    const std::string stop = paths::Map("Data\\STOP.TXT");
    std::printf("serving for %d s\n", seconds);
    // Output to a pipe or file is buffered, so without the flush a waiting process would see this
    // line only after serving had ended.
    std::fflush(stdout);
    // This thread only sleeps and looks for the stop file ten times a second; a stop file that is
    // already there ends the step at once.
    for (int tenths = 0; tenths < seconds * 10 && !paths::FileExists(stop); ++tenths)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return true;
  }
  std::printf("unknown step %s\n", step.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  MsgBoxAnswerUnattended("stock86");
  std::string root;
  int till = 0, master = 1, port = network::kYQNetPort;
  std::vector<std::string> steps;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    // An option without a value fails these tests and lands among the steps, where it is reported
    // as unknown.
    if (a == "--root" && i + 1 < argc) root = argv[++i];
    else if (a == "--till" && i + 1 < argc) till = std::atoi(argv[++i]);
    else if (a == "--port" && i + 1 < argc) port = std::atoi(argv[++i]);
    else if (a == "--master" && i + 1 < argc) master = std::atoi(argv[++i]);
    else steps.push_back(a);
  }
  if (root.empty()) return Usage("no root");
  // Text that is not a number became 0 in atoi, so the range checks catch it too.
  if (till < 1 || till > 255 || master < 1 || master > 255) return Usage("the tills are 1 to 255");
  if (port < 1 || port > 65535) return Usage("the port is 1 to 65535");
  if (steps.empty()) return Usage("no step");
  paths::SetInstallRoot(root);
  if (!ToolOpenSite("stock86", till)) return 1;
  // From here on the site is open, so every early return has to close it first.
  if (IPLoad() != 0 || !NetMapEntry(till)) {
    std::fprintf(stderr, "stock86: till %d is not in %s/NetMap.TXT\n", till, root.c_str());
    ToolCloseSite();
    return 1;
  }
  LoadNetSettings();
  // The master role and the stock limits are settled before Start, so they are in place when the
  // first request from another till can arrive.
  network::SetMasterTillOverride(master);
  g_IsMaster = till == master ? 1 : 0;
  network::CYQNet& net = network::TheYQNet();
  StockLimitsInstall();
  network::CYQNet::Options options;
  options.port = static_cast<uint16_t>(port);
  if (!net.Start(options)) {
    std::fprintf(stderr, "stock86: cannot bind till %d's address (error %d)\n", till, net.GetThreadError());
    ToolCloseSite();
    return 1;
  }
  bool ok = true;
  // The loop has no increment because Step moves i past the step and its arguments.
  for (size_t i = 0; i < steps.size() && ok;) ok = Step(steps, i, master);
  std::fflush(stdout);
  net.Stop();
  ToolCloseSite();
  return ok ? 0 : 1;
}
