/*
 * Opens registered transactions on behalf of a hand-held device and packs item lines into the
 * entries its fetches return. OpenExisting hands back an open transaction that DeviceAndServer and
 * SetProxies can then check and mark, while OpenOrCreate runs the whole course itself, from the
 * registry lookup to the save and dispatch. A refusal after the registry has opened a transaction
 * first gives its entry back, by unlock or removal, so a refused table does not stay held for the
 * device.
 */
#include "till/tables/handheld/ExtTran.h"

#include <atomic>
#include <ctime>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"

namespace brenlo::handheld {
namespace {

using brenlo::le::Put;

// A proxy of 0 means none is set, and this till stands in for it.
int Console(const Request& r) { return r.partner->consoleProxy ? r.partner->consoleProxy : ExtProcess().ThisTill(); }

}  // namespace

bool ServerMatches(Request& r, int server) {
  if (server == r.partner->server) return true;
  CYQExtProcess::SetError(r, 1104, "Server %d is not logged on at this device", server);
  return false;
}

Opened OpenExisting(Request& r, int table, int split, const OpenTexts& texts, bool named) {
  registry::CYQRegistryTrx& reg = registry::Registry();
  auto t = std::make_unique<CTransaction>();
  const std::string name = ExtProcess().TableName(table, split);
  auto refuse = [&](int code, const char* text, int error) {
    if (named) CYQExtProcess::SetError(r, code, text, name.c_str(), error);
    else CYQExtProcess::SetError(r, code, text, table, error);
  };
  // Table 12 with split 2 is opened as (12, 2, 0); table 0 with split 7 as (0, 0, 7), the bar
  // transaction of server 7.
  if (!reg.TranOpen(*t, table, table ? split : 0, table ? 0 : split, false, false, false)) {
    refuse(texts.openCode, texts.openText, reg.GetLastError());
    return nullptr;
  }
  // Nothing was loaded, so the entry is removed and not merely unlocked, and the error comes from
  // the transaction, since the registry's own open succeeded.
  if (!t->Started()) {
    reg.RemoveTran(*t);
    refuse(texts.loadCode, texts.loadText, t->LastError);
    return nullptr;
  }
  // A paid bill waits in the registry for its purge: it is no open transaction any longer.
  if (t->IsComplete()) {
    reg.TableUnlock(*t);
    // The registry reported no failure here, so the text is filled with error 0.
    refuse(texts.openCode, texts.openText, 0);
    return nullptr;
  }
  return t;
}

// Checks the device before the server. After false the transaction object still belongs to the
// caller but its entry is unlocked, so it must not be worked on further.
bool DeviceAndServer(Request& r, CTransaction& t, int code, const char* text, bool named, bool checkDevice) {
  if (checkDevice && !ExtProcess().CheckDevice(t, r)) {
    registry::Registry().TableUnlock(t);
    return false;
  }
  CYQExtProcess::Partner& p = *r.partner;
  // A transaction with server 0 belongs to no server yet and passes for whoever is logged on.
  if (t.head.SrvNo == p.server || t.head.SrvNo == 0) return true;
  registry::Registry().TableUnlock(t);
  const std::string name = ExtProcess().TableName(t.head.TblNo, t.head.TblNo ? t.head.Split : 0);
  if (named) CYQExtProcess::SetError(r, code, text, name.c_str(), t.head.SrvNo);
  else CYQExtProcess::SetError(r, code, text, t.head.TblNo, t.head.SrvNo);
  return false;
}

// Changes only the object in memory; OpenOrCreate calls it ahead of its Save for that reason.
void SetProxies(Request& r, CTransaction& t) {
  t.head.OwnerTill = static_cast<uint32_t>(Console(r));
  t.printerChoice.presetTill = r.partner->printProxy ? r.partner->printProxy : ExtProcess().ThisTill();
}

OpenResult OpenOrCreate(Request& r, int table, int splitOrServer, int server, bool serverRule, bool mustExist,
                        bool named) {
  OpenResult out;
  registry::CYQRegistryTrx& reg = registry::Registry();
  const int split = table ? splitOrServer : 0;
  const std::string name = ExtProcess().TableName(table, split);
  auto say = [&](int code, const char* tableText, const char* nameText, int value) {
    if (named) CYQExtProcess::SetError(r, code, nameText, name.c_str(), value);
    else CYQExtProcess::SetError(r, code, tableText, table, value);
  };
  // Open on the master's own screen: the registry has it in use at this till.
  registry::yqtrx_def entry;
  // A bar transaction (table 0) is looked up by its server, a table by its split.
  const bool known = reg.GetEntry(table, table ? split : server, entry);
  if (known && entry.TillActive == ExtProcess().ThisTill()) {
    // "%.0d" takes the value and prints nothing when it is 0, so texts with and without a number
    // go through the same call.
    say(1002, "Table %d is open on master%.0d", "%s is open on master%.0d", 0);
    return out;
  }
  if (!known && mustExist) {
    say(1092, "Table %d no such transaction%.0d", "%s no such transaction%.0d", 0);
    return out;
  }
  auto t = std::make_unique<CTransaction>();
  if (!reg.TranOpen(*t, table, split, table ? server : server, false, !mustExist, false)) {
    say(1001, "Table %d open error %d", "%s open error %d", reg.GetLastError());
    return out;
  }
  const int console = Console(r);
  if (!t->Started()) {
    if (!t->Begin(0)) {
      // Read before the cleanup below, so that the refusal reports why the begin failed.
      const int error = t->LastError;
      // A begin whose first save failed has a number and no file: its place is given back all the same.
      if (t->Started()) {
        t->Discard();
        reg.RemoveEmpty(table, table ? split : server);
      } else {
        reg.RemoveTran(*t);
      }
      say(1009, "Table %d Create error %d", "%s Create error %d", error);
      return out;
    }
    t->SetMMTimePlans(console);
    t->SetPromoTimePlans(console);
    t->head.DateTimeStart = static_cast<uint32_t>(std::time(nullptr));
    out.created = true;
  } else {
    // Unlike say alone, this also unlocks the entry, which TranOpen has taken by now.
    auto refuse = [&](int code, const char* tableText, const char* nameText, int value) {
      reg.TableUnlock(*t);
      say(code, tableText, nameText, value);
    };
    if (t->head.StateFlags & trnflags::kPaymentPending) {
      refuse(1064, "Table %d has a payment pending%.0d", "%s has a payment pending%.0d", 0);
      return out;
    }
    // Applies only when the caller asks for the server rule; a transaction without a server is
    // open to any.
    if (serverRule && t->head.SrvNo && t->head.SrvNo != server) {
      refuse(1000, "Table %d in use by server %d", "%s in use by server %d", t->head.SrvNo);
      return out;
    }
    // ExtDevice 0 means no device holds the table. The device that already holds it may open it
    // again.
    if (t->head.ExtDevice && t->head.ExtDevice != r.partner->id) {
      refuse(1006, "Table %d is owned by terminal %d", "%s is owned by terminal %d", t->head.ExtDevice);
      return out;
    }
  }
  // New and existing transactions meet here. The marks are set before Save, and the registry is
  // given the transaction after it.
  t->SetServer(server);
  SetProxies(r, *t);
  t->head.ExtDevice = r.partner->id;
  t->head.TillActive = 0;
  t->Save();
  reg.TranDispatch(*t);
  out.t = std::move(t);
  return out;
}

void LoyaltyNotChecked() {
  static std::atomic<bool> said{false};
  // exchange returns the old value, so a single caller logs even when several arrive together.
  if (!said.exchange(true))
    LogPrintf("CYQExtProcess: the loyalty checks of payments and sales are not made on this till: hand-held requests go on");
}

// The first matching kind wins and sets one of 0x100, 0x200 or 0x400; the other flags are added
// independently. A voided item promotion thus starts from 0x101.
void PutEntry(uint8_t* at, const item5_def& it, bool extended) {
  int kind = 0;
  uint16_t flags = 0;
  if (DifferKind(it) == itemflags::kDifferItemPromo) {
    kind = 1;
    flags |= 0x100;
  } else if (SubtotalKind(it) == 1 || ((it.LineFlags & itemflags::kPromoTypeMask) && SubtotalKind(it) != 2)) {
    kind = 2;
    flags |= 0x200;
  } else if (SubtotalKind(it) == 2) {
    kind = 2;
    flags |= 0x400;
  }
  if (IsVoid(it)) flags |= 0x1;
  if (it.ItemFlags & 0x6000) flags |= 0x2;
  if (it.ItemFlags & 0x10) flags |= 0x4;
  if (it.ItemFlags & 0x2) flags |= 0x10;
  if (it.ItemFlags & 0x20) flags |= 0x1000;
  if (extended && (it.ItemFlags & 0x4)) flags |= 0x2000;
  Put<uint32_t>(at, HandHeldItemNumber(it.PluID, kind, it.Promotion));
  Put<uint16_t>(at + 4, flags);
  // The fraction is cut off, not rounded: 2.75 goes out as 2. A quantity of -1 goes out as 0xFFFF.
  Put<uint16_t>(at + 6, static_cast<uint16_t>(static_cast<int>(it.Quantity)));
}

}  // namespace brenlo::handheld
