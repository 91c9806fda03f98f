// The split selection panel "SPLITPICK": the open splits of a table with their holder and amount,
// paged, a touch choosing one, "NEW" asking for a new split and cancel leaving.
#include <algorithm>
#include <string>

#include "platform/text/Text.h"
#include "till/network/Packet.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Touch.h"
#include "till/trading/CurrentTran.h"

using brenlo::registry::Registry;

namespace {

// One per bit of the 16-bit split mask, so splits run from 0 to 15 and paging ends here.
constexpr int kSplits = 16;

// The row texts of one split: ".COL1" table and split, ".COL2" holder, ".COL3" amount; false when the
// registry could not tell.
bool SplitRow(int table, int split, std::string& holder, std::string& amount) {
  // Two lookups in a row: the table entry gives the transaction number, which goes into the
  // request buffer at offset 8, and the summary is then decoded from that same buffer. On failure
  // holder stays empty and the error text takes the amount's place, "Error A" for the first lookup
  // and "Error B" for the second.
  brenlo::registry::yqtrx_def entry;
  if (!Registry().FindTable(table, split, entry)) {
    amount = brenlo::text::Format("Error A %d", Registry().GetLastError());
    return false;
  }
  uint8_t summary[256] = {};
  brenlo::network::PutU32(summary + 8, entry.TrnNo);
  if (!Registry().GetTranSummary(summary, false)) {
    amount = brenlo::text::Format("Error B %d", Registry().GetLastError());
    return false;
  }
  trnhead_def head;
  Decode(summary, head);
  // A seat wins over a server number. An odd SplitWays adds two dots: seat 3 with SplitWays 5
  // shows "S3..", with 4 it shows "S3".
  if (head.SplitSeat) holder = brenlo::text::Format((head.SplitWays & 1) ? "S%d.." : "S%d", head.SplitSeat);
  else if (static_cast<int>(head.SrvNo)) holder = brenlo::text::Format("%d", static_cast<int>(head.SrvNo));
  else holder = "free";
  amount = brenlo::text::Format("%9.2f", head.SlipBalance / 100.0);   // the summary carries the total there
  return true;
}

}  // namespace

int SplitSelect(uint16_t splitMask, int table, bool allowNew, int* newChosen) {
  ScreenTouch& touch = TouchApi();
  if (newChosen) *newChosen = 0;
  // At least one row, because with none the draw loop would not run and next would stay at
  // pageStart, so paging could not advance.
  const int rows = std::max(1, touch.KWTGetCells("SPLITPICK.COL1"));
  CellPrintf("SPLITPICK.TITLE", 0, "%s", "Split selection");
  CellPrintf("SPLITPICK.NEW", 0, "%s", allowNew ? "New split" : "");
  touch.KWTSetCellVisible("SPLITPICK.NEW", 0, allowNew ? 1 : 0);
  CellPrintf("SPLITPICK.HDR1", 0, "%s", "Table");
  CellPrintf("SPLITPICK.HDR2", 0, "%s", "Srvr");
  CellPrintf("SPLITPICK.HDR3", 0, "%s", "Amount");
  int pageStart = 0, next = 0;
  // Maps each drawn row to its split, or -1 for a row that can't be chosen. The tests against 64
  // in draw and in the touch handling keep rows within this array.
  int shown[64] = {};
  auto draw = [&] {
    int row = 0, split = pageStart;
    // split moves on every pass but row only when a row is written, so absent splits leave no
    // gaps. With mask 0x000B and two rows, the first page shows splits 0 and 1 and leaves next at
    // 2; the second shows split 3 and one blank row.
    for (; row < rows && row < 64; ++split) {
      if (split >= kSplits) {
        // Past the last split the remaining rows are blanked, otherwise a short page would keep
        // texts of the page before.
        CellPrintf("SPLITPICK.COL1", row, "%s", "");
        CellPrintf("SPLITPICK.COL2", row, "%s", "");
        CellPrintf("SPLITPICK.COL3", row, "%s", "");
        shown[row++] = -1;
        continue;
      }
      if (!(splitMask & (1u << split))) continue;
      std::string holder, amount;
      const bool ok = SplitRow(table, split, holder, amount);
      CellPrintf("SPLITPICK.COL1", row, "%3d.%s", table, split ? brenlo::text::Format("%d", split).c_str() : "");
      CellPrintf("SPLITPICK.COL2", row, "%s", holder.c_str());
      CellPrintf("SPLITPICK.COL3", row, "%s", amount.c_str());
      shown[row++] = ok ? split : -1;
    }
    next = split;
    const bool before = pageStart > 0 && (splitMask & ((1u << pageStart) - 1));
    const bool after = next < kSplits && (splitMask >> next) != 0;
    touch.KWTSetCellVisible("SPLITPICK.PAGE", 0, before ? 1 : 0);
    touch.KWTSetCellVisible("SPLITPICK.PAGE", 1, after ? 1 : 0);
  };
  draw();
  ShowPanel("SPLITPICK");
  CKWTouch& input = KWTouch();
  int result = -1;
  for (bool done = false; !done;) {
    const InputEvent e = WaitInputEvent();
    // Leaving here or by CANCEL keeps result at -1.
    if (e.code == kCodeCancel || (input.closing && e.code == 0)) break;
    if (input.source != kSrcCell || input.GetTouchedPanel() != "SPLITPICK") continue;
    const std::string group = input.GetTouchedCell();
    const int cell = input.TouchedCellNo();
    if (group == "COL1" && cell >= 0 && cell < rows && cell < 64 && shown[cell] >= 0) {
      result = shown[cell];
      done = true;
    } else if (group == "CANCEL") {
      done = true;
    } else if (group == "NEW" && allowNew) {
      // The return value is -1 for a new split too, so only newChosen tells it apart from a
      // cancel.
      if (newChosen) *newChosen = 1;
      done = true;
    } else if (group == "PAGE" && cell == 0) {
      // Paging back goes to the first page, not to the previous one, as no earlier page starts are
      // kept.
      pageStart = 0;
      draw();
    } else if (group == "PAGE" && cell == 1 && next < kSplits) {
      pageStart = next;
      draw();
    }
  }
  RemovePanel("SPLITPICK");
  WaitInputTimeout(100);
  return result;
}
