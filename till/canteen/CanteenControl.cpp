/*
 * Keeps the canteen's shared state (six user records, the on-line or off-line link and the mode
 * flags) and runs the exchange with the outside system. FetchUser sends a request through
 * CCanteenUser, WaitResponse polls it while the operator may cancel, and a good answer is copied
 * into the current user. A failure goes to ResponseFailed, which can switch to off-line operation;
 * callers then build the user with OfflineUser. That takes its limits and balances from the
 * default record, so LoadDummyUser has to run before it. The account printout and the fingerprint
 * export work beside this exchange.
 */
#include "till/canteen/CanteenControl.h"

#include <atomic>
#include <chrono>
#include <ctime>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/base/Settings.h"
#include "till/base/SysLock.h"
#include "till/base/TillLookups.h"
#include "till/base/YQUtil.h"
#include "till/canteen/CanteenUser.h"
#include "till/opdb/TillVars.h"
#include "till/peripherals/BioFP.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolOptions.h"
#include "till/spooler/SpoolWriter.h"
#include "till/trading/sale/StatusManager.h"

namespace {

using brenlo::text::Format;

// The status slot of the off-line mark. It is set when off-line operation starts and cleared by a
// good answer, GoOnline or ResetAll.
constexpr int kOfflineSlot = 6;

struct Link {
  // Written by the trading thread, read by the off-line indicator on the timer thread.
  std::atomic<bool> offline{false};
  // True while a failure may still ask about going off-line. The first failure that may ask uses
  // it up, whatever the reply; a good answer, GoOnline or ResetAll arms it again.
  bool offer = true;
  // Called after each input wait of WaitResponse that did not cancel; null for no work.
  void (*waitPass)() = nullptr;
};

Link& L() {
  static Link link;
  return link;
}

// The index must be 0 to 5. The records live until the program ends, so references handed out stay
// valid, but ResetAll empties what they refer to.
CCanteenUserRec& Record(int n) {
  static CCanteenUserRec records[6];
  return records[n];
}

// The value starts as the fallback, which is what comes back if GetValue writes nothing.
int TillVar(const char* name, int index, int fallback) {
  int32_t v = fallback;
  CTillVars vars;
  vars.GetValue(name, index, v);
  return v;
}

void StoreTillVar(const char* name, int index, int value) {
  CTillVars vars;
  vars.SetValue(name, index, value);
}

std::string Money(int32_t amount) { return brenlo::printing::FormatMoneyStr(amount, 1, 0); }

// The account's lines; attribute lines are given as "\x1b" and the keyword.
std::vector<std::string> AccountBody(const CCanteenUserRec& u, bool withAttributes) {
  std::vector<std::string> out;
  auto attr = [&](const char* keyword) {
    if (withAttributes) out.push_back(std::string("\x1b") + keyword);
  };
  attr("tall");
  for (int i = 1; i <= 5; ++i) {
    std::string line;
    if (!CfgSysGetString(Format("Name%d", i).c_str(), line)) continue;
    line = brenlo::text::TrimRight(line);
    // Centres the name in 40 columns by right-aligning it: 10 characters get a width of (10 + 40)
    // / 2 = 25, so 15 blanks go before them.
    if (!line.empty()) out.push_back(Format("%*s", static_cast<int>(line.size() + 40) / 2, line.c_str()));
  }
  attr("nottall");
  out.push_back("Pexon POS Canteen User Account");
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char date[40];
  std::strftime(date, sizeof date, "%d/%m/%Y  %H:%M:%S", &tm);
  out.push_back(date);
  out.push_back("");
  out.push_back(Format("%.16s %s", u.Name2.c_str(), u.Name1.c_str()));
  // Both forms fill 39 columns, as the dashed rule does: 28 + 1 + 10 digits, or 32 + 1 + 6.
  if (CanteenModes().cardMode) out.push_back(Format("%-28s %010u", "ID:", u.Id));
  else out.push_back(Format("%-32s %06d", "Admin No:", static_cast<int>(u.Id)));
  std::string codes = "AS";
  IniGetString("CANTEEN", "ACCOUNTDETAILS", codes);
  if (codes.size() > 1000) codes.resize(1000);
  auto number = [&](const char* label, int value) { out.push_back(Format("%-32s%7d", label, value)); };
  auto money = [&](const char* label, int32_t value) { out.push_back(Format("%-32s%s", label, Money(value).c_str())); };
  size_t at = 0;
  // The limit is inclusive so that an empty last piece is still handled; the step past the end
  // then stops the loop. "AS,,pl" gives "AS", an empty piece and "PL": case does not matter, and a
  // piece matching no code prints nothing. Lines come out in the order of the setting, and a code
  // given twice prints twice.
  while (at <= codes.size()) {
    size_t end = codes.find(',', at);
    if (end == std::string::npos) end = codes.size();
    const std::string code = brenlo::text::ToUpper(brenlo::text::TrimBlanks(std::string_view(codes).substr(at, end - at)));
    at = end + 1;
    if (code == "GR") number("Group no:", u.Group);
    else if (code == "TY") number("Type:", u.Type);
    else if (code == "PB") number("Points balance:", u.PointsBalance);
    else if (code == "PD") number("Points to date:", u.PointsToDate);
    else if (code == "P12") money("Purse 1 balance:", u.Purse12Balance);
    else if (code == "AS" || code == "AS12") money("Available spend:", u.AvailSpend);
    else if (code == "P1") money("Purse 1 balance:", u.Purse1Balance);
    else if (code == "AS1") money("Available spend 1:", u.GetAvailPurse(1));
    else if (code == "P2") money("Purse 2 balance:", u.Purse2Balance);
    else if (code == "AS2") money("Available spend 2:", u.GetAvailPurse(2));
    else if (code == "P3") money("Purse 3 balance:", u.Purse3Balance);
    else if (code == "AS3") money("Available spend 3:", u.GetAvailPurse(3));
    else if (code == "SL") money("Daily spend limit:", u.DailySpendLimit);
    else if (code == "SL3") money("Daily spend limit 3:", u.DailySpendLimit3);
    else if (code == "OD") money("Overdraft:", u.Overdraft);
    else if (code == "PL") number("Price level:", u.PriceLevel);
    else if (code == "AL") out.push_back(Format("%-32s%s", "Allergies text:", u.AllergyText.c_str()));
    else if (code == "ER") number("Error number:", CCanteenUser::LastError());
    else if (code == "EM") out.push_back(Format("%-32s%s", "Error text:", CCanteenUser::LastErrorText().c_str()));
  }
  if (!u.LastUseDate.empty() && !u.LastUseTime.empty()) {
    out.push_back(Format("%-25s%14s", "Last date used:", u.LastUseDate.c_str()));
    out.push_back(Format("%-25s%14s", "Last time used:", u.LastUseTime.c_str()));
  }
  out.push_back(std::string(39, '-'));
  attr("logo2");
  for (int i = 0; i < 6; ++i) out.push_back("");
  attr("cut");
  return out;
}

}  // namespace

int CanteenSetting(const char* key, int fallback) {
  int value = fallback;
  IniGetInt("CANTEEN", key, &value);
  return value;
}

CanteenModeFlags& CanteenModes() {
  static CanteenModeFlags flags;
  return flags;
}

void CanteenModesLoad() {
  CanteenModeFlags& f = CanteenModes();
  // Bits 1 and 2 of the till mode, as 0 to 3: mode 5 (binary 101) gives 2, mode 6 gives 3. Bit 0
  // has no part in it.
  f.kind = (g_TillMode >> 1) & 3;
  int bio = 0, card = 0, scan = 0;
  IniGetInt("CANTEEN", "BIOMODE", &bio);
  IniGetInt("CANTEEN", "CARDMODE", &card);
  IniGetInt("CANTEEN", "LOGOFFSCAN", &scan);
  f.biometrics = bio != 0 && CDevBioFP::Loaded();
  if (bio != 0 && !f.biometrics) LogPrintf("Canteen: fingerprint mode needs the fingerprint library; not loaded");
  f.cardMode = card != 0;
  // Depends on the biometrics flag settled above: without a loaded fingerprint library the scan
  // stays off even if LOGOFFSCAN is set.
  f.logoffScan = scan != 0 && f.biometrics;
}

CCanteenUserRec& CCanteenControl::CurrentUser() { return Record(0); }
CCanteenUserRec& CCanteenControl::DummyUser() { return Record(1); }
CCanteenUserRec& CCanteenControl::UserBefore() { return Record(2); }
CCanteenUserRec& CCanteenControl::UserAfter() { return Record(3); }
// Generation 1 has its own record; all other values share the last one.
CCanteenUserRec& CCanteenControl::PanelUser(int generation) { return Record(generation == 1 ? 4 : 5); }

void CCanteenControl::SetWaitPass(void (*pass)()) { L().waitPass = pass; }

// Gives true for a good answer, but also at once when off-line, where nothing was received, so
// callers still have to check the answer itself. False means that the operator cancelled, the
// screen is closing, or the request failed and the failure has been reported.
bool CCanteenControl::WaitResponse(int channel, bool offerOffline, const char* text) {
  Link& link = L();
  if (link.offline) return true;
  CMsgBox& box = PromptBox();
  box.Set(kCanteenTitle, nullptr, "Cancel", nullptr, "%s", text && *text ? text : "Waiting for response...");
  // The system lock is not held while waiting for the operator or the outside system. It is taken
  // again after the loop only if this call gave it up; otherwise a caller that never held it would
  // end up owning it.
  const bool released = SysReleaseIfOwner() != 0;
  BackgroundTick();
  CKWTouch& touch = KWTouch();
  // The earlier value is put back afterwards rather than false, so a hold set by a caller outlasts
  // this wait.
  const bool wasHeld = touch.holdFlag;
  touch.holdFlag = true;
  bool cancelled = false;
  while (!CCanteenUser::RequestPoll(channel == 1)) {
    if (touch.closing) {
      cancelled = true;
      break;
    }
    // Set just around the input wait and put back to 0 at once, so the setting does not carry over
    // into other waits.
    TickSetWait(200);
    const InputEvent e = WaitInputEvent();
    TickSetWait(0);
    if (e.code == kCodeCancel || e.code == kCodeBut2 || (touch.closing && e.code == 0)) {
      cancelled = true;
      break;
    }
    if (link.waitPass) link.waitPass();
  }
  ClearInputTimeout();
  touch.holdFlag = wasHeld;
  if (released) SysReserve();
  box.Close();
  // A cancel leaves before the state is looked at: no failure message and no off-line offer.
  if (cancelled) return false;
  // State 2 is the good answer. It also re-arms the offer, so the next breakdown asks again.
  if (CCanteenUser::State() == 2) {
    link.offline = false;
    link.offer = true;
    StatusManager().ClearMessage(kOfflineSlot);
    return true;
  }
  ResponseFailed(offerOffline);
  return false;
}

void CCanteenControl::ResponseFailed(bool offerOffline) {
  Link& link = L();
  GlobalMsgBox().MessageOk(kCanteenTitle, "Response failed %d\n%s", CCanteenUser::LastError(),
                           CCanteenUser::LastErrorText().c_str());
  if (!offerOffline) return;
  const bool armed = link.offer;
  // Used up before the question is put. If the operator says No, the next failure shows its
  // message without asking, until a good answer arms the offer again.
  link.offer = false;
  if (armed && GlobalMsgBox().AskYesNo(kCanteenTitle, "%s", "Start off-line Operation?")) {
    link.offline = true;
    StatusManager().SetMessage(kOfflineSlot, "Offline mode!");
    LogPrintf("Canteen: off-line operation started");
  }
}

void CCanteenControl::GoOnline() {
  Link& link = L();
  link.offer = true;
  link.offline = false;
  StatusManager().ClearMessage(kOfflineSlot);
}

bool CCanteenControl::IsOffline() { return L().offline; }
bool CCanteenControl::OfflineOfferArmed() { return L().offer; }

// Null stands for off-line, a refused request, a cancel, a failed response or a missing answer.
// The record returned is the shared current user, which the next fetch overwrites, and it may
// carry an Error that the caller has to test.
CCanteenUserRec* CCanteenControl::FetchUser(uint32_t id, const char* text, bool offerOffline, int kind) {
  // Cleared before anything can fail, so an earlier user does not pass as the result of this
  // fetch. The other fields keep their old values until an answer is copied in.
  CurrentUser().Valid = 0;
  // Off-line no request goes out: the caller builds the user from the default values.
  if (IsOffline()) return nullptr;
  if (!CCanteenUser::RequestUser(id, kind)) {
    ResponseFailed(offerOffline);
    return nullptr;
  }
  if (!WaitResponse(0, offerOffline, text)) return nullptr;
  const CCanteenUserRec* first = CCanteenUser::GetAnswer(0);
  if (!first) return nullptr;
  CurrentUser().CopyFrom(*first);
  return &CurrentUser();
}

// Stands in for an answer while off-line: the name is made from the number, and the spending
// limits and balances come from the default record. It replaces the current user.
CCanteenUserRec* CCanteenControl::OfflineUser(uint32_t id) {
  CCanteenUserRec u;
  const CCanteenUserRec& d = DummyUser();
  u.Id = id;
  u.Name1 = Format("No: %u", id);
  u.Name2 = "Offline";
  u.PriceLevel = 1;
  u.Valid = 1;
  u.OfflineUser = 1;
  u.AvailSpend = d.AvailSpend;
  u.DailySpendLimit = d.DailySpendLimit;
  for (int i = 0; i < 4; ++i) u.AvailPurse[i] = d.AvailPurse[i];
  u.Purse12Balance = d.Purse12Balance;
  u.Purse1Balance = d.Purse1Balance;
  u.Purse2Balance = d.Purse2Balance;
  u.Purse3Balance = d.Purse3Balance;
  // The picture's file name follows the same padding as the printed ID: user 42 is looked for as
  // 0000000042 in card mode and as 000042 otherwise. The first extension that exists wins.
  const std::string number = CanteenModes().cardMode ? Format("%010u", id) : Format("%06d", static_cast<int>(id));
  for (const char* ext : {"jpg", "jpeg", "bmp", "tif"}) {
    const std::string disk = brenlo::paths::Map(Format("Data\\Images\\%s.%s", number.c_str(), ext));
    if (!disk.empty() && brenlo::paths::FileExists(disk)) {
      u.Image = disk;
      break;
    }
  }
  CurrentUser().CopyFrom(u);
  return &CurrentUser();
}

void CCanteenControl::LoadDummyUser() {
  int id = CanteenModes().cardMode ? 0 : 99999990;
  IniGetInt("CANTEEN", "OFFLINEUSER_ID", &id);
  CCanteenUserRec& d = DummyUser();
  // The fetch goes through the current user, which therefore holds the default values afterwards.
  // Offering off-line is allowed here, so a failure can start off-line operation before the
  // fallback below is used.
  if (const CCanteenUserRec* a = FetchUser(static_cast<uint32_t>(id), "Fetching default values", true, 0)) {
    // A limit of 0 or less becomes 1000, both in the stored variable and in the record, so both
    // branches give the same limit.
    const int32_t limit = a->DailySpendLimit > 0 ? a->DailySpendLimit : 1000;
    // These variables are what the branch below reads back when a later fetch fails, so names and
    // indexes have to match there.
    StoreTillVar("DummyUserAvailableSpend", 0, a->AvailSpend);
    StoreTillVar("DummyUserDailySpendLimit", 0, limit);
    for (int i = 0; i < 4; ++i) StoreTillVar("DummyUserAvailableSpends", i, a->GetAvailPurse(i));
    StoreTillVar("DummyUserDailySpendLimit3", 0, a->DailySpendLimit3);
    StoreTillVar("dummyUserPurse1_2Balance", 0, a->Purse12Balance);
    StoreTillVar("dummyUserPurse1Balance", 0, a->Purse1Balance);
    StoreTillVar("dummyUserPurse2Balance", 0, a->Purse2Balance);
    StoreTillVar("dummyUserPurse3Balance", 0, a->Purse3Balance);
    d.CopyFrom(*a);
    d.DailySpendLimit = limit;
    d.OfflineDummy = 1;
    return;
  }
  // No answer: the values of the last good fetch are used, or the given fallbacks where none were
  // stored.
  d.AvailSpend = TillVar("DummyUserAvailableSpend", 0, 10000);
  d.DailySpendLimit = TillVar("DummyUserDailySpendLimit", 0, 1000);
  for (int i = 0; i < 4; ++i) d.AvailPurse[i] = TillVar("DummyUserAvailableSpends", i, 0);
  d.DailySpendLimit3 = TillVar("DummyUserDailySpendLimit3", 0, 0);
  d.Purse12Balance = TillVar("dummyUserPurse1_2Balance", 0, 10000);
  d.Purse1Balance = TillVar("dummyUserPurse1Balance", 0, 10000);
  d.Purse2Balance = TillVar("dummyUserPurse2Balance", 0, 0);
  d.Purse3Balance = TillVar("dummyUserPurse3Balance", 0, 0);
  d.OfflineDummy = 1;
}

std::vector<std::string> CCanteenControl::AccountLines(const CCanteenUserRec& user) { return AccountBody(user, false); }

// Spools the current user's account to the receipt printer, with screen output switched on for the
// duration of the job. False when there is no valid user, no receipt printer, or no job could be
// opened.
bool CCanteenControl::ShowAccount() {
  const CCanteenUserRec& u = CurrentUser();
  if (!u.Valid) return false;
  std::string printer;
  int error = 0;
  bool isSlip = false;
  GetReceiptPrinterName(g_TillNo, printer, error, isSlip);
  if (error) {
    LogPrintf("CCanteenControl::ShowAccount: no receipt printer (%d)", error);
    return false;
  }
  using namespace brenlo::spooler;
  SpoolJob* job = spoolw_open(("00" + printer).c_str());
  // If the printer's own queue cannot be opened the job goes to the sink queue, and the function
  // still returns true.
  if (!job) job = spoolw_open("00SINK");
  if (!job) return false;
  SpoolToScreen(1);
  for (const std::string& line : AccountBody(u, true)) {
    // A leading escape character marks a printer attribute: "\x1b" followed by "cut" becomes
    // SpoolAttr "cut". Other lines, empty ones included, are written as text.
    if (!line.empty() && line[0] == '\x1b') SpoolAttr(job, line.c_str() + 1);
    else SpoolWrite(job, line + "\n");
  }
  spoolw_close(job, 1);
  SpoolToScreen(0);
  return true;
}

void CCanteenControl::Startup() {
  // Just the data master till exports the fingerprint store; the registry is reset on all tills,
  // whether or not the export worked.
  if (static_cast<int>(g_TillNo) == GetDataMasterTill()) ExportFlatFile();
  brenlo::registry::Registry().Reset();
}

bool CCanteenControl::ExportFlatFile() {
  brenlo::paths::MakeDirs(brenlo::paths::Map("Data\\Biometrics"));
  const std::string file = brenlo::paths::Map("Data\\Biometrics\\KWBio.BIF");
  if (CDevBioFP::RegisterToFlatFile(file.c_str())) return true;
  LogPrintf("CCanteenControl: the fingerprint store was not exported to %s", file.c_str());
  return false;
}

void CanteenIdentifyReset();

// Puts the canteen back to its starting state. The modes return to their defaults and the wait
// callback is dropped, so CanteenModesLoad and SetWaitPass are needed again before further use.
// The status mark is cleared while the off-line flag can still be tested.
void CCanteenControl::ResetAll() {
  CanteenIdentifyReset();
  for (int i = 0; i < 6; ++i) Record(i) = CCanteenUserRec();
  Link& link = L();
  if (link.offline) StatusManager().ClearMessage(kOfflineSlot);   // the off-line mark goes with the mode
  link.offline = false;
  link.offer = true;
  link.waitPass = nullptr;
  CanteenModes() = CanteenModeFlags{};
}

// Running from construction, on the steady clock, so setting the till's time does not disturb a
// measurement.
CStopwatch2::CStopwatch2()
    : start_(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                 .count()) {}

// Milliseconds since the start or the last restart. The restart reuses the same reading, so no
// time is lost between intervals: started at 1000, a restarting call at 1250 gives 250 and a call
// at 1400 gives 150. The int result holds about 24 days.
int CStopwatch2::Elapsed(bool restart) {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const int elapsed = static_cast<int>(now - start_);
  if (restart) start_ = now;
  return elapsed;
}
