// jrndrive: the XML journal of a site driven from the command line: one record (or a sale's records),
// archive, purge and merge, and a loopback journal server. The journal is on for the run and written
// out at its end; each operation prints the daily file's name. "jrndrive --help".
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/net/Poller.h"
#include "platform/net/SocketError.h"
#include "platform/net/TcpSocket.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/ToolArgs.h"
#include "till/interfaces/Install.h"
#include "till/interfaces/journal/Journal.h"
#include "till/opdb/ToolSite.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"

namespace {

// Runs one journal operation per process against a site and prints which daily file it belongs to.
// main parses the command line, opens the site, installs the registry and the interfaces and
// starts the journal; Run then checks the operation's words and makes the journal call, and main
// writes the journal out before it closes the site. Sale and Reopen go through real transactions
// and the registry instead of calling the journal themselves. Sink stands apart: it is started
// before any site is opened and loops until the process is ended.
const char kHelp[] =
    "usage: jrndrive [--root DIR] [--till N] [--now YYYY-MM-DDTHH:MM:SS] OPERATION [ARGS]\n"
    "The XML journal of the site below DIR as till N, on for the run (whatever JOURNALNEW says) and\n"
    "written out at its end to DATA\\Journal\\YYYYMMDD_TTT.xml (and to JOURNALIP:JOURNALIPPORT when set).\n"
    "Each operation prints the daily file's name. --now fixes the records' time (local).\n"
    "\n"
    "  sale --plu P [--plu P ...] [--qty LINE:Q] [--void LINE] [--pay M:PENCE]\n"
    "                                  a bar sale saved after each step, as the trading loop saves\n"
    "  reopen TABLE SPLIT              the table's sale opened on this till (begun when new)\n"
    "  msgbox ok|yesno ANSWER TITLE TEXT   a message box answered (yesno: ANSWER the index returned)\n"
    "  event CODE [VALUE]              an input event from a key\n"
    "  function FNO SRV AUTH           a function's authorisation check (AUTH the outcome)\n"
    "  signon|signoff SRV              a server logged on or off\n"
    "  session open|close ok|fail [REASON]   a till session opened or closed\n"
    "  day start|end ok|fail [REASON]  start or end of day\n"
    "  bank SEQ DRAWER PENCE SRV       a banking\n"
    "  pluedit SRV PLU new|old         a product saved at the till\n"
    "  ageverify SRV yes|no AGE        an age check answered\n"
    "  prstate TILL NAME STATE         a printer's new state\n"
    "  system start|stop               the till's start or shutdown record\n"
    "  archive tomaster|local          the daily files archived (a slave: copied to the master first)\n"
    "  purge DAYS                      archived files older than DAYS days deleted\n"
    "  merge SRC DST                   the records of SRC merged into DST\n"
    "  sink PORT FILE                  a journal server on 127.0.0.1:PORT: each connection's bytes appended\n"
    "                                  to FILE, printing \"batch N LEN\"; runs until ended\n";

int Usage(const char* why) { return ToolUsage("jrndrive", why); }

// Zero means that --now was not given, and main then leaves the journal's own clock in place.
// NowOption fills this during parsing, so the value is settled before FixedNow can be installed.
long long g_now = 0;
std::time_t FixedNow() { return static_cast<std::time_t>(g_now); }

bool Number(const std::string& text, long long& out) { return brenlo::text::ParseInt(text, out); }

// A loopback journal server: one connection after another, each read to its end.
int Sink(const std::vector<std::string>& a) {
  long long port = 0;
  // The size test comes first, as a[0] and a[1] may be read only after it. The range test keeps
  // the cast to 16 bits below exact: 65536 would otherwise turn into port 0.
  if (a.size() < 2 || !Number(a[0], port) || port <= 0 || port > 65535) return Usage("sink PORT FILE");
  brenlo::net::TcpSocket listener;
  brenlo::net::Ipv4 ip = 0;
  brenlo::net::ParseIpv4("127.0.0.1", ip);
  if (const int error = listener.Listen(ip, static_cast<uint16_t>(port)); error != 0) {
    std::printf("cannot listen on 127.0.0.1:%lld (%d)\n", port, error);
    return 1;
  }
  std::printf("listening 127.0.0.1:%lld\n", port);
  // The loop below never returns, so a script that reads this output through a pipe could wait for
  // the line until the buffer filled. The flush after each batch is there for the same reason.
  std::fflush(stdout);
  brenlo::net::Poller poller;
  std::vector<brenlo::net::Poller::Ready> ready;
  for (int batch = 1;; ++batch) {
    brenlo::net::TcpSocket conn;
    // Accept gives false while no connection is waiting. What the poller reports in ready is not
    // looked at: the loop just tries Accept again, so a wake without a connection costs one more
    // turn. The descriptor is removed after every wait because the next wait adds it again.
    while (!listener.Accept(conn)) {
      poller.Add(listener.Fd(), brenlo::net::Poller::kReadable);
      poller.Wait(1000, ready);
      poller.Remove(listener.Fd());
    }
    std::string got;
    char chunk[4096];
    for (;;) {
      // Three outcomes: bytes are appended to the batch, "would block" waits for more, and
      // everything else ends the batch. That last case covers both the sender's orderly close (0)
      // and a failed connection, so what arrived before a failure is still kept.
      int error = 0;
      const int n = conn.Receive(chunk, sizeof chunk, &error);
      if (n > 0) {
        got.append(chunk, static_cast<size_t>(n));
      } else if (n < 0 && error == brenlo::net::kWsaEwouldblock) {
        poller.Add(conn.Fd(), brenlo::net::Poller::kReadable);
        poller.Wait(1000, ready);
        poller.Remove(conn.Fd());
      } else {
        break;
      }
    }
    // Written only when the connection has ended, so the bytes of two senders cannot mix. Binary
    // append keeps the bytes as received and the earlier batches in place; a connection that sent
    // nothing adds nothing but still gets its "batch N 0" line.
    if (FILE* out = std::fopen(a[1].c_str(), "ab")) {
      std::fwrite(got.data(), 1, got.size(), out);
      std::fclose(out);
    }
    std::printf("batch %d %zu\n", batch, got.size());
    std::fflush(stdout);
  }
}

// Plays a whole sale on one transaction object, taking the options strictly in the order given, so
// an item must be added before a --qty or --void can name its line. A refused or malformed option
// ends the run there, with the steps before it already saved.
int Sale(const std::vector<std::string>& a) {
  CTransaction t(1);
  t.SetTrnNo(0);
  t.head.SrvNo = 1;
  t.head.TillActive = g_TillNo;
  // The sale's first save is that of its first step, as the trading loop's first line saves it.
  t.SetNoSave(1);
  t.Begin(1);
  t.SetNoSave(0);
  if (!t.Started()) {
    std::printf("refused %s\n", t.LastErrorText.c_str());
    return 1;
  }
  // Options come in pairs: the loop's own step moves to the option's name and the inner ++i to its
  // value. The test before it keeps a trailing name from reading past the end.
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& word = a[i];
    if (i + 1 >= a.size()) return Usage("sale: an option without its value");
    const std::string& value = a[++i];
    const size_t colon = value.find(':');
    long long x = 0, y = 0;
    if (word == "--plu") {
      if (!Number(value, x) || !t.AddProductItem(static_cast<uint64_t>(x), 1, 0, 0, 0, 0, 0, 0)) {
        std::printf("refused plu %s\n", value.c_str());
        return 1;
      }
    } else if (word == "--qty") {
      // The colon must be tested first: substr(colon + 1) on npos would wrap to 0 and take the
      // whole word as the quantity. GetItem comes last, as it needs the parsed line number, and
      // its null result for an unknown line is caught here so that the dereference below holds.
      if (colon == std::string::npos || !Number(value.substr(0, colon), x) || !Number(value.substr(colon + 1), y) ||
          !t.GetItem(static_cast<int>(x)))
        return Usage("--qty LINE:Q");
      // The line is changed in place, so the amount has to be worked out again along with the
      // quantity. For example --qty 2:3 on a line priced 250 sets Quantity 3 and Amount 750.
      item5_def& it = *t.GetItem(static_cast<int>(x));
      it.Quantity = static_cast<float>(y);
      it.Amount = static_cast<int32_t>(it.Price * y);
    } else if (word == "--void") {
      if (!Number(value, x) || !t.VoidItem(static_cast<int>(x))) {
        std::printf("refused void %s\n", value.c_str());
        return 1;
      }
    } else if (word == "--pay") {
      if (colon == std::string::npos || !Number(value.substr(0, colon), x) || !Number(value.substr(colon + 1), y))
        return Usage("--pay M:PENCE");
      if (!t.AddPayment(static_cast<int>(x), static_cast<int32_t>(y), 0, 0)) {
        std::printf("refused pay %s\n", t.LastErrorText.c_str());
        return 1;
      }
    } else {
      return Usage(("sale: unknown option " + word).c_str());
    }
    // One save per option gives the journal each step by itself. A payment that completes the sale
    // is the exception: no further save is made from here once IsComplete holds.
    if (!t.IsComplete()) t.Save(0);
  }
  std::printf("sale %s%s\n", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), t.IsComplete() ? " closed" : "");
  return 0;
}

// Opens a place through the registry. If a sale is already there, it is opened and handed back; if
// the place is new, a sale is begun, saved and dispatched first, and the place is then opened a
// second time so that a real reopening takes place.
int Reopen(const std::vector<std::string>& a) {
  long long table = 0, split = 0;
  if (a.size() < 2 || !Number(a[0], table) || !Number(a[1], split)) return Usage("reopen TABLE SPLIT");
  brenlo::registry::CYQRegistryTrx& registry = brenlo::registry::Registry();
  // Set before the first TranOpen, and only on the master till; other tills open the place without
  // the override.
  if (g_IsMaster) registry.SetLocalOverride(1);
  CTransaction t(1);
  if (!registry.TranOpen(t, static_cast<int>(table), static_cast<int>(split), 1, false, true, false)) {
    std::printf("refused %d\n", registry.GetLastError());
    return 1;
  }
  if (!t.Started()) {
    // A new place: begun and registered, then opened again as a waiter opens it.
    t.head.SrvNo = 1;
    if (!t.Begin(1)) {
      std::printf("refused %s\n", t.LastErrorText.c_str());
      return 1;
    }
    t.Save(1);
    registry.TranDispatch(t);
    // A fresh object is used, and t has been dispatched before it, so this open must get the sale
    // from the registry and not from what t still holds in memory.
    CTransaction again(1);
    if (!registry.TranOpen(again, static_cast<int>(table), static_cast<int>(split), 1, false, false, false)) {
      std::printf("refused %d\n", registry.GetLastError());
      return 1;
    }
    registry.TranDispatch(again);
  } else {
    registry.TranDispatch(t);
  }
  std::printf("reopened %lld.%lld\n", table, split);
  return 0;
}

// The return value tells whether the word was valid, and the outcome itself goes to ok. On any
// other word ok is left as it was.
bool Ok(const std::string& word, bool& ok) {
  if (word != "ok" && word != "fail") return false;
  ok = word == "ok";
  return true;
}

// Joins the words from index from onwards with single spaces, so free text needs no quoting: open,
// fail, no, float from 2 gives "no float". When from is at or past the end the result is empty,
// which is what makes REASON optional.
std::string Rest(const std::vector<std::string>& a, size_t from) {
  std::string text;
  for (size_t i = from; i < a.size(); ++i) text += (i > from ? " " : "") + a[i];
  return text;
}

// Each branch checks its words completely before it calls the journal, so a usage error leaves no
// record behind. The results of archive and merge are printed and do not change the exit code.
int Run(const std::string& op, const std::vector<std::string>& a) {
  // All start at zero because optional arguments may leave them unset: "event 5" without a VALUE
  // sends the value 0.
  long long n1 = 0, n2 = 0, n3 = 0, n4 = 0;
  bool ok = false;
  if (op == "sale") return Sale(a);
  if (op == "reopen") return Reopen(a);
  if (op == "msgbox") {
    if (a.size() < 4 || !Number(a[1], n1) || (a[0] != "ok" && a[0] != "yesno")) return Usage("msgbox ok|yesno ANSWER TITLE TEXT");
    // A null caption stands for a button the box does not have: "ok" passes one caption, "yesno"
    // two. The title is a single word of the command line, while the text takes all the words
    // after it.
    if (a[0] == "ok")
      CJournal::DoMsgBoxText(static_cast<int>(n1), a[2].c_str(), nullptr, "OK", nullptr, Rest(a, 3));
    else
      CJournal::DoMsgBoxText(static_cast<int>(n1), a[2].c_str(), "YES", nullptr, "NO", Rest(a, 3));
  } else if (op == "event") {
    if (a.empty() || !Number(a[0], n1) || (a.size() > 1 && !Number(a[1], n2))) return Usage("event CODE [VALUE]");
    InputEvent e;
    e.code = static_cast<uint16_t>(n1);
    e.value = static_cast<int32_t>(n2);
    CJournal::DoAction(e, kSrcKey);
  } else if (op == "function") {
    if (a.size() < 3 || !Number(a[0], n1) || !Number(a[1], n2) || !Number(a[2], n3)) return Usage("function FNO SRV AUTH");
    CJournal::DoFunction(static_cast<int>(n1), static_cast<int>(n2), static_cast<int>(n3), 0);
  } else if (op == "signon" || op == "signoff") {
    if (a.empty() || !Number(a[0], n1)) return Usage("signon|signoff SRV");
    CJournal::DoSignon(op == "signon" ? 1 : 0, static_cast<int>(n1));
  } else if (op == "session" || op == "day") {
    const char* on = op == "session" ? "open" : "start";
    const char* off = op == "session" ? "close" : "end";
    if (a.size() < 2 || (a[0] != on && a[0] != off) || !Ok(a[1], ok)) return Usage("session open|close ok|fail [REASON]");
    // Session and day share their parsing: 1 stands for open or start, 0 for close or end. The
    // test above accepts only the pair of words that fits the operation, so "day open" is refused.
    const int what = a[0] == on ? 1 : 0;
    if (op == "session")
      CJournal::DoSession(what, g_TillNo, ok, Rest(a, 2));
    else
      CJournal::DoDay(what, g_TillNo, ok, Rest(a, 2));
  } else if (op == "bank") {
    if (a.size() < 4 || !Number(a[0], n1) || !Number(a[1], n2) || !Number(a[2], n3) || !Number(a[3], n4))
      return Usage("bank SEQ DRAWER PENCE SRV");
    CJournal::DoBank(static_cast<int>(n1), static_cast<int>(n2), static_cast<int32_t>(n3), static_cast<int>(n4));
  } else if (op == "pluedit") {
    if (a.size() < 3 || !Number(a[0], n1) || !Number(a[1], n2) || (a[2] != "new" && a[2] != "old"))
      return Usage("pluedit SRV PLU new|old");
    CJournal::DoPluEdit(static_cast<int>(n1), static_cast<uint64_t>(n2), a[2] == "new" ? 1 : 0);
  } else if (op == "ageverify") {
    if (a.size() < 3 || !Number(a[0], n1) || (a[1] != "yes" && a[1] != "no") || !Number(a[2], n2))
      return Usage("ageverify SRV yes|no AGE");
    CJournal::DoAgeVerify(static_cast<int>(n1), a[1] == "yes", static_cast<int>(n2));
  } else if (op == "prstate") {
    if (a.size() < 3 || !Number(a[0], n1) || !Number(a[2], n2)) return Usage("prstate TILL NAME STATE");
    CJournal::DoPrinterState(static_cast<int>(n1), a[1], static_cast<int>(n2));
  } else if (op == "system") {
    if (a.empty() || (a[0] != "start" && a[0] != "stop")) return Usage("system start|stop");
    CJournal::DoSystemEvent(a[0] == "start" ? 1 : 0);
  } else if (op == "archive") {
    if (a.empty() || (a[0] != "tomaster" && a[0] != "local")) return Usage("archive tomaster|local");
    std::printf("archive %d\n", a[0] == "local" ? CJournal::ArchiveLocal() : CJournal::ArchiveToMaster());
  } else if (op == "purge") {
    if (a.empty() || !Number(a[0], n1)) return Usage("purge DAYS");
    CJournal::PurgeArchive(static_cast<int>(n1));
  } else if (op == "merge") {
    if (a.size() < 2) return Usage("merge SRC DST");
    std::printf("merge %s\n", CJournal::Merge(a[0], a[1]) ? "ok" : "failed");
  } else {
    return Usage(("unknown operation " + op).c_str());
  }
  return 0;
}

// True means that the option was recognised, not that its value was good: a bad time also returns
// true and is reported through why. False leaves the name to the caller.
bool NowOption(const std::string& name, const std::string& value, const char*& why) {
  if (name != "--now") return false;
  if (!ToolParseNow(value, g_now)) why = "--now takes YYYY-MM-DDTHH:MM:SS";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  // A result of zero or more is an exit code and ends the run here; a negative one means go on.
  if (const int rc = ToolParseCommandLine("jrndrive", kHelp, argc, argv, cmd, &NowOption); rc >= 0) return rc;
  if (cmd.op == "sink") return Sink(cmd.rest);
  MsgBoxAnswerUnattended("jrndrive");
  if (!ToolOpenSite("jrndrive", cmd.till ? cmd.till : ToolTillFromFile())) return 1;
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));
  brenlo::registry::Install();
  brenlo::interfaces::Install();
  // The clock is set before the journal starts, so that no record of the run can carry the real
  // time when --now was given.
  if (g_now) CJournal::SetClock(&FixedNow);
  CJournal::StartInline();
  const int rc = Run(cmd.op, cmd.rest);
  // Runs whatever rc is, so the records made before a refused step are written out too. It must
  // come before ToolCloseSite.
  CJournal::CycleInline(true);
  std::tm tm{};
  // The journal's clock is asked and not the system's, so that the printed name follows --now.
  // tm_year counts from 1900 and tm_mon from 0: 124, 2 and 5 on till 7 print 20240305_007.xml.
  const std::time_t now = CJournal::Now();
  localtime_r(&now, &tm);
  std::printf("file %04d%02d%02d_%03d.xml\n", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, static_cast<int>(g_TillNo));
  ToolCloseSite();
  return rc;
}
