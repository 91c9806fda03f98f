// canteendrive: the canteen link of a till driven headless: tillscript's lines on the site, plus the
// canteen's words (settings, till variables, modes, requests, waits, fetches, the user record, the
// account, identification by fingerprint, number or name) and the fingerprint library's answers.
// Every message box prints MSG "<title>" "<text>" when it is answered.
#include <chrono>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/base/YQUtil.h"
#include "till/canteen/CanteenAllergies.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenUser.h"
#include "till/canteen/Install.h"
#include "till/canteen/testing/CanteenPanels.h"
#include "till/opdb/TillVars.h"
#include "till/dialogs/tools/DialogEngine.h"
#include "till/canteen/CanteenTrading.h"
#include "till/canteen/CanteenTradingNew.h"
#include "till/peripherals/BioFP.h"
#include "till/peripherals/SCControl.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/TradingLoop.h"
#include "till/screen/ScreenState.h"
#include "till/printing/Receipt.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/spooler/SpoolerHooks.h"
#include "till/trading/sale/StatusManager.h"
#include "till/trading/tools/TillScript.h"

namespace {

using brenlo::screen::testing::Fake;
using brenlo::text::Format;

// Help text alone: the words are parsed in Line and Canteen, so a new word needs an entry here and
// a branch there.
const char kHelp[] =
    "  Canteen lines:\n"
    "  ini SECTION KEY VALUE        a key of this till's settings file (\"-\" removes it; after \"setting\")\n"
    "  tillvar NAME INDEX [VALUE]   sets a till variable, or prints it\n"
    "  mode none|bio|card|both      the canteen's fingerprint and card modes (bio loads the fingerprint\n"
    "                               library's stand-in, answered by \"finger\")\n"
    "  canteen setup                the link's start again (after \"sql\" changed LoyReq or LoyTMO)\n"
    "  canteen request id N[,N...] | card N | card2 N | register CARD ID | name N1 [N2]\n"
    "  canteen wait [update]        waits for the answer (or the update answer)\n"
    "  canteen fetch ID [offer]     fetches the user (off-line operation offered with offer)\n"
    "  canteen user                 the current user's fields, then more=, error=, errortext=\n"
    "  canteen deptpay DEPT PAYER   whether the payer may pay for the department (1 or 0)\n"
    "  canteen goonline | offlineuser ID | dummy | account | identify | manual TITLE\n"
    "  canteen trading              DoTrading as \"trading\" runs it, on the real engine with --screen\n"
    "  canteen offtick MS           one pass of the status key's off-line blinking after MS milliseconds\n"
    "  canteen status key           the status key of the function bar: its cell, colour and caption\n"
    "  canteen bar                  the function bar's nine cells now: tag, caption, pushed or disabled\n"
    "  canteen forget               the sales' allergy answers dropped from memory, as a till started again\n"
    "                               has them: the next check reads them from each sale's side file\n"
    "  finger ids A[,B,C]           the identities the next fingerprint scan matches\n"
    "  finger error CODE TEXT       the next scan fails with CODE and TEXT\n"
    "  status                       the information line's set messages, one per slot\n"
    "  dump PANEL                   every cell text of the panel\n"
    "  file PATH                    the file's bytes (CR and LF as \\r \\n; PATH as the till names it)\n"
    "  Canteen trading (\"trading\" runs DoTrading over the input queued by these, as in tillscript):\n"
    "  sell PLU                     a product key queued\n"
    "  fn N                         function N queued (its key, input code 256 + N)\n"
    "  pay N                        the payment key of method N queued\n"
    "  card uid HEX...              a card with that UID on the simulated reader, and its event queued\n"
    "  card off                     the card taken off the reader\n"
    "  input CODE [VALUE]           any input event queued (1546 the exit key)\n"
    "  payments                     the open sale's payments (else the last sale paid's): method,\n"
    "                               amount, purse, AccountID; then its balance due\n"
    "  job                          the last print job of this till as text, one line each\n";

// The fingerprint library as the script plays it: one queued result per scan.
struct Scan {
  std::vector<uint32_t> ids;
  // Anything but 0 makes the scan fail, and its ids are then not looked at.
  int error = 0;
  std::string text;
};
// Filled at the back by the "finger" line and emptied from the front by ScanIdentifyN, so scans
// are answered in the order of the script.
std::deque<Scan> g_Scans;
// The result of the latest scan, kept after it has left the queue because the till asks
// ScanGetError for the reason in a separate call.
Scan g_Last;

int ScanGetError(std::string& text) {
  text = g_Last.text;
  return g_Last.error;
}
int ScanRecordUse() { return 1; }
// On entry count holds the room in ids, on return the number written. The result is 1 for a scan
// that worked and 0 for a failed one, whose reason then waits in g_Last.
int ScanIdentifyN(uint32_t* ids, int* count, int, const char*) {
  if (g_Scans.empty()) {
    // An empty queue does not wait for a script line: it fails at once, with an error of its own
    // in place of a queued one.
    g_Last = Scan{{}, -1070, "No finger on the reader"};
    *count = 0;
    return 0;
  }
  // Copied before the pop, which destroys the front element.
  g_Last = g_Scans.front();
  g_Scans.pop_front();
  if (g_Last.error) {
    *count = 0;
    return 0;
  }
  int n = 0;
  // Stops at the caller's room or at the end of the list, whichever comes first: room for 2 and
  // ids 5,6,7 give 5 and 6 with count 2. A scan without ids succeeds with count 0.
  for (; n < *count && n < static_cast<int>(g_Last.ids.size()); ++n) ids[n] = g_Last.ids[static_cast<size_t>(n)];
  *count = n;
  return 1;
}
int ScanRemoveId(uint32_t id, uint16_t bioClass, int) {
  std::cout << "finger remove " << id << " class " << bioClass << "\n";
  return 1;
}
// Reports no identity as enrolled, whatever the id and role.
int ScanRegisterCheckId(uint32_t, uint16_t) { return 0; }
int ScanToFlatFile(const char*) { return 1; }
// The scanned finger's picture: an empty file where the till asks for it.
int ScanImageToFile(const char* path) {
  const std::string disk = brenlo::paths::Map(path ? path : "");
  const size_t slash = disk.find_last_of('/');
  // The folder has to exist before the file is written, so the path is cut at its last slash and
  // that part is made first.
  if (slash != std::string::npos) brenlo::paths::MakeDirs(disk.substr(0, slash));
  return brenlo::file::WriteFileAtomic(disk, "", 0) ? 1 : 0;
}
int ScanDiag(uint32_t, uint32_t) {
  std::cout << "finger diag\n";
  return 1;
}
// Kept for the life of the program, because the "mode" line hands its address to BindEntries.
const CDevBioFP::Entries kScanLibrary = [] {
  CDevBioFP::Entries e;
  e.GetError = &ScanGetError;
  e.RecordUse = &ScanRecordUse;
  e.IdentifyN = &ScanIdentifyN;
  e.RemoveID = &ScanRemoveId;
  e.Diag = &ScanDiag;
  e.RegisterCheckId = &ScanRegisterCheckId;
  e.RegisterToFlatFile = &ScanToFlatFile;
  e.ImageToFile = &ScanImageToFile;
  return e;
}();

// Keeps a text with line ends on one line of output. Other characters, a backslash included, pass
// unchanged.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Starts where the stream stands, so words already read are not part of the result; the blank that
// followed the last of them is trimmed away.
std::string Rest(std::istream& in) {
  std::string rest;
  std::getline(in, rest);
  return std::string(brenlo::text::TrimBlanks(rest));
}

// Text that is not a number becomes 0, and so does a gap: "1,,2" gives 1, 0, 2. An empty list
// gives an empty vector.
std::vector<uint32_t> Numbers(const std::string& list) {
  std::vector<uint32_t> out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(static_cast<uint32_t>(std::strtoul(item.c_str(), nullptr, 10)));
  return out;
}

template <typename T>
std::string Joined(const T* values, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i) out += ',';
    // The widening to long long lets one format serve each integer type that the record's arrays
    // use.
    out += brenlo::text::Format("%lld", static_cast<long long>(values[i]));
  }
  return out;
}

void PrintUser(const CCanteenUserRec& u) {
  std::string info;
  for (int i = 0; i < 4; ++i) {
    if (i) info += ',';
    info += u.Info[i];
  }
  // One line of name=value pairs in a fixed order. The texts go out unescaped, so a line end
  // inside a field would split the line.
  std::cout << "Temporary=" << u.Temporary << " Id=" << u.Id << " CardId=" << u.CardId
            << " RegisteredCard=" << u.RegisteredCard << " Type=" << u.Type << " Error=" << u.Error
            << " Name1=" << u.Name1 << " Name2=" << u.Name2 << " Info=" << info << " ErrorText=" << u.ErrorText
            << " AvailSpend=" << u.AvailSpend << " AvailPurse=" << Joined(u.AvailPurse, 4)
            << " Overdraft=" << u.Overdraft << " Overdraft1=" << u.Overdraft1 << " Overdraft3=" << u.Overdraft3
            << " PointsBalance=" << u.PointsBalance << " PriceLevel=" << u.PriceLevel
            << " AllergyText=" << u.AllergyText << " Image=" << u.Image << " LastUseDate=" << u.LastUseDate
            << " LastUseTime=" << u.LastUseTime << " Allergens=" << Joined(u.Allergens, 6) << " Group=" << u.Group
            << " PointsToDate=" << u.PointsToDate << " Purse1Balance=" << u.Purse1Balance
            << " Purse12Balance=" << u.Purse12Balance << " Purse2Balance=" << u.Purse2Balance
            << " Purse3Balance=" << u.Purse3Balance << " DailySpendLimit=" << u.DailySpendLimit
            << " DailySpendLimit3=" << u.DailySpendLimit3 << " SpendLimitOn=" << u.SpendLimitOn
            << " SpendLimit3On=" << u.SpendLimit3On << " NoName=" << u.NoName << " OfflineUser=" << u.OfflineUser
            << " Valid=" << u.Valid << " ExcessAccepted=" << u.ExcessAccepted << " Overspend=" << u.Overspend
            << " AllergyWarned=" << u.AllergyWarned << " AllergyAccepted=" << u.AllergyAccepted << " VS=" << u.VS
            << " OfflineDummy=" << u.OfflineDummy << "\n";
  // These three belong to the link and not to the record, so they tell of the latest exchange even
  // when the user printed above came from elsewhere.
  std::cout << "more=" << (CCanteenUser::More() ? 1 : 0) << " error=" << CCanteenUser::LastError()
            << " errortext=" << Escaped(CCanteenUser::LastErrorText()) << "\n";
}

// Null stands for nobody chosen. The reason is then taken from CCanteenControl and added when
// there is one.
void PrintChosen(const char* word, const CCanteenUserRec* user) {
  if (user) {
    std::cout << word << " " << user->Id << " " << user->Name2 << " " << user->Name1
              << (user->OfflineUser ? " offline" : "") << "\n";
  } else {
    const std::string& why = CCanteenControl::IdentifyError();
    std::cout << word << " none";
    if (!why.empty()) std::cout << " " << Escaped(why);
    std::cout << "\n";
  }
}

// Sets KEY of SECTION in this till's settings file, keeping every other line.
bool SetIni(const std::string& section, const std::string& key, const std::string& value) {
  std::vector<uint8_t> data;
  // The result is not looked at: when no data comes, there are no lines and the section and key
  // are added as new.
  brenlo::file::ReadWholeFile(TillSettingsPath(), data);
  std::vector<std::string> lines;
  std::stringstream in(std::string(data.begin(), data.end()));
  for (std::string line; std::getline(in, line);) {
    // The CR is taken off here because the rewrite below ends each line with CR LF itself;
    // otherwise it would be doubled.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  const std::string head = "[" + section + "]";
  // The section is the heading at "at" and the lines up to, but not including, "end". For [A],
  // X=1, [B] and a search for A, at is 0 and end is 2. Both at the list's size means that the
  // section was not found.
  size_t at = lines.size(), end = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (brenlo::text::EqualNoCase(lines[i], head)) {
      at = i;
      end = i + 1;
      while (end < lines.size() && (lines[end].empty() || lines[end][0] != '[')) ++end;
      break;
    }
  }
  // A missing section goes to the end of the file, with "end" behind it so that the key lands
  // right below. This also happens for the value "-", which then leaves a bare heading.
  if (at == lines.size()) {
    lines.push_back(head);
    at = lines.size() - 1;
    end = lines.size();
  }
  bool done = false;
  for (size_t i = at + 1; i < end && !done; ++i) {
    const size_t eq = lines[i].find('=');
    // The name is compared without regard to case but with its blanks, so "KEY =1" does not match
    // KEY. Lines without an equals sign are passed over.
    if (eq == std::string::npos || !brenlo::text::EqualNoCase(lines[i].substr(0, eq), key)) continue;
    // Erasing shortens the list and leaves "end" one too high; setting done below ends the loop
    // before that index is used again.
    if (value == "-") lines.erase(lines.begin() + static_cast<long>(i));
    else lines[i] = key + "=" + value;
    done = true;
  }
  // A new key goes behind the section's last line, which may be a blank line before the next
  // heading. Removing a key that is not there adds nothing.
  if (!done && value != "-") lines.insert(lines.begin() + static_cast<long>(end), key + "=" + value);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return static_cast<bool>(brenlo::file::WriteFileAtomic(TillSettingsPath(), text.data(), text.size()));
}

// The canteen application as the shell reads it at its start: the settings file's default section,
// else the system value.
void CanteenKindLoad() {
  int kind = 0;
  if (IniGetInt(nullptr, "ApplicationCanteen", &kind) != 0) {
    // Set back to 0 so that nothing the failed read may have left in kind is carried into the
    // second lookup.
    kind = 0;
    SysValueGetInt("ApplicationCanteen", 0, &kind);
  }
  // The two bits of kind go into bits 1 and 2 of the mode and the other bits stay: mode 9 with
  // kind 2 becomes 13.
  g_TillMode = (g_TillMode & ~0x6) | ((kind & 3) << 1);
}

// Splits the line into a kind, one word and the rest, so a second name may contain blanks but the
// first may not. Returns whether the link accepted the request; the answer is a matter for
// "canteen wait".
bool Request(std::istream& in) {
  std::string kind, a, b;
  in >> kind >> a;
  std::getline(in, b);
  b = std::string(brenlo::text::TrimBlanks(b));
  bool sent = false;
  if (kind == "id") {
    // A single number goes out through RequestUser, any other count through RequestUsers. That
    // includes an empty list, which is refused there.
    const std::vector<uint32_t> ids = Numbers(a);
    sent = ids.size() == 1 ? CCanteenUser::RequestUser(ids[0], 0)
                           : CCanteenUser::RequestUsers(ids.data(), static_cast<int>(ids.size()));
  } else if (kind == "card" || kind == "card2") {
    sent = CCanteenUser::RequestUser(static_cast<uint32_t>(std::strtoul(a.c_str(), nullptr, 10)), kind == "card" ? 1 : 2);
  } else if (kind == "register") {
    sent = CCanteenUser::RequestCardRegister(static_cast<uint32_t>(std::strtoul(a.c_str(), nullptr, 10)),
                                             static_cast<uint32_t>(std::strtoul(b.c_str(), nullptr, 10)));
  } else if (kind == "name") {
    sent = CCanteenUser::RequestByName(a, b, 0, 0);
  } else {
    std::cout << "canteen request takes id, card, card2, register or name\n";
    return false;
  }
  // The name is printed after a failure too, as the link holds it at that point.
  std::cout << "request " << CCanteenUser::RequestName() << (sent ? " sent" : " failed") << "\n";
  return sent;
}

// False comes back for an unknown word or a request that was not sent. A wait, fetch or
// identification that finds nobody prints its outcome and still counts as a line carried out.
bool Canteen(std::istream& in) {
  std::string what;
  in >> what;
  if (what == "setup") {
    // The cached system values are loaded again first, because the steps after it are meant to see
    // what "sql" has just changed; Start comes last and brings up the link with them.
    CfgSysCacheLoad();
    CanteenKindLoad();
    brenlo::canteen::Start();
    std::cout << "canteen folder " << CCanteenUser::Folder() << "\n";
  } else if (what == "request") {
    return Request(in);
  } else if (what == "wait") {
    std::string update;
    in >> update;
    const bool ok = CCanteenControl::WaitResponse(update == "update" ? 1 : 0, false);
    std::cout << "wait " << (ok ? "answered" : "failed") << " answers " << CCanteenUser::AnswerCount() << "\n";
  } else if (what == "fetch") {
    uint32_t id = 0;
    std::string offer;
    in >> id >> offer;
    // Without a number id stays 0. The off-line offer is made for the exact word "offer" and for
    // nothing else.
    PrintChosen("fetch", CCanteenControl::FetchUser(id, nullptr, offer == "offer", 0));
  } else if (what == "user") {
    PrintUser(CCanteenControl::CurrentUser());
  } else if (what == "deptpay") {
    int dept = 0, payer = 0;
    in >> dept >> payer;
    std::cout << CCanteenControl::CurrentUser().DeptPayAllowed(dept, payer) << "\n";
  } else if (what == "trading") {
    // Cleared before the run so that an earlier close does not end it at once, and again after it
    // so that this close does not reach the next line of the script.
    KWTouch().closing = false;
    const int result = DoTrading();
    KWTouch().closing = false;
    std::cout << "canteen trading " << result << " state " << TradingState << "\n";
  } else if (what == "offtick") {
    int ms = 0;
    in >> ms;
    // The milliseconds are handed in as a number, so a script steps through the blinking without
    // waiting for it.
    CCanteenTrading::OfflineIndicator(ms);
    const CanteenOfflineBlink blink = CCanteenTrading::OfflineBlinkState();
    std::cout << "offtick " << ms << " phase " << blink.phase << " count " << blink.ms << "\n";
  } else if (what == "status") {
    // The bar as the canteen lays it out, when no trading run has yet.
    if (CCanteenTrading::Keys().status < 0) CCanteenTrading::FunctionKeys();
    const int key = CCanteenTrading::Keys().status;
    if (key < 0) {
      std::cout << "status key none\n";
    } else {
      int params[3] = {};
      TouchApi().KWTCellGetCPams("FUNCBOT.K", key, params);
      std::cout << "status key " << key << " colour " << params[0] << " caption "
                << Escaped(TouchApi().CellGetText("FUNCBOT.K", key, 0)) << "\n";
    }
  } else if (what == "bar") {
    // The function bar's nine cells as they are now: tag, caption, pushed or disabled.
    for (int i = 0; i < 9; ++i) {
      // Tag and caption come from the touch interface, while pushed and enabled are read from the
      // in-memory cell. That pointer can be null, and both are then left out of the line.
      const brenlo::screen::testing::FakeCell* cell = Fake().Cell("FUNCBOT.K", i);
      std::cout << "bar " << i << " tag " << TouchApi().TagGet("FUNCBOT.K", i) << " caption "
                << Escaped(TouchApi().CellGetText("FUNCBOT.K", i, 0)) << (cell && cell->pushed ? " pushed" : "")
                << (cell && !cell->enabled ? " disabled" : "") << "\n";
    }
  } else if (what == "forget") {
    // What a till started again holds of the allergy answers: nothing in memory, only the side files.
    CanteenForgetAllergyStates(0);
    std::cout << "forget allergy answers\n";
  } else if (what == "goonline") {
    CCanteenControl::GoOnline();
    std::cout << "online\n";
  } else if (what == "offlineuser") {
    uint32_t id = 0;
    in >> id;
    PrintChosen("offlineuser", CCanteenControl::OfflineUser(id));
  } else if (what == "dummy") {
    CCanteenControl::LoadDummyUser();
    const CCanteenUserRec& d = CCanteenControl::DummyUser();
    std::cout << "dummy AvailSpend=" << d.AvailSpend << " DailySpendLimit=" << d.DailySpendLimit
              << " Purse1Balance=" << d.Purse1Balance << " offline=" << (CCanteenControl::IsOffline() ? 1 : 0) << "\n";
  } else if (what == "account") {
    const bool shown = CCanteenControl::ShowAccount();
    std::cout << "account " << (shown ? "shown" : "not shown") << "\n";
  } else if (what == "identify") {
    // Each further queued scan is a finger laid on the reader again.
    for (size_t i = 1; i < g_Scans.size(); ++i) PostInputEvent(kCodeFingerScan, 0, 0, 0);
    PrintChosen("identify", CCanteenControl::ScanToIdentity(true));
  } else if (what == "manual") {
    const std::string title = Rest(in);
    PrintChosen("manual", CCanteenControl::ManualUserEntry(title.c_str(), false, true, false, false));
  } else {
    std::cout << "unknown canteen word: " << what << "\n";
    return false;
  }
  return true;
}

// A till event in its turn: on the real engine a step posted when the screen waits for input, else
// queued with the in-memory screen's touches and answers.
void QueueInput(const InputEvent& e) {
  // The engine's step carries code and value alone, while the in-memory screen gets the event with
  // its other fields.
  if (brenlo::dialogs::DialogEngineOpened()) brenlo::dialogs::DialogEngineQueue(Format("post %d %d", e.code, e.value), std::cout);
  else Fake().Input(e);
}

void PrintPayments() {
  CTransaction& live = CurrentTran();
  // The two trading classes each remember their own last sale, so the canteen's kind decides which
  // of them is asked.
  const uint32_t closed =
      CanteenModes().kind == 1 ? CCanteenTrading::LastClosedSale() : CCanteenTradingNew::LastClosedSale();
  // Made up front so that it outlives the sale pointer below, but loaded only when no sale is
  // open.
  CTransaction last(closed);
  CTransaction* sale = &live;
  if (!live.Started()) {
    // A number of 0 means that no sale has been closed, and Load is then not tried.
    if (closed == 0 || !last.Load()) {
      std::cout << "payments none\n";
      return;
    }
    sale = &last;
  }
  for (int i = 0; i < sale->PaymentCount(); ++i) {
    const payment3_def& p = *sale->GetPayment(i);
    // Payment and method are counted from 0 inside and printed from 1. The purse is put together
    // from two bytes, the low one first: 2 and 1 give 2 + 256 = 258.
    std::cout << "payment " << i + 1 << " method " << p.PayMeth + 1 << " amount " << p.Amount << " purse "
              << (p.Rsv30[4] | (p.Rsv30[5] << 8)) << " AccountID=" << p.AccountID << "\n";
  }
  std::cout << "balance due " << sale->GetBalanceDue() << "\n";
}

// The newest job of this till's receipt printer, its text lines (attribute lines left out).
bool PrintLastJob() {
  const std::string printer = CTransaction::CReceipt::ReceiptPrinter();
  // The first two characters are cut off to get the folder's name, so a shorter name would leave
  // nothing to look in. A name AB7 on till 12 leads to SPOOL\012\7.
  if (printer.size() < 3) {
    std::cout << "job none (no receipt printer)\n";
    return false;
  }
  const std::string folder =
      brenlo::paths::Map(brenlo::text::Format("SPOOL\\%03d\\%s", g_TillNo, printer.substr(2).c_str()));
  std::string newest;
  // Below any file time, so that the first file found is taken even if its time is 0; the signed
  // 64-bit type makes room for both.
  int64_t newestTime = -1;
  brenlo::file::FileList(folder, "*.SP1", [&](const std::string& file, uint32_t time) {
    // Files with the same time are told apart by name, the greater one counting as newer, so the
    // choice does not depend on the order of the listing.
    if (time > newestTime || (time == newestTime && file > newest)) {
      newestTime = time;
      newest = file;
    }
  });
  std::vector<uint8_t> data;
  if (newest.empty() || !brenlo::file::ReadWholeFile(folder + "/" + newest, data)) {
    std::cout << "job none\n";
    return false;
  }
  std::stringstream in(std::string(data.begin(), data.end()));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '\x1b') continue;
    std::cout << "job " << line << "\n";
  }
  return true;
}

// Gets the till ready before script lines run. The canteen's kind is loaded before Install, and
// the hooks and the wait pass are in place before the link starts at the end, so a message box
// raised by that start is already printed.
void Start() {
  CanteenKindLoad();
  brenlo::canteen::Install();
  canteentest::AddCanteenPanels();
  // The box's number, the journal texts and the other arguments are ignored; title and message are
  // what a script can compare.
  ScreenHooksGet().journalMsgBox = [](int, const char* title, const char*, const char*, const char*,
                                      const std::string& message) {
    // The title as the box shows it (the product name in place of its tag).
    std::cout << "MSG \"" << ExpandTextTags(title ? title : "") << "\" \"" << Escaped(message) << "\"\n";
  };
  // The account (and any job shown on the screen) is printed instead of a viewer; the script runs as
  // the till's main thread.
  brenlo::spooler::SpoolHooks().isMainThread = [] { return true; };
  // Prints the job as PrintLastJob does, leaving out lines that open with the escape character,
  // and returns 1 to the caller.
  brenlo::spooler::SpoolHooks().viewJob = [](const std::string& text, bool) {
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.empty() || line[0] != '\x1b') std::cout << "view " << line << "\n";
    return 1;
  };
  // The peer is another program: each pass of a wait gives it time.
  CCanteenControl::SetWaitPass([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
  CCanteenControl::LoadIdentifySettings();
  // The master takes back the sales an earlier run left open, as the till's start rebuilds its registry
  // before the canteen's start.
  if (g_IsMaster) brenlo::registry::Registry().Recover();
  brenlo::canteen::Start();
}

// Returns 1 for a line carried out, 0 for one that failed and -1 for a word that is not handled
// here. Texts for a wrong line are printed on the spot.
int Line(const std::string& word, std::istream& in) {
  if (word == "ini") {
    std::string section, key, value;
    in >> section >> key >> value;
    // The value is a single word, so it cannot contain blanks. An empty one is refused, because
    // removing a key takes an explicit "-".
    if (value.empty() || !SetIni(section, key, value)) {
      std::cout << "ini " << section << " " << key << " cannot be set\n";
      return 0;
    }
    // Read again at once, so that a changed key counts for the next identification without a new
    // start.
    CCanteenControl::LoadIdentifySettings();
    std::cout << "ini " << section << " " << key << " " << value << "\n";
    return 1;
  }
  if (word == "tillvar") {
    std::string name, value;
    int index = 0;
    in >> name >> index >> value;
    CTillVars vars;
    if (!value.empty()) vars.SetValue(name.c_str(), index, std::atoi(value.c_str()));
    int32_t now = 0;
    // Read back after the write, so the line shows what is stored and not what was asked for.
    // Without a value this is a plain query.
    const bool found = vars.GetValue(name.c_str(), index, now) == 1;
    std::cout << "tillvar " << name << " " << index << " " << (found ? std::to_string(now) : "none") << "\n";
    return 1;
  }
  if (word == "mode") {
    std::string m;
    in >> m;
    CanteenModeFlags& f = CanteenModes();
    // Both flags are set anew on each "mode" line, so "none", or a word not listed, clears the two
    // of them.
    f.biometrics = m == "bio" || m == "both";
    f.cardMode = m == "card" || m == "both";
    // Without fingerprint mode the binding is taken away again by passing null.
    CDevBioFP::BindEntries(f.biometrics ? &kScanLibrary : nullptr);
    std::cout << "mode " << m << "\n";
    return 1;
  }
  if (word == "canteen") {
    // On the real engine the screens run beside the steps that the script queued for them.
    if (!brenlo::dialogs::DialogEngineOpened()) return Canteen(in) ? 1 : 0;
    // The words still unread get a stream of their own for the lambda. It works on line and ok by
    // reference, so both must live until the engine's run has ended.
    std::stringstream line(Rest(in));
    bool ok = false;
    const bool played = brenlo::dialogs::DialogEngineRun([&] { ok = Canteen(line); }, std::cout);
    // The line counts as done when the queued steps were played and the canteen word itself
    // succeeded.
    return played && ok ? 1 : 0;
  }
  if (word == "finger") {
    std::string what;
    in >> what;
    Scan scan;
    if (what == "ids") {
      std::string list;
      in >> list;
      scan.ids = Numbers(list);
    } else if (what == "error") {
      in >> scan.error;
      // What follows the code is the text. A code of 0 is no error to ScanIdentifyN, which then
      // reports a scan without a match.
      scan.text = Rest(in);
    } else {
      std::cout << "finger takes ids or error\n";
      return 0;
    }
    // Reached by valid lines alone, so a mistyped one leaves no scan in the queue.
    g_Scans.push_back(scan);
    return 1;
  }
  if (word == "status") {
    // Slots are numbered from 1 and the last one is included; those without a message are skipped.
    for (int slot = 1; slot <= CStatusManager::kSlots; ++slot) {
      std::string text;
      if (StatusManager().Message(slot, &text)) std::cout << "status " << slot << " " << text << "\n";
    }
    return 1;
  }
  if (word == "dump") {
    std::string name;
    in >> name;
    // Looks in the in-memory screen by the panel's name, and prints the first text of a cell where
    // it holds several.
    brenlo::screen::testing::FakePanel* panel = Fake().Panel(name);
    if (!panel) {
      std::cout << "dump: no panel " << name << "\n";
      return 0;
    }
    for (const auto& [group, cells] : panel->groups)
      for (size_t i = 0; i < cells.size(); ++i)
        std::cout << name << "." << group << "[" << i << "] " << Escaped(cells[i].text[0]) << "\n";
    return 1;
  }
  if (word == "input") {
    int code = 0, value = 0;
    in >> code >> value;
    // Checked before the cast to 16 bits, which would turn 65536 into 0 and let a wrong code
    // through as another one.
    if (code <= 0 || code > 0xFFFF) {
      std::cout << "input takes an input code from 1 to 65535\n";
      return 0;
    }
    QueueInput(InputEvent{static_cast<uint16_t>(code), value, 0, 0});
    return 1;
  }
  if (word == "sell" || word == "fn" || word == "pay") {
    // With nothing behind the word the read leaves -1 in place, and that is refused below.
    long long n = -1;
    in >> n;
    if (n < 0) {
      std::cout << word << " takes a number\n";
      return 0;
    }
    InputEvent e{};
    if (word == "sell") {
      e.code = EventCode(kClassProduct, 0);
      EventSetNumber(e, n);
    } else if (word == "fn") {
      // Function keys follow on from code 256, so "fn 5" queues 261.
      e.code = static_cast<uint16_t>(256 + n);
    } else {
      // A payment carries its number twice, in the code and in the value, while a product keeps
      // code number 0 and gets its PLU from EventSetNumber.
      e = InputEvent{EventCode(kClassPayment, static_cast<int>(n)), static_cast<int32_t>(n), 0, 0};
    }
    QueueInput(e);
    return 1;
  }
  if (word == "card") {
    std::string what;
    in >> what;
    if (what == "off") {
      // An empty UID is how the simulated reader is told that no card lies on it. No event is
      // queued for this.
      CDevSCControl::SimPresentUID({});
      return 1;
    }
    std::vector<uint8_t> uid;
    // Each further word is one byte in hex: "04 A2" gives 4 and 162. Reading comes before the
    // check of the word, so an empty list and a wrong word share one message.
    for (std::string hex; in >> hex;) uid.push_back(static_cast<uint8_t>(std::strtoul(hex.c_str(), nullptr, 16)));
    if (what != "uid" || uid.empty()) {
      std::cout << "card takes uid HEX... or off\n";
      return 0;
    }
    // The card is on the reader before its event is queued, so whoever handles the event finds the
    // UID there.
    CDevSCControl::SimPresentUID(uid);
    QueueInput(InputEvent{kCodeSmartCardUnknown, 0, 0, 0});
    return 1;
  }
  if (word == "payments") {
    PrintPayments();
    return 1;
  }
  if (word == "job") return PrintLastJob() ? 1 : 0;
  if (word == "file") {
    const std::string path = Rest(in);
    std::vector<uint8_t> data;
    if (!brenlo::file::ReadWholeFile(brenlo::paths::Map(path), data)) {
      std::cout << "file " << path << " none\n";
      return 0;
    }
    // Escaped keeps the whole file on one output line, with its line ends visible.
    std::cout << "file " << path << " " << Escaped(std::string(data.begin(), data.end())) << "\n";
    return 1;
  }
  // Tells the caller that the word is not one of the canteen's.
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  // Joins this program's name, help, start and line handler into the table that TillScriptMain
  // works from. Being static, it lasts until the program ends.
  static const TillScriptWords words{"canteendrive", kHelp, &Start, &Line};
  return TillScriptMain(argc, argv, &words);
}
