// The room route of the tender (payment types 4 and 5): the bill goes to a guest room by the kind of
// hotel interface in use, the own room accounts first, then the Innsite and Micros links, else the
// standard posting-file interface (which without its settings prints vouchers only).
#include "till/base/Config.h"
#include "till/accounts/RoomControl.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/interfaces/hotel/Innsite.h"
#include "till/interfaces/hotel/Micros.h"
#include "till/payments/Payments.h"
#include "till/transaction/Transaction.h"

namespace {
int g_LastResult = 0;
}  // namespace

int RoomAccountCharge(CTransaction& tran, payment3_def& payment) { return CRoomControl::DoHotelTrn(payment, tran); }

int RoomTenderLastResult() { return g_LastResult; }

int RoomTenderKind() {
  if (CfgSysInt("HotelPexonPOSEnable")) return kRoomKindOwnAccounts;
  if (CfgSysInt("InnEnable") && CfgSysInt("InnTill")) return kRoomKindInnsite;
  if (CfgSysInt("MFEnable") && CfgSysInt("MFTill")) return kRoomKindMicros;
  return kRoomKindStandard;
}

int RoomTender(CTransaction& tran, payment3_def& payment) {
  payment.Amount = payment.Tender;
  int result = -1;
  const int kind = RoomTenderKind();
  switch (kind) {
    case kRoomKindOwnAccounts:
      result = RoomAccountCharge(tran, payment);
      break;
    case kRoomKindInnsite:
      result = CInnsite::Instance().AccountEntry(payment, tran);
      if (result == 0) tran.head.ModeFlags |= trnflags::kHotelCharged;
      break;
    case kRoomKindMicros:
      result = CMicros::Instance().AccountEntry(payment, tran);
      if (result == 0) tran.head.ModeFlags |= trnflags::kHotelCharged;
      break;
    default:
      result = CHotelStd::Instance().ChargeRoom(payment, tran);
      if (result == 0) tran.head.ModeFlags |= trnflags::kHotelCharged;
      break;
  }
  if (result != 0) payment.AccountID = 0;
  g_LastResult = result;
  return result;
}
