/*
 * Carries printer states and holds between tills and turns trouble into messages. prt_notify takes
 * a state change, tells the master and the till that sent the job, and updates the job table when
 * that till is this one. Requests are fixed-size byte records built in the network's send buffer,
 * and the On... handlers on the receiving till decode them and work on its own printer list. State
 * and hold calls for a local printer skip the network. SpoolRegisterHandlers has to run before
 * this till can serve such requests from others.
 */
#include "till/spooler/PrtNotify.h"

#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>

#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/TillLookups.h"
#include "till/base/Settings.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/SpoolRoute.h"
#include "till/spooler/SpoolWriter.h"
#include "till/spooler/SpoolerHooks.h"

using brenlo::text::Format;

namespace brenlo::spooler {

namespace {

// State record: command at 0, name at 2 to 11, till at 12, job at 14, linpp at 16, state at 20,
// error at 22. All numbers are 16 bits, low byte first.
constexpr int kRecordSize = 24;
// Hold record: command at 0, operation at 2 (1 sets, 2 asks), value at 4, printer reference at 6
// to 17.
constexpr int kHoldSize = 18;

void PutU16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
int GetU16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// A name as long as the field is stored without a terminating zero, which is why GetName bounds
// its search by the size.
void PutName(uint8_t* p, const std::string& name, size_t size) {
  std::memset(p, 0, size);
  std::memcpy(p, name.data(), std::min(name.size(), size));
}
std::string GetName(const uint8_t* p, size_t size) {
  return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), size));
}

// The setting is read at the first call and kept, so a later change takes effect only after a
// restart.
bool LogNotify() {
  static const int on = [] {
    int v = 0;
    IniGetInt(nullptr, "LOGPRTNOTIFY", &v);
    return v;
  }();
  return on != 0;
}

bool Offline() { return network::g_OfflineFromMaster.load() != 0; }

// Sends a prepared request; the reply or null.
const uint8_t* Ask(int till, int length, int* replyLength) {
  int error = 0;
  return network::TheYQNet().SendWaitLen(till, length, replyLength, &error);
}

// Splits a reference into its till (this till for "00") and name; false when it names no printer.
bool SplitReference(const std::string& reference, int& till, std::string& name) {
  // Checking both digits first keeps std::stoi from throwing. "0ABAR" gives till 10 and "BAR", and
  // "00BAR" gives this till.
  if (reference.size() < 3 || !std::isxdigit(static_cast<unsigned char>(reference[0])) ||
      !std::isxdigit(static_cast<unsigned char>(reference[1])))
    return false;
  till = std::stoi(reference.substr(0, 2), nullptr, 16);
  if (till == 0) till = g_TillNo;
  name = reference.substr(2, 10);
  return till != 0xFF;
}

uint16_t OnNotify(uint16_t, const uint8_t* request, uint8_t*, uint16_t*) {
  const PrtNotifyRecord r = DecodePrtNotify(request);
  // Naming this till as the sender leads straight to its job table, and the network flag keeps a
  // till that is not the master from reporting the change to the master a second time.
  prt_notify(r.till, r.name, g_TillNo, r.job, r.state, r.error, true, r.linpp);
  return 0;
}

uint16_t OnStatus(uint16_t, const uint8_t* request, uint8_t*, uint16_t*) {
  PrinterManagerShow(DecodePrtNotify(request));
  return 0;
}

uint16_t OnState(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  // The name is taken out first because the reply reuses its first two bytes, which are set to 0
  // below.
  const std::string name = GetName(request + 2, 10);
  std::memcpy(reply, request, kRecordSize);
  PutU16(reply + 2, 0);
  PutU16(reply + 20, PrinterStateGet(name, g_TillNo));
  *length = kRecordSize;
  return 0;
}

uint16_t OnHold(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  int till = 0;
  std::string name;
  // A reference that names no printer is answered without setting a reply length. Otherwise the
  // printer is looked up here by name alone.
  if (!SplitReference(GetName(request + 6, 12), till, name)) return 0;
  const int operation = GetU16(request + 2);
  std::memcpy(reply, request, kHoldSize);
  *length = kHoldSize;
  if (operation == 1) {
    PrinterHoldSet(GetU16(request + 4), name, true);
  } else if (operation == 2) {
    PutU16(reply + 4, PrinterHeldLocal(name) ? 1 : 0);
  }
  return 0;
}

std::mutex g_managerLock;
// The last state seen per printer, under keys such as "003.KITCHEN1".
std::map<std::string, int> g_shown;

}  // namespace

void EncodePrtNotify(uint16_t command, const PrtNotifyRecord& r, uint8_t* out) {
  std::memset(out, 0, kRecordSize);
  PutU16(out, command);
  PutName(out + 2, r.name, 10);
  PutU16(out + 12, r.till);
  PutU16(out + 14, r.job);
  PutU16(out + 16, r.linpp);
  PutU16(out + 20, r.state);
  PutU16(out + 22, r.error);
}

PrtNotifyRecord DecodePrtNotify(const uint8_t* in) {
  PrtNotifyRecord r;
  r.name = GetName(in + 2, 10);
  r.till = GetU16(in + 12);
  r.job = GetU16(in + 14);
  r.linpp = GetU16(in + 16);
  // State and error are signed: an error of -1 travels as FF FF, reads back as 65535 and becomes
  // -1 again through the cast.
  r.state = static_cast<int16_t>(GetU16(in + 20));
  r.error = static_cast<int16_t>(GetU16(in + 22));
  return r;
}

// Example with master 1: till 5 prints a job of till 3. Till 5 sends the status to till 1 and the
// notice to till 3, whose OnNotify calls this again with itself as sender and so reaches its own
// job table.
void prt_notify(int till, const std::string& name, int sendingTill, int job, int state, int error, bool fromNetwork,
                int linpp) {
  const PrtNotifyRecord record{name.substr(0, 10), till, job, linpp, state, error};
  if (network::IsMasterTill()) {
    PrinterManagerShow(record);
  } else if (!fromNetwork && !Offline() && network::TheYQNet().Running()) {
    uint8_t* buffer = network::TheYQNet().GetSendBuffer();
    if (buffer) {
      EncodePrtNotify(kCmdPrtStatus, record, buffer);
      int length = 0;
      Ask(network::MasterTill(), kRecordSize, &length);
    }
  }
  // The till that sent the job hears of it; a proxied till's jobs were sent by the master.
  int sender = sendingTill;
  if (sender != g_TillNo && GetProxyTill(sender) != 0) sender = network::MasterTill();
  if (sender != g_TillNo && sender > 0) {
    if (TillReachable(sender) > 0 && !Offline() && network::TheYQNet().Running()) {
      if (uint8_t* buffer = network::TheYQNet().GetSendBuffer()) {
        EncodePrtNotify(kCmdPrtNotify, record, buffer);
        int length = 0;
        Ask(sender, kRecordSize, &length);
      }
    }
    // The job is recorded at the sending till, so this till's table is left alone even when the
    // notice could not be sent.
    return;
  }
  int oldState = 0, oldError = 0;
  // Without a true result from the job table, nothing is journaled or logged.
  if (!JobTableNotify(till, record.name, job, linpp, state, error, oldState, oldError)) return;
  if (SpoolHooks().journalPrinterState) SpoolHooks().journalPrinterState(till, record.name, state);
  if (LogNotify())
    LogPrintf("prt_notify: %s %d state=%d/%d err=%d/%d %d", record.name.c_str(), till, oldState, state, oldError, error,
              job);
}

void PrinterManagerShow(const PrtNotifyRecord& r) {
  {
    // The lock covers only the comparison and the update; the database and message work below runs
    // without it.
    std::lock_guard<std::mutex> hold(g_managerLock);
    const std::string key = Format("%03d.%s", r.till, text::ToUpper(r.name).c_str());
    auto it = g_shown.find(key);
    const int last = it == g_shown.end() ? 0 : it->second;
    // Stored for every state, including those without a message, so a printer that goes offline,
    // recovers and goes offline again is reported twice. A different error number within state 4
    // counts as no change.
    g_shown[key] = r.state;
    if (last == r.state) return;
  }
  std::string state;
  switch (r.state) {
    case 1: state = "Offline"; break;
    case 2: state = "Out of paper"; break;
    case 3: state = "Turned off"; break;
    case 4: state = Format("Error %d", r.error); break;
    case 10: state = "Cover open"; break;
    default: return;
  }
  std::string label;
  CPrinter row;
  if (row.Equ(r.till, r.name.c_str())) row.GetField("PrinterAlias", label);
  label = text::TrimRight(label);
  if (label.empty()) label = Format("POS %d Printer %s", r.till, r.name.c_str());
  const std::string message = label + " " + state;
  std::string targets;
  const struct {
    const char* key;
    const char* line;
  } kinds[] = {{"PRT_TARGET", "$TARGET "}, {"PRT_TARGETX", "$TARGETX "}, {"PRT_TARGETS", "$TARGETS "}};
  for (const auto& k : kinds) {
    std::string value;
    // IniGetString returns 0 when it finds a value. For till 5, "PRT_TARGET.5" is tried before the
    // general "PRT_TARGET", and a kind with neither adds no line.
    if (IniGetString(nullptr, Format("%s.%d", k.key, r.till).c_str(), value) != 0 &&
        IniGetString(nullptr, k.key, value) != 0)
      continue;
    if (value.size() > 4096) value.resize(4096);
    targets += std::string(k.line) + value + "\n";
  }
  if (targets.empty()) return;
  if (SpoolHooks().userMessage) {
    SpoolHooks().userMessage(targets, "${N} Printer Manager", "30M", message);
  } else {
    LogPrintf("Printer Manager: %s", message.c_str());
  }
}

void PrinterManagerReset() {
  std::lock_guard<std::mutex> hold(g_managerLock);
  g_shown.clear();
}

// Till 0 and this till are answered from the local list. A till cut off from its master gets 0
// without asking, whereas a missing buffer or reply gives kStateUnreachable.
int PrinterStateGet(const std::string& name, int till) {
  if (till == 0 || till == g_TillNo) return PrinterStateGet(name);
  if (!network::IsMasterTill() && Offline()) return 0;
  uint8_t* buffer = network::TheYQNet().GetSendBuffer();
  if (!buffer) return kStateUnreachable;
  std::memset(buffer, 0, kRecordSize);
  PutU16(buffer, kCmdPrtState);
  PutName(buffer + 2, name, 10);
  PutU16(buffer + 12, till);
  int length = 0;
  const uint8_t* reply = Ask(till, kRecordSize, &length);
  // The state occupies bytes 20 and 21, so a shorter reply cannot hold it.
  if (!reply || length < 22) return kStateUnreachable;
  return static_cast<int16_t>(GetU16(reply + 20));
}

void PrinterHoldRef(const std::string& reference, int hold) {
  int till = 0;
  std::string name;
  if (!SplitReference(reference, till, name)) return;
  if (till == g_TillNo) {
    PrinterHoldSet(hold, name, true);
    return;
  }
  if (Offline()) return;
  uint8_t* buffer = network::TheYQNet().GetSendBuffer();
  if (!buffer) return;
  std::memset(buffer, 0, kHoldSize);
  PutU16(buffer, kCmdPrtHold);
  PutU16(buffer + 2, 1);
  PutU16(buffer + 4, hold ? 1 : 0);
  // The whole reference is sent, not just the name, because OnHold splits it again at the other
  // end.
  PutName(buffer + 6, reference, 12);
  int length = 0;
  Ask(till, kHoldSize, &length);
}

// A 0 can also mean that the reference was invalid, the till was offline or no usable reply came,
// so it does not prove that the printer is free.
int PrinterHeldGet(const std::string& reference) {
  int till = 0;
  std::string name;
  if (!SplitReference(reference, till, name)) return 0;
  if (till == g_TillNo) return PrinterHeldLocal(name) ? 1 : 0;
  if (Offline()) return 0;
  uint8_t* buffer = network::TheYQNet().GetSendBuffer();
  if (!buffer) return 0;
  std::memset(buffer, 0, kHoldSize);
  PutU16(buffer, kCmdPrtHold);
  PutU16(buffer + 2, 2);
  PutName(buffer + 6, reference, 12);
  int length = 0;
  const uint8_t* reply = Ask(till, kHoldSize, &length);
  return reply && length >= 6 && GetU16(reply + 4) == 1 ? 1 : 0;
}

// These two act on the local list without force and leave printers with a running timer alone,
// unlike PrinterHoldRef, which forces the change.
void PrinterHold(const std::string& name) { PrinterHoldSet(1, name, false); }
void PrinterRelease(const std::string& name) { PrinterHoldSet(0, name, false); }

// Handles one unconfirmed job per call. PrinterStateGet may wait for another till's reply, and
// passing this till as the sender brings the result into the local job table.
void SpoolConfirmPoll() {
  int till = 0, error = 0;
  std::string name;
  if (!JobTableNextUnconfirmed(till, name, error)) return;
  prt_notify(till, name, g_TillNo, 0, PrinterStateGet(name, till), error, false);
}

void SpoolRegisterHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    network::YQNetRegisterHandler(kCmdPrtNotify, &OnNotify);
    network::YQNetRegisterHandler(kCmdPrtStatus, &OnStatus);
    network::YQNetRegisterHandler(kCmdPrtState, &OnState);
    network::YQNetRegisterHandler(kCmdPrtHold, &OnHold);
  });
}

}  // namespace brenlo::spooler
