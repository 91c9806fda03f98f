// The hotel requests of a device (codes 135 to 138): a room's accounts, a voucher for an account and a
// charge posted to it, through the till's hotel interface, for a table the device holds.
//
// The hotel request record from payload byte 6: 0-3 room, 4-5 the voucher kind (1 the charged voucher,
// 0 the signature voucher), 6-26 the account's file index as decimal text, 27-30 the payment method
// (its number less 1), 31-34 the amount in pence.
#include <cstring>

#include "till/interfaces/hotel/PMSCommon.h"
#include "till/registry/RegistryTrx.h"
#include "till/tables/handheld/ExtProcess.h"
#include "till/tables/handheld/ExtTran.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::le::Put;

constexpr int kHotelRecordAt = 6, kHotelRecordSize = 35;
constexpr int kReplyHead = 64;   // the reply record without its accounts

HotelRequest HotelRequestOf(const CYQExtProcess::Request& r) {
  const int at = kHotelRecordAt;
  HotelRequest q;
  q.Room = r.S32(at);
  q.Charged = r.U16(at + 4) ? 1 : 0;
  std::memcpy(q.Account, r.p + at + 6, sizeof q.Account - 1);
  q.Account[sizeof q.Account - 1] = 0;
  q.PayMeth = r.S32(at + 27);
  q.Amount = r.S32(at + 31);
  return q;
}

}  // namespace

void CYQExtProcess::Hotel(Request& r) {
  CPMSCommon* pms = ActiveHotelInterface();
  if (!pms) return SetError(r, 7100, "PMS Configuration error");
  if (Short(r, kHotelRecordAt + kHotelRecordSize)) return;
  const int table = r.U16(2), split = r.U16(4);
  hh::Opened t = hh::OpenExisting(r, table, split, {7131, "Table %d open error %d", 7132, "Table %d load error %d"});
  if (!t) return;
  brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
  if (!CheckDevice(*t, r)) return (void)reg.TableUnlock(*t);
  const HotelRequest q = HotelRequestOf(r);
  const int device = r.partner->id;
  hotelreply_def answer{};
  switch (r.code) {
    case 135:
      pms->Enquire(q, device, t.get(), answer);
      std::memset(r.reply + 1, 0, 2);
      std::memcpy(r.reply + 3, &answer, sizeof answer);
      r.SetLength(3 + static_cast<int>(sizeof answer));
      break;
    case 136: {
      int error = 0;
      if (pms->PrintVoucher(q, 0, t.get(), error)) SetError(r, 7133, "Voucher error %d", error);
      else SetError(r, 0, "%s", "");
      break;
    }
    case 137:
      pms->PostCharge(q, device, t.get(), answer);
      std::memset(r.reply + 1, 0, 2);
      std::memcpy(r.reply + 3, &answer, kReplyHead);
      r.SetLength(3 + kReplyHead);
      break;
    default:
      SetError(r, 7150, "ProcessHotelResponseCheck not implemented");
      break;
  }
  reg.TableUnlock(*t);
}
