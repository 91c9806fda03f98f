// A picked booking before it is seated: its checks, the arrival question, its fields on a bill, the
// opening line and the booking's text kept on the master.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "db/records/CatalogueRecords.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDControlState.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

using rdcontrol::S;

namespace {

constexpr char kRDSeatTitle[] = "${N} ResDiary";
constexpr uint64_t kRDOpenerPlu = 100000000060000ull;
constexpr size_t kGuestOffset = 72, kGuestLength = 40;

}  // namespace

bool CRD_Control::CheckSeatable() {
  const RD_BookingInfo& b = S().current;
  if (!b.bookingId) {
    GlobalMsgBox().MessageOk(kRDSeatTitle, "%s", "No booking available");
    return false;
  }
  if (b.arrivalStatus != 0) {
    GlobalMsgBox().MessageOk(kRDSeatTitle, "%s", "Booking has already arrived");
    return false;
  }
  if (b.mealStatus != 0 && b.mealStatus != 10 && b.mealStatus != 11) {
    GlobalMsgBox().MessageOk(kRDSeatTitle, "Meal Status incorrect (%d)", b.mealStatus);
    return false;
  }
  return true;
}

bool CRD_Control::CheckAtBar() {
  const RD_BookingInfo& b = S().current;
  if (!b.bookingId) {
    GlobalMsgBox().MessageOk(kRDSeatTitle, "%s", "No booking available");
    return false;
  }
  if (b.arrivalStatus == 3) return true;
  GlobalMsgBox().MessageOk(kRDSeatTitle, "%s", "Booking is not registered at bar");
  return false;
}

int CRD_Control::ArrivalStatusAsk() {
  const int answer =
      GlobalMsgBox().AskChoice(kRDSeatTitle, "Cancel", "Partial", "Fully", "%s", "Choose arrival status\nor Cancel");
  return answer == 2 ? 1 : answer == 1 ? 2 : -1;
}

bool CRD_Control::OpeningItem(item5_def& item) {
  CProduct opener;
  if (!opener.Equ(kRDOpenerPlu)) return false;
  item = item5_def{};
  item.PluID = kRDOpenerPlu;
  item.Quantity = item.QuantityOriginal = 1.0f;
  item.SplitByD = item.SplitByN = 1;
  item.ProdType = 42;
  item.ProdCat = opener.m_Rec.ProdCat;
  return true;
}

std::string CRD_Control::TranCustomerName(const CTransaction& t) {
  uint8_t bytes[trnext_def::kSize];
  Encode(t.ext, bytes);
  const char* from = reinterpret_cast<const char*>(bytes + kGuestOffset);
  return std::string(from, strnlen(from, kGuestLength));
}

void CRD_Control::SetTranCustomerName(CTransaction& t, const std::string& name) {
  uint8_t bytes[trnext_def::kSize];
  Encode(t.ext, bytes);
  std::memset(bytes + kGuestOffset, 0, kGuestLength);
  std::memcpy(bytes + kGuestOffset, name.data(), std::min(name.size(), kGuestLength));
  Decode(bytes, t.ext);
}

bool CRD_Control::TranBooking(const CTransaction& t, ReservationBooking* booking) {
  if (!Active() || !booking || t.ext.TableStatusId == 0) return false;
  booking->name = TranCustomerName(t);
  booking->partial = t.ext.ArrivalStatus == 2;
  booking->vip = (t.ext.BookingFlags & kRDVipFlag) != 0;
  return true;
}

void CRD_Control::BookingToBill(CTransaction& t, const RD_BookingInfo& b) {
  t.ext.TableStatusId = static_cast<uint32_t>(b.bookingId);
  SetTranCustomerName(t, b.fullName);
  t.ext.BookingFlags = static_cast<uint16_t>((t.ext.BookingFlags & ~kRDVipFlag) | (b.vip ? kRDVipFlag : 0u));
  const long id = std::strtol(b.customerId.c_str(), nullptr, 10);
  const uint32_t customer = id > 0 ? static_cast<uint32_t>(id) : 0;
  t.head.CustomerID = customer;
  t.ext.RDCustomerID = customer;
}

int CRD_Control::BookingXmlSave() {
  const RD_BookingInfo& b = S().current;
  if (!b.bookingId) return 0;
  const std::string windowsPath = brenlo::text::Format("C:\\Tpro\\Data\\RD\\RDBooking%010d.XML", b.bookingId);
  const std::string local = brenlo::paths::Map(windowsPath);
  const std::string& text = S().bookingText;
  if (const brenlo::file::WriteResult w = brenlo::file::WriteFileAtomic(local, text.data(), text.size()); !w) {
    LogPrintf("CRD_Control::BookingXmlSave %s not written (%d)", local.c_str(), w.error);
    return 0;
  }
  if (brenlo::network::IsMasterTill()) return 1;
  // The master keeps every booking's text, at the same path.
  const int error = brenlo::network::TheYQNet().NetPut(brenlo::network::MasterTill(), windowsPath.c_str(),
                                                       windowsPath.c_str(), "F");
  if (error != 0) {
    LogPrintf("CRD_Control::BookingXmlSave %s not copied to the master (%d)", windowsPath.c_str(), error);
    return 0;
  }
  return 1;
}
