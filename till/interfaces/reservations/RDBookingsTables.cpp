#include "till/interfaces/reservations/RDBookingsTables.h"

#include <cstdlib>
#include <cstring>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"

namespace {

constexpr char kVar[] = "RD_Booking";
constexpr int kRequest111 = 22;
constexpr int kListMax = 100;

using brenlo::network::GetU16;
using brenlo::network::GetU32;
using brenlo::network::PutU16;
using brenlo::network::PutU32;

bool RDIsMaster() { return brenlo::network::IsMasterTill(); }

}  // namespace

int CRD_BookingsTables::RunLocal(int operation, int32_t* booking, int table, std::vector<int>* tables) {
  CTillVars vars;
  switch (operation) {
    case 0: {
      if (tables) tables->clear();
      const std::string sql = brenlo::text::Format(
          "SELECT * FROM TillVars WHERE [FieldName]='%s' AND [Value]=%d ORDER BY [FieldIndex]", kVar, *booking);
      for (int more = vars.MoveFirst(sql.c_str()); more; more = vars.MoveNext(1))
        if (tables && tables->size() < kListMax) tables->push_back(vars.FieldIndex);
      return 0;
    }
    case 1: {
      const int32_t now = vars.Value(kVar, table);
      if (now != 0 && *booking != 0) return 3000;
      return vars.SetValue(kVar, table, *booking) ? 0 : 3000;
    }
    case 2: {
      const int32_t now = vars.Value(kVar, table);
      if (now == 0 || (*booking != 0 && *booking != now)) return 3010;
      return vars.Delete(kVar, table) ? 0 : 3010;
    }
    case 3:
      return vars.SetValue(kVar, table, *booking) ? 0 : 3005;
    case 4:
      *booking = vars.Value(kVar, table);
      return 0;
    default:
      return -1;
  }
}

uint16_t CRD_BookingsTables::Handler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  if (!RDIsMaster()) return 151;
  const int operation = static_cast<int>(GetU32(request + 2));
  int32_t booking = static_cast<int32_t>(GetU32(request + 6));
  const int table = static_cast<int>(GetU32(request + 10));
  std::vector<int> tables;
  const int status = RunLocal(operation, &booking, table, &tables);
  std::memset(reply, 0, kRequest111);
  PutU16(reply, brenlo::network::YQCMD_RDTABLES);
  PutU32(reply + 2, static_cast<uint32_t>(operation));
  PutU32(reply + 6, static_cast<uint32_t>(booking));
  if (operation == 4) PutU32(reply + 10, static_cast<uint32_t>(table));
  *replyLength = kRequest111;
  if (operation == 0) {
    PutU32(reply + 18, static_cast<uint32_t>(tables.size()));
    for (size_t i = 0; i < tables.size(); ++i) PutU32(reply + kRequest111 + 4 * i, static_cast<uint32_t>(tables[i]));
    *replyLength = static_cast<uint16_t>(kRequest111 + 4 * tables.size());
  }
  return static_cast<uint16_t>(status);
}

int CRD_BookingsTables::Remote(int operation, int32_t booking, int table, int32_t* answer) {
  using namespace brenlo::network;
  uint8_t* request = TheYQNet().GetSendBuffer();
  std::memset(request, 0, kRequest111);
  PutU16(request, YQCMD_RDTABLES);
  PutU32(request + 2, static_cast<uint32_t>(operation));
  PutU32(request + 6, static_cast<uint32_t>(booking));
  PutU32(request + 10, static_cast<uint32_t>(table));
  int status = 0, error = 0;
  const uint8_t* reply = YQNetMasterRequest(kRequest111, &status, &error);
  if (!reply || error) return -1;
  if (status == 0 && operation == 0) {
    const auto count = static_cast<int32_t>(GetU32(reply + 18));
    // A count beyond the list's bound is no list at all.
    if (std::abs(count) <= kListMax)
      for (int32_t i = 0; i < count; ++i) list_.push_back(static_cast<int>(GetU32(reply + kRequest111 + 4 * i)));
  }
  if (status == 0 && operation == 4 && answer) *answer = static_cast<int32_t>(GetU32(reply + 6));
  return status;
}

int CRD_BookingsTables::TablesOfBooking(int32_t booking) {
  list_.clear();
  next_ = 0;
  if (RDIsMaster())
    RunLocal(0, &booking, 0, &list_);
  else
    Remote(0, booking, 0, nullptr);
  return NextTable();
}

int CRD_BookingsTables::NextTable() { return next_ < list_.size() ? list_[next_++] : 0; }

bool CRD_BookingsTables::SetIfFree(int32_t booking, int table) {
  return (RDIsMaster() ? RunLocal(1, &booking, table, nullptr) : Remote(1, booking, table, nullptr)) == 0;
}

bool CRD_BookingsTables::Clear(int32_t booking, int table) {
  return (RDIsMaster() ? RunLocal(2, &booking, table, nullptr) : Remote(2, booking, table, nullptr)) == 0;
}

bool CRD_BookingsTables::Assign(int32_t booking, int table) {
  return (RDIsMaster() ? RunLocal(3, &booking, table, nullptr) : Remote(3, booking, table, nullptr)) == 0;
}

int32_t CRD_BookingsTables::BookingOfTable(int table) {
  int32_t booking = 0;
  if (RDIsMaster()) {
    RunLocal(4, &booking, table, nullptr);
    return booking;
  }
  return Remote(4, 0, table, &booking) == 0 ? booking : 0;
}
