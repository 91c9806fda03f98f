// A booked table's last bill closed: the reservation service is told the booking's spend and what its
// bills sold, the bills of other tables fetched from the history.
#include <cstdio>

#include "platform/file/FileMeta.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/network/MasterState.h"
#include "till/opdb/TranHistory.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr char kRDClosePrefix[] = "CRD_Control::BookingTableClose ";

// Another bill of the booking, from the history: its total added and its lines summed. A copy
// fetched from the master is removed on every path.
void RDOtherBill(uint32_t trnNo, int32_t& spend) {
  const bool master = brenlo::network::IsMasterTill();
  std::string path;
  if (master) {
    path = TranHistPath(trnNo);
  } else {
    CTranHistory history;
    if (!history.Fetch(trnNo, path)) {
      LogPrintf("%sbill %08x not fetched", kRDClosePrefix, trnNo);
      return;
    }
  }
  CTransaction other;
  if (other.LoadFrom(path)) {
    spend += other.head.TotValue;
    CRD_Control::ReceiptInfoUpdate(other);
  } else {
    LogPrintf("%sbill %08x not loaded from %s", kRDClosePrefix, trnNo, path.c_str());
  }
  if (!master) brenlo::file::FileRemove(path);
}

}  // namespace

bool CRD_Control::BookingTableClose(CTransaction& t) {
  if (!LinkOn()) return true;
  const int32_t booking = static_cast<int32_t>(t.ext.TableStatusId);
  if (!t.Started()) {
    LogPrintf("%s invalid tran %08x booking=%d table=%d", kRDClosePrefix, t.head.TrnNo, booking, static_cast<int>(t.head.TblNo));
    return false;
  }
  if (!TranIsBooked(t, true)) return true;
  if (t.head.TblNo) {
    uint32_t mask = 0;
    brenlo::registry::Registry().GetTableSplits(0, t.head.TblNo, mask);
    if (mask & ~(1u << (t.head.Split & 31))) return true;   // the table's other bills are still open
  }
  if (t.head.StateFlags & trnflags::kVoid) return false;
  if (!(t.head.StateFlags & trnflags::kClosed)) {
    LogPrintf("%s tran not closed %08x booking=%d table=%d", kRDClosePrefix, t.head.TrnNo, booking, static_cast<int>(t.head.TblNo));
    return false;
  }
  RD_SplitInfo info;
  if (GetSplitInfo(info, booking) < 0) {
    LogPrintf("%s getsplitinfo fail %08x booking=%d table=%d...", kRDClosePrefix, t.head.TrnNo, booking, static_cast<int>(t.head.TblNo));
    info = RD_SplitInfo{};
  }
  ReceiptLinesClear();
  int32_t spend = t.head.TotValue;
  ReceiptInfoUpdate(t);
  for (int i = 0; i < info.count; ++i)
    if (info.trnNo[i] != t.head.TrnNo) RDOtherBill(info.trnNo[i], spend);
  const std::string request =
      Request("Close Booking",
              {{"booking_id", std::to_string(booking)}, {"spend_amount", brenlo::text::Format("%.2f", spend / 100.0)}},
              "receipt_xml", ReceiptXml());
  if (!CRD_Thread::RequestRDQ(request.data(), static_cast<int>(request.size()))) {
    LogPrintf("%s error %d %s", kRDClosePrefix, 13500, "CRD_Thread::RequestRDQ fail");
    return false;
  }
  return true;
}
