/*
 * Takes one request from a device, checks that the till it works for has an open session, and
 * passes it by its first byte to a handler, which writes the answer into that device's packet
 * buffer. A Request carries both sides: the payload to read and the reply area to fill. The
 * helpers that refuse (Short, CheckDevice, GroupLock) fill in the error reply themselves, so a
 * handler only has to return. Init loads the switches the handlers consult and ties the group
 * listener to the monitor; until it runs, every switch is off and there is no listener.
 */
#include "till/tables/handheld/ExtProcess.h"

#include <cstdarg>
#include <cstring>

#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/RecentEvents.h"
#include "till/base/Settings.h"
#include "till/base/YQUtil.h"
#include "till/opdb/TillData.h"
#include "till/registry/RegistryTrx.h"
#include "till/tables/handheld/ExtExport.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::le::Get;
using brenlo::le::Put;

int IniFlag(const char* key) {
  int v = 0;
  IniGetInt("KWNET", key, &v);
  return v;
}

}  // namespace

// Built on the first call and destroyed at program exit, where the destructor may find the group
// monitor already stopped.
CYQExtProcess& ExtProcess() {
  static CYQExtProcess process;
  return process;
}

// Offsets count from the request code at byte 0. With n = 6, offset 4 is read and offset 5 gives
// 0, so a 0 can also mean that the field was not sent.
int CYQExtProcess::Request::U16(int at) const { return at + 2 <= n ? Get<uint16_t>(p + at) : 0; }

int32_t CYQExtProcess::Request::S32(int at) const { return at + 4 <= n ? Get<int32_t>(p + at) : 0; }

// The reply's length goes to the same place in the header, bytes 9 and 10, from which ProcessIn
// reads the request's length.
void CYQExtProcess::Request::SetLength(int length) {
  Put<uint16_t>(partner->pkt + 9, static_cast<uint16_t>(length));
}

namespace {

// A monitor stopped since took its listeners with it.
void UnregisterGrouper(CTableGroupingMonitor::EventHandler* grouper) {
  if (!grouper) return;
  if (CTableGroupingMonitor* monitor = TableGroupMonitorIfStarted()) monitor->UnregisterHandler(grouper);
}

}  // namespace

// The monitor holds a plain pointer to the listener, so it must let go of it before grouper_ frees
// it.
CYQExtProcess::~CYQExtProcess() { UnregisterGrouper(grouper_.get()); }

void CYQExtProcess::Init() {
  int grouping = 0;
  CfgSysGetInt("TableGroupingEnable", &grouping);
  grouping_ = grouping != 0;
  // The order matters when Init runs again: the old listener is taken off the monitor while it
  // still exists, and only then freed.
  UnregisterGrouper(grouper_.get());
  grouper_.reset();
  if (grouping_) {
    const int tables = TableGroupMonitorGet().TblMax();
    grouper_ = std::make_unique<CGrouper>(tables);
    if (!TableGroupMonitorGet().RegisterHandler(grouper_.get()))
      LogPrintf("CYQExtProcess: the group monitor takes no more listeners: group polls see no changes");
  }
  // With grouping off these two stay false and their keys are not even read.
  forceDrawer0_ = grouping_ && IniFlag("HHFORCEDRAWER0");
  pluFreeTextCheck_ = grouping_ && IniFlag("HHPLUFREETEXTCHECK");
  noPasswordless_ = IniFlag("HHNOPASSWORDLESS") != 0;
}

int CYQExtProcess::ThisTill() const { return g_TillNo; }

bool CYQExtProcess::TillInRange(int till) { return till >= TillLow && till <= TillHigh; }

void CYQExtProcess::SetError(Request& r, int result, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = brenlo::text::FormatV(format, args);
  va_end(args);
  // Besides the text, a result reply holds the code (1 byte), the result (2) and the closing NUL
  // (1). A room of 2036 therefore leaves 2032 characters; longer text is cut.
  const int room = r.Room() - 4;
  if (static_cast<int>(text.size()) > room) text.resize(static_cast<size_t>(room));
  r.reply[0] = static_cast<uint8_t>(r.code);
  Put<uint16_t>(r.reply + 1, static_cast<uint16_t>(result));
  std::memcpy(r.reply + 3, text.c_str(), text.size() + 1);
  r.SetLength(static_cast<int>(text.size()) + 4);
}

// True means refused, with the reply already written. The argument is a byte count, while the
// error names the last missing offset: 7 bytes wanted reports item 6.
bool CYQExtProcess::Short(Request& r, int bytes) {
  if (r.Has(bytes)) return false;
  SetError(r, 1110, "Invalid (%d) structure item no. %d", 4, bytes - 1);
  return true;
}

// Table 12 with split 0 gives "Table 12", with split 3 "Table 12.3". For table 0 the split is a
// server number and is left out of the name.
std::string CYQExtProcess::TableName(int table, int split) const {
  if (table == 0) return ExpandTextTags("${BARinGeneral}");
  if (split) return brenlo::text::Format("Table %d.%d", table, split);
  return brenlo::text::Format("Table %d", table);
}

// A holding device of 0 means that no device has the table, so any may go on. On refusal only the
// reply is written; the transaction is not unlocked here.
bool CYQExtProcess::CheckDevice(CTransaction& t, Request& r) {
  if (t.head.ExtDevice == 0 || t.head.ExtDevice == r.partner->id) return true;
  SetError(r, 1070, "Table %d not opened by this device", static_cast<int>(t.head.TblNo));
  return false;
}

bool CYQExtProcess::ReleaseAndDispatch(CTransaction& t, int flag, int consoleProxy) {
  if (flag & 1) {
    CCfgTill till;
    int autoRelease = 0;
    if (till.Equ(consoleProxy) && till.GetField("AutoRelease", autoRelease) && autoRelease) t.SetServer(0);
  }
  t.head.ExtDevice = 0;
  t.head.TillActive = 0;
  const bool saved = t.Save();
  // TranDispatch stands first so that it runs even when the save failed; the other way round, &&
  // would skip it.
  return brenlo::registry::Registry().TranDispatch(t) && saved;
}

bool CYQExtProcess::GroupLock(int group, Request& r) {
  if (brenlo::registry::Registry().GroupLock(group, true)) return true;
  SetError(r, 1800, "Group %d is busy", group);
  return false;
}

std::string CYQExtProcess::EventLine(const uint8_t* payload, int length) {
  std::string line = brenlo::text::Format("CYQExtProcess::ProcessIn %d %d", length, length ? payload[0] : 0);
  const int code = length ? payload[0] : 0;
  for (int i = 1; i <= 11 && i < length; ++i) {
    // The password of a logon or a server check stays out of the log.
    const bool secret = ((code == 2 || code == 22) && (i == 5 || i == 6)) || (code == 3 && (i == 3 || i == 4));
    line += secret ? std::string(" **") : brenlo::text::Format(" %02X", payload[i]);
  }
  return line;
}

int CYQExtProcess::ProcessIn(const uint8_t* request, Partner& partner) {
  Request r;
  r.n = Get<uint16_t>(request + 9);
  r.p = request + CYQExtTransport::kHeader;
  r.partner = &partner;
  r.reply = partner.pkt + CYQExtTransport::kHeader;
  // Without payload there is no code byte, so this is answered before r.p[0] is read.
  if (r.n == 0) {
    partner.pkt[11] = 100;
    return 1;
  }
  r.code = r.p[0];
  r.reply[0] = static_cast<uint8_t>(r.code);
  // The codes listed here are served without an open session. All others, unknown ones included,
  // need a till in range whose cached state is 1: the partner's console proxy, or this till if it
  // has none.
  switch (r.code) {
    case 0: case 1: case 2: case 21: case 22: case 80: case 81: case 130: case 132: case 134: case 254: case 255:
      break;
    default: {
      const int till = partner.consoleProxy ? partner.consoleProxy : ThisTill();
      if (!TillInRange(till)) {
        SetError(r, 1101, "Proxy till out of range!");
        return 1;
      }
      if (TillStateCached(till) != 1) {
        SetError(r, 1100, "Session not open!");
        return 1;
      }
    }
  }
  // Codes 80 and 132 are polls and are kept out of the recent events. Requests refused above have
  // returned already and leave no line either.
  if (r.code != 80 && r.code != 132) RecentEventsAddText(EventLine(r.p, r.n).c_str());
  switch (r.code) {
    case 0: Logoff(r); break;
    case 1: case 2: case 21: case 22: Logon(r); break;
    case 3: ServerCheck(r); break;
    case 5: case 7: case 75: case 76: case 77: TableOpen(r); break;
    case 6: SetCovers(r); break;
    case 8: TableFetch(r); break;
    case 9: TableRelease(r); break;
    case 10: case 100: Sell(r); break;
    case 11: VoidItems(r); break;
    case 30: case 31: r.SetLength(0); break;
    case 40: PrintBill(r); break;
    case 50: Pay(r); break;
    case 70: MoveTable(r); break;
    case 81: FunctionStates(r); break;
    case 85: TimePlanQuery(r); break;
    case 90: TableOpenX(r); break;
    case 95: SplitList(r); break;
    case 101: SellX2(r); break;
    case 80: StatusPoll(r); break;
    case 108: TableFetchX(r); break;
    case 110: SetPrintProxy(r); break;
    case 120: NSplit(r); break;
    case 121: MergeSplits(r); break;
    case 122: SeatSplit(r); break;
    case 125: case 126: MoveItems(r); break;
    case 130: PrintTextRequest(r); break;
    case 132: GroupPoll(r); break;
    case 134: GroupLead(r); break;
    case 135: case 136: case 137: case 138: Hotel(r); break;
    case 139: ReceiptReprint(r); break;
    case 140: SeatChecklist(r); break;
    case 141: case 142: case 143: Loyalty(r); break;
    case 254: SystemInfo(r); break;
    case 255: ShortName(r); break;
    default: SetError(r, 101, "Unknown request %d", r.code); break;
  }
  return 1;
}

// For kind 2 the number is the distance from a fixed base: PLU 100000000000905 shows as 5. Kind 1
// shows the promotion number and ignores the PLU; other kinds show the low 32 bits of the device
// PLU.
uint32_t HandHeldItemNumber(uint64_t plu, int lineKind, int promotion) {
  if (lineKind == 1) return static_cast<uint32_t>(promotion);
  if (lineKind == 2) return static_cast<uint32_t>(plu - 100000000000900ull);
  return static_cast<uint32_t>(CYQExtExport::DevicePlu(plu) & 0xFFFFFFFFu);
}
