/*
 * Chooses the till and printer for a job without sending anything. SpoolRoute checks reachability
 * first, then the printer's state, and passes one result through AlternateOf and Redirect until
 * one of them settles it. The caller learns from the flags whether the job was moved because of an
 * unreachable till or has no printer at all.
 */
#include "till/spooler/SpoolRoute.h"

#include <cstdio>

#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/TillLookups.h"
#include "till/base/Settings.h"
#include "till/network/MasterState.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/PrtNotify.h"
#include "till/spooler/SpoolerHooks.h"

namespace brenlo::spooler {

namespace {


// On the master the tills it prints for always count as reachable.
bool Unreachable(int till) {
  if (till == g_TillNo) return false;
  if (TillReachable(till) > 0) return false;
  return !(network::IsMasterTill() && GetProxyTill(till) != 0);
}

bool StateUsable(int state) { return state == 0 || (state >= 5 && state <= 7); }

// Changes out only on success. The alternate must exist and be active, and a till of 0 stands for
// this one; its printer state is not checked, nor is an alternate of its own followed.
bool AlternateOf(int till, const std::string& name, SpoolRouteResult& out) {
  CPrinter row;
  if (!row.Equ(till, name.c_str())) return false;
  int enable = 0, altTill = 0;
  std::string alt;
  row.GetField("AlternateEnable", enable);
  row.GetField("AlternateTill", altTill);
  row.GetField("Alternate", alt);
  alt = text::TrimRight(alt);
  if (!enable || alt.empty()) return false;
  if (altTill == 0) altTill = g_TillNo;
  if (altTill != g_TillNo && TillReachable(altTill) <= 0) return false;
  CPrinter target;
  if (!target.Equ(altTill, alt.c_str()) || !target.m_Rec.Active) return false;
  out.till = altTill;
  out.name = alt.substr(0, 10);
  return true;
}

// The "ALT_<till>.<name>" chain while the printer's till cannot be reached.
bool Redirect(SpoolRouteResult& out) {
  for (int hop = 0;; ++hop) {
    if (out.till == g_TillNo || !TillInRange(out.till) || !Unreachable(out.till)) return true;
    // Three settings may be followed, so a third target that is still unreachable fails here; out
    // then holds that target, and the caller replaces it.
    if (hop == 3) return false;
    std::string value;
    if (IniGetString(nullptr, text::Format("ALT_%d.%s", out.till, out.name.c_str()).c_str(), value) != 0) return false;
    int till = 0;
    char name[64] = {};
    // With "ALT_4.BAR" set to "2.COUNTER", a job for BAR on till 4 moves to COUNTER on till 2,
    // which the next turn checks in the same way.
    if (std::sscanf(value.c_str(), "%d.%63s", &till, name) != 2 || till < 1 || till > 255 || !name[0]) return false;
    out.till = till;
    out.name = std::string(name).substr(0, 10);
  }
}

}  // namespace

bool TillInRange(int till) {
  int low = TillLow, high = TillHigh;
  if (low <= 0 || high < low) low = 1, high = 255;
  return till >= low && till <= high;
}

int TillReachable(int till) {
  // Read at the first call and kept for the life of the process, so a later change of the setting
  // has no effect until a restart.
  static const int multiMaster = [] {
    int v = CfgSysNoMaster();
    IniGetInt(nullptr, "MULTIMASTER", &v);
    return v;
  }();
  if (multiMaster) return 1;
  if (SpoolHooks().tillStatus) return SpoolHooks().tillStatus(till);
  return 1;   // without a till status service every till counts as connected; the transfer tells
}

SpoolRouteResult SpoolRoute(int till, const std::string& name) {
  SpoolRouteResult out{till, name, false, false};
  if (!TillInRange(till)) return out;
  const bool unreachable = Unreachable(till);
  const int state = unreachable ? kStateUnreachable : PrinterStateGet(name, till);
  if (!unreachable && StateUsable(state)) return out;
  if (AlternateOf(till, name, out)) {
    out.redirectedUnreachable = unreachable;
    return out;
  }
  out = SpoolRouteResult{till, name, false, false};
  // A printer in a bad state whose till can be reached passes Redirect unchanged, so without an
  // alternate its job stays with it; the sink is for chains that end at no reachable till.
  if (!Redirect(out)) {
    out = SpoolRouteResult{g_TillNo, "SINK", true, unreachable};
    return out;
  }
  out.redirectedUnreachable = unreachable && (out.till != till || out.name != name);
  return out;
}

}  // namespace brenlo::spooler
