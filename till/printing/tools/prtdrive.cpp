// prtdrive: prints a sale's receipt or kitchen orders on a site as its till does, and runs the site's
// spooler until the waiting jobs are printed. Prints plain text; "prtdrive --help" lists the operations.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/text/Text.h"
#include "platform/net/Resolve.h"
#include "platform/net/UdpSocket.h"
#include "platform/net/TcpSocket.h"
#include "till/opdb/ToolSite.h"
#include "till/base/Globals.h"
#include "till/base/ToolArgs.h"
#include "till/printing/Order.h"
#include "till/printing/bodies/Bodies.h"
#include "till/screen/MsgBox.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/spooler/IpPrinter.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/Spooler.h"

namespace {

const char kHelp[] =
    "usage: prtdrive [--root DIR] [--till N] OPERATION [ARGS]\n"
    "Prints on the site below DIR (default: BRENLO_ROOT or ./site) as till N (default 1).\n"
    "\n"
    "  receipt TRN          the receipt of a sale (the void receipt of a voided one) as a job\n"
    "  orders TRN           the kitchen tickets of the sale's items not sent yet; the sale is saved\n"
    "  jobs                 the jobs waiting in this till's printer folders\n"
    "  spool [SECONDS]      runs this till's spooler until no job waits or SECONDS (default 10) pass\n"
    "  printer ADDRESS FILE [SECONDS]\n"
    "                       a network printer on ADDRESS port 9100 (loopback only) for SECONDS\n"
    "                       (default 30): appends what it receives to FILE, answers status requests\n"
    "\n"
    "TRN is the nine-digit number of the sale (till and sequence, as 001000017).\n"
    "Exit status 0 when done, 1 when refused or jobs are left, 2 for a usage error.\n"
    "Message boxes are answered at once from BRENLO_ANSWER (yes or no), else No; each goes to stderr.\n";

int Usage(const char* why) { return ToolUsage("prtdrive", why); }

bool OpenSite(int till) { return ToolOpenSite("prtdrive", till); }

bool LoadSale(const std::string& text, CTransaction& t) {
  const uint32_t n = CTransaction::ParseTrnNo(text);
  t.SetFileName(CTransaction::TrnFileName(n));
  if (n == 0 || !t.Load(0)) {
    std::fprintf(stderr, "prtdrive: transaction %s cannot be loaded\n", text.c_str());
    return false;
  }
  return true;
}

// The jobs waiting in the folders of this till's printers.
int Waiting(bool list) {
  int n = 0;
  for (const brenlo::spooler::PrinterEntry& p : brenlo::spooler::PrinterList()) {
    const std::string folder = brenlo::spooler::SpoolFolder(p.row.TillNo ? p.row.TillNo : g_TillNo, p.name);
    brenlo::file::FileList(folder, "*.SP1", [&](const std::string& f, uint32_t) {
      ++n;
      if (list) std::printf("waiting %s %s\n", p.name.c_str(), f.c_str());
    });
  }
  return n;
}

int Spool(int seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  brenlo::spooler::spoolr_look();   // the first scan prepares the folders
  while (Clock::now() < end) {
    brenlo::spooler::spoolr_look();
    for (int i = 0; i < 20; ++i) {
      brenlo::spooler::SpoolerTick();
      brenlo::spooler::spoolr_do();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    bool busy = false;
    for (const brenlo::spooler::PrinterEntry& p : brenlo::spooler::PrinterList()) busy = busy || p.hasJob;
    if (!busy && Waiting(false) == 0) break;
  }
  for (const brenlo::spooler::PrinterEntry& p : brenlo::spooler::PrinterList())
    if (p.row.Link != 0 && p.row.Link < 200) std::printf("printer %s link %d state %d\n", p.name.c_str(), p.row.Link, p.state);
  brenlo::spooler::IPPrintersClose();
  const int left = Waiting(true);
  std::printf("%d jobs waiting\n", left);
  return left == 0 ? 0 : 1;
}

// A stand-in ESC/POS printer on a loopback address: every status request (DLE EOT n) is answered
// "ready", everything else is appended to the file. Ends after the given seconds.
int Printer(const std::string& address, const std::string& path, int seconds) {
  brenlo::net::Ipv4 ip = 0;
  if (!brenlo::net::ParseIpv4(address, ip) || (ip >> 24) != 127) return Usage("the printer's address is a loopback address");
  brenlo::net::TcpSocket listener;
  if (listener.Listen(ip, 9100) != 0) {
    std::fprintf(stderr, "prtdrive: cannot listen on %s port 9100\n", address.c_str());
    return 1;
  }
  std::FILE* out = std::fopen(path.c_str(), "ab");
  if (!out) {
    std::fprintf(stderr, "prtdrive: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("printer on %s port 9100 for %d seconds\n", address.c_str(), seconds);
  std::fflush(stdout);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  brenlo::net::TcpSocket peer;
  size_t total = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (!peer.IsOpen()) listener.Accept(peer);
    char buf[512];
    int err = 0;
    int n = peer.IsOpen() ? peer.Receive(buf, sizeof buf, &err) : -1;
    if (n == 0) peer.Close();   // the till closed the connection; the next one is accepted
    for (int i = 0; i < n; ++i) {
      if (i + 2 < n && buf[i] == 0x10 && buf[i + 1] == 0x04) {
        peer.Send("\x12", 1, &err);
        i += 2;
      } else {
        std::fputc(buf[i], out);
        ++total;
      }
    }
    std::fflush(out);
    if (n <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::fclose(out);
  std::printf("%zu bytes received\n", total);
  return 0;
}

int Run(const std::string& op, const std::vector<std::string>& a) {
  if (op == "receipt" || op == "orders") {
    if (a.empty()) return Usage("no transaction number");
    CTransaction t;
    if (!LoadSale(a[0], t)) return 1;
    if (op == "receipt") {
      const int printed = brenlo::printing::PrintReceipt(t);
      t.Save(0);
      std::printf(printed ? "receipt printed\n" : "no receipt printed (no receipt printer, or the job was not taken)\n");
      return printed ? 0 : 1;
    }
    const bool ok = CTransaction::COrder(t).SendOrders();
    t.Save(0);
    std::printf(ok ? "orders sent\n" : "orders not sent (a kitchen printer did not take its ticket)\n");
    return ok ? 0 : 1;
  }
  if (op == "printer") {
    if (a.size() < 2) return Usage("printer ADDRESS FILE [SECONDS]");
    const int seconds = a.size() > 2 ? std::atoi(a[2].c_str()) : 30;
    if (seconds < 1 || seconds > 3600) return Usage("seconds are 1 to 3600");
    return Printer(a[0], a[1], seconds);
  }
  brenlo::spooler::PrinterListLoad(g_TillNo);
  if (op == "jobs") {
    std::printf("%d jobs waiting\n", Waiting(true));
    return 0;
  }
  if (op == "spool") {
    const int seconds = a.empty() ? 10 : std::atoi(a[0].c_str());
    if (seconds < 1 || seconds > 600) return Usage("seconds are 1 to 600");
    BRCardServerStart();   // the "BLUER" printer's requests go to the card server
    const int rc = Spool(seconds);
    BRLinkStop();
    return rc;
  }
  return Usage(("unknown operation " + op).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  if (const int rc = ToolParseCommandLine("prtdrive", kHelp, argc, argv, cmd); rc >= 0) return rc;
  MsgBoxAnswerUnattended("prtdrive");
  if (!OpenSite(cmd.till ? cmd.till : 1)) return 1;
  const int rc = Run(cmd.op, cmd.rest);
  brenlo::spooler::PrinterListFree();
  ToolCloseSite();
  return rc;
}
