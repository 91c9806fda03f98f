// Free tabs of a table area and the release of a table held elsewhere.
#include <cstdint>
#include <cstring>
#include <mutex>

#include "db/records/SiteRecords.h"
#include "till/base/Log.h"
#include "till/network/MasterState.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;

namespace {

// Hands out free table numbers from a table area and releases tables held elsewhere. The master
// searches its own registry, while other tills send it a request, so the search position per area
// lives in one place. Releasing works either on a named table, whose split is opened and cleared,
// or on the open bill when no table is given.
constexpr char kAutoTab[] = "AutoTab";

// Every caller of this process, local or served for another till, takes its number under this lock.
std::mutex& AutoTableLock() {
  // A function-local static is built on first use, and safely so when two threads arrive together.
  static std::mutex lock;
  return lock;
}

int AutoTableLocal(int area) {
  CTableAreas row;
  if (area <= 0 || !row.Equ(area)) return 0;
  const int low = row.m_Rec.TblnoLo, high = row.m_Rec.TblnoHi;
  // Table numbers must fit 1 to 65535 and the range must not be reversed; otherwise there is no
  // free table.
  if (low < 1 || high < low || high > 0xFFFF) return 0;
  // Held from reading the position to storing the next one, so two callers cannot both pick the
  // same candidate.
  std::lock_guard<std::mutex> hold(AutoTableLock());
  CTillVars vars;
  int32_t start = low;
  vars.GetValue(kAutoTab, area, start);
  // The stored position may be one past the end: for tables 200 to 210, handing out 210 stores
  // 211, and the next search starts at 200 again.
  int candidate = start < low || start > high ? low : static_cast<int>(start);
  // Tries each table of the range once, wrapping at the top, so a full area ends with 0.
  for (int tried = 0; tried <= high - low; ++tried) {
    uint32_t mask = 0;
    const int open = Registry().GetTableSplits(0, candidate, mask);
    // A count after a registry error proves nothing, so the search stops rather than hand out a
    // table that may be in use.
    if (Registry().GetLastError() != 0) return 0;
    if (open == 0) {
      if (!CTillVars().SetValue(kAutoTab, area, candidate + 1))
        LogPrintf("AutoTableNumber: area %d next table not stored", area);
      return candidate;
    }
    candidate = candidate >= high ? low : candidate + 1;
  }
  return 0;
}

// Command 106 sub-operation 5 to the master: the table number back, 0 on any error.
int AutoTableRemote(int area) {
  using namespace brenlo::network;
  // The request is 8 bytes: command at 0, sub-operation at 2, area at 4. The number is read from
  // offset 8 of the reply.
  uint8_t* request = TheYQNet().GetSendBuffer();
  std::memset(request, 0, 8);
  PutU16(request, YQCMD_MISC106);
  PutU16(request + 2, 5);
  PutU32(request + 4, static_cast<uint32_t>(area));
  int status = 0, error = 0;
  const uint8_t* reply = YQNetMasterRequest(8, &status, &error);
  if (!reply || status || error) return 0;
  return static_cast<int>(GetU32(reply + 8));
}

}  // namespace

int AutoTableNumber(int area) {
  if (Registry().IsMasterHere()) return AutoTableLocal(area);
  if (brenlo::network::g_OfflineFromMaster.load() != 0) return 0;
  return AutoTableRemote(area);
}

void AutoTableReset() {
  // The same lock keeps a reset from falling between a search's read and its store.
  std::lock_guard<std::mutex> hold(AutoTableLock());
  CTillVars().DeleteName(kAutoTab);
}

bool TableReleaseCommand(int table) {
  constexpr char kTitle[] = "${N} Trading";
  // Bits above the low 16 are dropped first, so a value with only high bits set counts as table 0.
  table &= 0xFFFF;
  const bool open = TranIsOpen();
  if (table != 0 || !open) {
    if (table == 0) return false;
    uint32_t mask = 0;
    const int splits = Registry().GetTableSplits(0, table, mask);
    if (Registry().GetLastError() != 0 || splits == 0) return false;
    int split = 0;
    if (splits < 2) {
      brenlo::registry::yqtrx_def entry;
      // Searching on from -1 lets split 0 be found as well.
      if (!Registry().FindNextSplit(table, -1, entry)) return false;
      split = entry.Split;
    } else {
      // With several splits the operator picks one from the mask; a negative result means none was
      // chosen.
      split = SplitSelect(static_cast<uint16_t>(mask), table, false, nullptr);
      if (split < 0) return false;
    }
    CTransaction held;
    if (!Registry().TranOpen(held, table, split, 0, true, false, false)) {
      GlobalMsgBox().MessageOk(kTitle, "Table %d.%d could not be opened (%d)", table, split, Registry().GetLastError());
      return false;
    }
    return Registry().Clear(held);
  }
  if (CurrentTran().head.TblNo == 0) return false;
  if (!GlobalMsgBox().AskYesNo(kTitle, "%s", "Release Table for any server?")) return false;
  ReleaseCurrentTran(false);
  return true;
}
