// tillnet: till N of an installation's network map for one client call. It opens the root as the till
// does (map, settings, database when there is one), binds that till's address, serves the built-in
// commands while it runs, makes its call and prints "0" or "error <code>", then what came back.
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/net/Poller.h"
#include "platform/net/UdpSocket.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/base/NetSettings.h"
#include "till/base/PlatformValues.h"
#include "till/base/Settings.h"
#include "till/base/ShellHooks.h"
#include "till/base/TillUtil.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/PacketSeal.h"
#include "till/network/StatusExchange.h"
#include "till/network/TillStatus.h"
#include "till/network/YQNet.h"
#include "till/registry/tools/TillnetMessages.h"
#include "till/opdb/TillDBConn.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/registry/Trnno.h"
#include "till/transaction/Transaction.h"

using namespace brenlo;
using namespace brenlo::network;

namespace {

// "003000001" (till and sequence) or a hexadecimal number "03000001".
void ParseTrnNoText(const std::string& text, uint32_t& number) {
  // Nine decimal digits are split three and six: "003000001" gives (3 << 24) + 1 = 0x03000001. Any
  // other text is read as hexadecimal up to the first character that does not fit, so unreadable
  // text gives 0. The digit test has to come first, since such a text would also pass as
  // hexadecimal.
  if (text.size() == 9 && text.find_first_not_of("0123456789") == std::string::npos)
    number = (static_cast<uint32_t>(std::stoi(text.substr(0, 3))) << 24) + static_cast<uint32_t>(std::stoi(text.substr(3)));
  else
    number = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

const char kHelp[] =
    "usage: tillnet --root R --till N [--port P] [--master M] <command> [arguments]\n"
    "  Runs as till N of the network map R\\NetMap.TXT and makes one call:\n"
    "  echo <till> <text>            command 769, prints the echoed text\n"
    "  fetch <till> <remote> <local> [F]   file from another till (F: whatever its time)\n"
    "  put <till> <local> <remote> [F]     file to another till\n"
    "  rename <till> <old> <new>     remove <till> <path>     exists <till> <path>\n"
    "  oldest <till> <pattern>       dir <till> <pattern> [local list file]\n"
    "  time <till>                   the till's date and time\n"
    "  name <till>                   the till's computer name (command 108)\n"
    "  param <key> [text]            a setting of the master's settings file (command 46)\n"
    "  trnno                         takes this till's next transaction number\n"
    "  setnext <till> <value>        sets a till's next transaction number\n"
    "  dayseq                        the next day sequence number\n"
    "  status                        one status exchange with the master\n"
    "  tillstatus <till>             1 when the master hears from the till, 0 when not (command 96)\n"
    "Servers (through the master):\n"
    "  logon <server>                logs the server on here: 0, 256 logged on elsewhere, 768 claimed\n"
    "  logoff [server]               logs off the server logged on here (or the one named)\n"
    "  where <server>                the till (or device) the server is at, his flags and tab\n"
    "  claim <server> <till>         claims the server for a till (0 releases): 1 granted, 0 refused\n"
    "  changes <counter>             the master's server changes newer than the counter (-1: all)\n"
    "  raw <till> <hex bytes...>     sends the bytes as one datagram, sealed with the site key, and prints the\n"
    "                                reply bytes\n"
    "  bare <till> <hex bytes...>    the same without the site key's seal (a peer without the key)\n"
    "  serve <seconds>               runs as this till for that long (the master: its registry, with the\n"
    "                                5-second job, and its table of connected tills; a slave: a status\n"
    "                                exchange every 2 seconds), or until the file Data\\STOP.TXT appears\n"
    "Registry steps (through the master's registry):\n"
    "  open <table> <split> <server> [force] [exclusive]   opens the place (a place without a number\n"
    "                                is begun), prints its entry\n"
    "  sell <table> <split> <server> <plu> <pence>         opens, adds one item, saves, dispatches\n"
    "  add <plu> <pence>             adds one item to the bill the last open or sell of this run opened,\n"
    "                                saves, dispatches (the master is not asked first)\n"
    "  close <table> <split> <server>                      marks it closed and dispatches\n"
    "  clear <table> <split> <server>                      ends this till's use of it\n"
    "  move <table> <split> <server> <to table> <to split> [to server]\n"
    "  list | splits <table> [server] | nextsplit <table> | lookup <number> | summary <number>\n"
    "Other handlers and background saves:\n"
    "  misc <sub> <argument>         command 106 to the master: prints +2, +4 and +8 of its reply\n"
    "  card find|add|delete <a> <b> <c> <table>   the master's card-to-table file (74, 75, 76)\n"
    "  card oftable <table>          the card record of a table (77)\n"
    "  savejobs                      this run's background saves not yet through (TRANSAVEMODE 2)\n"
    "  wait <seconds>                waits (between calls joined by +)\n"
    "Calls joined by + run one after the other in one run, e.g. sell 7 0 5 1001 250 + savejobs.\n"
    "Prints 0 or error <code>, then what came back.\n";

// Prints the status line and turns any error into exit code 1. Callers call it before they print
// their data, so that a script finds the status on the first line.
int Result(int error) {
  if (error)
    std::printf("error %d\n", error);
  else
    std::printf("0\n");
  return error ? 1 : 0;
}

// Sends the bytes as one datagram, sealed with the root's site key unless `bare`; prints the reply's
// bytes without their seal.
int RawCall(int till, const std::vector<std::string>& hex, uint16_t port, bool bare) {
  std::vector<uint8_t> bytes;
  // Each argument gives one byte, the low eight bits of its hexadecimal value; text that is not
  // hexadecimal gives 00.
  for (const std::string& h : hex) bytes.push_back(static_cast<uint8_t>(std::strtoul(h.c_str(), nullptr, 16)));
  CPacketSeal seal;
  std::string why;
  // Without a usable key the call ends here, before a socket is opened; the reason goes to stderr
  // and the code to stdout.
  if (!bare && !seal.SetKey(CYQNet::SettingsSiteKey(&why))) {
    std::fprintf(stderr, "tillnet: %s\n", why.c_str());
    return Result(kNetNoSiteKey);
  }
  if (!bare) {
    const size_t size = bytes.size();
    // The buffer grows by kSealSize before Seal writes into it, then takes the length Seal
    // returns, so exactly the sealed datagram is sent.
    bytes.resize(size + kSealSize);
    bytes.resize(static_cast<size_t>(seal.Seal(bytes.data(), static_cast<int>(size))));
  }
  net::Ipv4 own = 0, to = 0;
  const char* ownEntry = NetMapEntry(g_TillNo);
  const char* toEntry = NetMapEntry(till);
  // Both this till and the called one need a map entry that parses as an IPv4 address; otherwise
  // nothing is sent.
  if (!ownEntry || !toEntry || !net::ParseIpv4(ownEntry, own) || !net::ParseIpv4(toEntry, to)) return Result(kNetBadTill);
  net::UdpSocket socket;
  // Binds this till's own address from the map, not any free one: a till does not answer a
  // datagram whose source address differs from that of the till number it claims.
  int error = socket.Open(own, port);
  if (error) return Result(error);
  if (socket.SendTo(bytes.data(), bytes.size(), to, port, &error) < 0) return Result(error);
  net::Poller poller;
  poller.Add(socket.Fd(), net::Poller::kReadable);
  std::vector<net::Poller::Ready> ready;
  // Waits as long as one try of a normal request, timeoutMs + 500 ms, but never sends again; a
  // lost datagram ends in kNetNoReply.
  if (!poller.Wait(g_NetSettings.timeoutMs + 500, ready) || ready.empty()) return Result(kNetNoReply);
  uint8_t reply[2048];
  int n = socket.ReceiveFrom(reply, sizeof reply, nullptr, nullptr, &error);
  if (n < 0) return Result(error);
  // Open works on the reply in place and returns its length without the seal, which is the length
  // printed below. A refused reply counts as no reply.
  if (!bare && (n = seal.Open(reply, n, &why)) < 0) {
    std::fprintf(stderr, "tillnet: the reply is refused: %s\n", why.c_str());
    return Result(kNetNoReply);
  }
  Result(0);
  for (int i = 0; i < n; ++i) std::printf(i ? " %02x" : "%02x", reply[i]);
  std::printf("\n");
  return 0;
}

// The transaction number is shown as till and sequence: 0x02000005 prints as 002000005, a form
// ParseTrnNoText reads back.
void PrintEntry(const registry::yqtrx_def& e) {
  std::printf("%d.%d srv=%d trn=%03d%06d inuse=%d savedby=%d flags=%04x\n", e.TblNo, e.Split, e.SrvNo,
              static_cast<int>(e.TrnNo >> 24), static_cast<int>(e.TrnNo & 0xFFFFFF), e.TillActive, e.SavedByTill,
              e.StateFlags);
}

// Opens the place for this till; a place without a number is begun, saved and dispatched.
bool OpenSale(CTransaction& t, int table, int split, int server, bool force, bool exclusive) {
  // On false the reason is in the registry's last error, which is where the callers look for it.
  registry::CYQRegistryTrx& reg = registry::Registry();
  if (!reg.TranOpen(t, table, split, server, force, true, exclusive)) return false;
  // A place that already has a transaction is ready as opened; beginning it again is for places
  // without one.
  if (t.Started()) return true;
  if (!t.Begin(0) || !t.Save()) {
    // Begin and Save leave their error in the transaction, so it is copied to the registry; 1
    // stands in when they left none, so that a failure is never reported as 0.
    reg.SetLastError(t.LastError ? t.LastError : 1);
    return false;
  }
  return reg.TranDispatch(t);
}

// The bill the last open or sell of this run opened: "add" goes on with it without asking the master.
std::unique_ptr<CTransaction> held;

// Returns -1 for a word it does not know, so that Call goes on looking, and otherwise the exit
// code. The call must hold at least its command word; main skips empty calls.
int RegistryCall(const std::vector<std::string>& a) {
  auto num = [&](size_t i) { return i < a.size() ? std::atoi(a[i].c_str()) : 0; };
  // The words force and exclusive are found anywhere in the call, so their order and position do
  // not matter.
  auto has = [&](const char* word) {
    for (const std::string& s : a)
      if (s == word) return true;
    return false;
  };
  registry::CYQRegistryTrx& reg = registry::Registry();
  const std::string& cmd = a[0];
  if (cmd == "add") {
    bool ok = held != nullptr;
    if (!ok) {
      std::fprintf(stderr, "tillnet: add needs an open or sell before it in the same run\n");
      return 2;
    }
    // The chain stops at the first failure: an item that was not added is not saved, and a bill
    // that was not saved is not dispatched.
    ok = held->AddProductItem(static_cast<uint64_t>(std::atoll(a.size() > 1 ? a[1].c_str() : "0")), 1, 0, num(2), 0,
                              0, 0, 0) &&
         held->Save() && reg.TranDispatch(*held);
    // A registry error takes precedence; the transaction's own error is used when the registry has
    // none.
    if (!ok && !reg.GetLastError()) reg.SetLastError(held->LastError ? held->LastError : 1);
    Result(ok ? 0 : reg.GetLastError());
    if (ok) PrintEntry(registry::EntryOfTransaction(*held));
    return ok ? 0 : 1;
  }
  // Made on the heap so that a successful open or sell can hand it to held and the bill outlives
  // this call; t stays valid after the move, as the object itself does not move.
  auto opened = std::make_unique<CTransaction>();
  CTransaction& t = *opened;
  if (cmd == "open" || cmd == "sell" || cmd == "close" || cmd == "clear") {
    bool ok = OpenSale(t, num(1), num(2), num(3), has("force"), has("exclusive"));
    // A failed open keeps the bill held before. Once the new place is open the old bill is let go,
    // so if the sell then fails nothing is held and a following add is refused.
    if (ok && (cmd == "open" || cmd == "sell")) held.reset();
    if (ok && cmd == "sell") {
      ok = t.AddProductItem(static_cast<uint64_t>(std::atoll(a.size() > 4 ? a[4].c_str() : "0")), 1, 0, num(5), 0, 0, 0,
                            0) &&
           t.Save() && reg.TranDispatch(t);
      if (!ok && !reg.GetLastError()) reg.SetLastError(t.LastError ? t.LastError : 1);
    } else if (ok && cmd == "close") {
      t.head.StateFlags |= trnflags::kClosed;   // as closing a paid bill sets it
      t.head.RegWord = 0;
      ok = t.Save() && reg.TranDispatch(t);
    } else if (ok && cmd == "clear") {
      // Copied before Clear ends this till's use of the place; the copy, with TillActive set to 0,
      // is what gets printed.
      const registry::yqtrx_def before = registry::EntryOfTransaction(t);
      ok = reg.Clear(t);
      Result(ok ? 0 : reg.GetLastError());
      if (ok) {
        registry::yqtrx_def after = before;
        after.TillActive = 0;
        PrintEntry(after);
      }
      return ok ? 0 : 1;
    }
    Result(ok ? 0 : reg.GetLastError());
    if (ok) PrintEntry(registry::EntryOfTransaction(t));
    if (ok && (cmd == "open" || cmd == "sell")) held = std::move(opened);
    return ok ? 0 : 1;
  }
  if (cmd == "list") {
    std::vector<registry::yqtrx_def> all;
    bool more = true;
    int table = 0, split = 0;
    // Reads the list in pages of at most 53 entries; the last entry of a page is the position from
    // which the next one is asked for.
    while (more) {
      std::vector<registry::yqtrx_def> page = reg.TableList(0, table, split, 53, more, true);
      if (reg.GetLastError()) break;
      // An empty page ends the loop even when more is still set; without a new last entry the same
      // page would be asked for again and again.
      if (page.empty()) break;
      all.insert(all.end(), page.begin(), page.end());
      table = page.back().TblNo;
      // Entries without a table are told apart by their server. After 12.1 the next page starts
      // from table 12, split 1; after 0.0 of server 5 it starts from table 0 with 5 in place of
      // the split.
      split = page.back().TblNo ? page.back().Split : page.back().SrvNo;
    }
    // After an error the pages already received are still printed below the error line.
    Result(reg.GetLastError());
    for (const registry::yqtrx_def& e : all) PrintEntry(e);
    return reg.GetLastError() ? 1 : 0;
  }
  if (cmd == "splits") {
    uint32_t mask = 0;
    // The server comes first here though it is second on the command line; left out, it is passed
    // as 0.
    const int count = reg.GetTableSplits(num(2), num(1), mask);
    Result(reg.GetLastError());
    if (!reg.GetLastError()) std::printf("count %d mask 0x%04x\n", count, mask);
    return reg.GetLastError() ? 1 : 0;
  }
  if (cmd == "nextsplit") {
    const int split = reg.NextSplit(num(1));
    Result(reg.GetLastError());
    if (!reg.GetLastError()) std::printf("%d\n", split);
    return reg.GetLastError() ? 1 : 0;
  }
  if (cmd == "summary") {
    uint8_t summary[195] = {};
    uint32_t number = 0;
    ParseTrnNoText(a.size() > 1 ? a[1] : std::string(), number);
    // The number at offset 8 is the key that goes in; on success the same buffer holds table,
    // split and server at 2, 4 and 6 and the total at 44.
    PutU32(summary + 8, number);
    const bool found = reg.GetTranSummary(summary, true);
    Result(found ? 0 : reg.GetLastError());
    if (found)
      std::printf("%d.%d srv=%d total=%d\n", GetU16(summary + 2), GetU16(summary + 4), GetU16(summary + 6),
                  GetS32(summary + 44));
    return found ? 0 : 1;
  }
  if (cmd == "move") {
    // The place is opened first and moved only when that worked. Without a server to move to, or
    // with 0, the server it was opened for is passed on.
    bool ok = reg.TranOpen(t, num(1), num(2), num(3), has("force"), false, false) &&
              reg.TranMove(t, num(4), num(5), num(6) ? num(6) : num(3));
    Result(ok ? 0 : reg.GetLastError());
    if (ok) PrintEntry(registry::EntryOfTransaction(t));
    return ok ? 0 : 1;
  }
  if (cmd == "lookup") {
    uint32_t number = 0;
    ParseTrnNoText(a.size() > 1 ? a[1] : std::string(), number);
    registry::yqtrx_def e;
    const bool found = reg.GetByNumber(number, e);
    Result(found ? 0 : reg.GetLastError());
    if (found) PrintEntry(e);
    return found ? 0 : 1;
  }
  return -1;
}

// Serves the other tills' requests for `seconds`; on the master the registry's 5-second job runs (the
// check, closed transactions into ClosedTrans, one purge step), as the till's timer runs it.
int Serve(int seconds) {
  std::printf("serving as till %d%s for %d s\n", static_cast<int>(g_TillNo), IsMasterTill() ? " (master)" : "", seconds);
  // Flushed because stdout is buffered when it goes to a pipe or file, and a program waiting for
  // this line would otherwise see it only after the run.
  std::fflush(stdout);
  const std::string stop = paths::Map("Data\\STOP.TXT");
  auto last = std::chrono::steady_clock::now();
  // Counts sleeps of 100 ms and looks for the stop file before each, so the time spent in the jobs
  // comes on top of the seconds given. A stop file already there ends the loop before its first
  // pass.
  for (int tenths = 0; tenths < seconds * 10 && !paths::FileExists(stop); ++tenths) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Counted in tenths of a second: the remainder 49 of 50 is met at passes 49, 99 and so on, so
    // the first check comes after 5 seconds and not at once.
    if (tenths % 50 == 49 && Hooks().registryVerify && IsMasterTill()) Hooks().registryVerify();
    if (tenths % 10 == 9 && IsMasterTill()) {
      const auto now = std::chrono::steady_clock::now();
      // Ages by the time measured, not by a flat 1000 ms: a pass takes longer than its sleep, and
      // silent tills would otherwise be dropped too late.
      TillStatusAge(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count()));
      last = now;
    }
    // Every twentieth pass, which is at least 2 seconds apart; the master has nobody to ask and
    // skips it.
    if (tenths % 20 == 19 && !IsMasterTill()) YQNetStatusExchange();
  }
  return Result(0);
}

// Runs one call and returns its exit code. The registry words are tried first, then the messages,
// then the commands below, so a word known to an earlier stage never reaches a later one.
int Call(CYQNet& net, const std::vector<std::string>& a) {
  if (const int rc = RegistryCall(a); rc >= 0) return rc;
  if (const int rc = TillnetMessageCall(a); rc >= 0) return rc;
  // Missing arguments read as empty text or 0. The pointers lead into the strings of a and are
  // valid as long as the call runs.
  auto arg = [&](size_t i) { return i < a.size() ? a[i].c_str() : ""; };
  auto num = [&](size_t i) { return std::atoi(arg(i)); };
  const std::string& cmd = a[0];
  int error = 0, length = 0;
  if (cmd == "echo") {
    // The buffer has to be fetched on the sending thread before a request: a thread that never
    // took one is refused with kNetNoSender.
    uint8_t* request = net.GetSendBuffer();
    const std::string text = arg(2);
    // Four bytes go to the command and the text length, so longer text is cut to kPayloadMax - 4.
    // For "abc" the request has 7 bytes, and a reply of 7 prints 7 - 4 = 3 characters.
    const int n = static_cast<int>(std::min<size_t>(text.size(), kPayloadMax - 4));
    PutU16(request, YQCMD_ECHO);
    PutU16(request + 2, static_cast<uint16_t>(n));
    std::memcpy(request + 4, text.data(), static_cast<size_t>(n));
    const uint8_t* reply = net.SendWaitLen(num(1), n + 4, &length, &error);
    Result(error);
    if (reply && !error) std::printf("%.*s\n", length > 4 ? length - 4 : 0, reinterpret_cast<const char*>(reply + 4));
    return error ? 1 : 0;
  }
  if (cmd == "fetch") return Result(net.NetFetch(num(1), arg(2), arg(3), arg(4)));
  if (cmd == "put") return Result(net.NetPut(num(1), arg(2), arg(3), arg(4)));
  if (cmd == "rename") return Result(net.NetRename(num(1), arg(2), arg(3)));
  if (cmd == "remove") return Result(net.RemoveFile(num(1), arg(2)));
  if (cmd == "exists") return Result(net.FileExists(num(1), arg(2)));
  // Without a local list file a null pointer is passed rather than an empty name.
  if (cmd == "dir") return Result(net.DirList(num(1), arg(2), a.size() > 3 ? arg(3) : nullptr));
  if (cmd == "oldest") {
    std::string path;
    const int rc = Result(net.OldestFile(num(1), arg(2), path));
    if (rc == 0) std::printf("%s\n", path.c_str());
    return rc;
  }
  if (cmd == "time") {
    PutU16(net.GetSendBuffer(), YQCMD_DATETIME);
    const uint8_t* r = net.SendWaitLen(num(1), 2, &length, &error);
    Result(error);
    // Fields are read up to offset 9, so a reply shorter than 11 bytes prints no time, though the
    // status line above is already out.
    if (r && !error && length >= 11)
      std::printf("%02d/%02d/%04d %02d:%02d:%02d\n", r[2], r[3], GetU16(r + 4), r[7], r[8], r[9]);
    return error ? 1 : 0;
  }
  if (cmd == "name") {
    PutU16(net.GetSendBuffer(), YQCMD_NAME);
    const uint8_t* r = net.SendWaitLen(num(1), 2, &length, &error);
    Result(error);
    if (r && !error) std::printf("%.*s\n", length > 3 ? length - 3 : 0, reinterpret_cast<const char*>(r + 2));
    return error ? 1 : 0;
  }
  if (cmd == "param") {
    uint8_t* request = net.GetSendBuffer();
    // Cleared so that the unused part of the 312 bytes goes out as zeros.
    std::memset(request, 0, 312);
    PutU16(request, YQCMD_PARAMGET);
    const bool text = a.size() > 2 && a[2] == "text";
    PutU16(request + 2, text ? 1 : 0);
    PutText(request + 4, 100, arg(1));
    const uint8_t* r = net.SendWait(MasterTill(), 312, &error);
    Result(error);
    if (r && !error) {
      // The word at offset 4 tells whether the key was found, the number is at 8 and the text at
      // 12; 312 - 12 leaves the 300 characters the print is limited to.
      if (!GetU32(r + 4))
        std::printf("not found\n");
      else if (text)
        std::printf("%.300s\n", reinterpret_cast<const char*>(r + 12));
      else
        std::printf("%d\n", GetS32(r + 8));
    }
    return error ? 1 : 0;
  }
  if (cmd == "trnno") {
    // A transaction number of 0 means none was given, so it becomes error 1. A successful call
    // takes a number each time it runs.
    const uint32_t n = registry::TrnnoGet();
    Result(n ? 0 : 1);
    if (n) std::printf("%s\n", TrnnoText(n));
    return n ? 0 : 1;
  }
  if (cmd == "setnext") {
    registry::TrnnoSetNext(num(1), static_cast<uint32_t>(num(2)), &error);
    return Result(error);
  }
  if (cmd == "dayseq") {
    const uint32_t n = registry::DaySeqNoNext();
    Result(n ? 0 : 1);
    if (n) std::printf("%u\n", n);
    return n ? 0 : 1;
  }
  if (cmd == "status") {
    error = YQNetStatusExchange();
    Result(error);
    if (!error) std::printf("master started %u\n", MasterStartTime());
    return error ? 1 : 0;
  }
  if (cmd == "logon") {
    // Prints the value itself and exits with 0, as 256 and 768 are answers about the server and
    // not failures of the call.
    std::printf("%d\n", ServerLogOn(num(1)));
    return 0;
  }
  if (cmd == "logoff") {
    // A run of its own knows no server of this till: the named one, else the one the master has here.
    int server = num(1);
    if (!server) {
      CSrvrWhere::Refresh();
      server = CSrvrWhere::ServerAtTill(g_TillNo);
    }
    // ServerLogOff takes no number and works on the server logged on here, so that has to be set
    // first.
    ServerLoggedOnHereSet(server);
    std::printf("%d\n", ServerLogOff());
    return 0;
  }
  if (cmd == "where") {
    int till = 0, external = 0;
    int32_t value = 0;
    const int found = CSrvrWhere::Locate(num(1), &till, &external, &value);
    // Not found is reported as 144 << 8 = 36864, the form in which a called till's status comes
    // back as a send error.
    Result(found ? 0 : 144 << 8);
    if (found) std::printf("till=%d external=%d tab=%d\n", till, external, value);
    return found ? 0 : 1;
  }
  if (cmd == "claim") {
    std::printf("%d\n", CSrvrWhere::Claim(num(1), num(2)));
    return 0;
  }
  if (cmd == "changes") {
    uint8_t* request = net.GetSendBuffer();
    std::memset(request, 0, 10);
    PutU16(request, YQCMD_SRVRWHERE);
    // A counter of -1 goes out as ffffffff.
    PutU32(request + 4, static_cast<uint32_t>(num(1)));
    PutU16(request + 8, CSrvrWhere::kChangesMax);
    const uint8_t* r = net.SendWaitLen(MasterTill(), 10, &length, &error);
    Result(error);
    // The fixed part of the reply is 10 bytes, with the counter at 4 and the count at 8; a shorter
    // one has no readable count.
    if (!r || error || length < 10) return 1;
    const int count = GetU16(r + 8);
    std::printf("counter %d count %d\n", GetS32(r + 4), count);
    // Entries of 12 bytes follow the fixed part, and the loop stops at the count or at the end of
    // the bytes received. With a length of 34 two entries are read (10 + 24), even if the count
    // says 3.
    for (int i = 0; i < count && 10 + 12 * (i + 1) <= length; ++i) {
      const uint8_t* e = r + 10 + 12 * i;
      std::printf("server %d till %d flags %d tab %d\n", GetU16(e + 10), GetS32(e), GetU16(e + 4), GetS32(e + 6));
    }
    return 0;
  }
  if (cmd == "misc") {
    uint8_t* request = net.GetSendBuffer();
    std::memset(request, 0, 12);
    PutU16(request, YQCMD_MISC106);
    PutU16(request + 2, static_cast<uint16_t>(num(1)));
    // Base 0 accepts decimal, 0x for hexadecimal and a leading 0 for octal, so 010 is 8.
    PutU32(request + 4, static_cast<uint32_t>(std::strtoul(arg(2), nullptr, 0)));
    const uint8_t* r = net.SendWaitLen(MasterTill(), 12, &length, &error);
    Result(error);
    if (r && !error && length >= 12) std::printf("%u 0x%08x %u\n", GetU16(r + 2), GetU32(r + 4), GetU32(r + 8));
    return error ? 1 : 0;
  }
  if (cmd == "card") {
    const std::string op = arg(1);
    // Any word other than find, add or delete is sent as a lookup by table.
    const uint16_t code = op == "find" ? YQCMD_CARDFIND : op == "add" ? YQCMD_CARDADD : op == "delete" ? YQCMD_CARDDELETE
                                                                                     : YQCMD_CARDOFTABLE;
    uint8_t* request = net.GetSendBuffer();
    std::memset(request, 0, 16);
    PutU16(request, code);
    if (code == YQCMD_CARDOFTABLE) {
      // The table goes to the same offset 14 as in the other three commands, but here it is the
      // first argument after the word.
      PutU16(request + 14, static_cast<uint16_t>(num(2)));
    } else {
      PutU32(request + 2, static_cast<uint32_t>(std::strtoul(arg(2), nullptr, 0)));
      PutU32(request + 6, static_cast<uint32_t>(std::strtoul(arg(3), nullptr, 0)));
      PutU32(request + 10, static_cast<uint32_t>(std::strtoul(arg(4), nullptr, 0)));
      PutU16(request + 14, static_cast<uint16_t>(num(5)));
    }
    const uint8_t* r = net.SendWaitLen(MasterTill(), 16, &length, &error);
    Result(error);
    if (!r || error) return 1;
    // A reply that does not repeat the command code means the master did not do it. The exchange
    // itself worked, so the status line is 0 and the exit code is 0 as well.
    if (GetU16(r) != code) {
      std::printf("not %s\n", code == YQCMD_CARDADD ? "stored" : code == YQCMD_CARDDELETE ? "deleted" : "found");
    } else if (code == YQCMD_CARDFIND) {
      std::printf("%08x %u %u table %u\n", GetU32(r + 2), GetU32(r + 6), GetU32(r + 10), GetU16(r + 14));
    } else if (code == YQCMD_CARDOFTABLE) {
      // This reply has its record from offset 4, two bytes later than the one for find.
      std::printf("%08x %u %u\n", GetU32(r + 4), GetU32(r + 8), GetU32(r + 12));
    } else {
      std::printf("done\n");
    }
    return 0;
  }
  if (cmd == "savejobs") {
    const auto jobs = registry::Registry().SaveJobs();
    Result(0);
    if (jobs.empty()) std::printf("none\n");
    for (const auto& [number, tried] : jobs) std::printf("%08x pending, %d transfers tried\n", number, tried);
    return 0;
  }
  if (cmd == "wait") {
    // Read as a fraction, so 0.5 waits 500 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(std::atof(arg(1)) * 1000)));
    return 0;
  }
  if (cmd == "tillstatus") {
    // Checked here because TillStatusGet answers -1 both for a number out of range and for a
    // master that cannot be asked; after this check -1 can be reported as no reply.
    if (num(1) < 1 || num(1) > 255) return Result(kNetBadTill);
    const int state = TillStatusGet(num(1));
    Result(state < 0 ? kNetNoReply : 0);
    if (state >= 0) std::printf("%d\n", state);
    return state < 0 ? 1 : 0;
  }
  std::fprintf(stderr, "tillnet: unknown command %s\n%s", cmd.c_str(), kHelp);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  int till = 0, master = 0;
  int port = kYQNetPort;
  std::vector<std::string> args;
  // Options may stand anywhere on the line, also after the command. One that is last and lacks its
  // value is taken as a command argument.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::printf("%s%s", kHelp, kTillnetMessageHelp);
      return 0;
    }
    if (a == "--root" && i + 1 < argc) root = argv[++i];
    else if (a == "--till" && i + 1 < argc) till = std::atoi(argv[++i]);
    else if (a == "--port" && i + 1 < argc) port = std::atoi(argv[++i]);
    else if (a == "--master" && i + 1 < argc) master = std::atoi(argv[++i]);
    else args.push_back(a);
  }
  if (root.empty() || till < 1 || till > 255 || args.empty()) {
    std::fprintf(stderr, "%s", kHelp);
    return 2;
  }
  // Comes before the map, the settings, the log and the stop file, which are all looked up under
  // this root.
  paths::SetInstallRoot(root);
  g_TillNo = static_cast<uint16_t>(till);
  // A till missing from the map has no address to bind, so the run ends before the log and
  // databases are opened.
  if (IPLoad() != 0 || !NetMapEntry(till)) {
    std::printf("error %d\n", kNetBadTill);
    std::fprintf(stderr, "tillnet: till %d is not in %s/NetMap.TXT\n", till, root.c_str());
    return 1;
  }
  SetTillSettingsPath(paths::Map(text::Format("Data\\Till%03d\\Orvant.INI", till)));
  // The till's own log of the root, as the till and the other tools write it: a failed request
  // leaves its line there.
  LogOpen();
  LoadNetSettings();
  // The databases of the root, made as the till makes them when missing: the master's number and
  // this till's counters live there.
  const std::string connect = ConfigDBConnectString(g_SSVersion, g_SSInstance);
  // The database is optional: when it cannot be connected or set up, the run goes on without the
  // cached configuration.
  if (DBConnect(connect.c_str(), "", "", "BRENLODB81") && DBSetupDB()) {
    CfgSysCacheLoad();
    DBConnInit(connect.c_str());
  }
  // Stands after the database block because the configured master is read there. --master wins
  // over the configured number, and 1 is assumed when neither gives one.
  if (!master && MasterTill() == 0) master = 1;   // a root without a configured master: till 1
  if (master) SetMasterTillOverride(master);
  // These two bind the till's address and port themselves, so they must run before the network
  // starts; a second socket on the same address is refused.
  if (args[0] == "raw" || args[0] == "bare") {
    std::vector<std::string> hex(args.begin() + 2 < args.end() ? args.begin() + 2 : args.end(), args.end());
    return RawCall(args.size() > 1 ? std::atoi(args[1].c_str()) : 0, hex, static_cast<uint16_t>(port),
                   args[0] == "bare");
  }
  CYQNet& net = TheYQNet();
  CYQNet::Options options;
  options.port = static_cast<uint16_t>(port);
  // The code goes to stdout like any other result; the reason, when there is one, goes to stderr.
  if (!net.Start(options)) {
    std::printf("error %d\n", net.GetThreadError());
    if (!net.StartRefusal().empty()) std::fprintf(stderr, "tillnet: %s\n", net.StartRefusal().c_str());
    return 1;
  }
  registry::Install();
  registry::Registry().Init();
  TillStatusRegister();
  StatusExchangeSetStarted(true);
  int rc = 0;
  if (args[0] == "serve") {
    rc = Serve(args.size() > 1 ? std::atoi(args[1].c_str()) : 60);
  } else {
    // Calls joined by "+": each runs in turn; the run's result is the last one's.
    std::vector<std::string> one;
    // Runs one step past the last word, which then acts as a closing "+". For "time 2 + status"
    // the calls are made at i = 2 and i = 4. A doubled or leading "+" gives an empty call and is
    // skipped.
    for (size_t i = 0; i <= args.size(); ++i) {
      if (i < args.size() && args[i] != "+") {
        one.push_back(args[i]);
        continue;
      }
      // A failed call does not stop those after it, and its code is replaced by theirs.
      if (!one.empty()) rc = Call(net, one);
      std::fflush(stdout);
      one.clear();
    }
    // Background saves of this run go through before it ends (or give up after a while).
    if (!registry::Registry().SaveJobsWait(30000)) std::printf("background saves still pending\n");
    // The jobs are ended before net.Stop and DBConnMapClear take the network and the database
    // connections away.
    registry::Registry().SaveJobsStop();
    // Released here because held is a static object: left alone, the bill would be destroyed after
    // main, with the connections and the log already closed.
    held.reset();
  }
  std::fflush(stdout);
  // The network stops first so that no request is still being served while the connections go; the
  // log closes last so that both steps can still write to it.
  net.Stop();
  DBConnMapClear();
  LogClose();
  return rc;
}
