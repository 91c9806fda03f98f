// Logon and logoff of a server at a device, its proxies, and the information requests (codes 0, 1, 2,
// 3, 21, 22, 81, 85, 110, 254, 255).
#include <chrono>
#include <cstdio>
#include <cstring>

#include "db/records/CatalogueRecords.h"
#include "db/records/SettingsRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/tables/handheld/ExtProcess.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::le::Put;

// Both limits are applied per device: Logon and ServerCheck feed the same counter in the Partner,
// whichever server is named.
constexpr int kWrongPasswordsAllowed = 5;
constexpr int kRefusedSeconds = 60;

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A wrong password counts; the fifth in a row refuses the device's logons for a minute.
void WrongPassword(CYQExtProcess::Partner& p) {
  if (++p.badPasswords < kWrongPasswordsAllowed) return;
  // Starting again at 0 gives the device five new tries once the minute is over; without it the
  // next wrong password would refuse it again at once.
  p.badPasswords = 0;
  p.refusedUntil = NowSeconds() + kRefusedSeconds;
  LogPrintf("CYQExtProcess: device %d gave %d wrong passwords: refused for %d s", p.id, kWrongPasswordsAllowed,
            kRefusedSeconds);
}

// The refusal ends by itself: set at second 1000 it holds up to 1059, and at 1060 logons are taken
// again.
bool PasswordsRefused(const CYQExtProcess::Partner& p) { return p.refusedUntil > NowSeconds(); }

// Fills a fixed-width field: shorter text is padded with zeros, longer text is cut, and text of
// `width` or more bytes leaves no closing NUL.
void PutText(uint8_t* at, const std::string& text, size_t width) {
  std::memset(at, 0, width);
  std::memcpy(at, text.data(), text.size() < width ? text.size() : width);
}

}  // namespace

// Logs off the server if the device or the logon register places them here. A server who is not
// here is just logged, and the device still gets the OK, so a repeated logoff does no harm.
void CYQExtProcess::Logoff(Request& r) {
  if (Short(r, 3)) return;
  const int server = r.U16(1);
  Partner& p = *r.partner;
  int till = 0, external = 0, claimed = 0;
  int32_t value = 0;
  CSrvrWhere::LocateEx(server, &till, &external, &claimed, &value);
  const bool here = external && till == p.id;
  if (server != 0 && (server == p.server || here)) {
    brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
    CTransaction t;
    // Settles what the server has open without a table: a started transaction with no items is
    // closed, one with items is kept and just unlocked, and one that did not start is removed.
    if (reg.TranOpen(t, 0, 0, server, false, false, false)) {
      if (t.Started() && t.ItemCount() == 0) t.Close();
      else if (t.Started()) reg.TableUnlock(t);
      else reg.RemoveTran(t);
    }
    // The register and the partner are cleared separately, since they can disagree: a server still
    // noted at this device may by now be logged on elsewhere, and that logon must stay.
    if (here) CSrvrWhere::SetLogOn(server, 0, 0);
    if (server == p.server) p.server = 0;
  } else if (server != 0) {
    LogPrintf("CYQExtProcess: device %d asked to log off server %d, who is not logged on at it", p.id, server);
  }
  SetError(r, 0, "Server logoff OK");
}

// Payload: 1-2 server, 3-4 console proxy, 5-6 password, 7-8 print proxy, 9-12 options. Codes 2 and
// 22 bring a password, 21 and 22 a print proxy. The checks run from the proxies through the
// session and the server to the password, and the new logon is recorded after all of them have
// passed.
void CYQExtProcess::Logon(Request& r) {
  const bool password = r.code == 2 || r.code == 22;
  const bool withPrint = r.code == 21 || r.code == 22;
  if (Short(r, withPrint ? 9 : password ? 7 : 5)) return;
  Partner& p = *r.partner;
  const int server = r.U16(1);
  const int console = r.U16(3);
  const int print = withPrint ? r.U16(7) : 0;
  if (console && !TillInRange(console)) return SetError(r, 1101, "Proxy till out of range!");
  if (withPrint && print && !TillInRange(print)) return SetError(r, 1102, "Print Proxy till out of range!");
  if (TillStateCached(console ? console : ThisTill()) != 1) return SetError(r, 1100, "Session not open!");
  // A change of server logs the former one off here, ahead of the checks on the new one, so that
  // server stays logged off even if the logon is refused below.
  if (p.server && p.server != server) {
    int till = 0, external = 0, claimed = 0;
    int32_t value = 0;
    if (CSrvrWhere::LocateEx(p.server, &till, &external, &claimed, &value) && external && till == p.id)
      CSrvrWhere::SetLogOn(p.server, 0, 0);
    p.server = 0;
  }
  CServer record;
  if (server <= 0 || !record.Equ(server)) return SetError(r, 10, "Server %d not found!", server);
  int till = 0, external = 0, claimed = 0;
  int32_t value = 0;
  CSrvrWhere::LocateEx(server, &till, &external, &claimed, &value);
  if (claimed) return SetError(r, 1, "Logon failed. Server %d busy at till %d", server, claimed);
  // A server already logged on at this same device passes, so a device may repeat its logon.
  if (till && !(external && till == p.id)) {
    if (external) return SetError(r, 1, "Logon failed. Server %d is logged on at hand device %d", server, till);
    return SetError(r, 1, "Logon failed. Server %d is logged on at till %d", server, till);
  }
  if (password || record.m_Rec.Password) {
    // While the device is refused even the right password fails, with the same error as a wrong
    // one. This attempt is not counted.
    if (PasswordsRefused(p)) return SetError(r, 11, "Invalid password!");
    // A server with a password may be refused a logon without one (HHNOPASSWORDLESS).
    if ((password && r.U16(5) != record.m_Rec.Password) || (!password && noPasswordless_)) {
      // A logon refused for bringing no password is not a wrong guess and does not count.
      if (password) WrongPassword(p);
      return SetError(r, 11, "Invalid password!");
    }
    p.badPasswords = 0;
  }
  p.consoleProxy = console ? console : ThisTill();
  // Without a print proxy in the request, printing follows the console proxy: code 2 with console
  // 4 prints at 4, while code 22 with console 4 and print 0 prints at this till.
  p.printProxy = withPrint ? (print ? print : ThisTill()) : p.consoleProxy;
  CTillVars vars;
  vars.SetValue("HHPrintProxy", p.id, p.printProxy);
  vars.SetValue("HHConsolProxy", p.id, p.consoleProxy);
  p.server = server;
  CSrvrWhere::SetLogOn(server, p.id, 1);
  // A request that ends before byte 13 keeps the options from an earlier logon.
  if (r.n >= 13) p.options = static_cast<uint32_t>(r.S32(9));
  Put<uint16_t>(r.reply + 1, 0);
  Put<int16_t>(r.reply + 3, record.m_Rec.Auth);
  PutText(r.reply + 5, std::string(record.m_Rec.Name, strnlen(record.m_Rec.Name, sizeof record.m_Rec.Name)), 30);
  r.SetLength(35);
}

// Checks a server's password without logging anyone on. A wrong one is a normal answer, result 1
// with authority 0, and not an error text.
void CYQExtProcess::ServerCheck(Request& r) {
  if (Short(r, 5)) return;
  const int server = r.U16(1);
  CServer record;
  if (server <= 0 || !record.Equ(server)) return SetError(r, 10, "Server %d not found", server);
  Partner& p = *r.partner;
  const bool right = !PasswordsRefused(p) && r.U16(3) == record.m_Rec.Password;
  // Unlike in Logon, attempts during a refusal count here, so five of them start the minute anew.
  if (right) p.badPasswords = 0;
  else WrongPassword(p);
  Put<uint16_t>(r.reply + 1, right ? 0 : 1);
  Put<int16_t>(r.reply + 3, right ? record.m_Rec.Auth : 0);
  r.SetLength(5);
}

void CYQExtProcess::FunctionStates(Request& r) {
  if (Short(r, 3)) return;
  int count = r.U16(1);
  if (count == 0) return SetError(r, 1201, "Invalid count");
  // The count is cut before the length check, so a request for more functions than fit is answered
  // for the first ones and need hold just those numbers.
  const int cap = (r.Room() - 5) / 6;   // 338 on a plain link, 337 on an enciphered one
  if (count > cap) count = cap;
  if (Short(r, 3 + 2 * count)) return;
  int voidChild = 0;
  CfgSysGetInt("VoidChild", &voidChild);
  for (int i = 0; i < count; ++i) {
    const int number = r.U16(3 + 2 * i);
    // An unknown number is answered with zeros, which keeps the reply's records in step with the
    // request's.
    int auth = 0, flags = 0;
    if (number < 10000) {
      CFunction f;
      if (f.Equ(number)) {
        auth = f.m_Rec.Auth;
        flags = (f.m_Rec.Flags & FUNC_PASSWORD) ? 1 : 0;
      }
    } else if (number == 10000) {
      auth = voidChild ? 1 : 0;
    }
    uint8_t* e = r.reply + 5 + 6 * i;
    Put<uint16_t>(e, static_cast<uint16_t>(number));
    Put<int16_t>(e + 2, static_cast<int16_t>(auth));
    Put<uint16_t>(e + 4, static_cast<uint16_t>(flags));
  }
  Put<uint16_t>(r.reply + 1, 0);
  Put<uint16_t>(r.reply + 3, static_cast<uint16_t>(count));
  r.SetLength(6 * count + 5);
}

// The plan is looked up for the console proxy's till, so two devices at one till may get different
// answers.
void CYQExtProcess::TimePlanQuery(Request& r) {
  if (Short(r, 3)) return;
  const int till = r.partner->consoleProxy ? r.partner->consoleProxy : ThisTill();
  const bool active = CScheduler::ForTill(till).IsEntryActive(r.U16(1));
  Put<uint16_t>(r.reply + 1, 0);
  Put<uint16_t>(r.reply + 3, active ? 1 : 0);
  r.SetLength(5);
}

void CYQExtProcess::SetPrintProxy(Request& r) {
  if (Short(r, 3)) return;
  const int till = r.U16(1);
  if (till && !TillInRange(till)) return SetError(r, 1151, "Proxy till out of range!");
  r.partner->printProxy = till ? till : ThisTill();
  SetError(r, 0, "%s", "");
}

void CYQExtProcess::SystemInfo(Request& r) {
  CCfgSys sys;
  if (!sys.Load()) return SetError(r, 2, "CfgSys error");
  std::string shortName;
  if (!sys.GetField("ShortName", shortName)) return SetError(r, 1, "GetField error");
  // Clearing the whole reply first makes the bytes no field covers, 88 and 95 to 126, go out as
  // zero.
  std::memset(r.reply + 1, 0, 143);
  Put<uint16_t>(r.reply + 1, 0);
  PutText(r.reply + 3, shortName, 22);
  PutText(r.reply + 25, brenlo::paths::ComputerName(), 63);
  int major = 0, minor = 0, build = 0;
  // Parts the version text lacks stay 0: "4.2" gives 4, 2 and 0.
  std::sscanf(g_VersionText.c_str(), "%d.%d.%d", &major, &minor, &build);
  Put<uint16_t>(r.reply + 89, static_cast<uint16_t>(major));
  Put<uint16_t>(r.reply + 91, static_cast<uint16_t>(minor));
  Put<uint16_t>(r.reply + 93, static_cast<uint16_t>(build));
  PutText(r.reply + 127, ExpandTextTags("${BARinGeneral}"), 17);
  r.SetLength(144);
}

void CYQExtProcess::ShortName(Request& r) {
  CCfgSys sys;
  if (!sys.Load()) return SetError(r, 2, "CfgSys error");
  std::string shortName;
  if (!sys.GetField("ShortName", shortName)) return SetError(r, 1, "GetField error");
  // The name goes through "%s" so that a percent sign in it is not taken as a format.
  SetError(r, 0, "%s", shortName.c_str());
}
