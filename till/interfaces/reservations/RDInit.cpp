// The link's start with the worker threads, the control's set-up, the opening product, the bills a
// booking had (command 112) and whether a bill is booked.
#include <cstring>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/reservations/RDBookingsTables.h"
#include "till/interfaces/reservations/RDBridge.h"
#include "till/interfaces/reservations/RDControlState.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/TranHistory.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

using rdcontrol::S;

namespace {

constexpr uint64_t kOpenerPlu = 100000000060000ull;
constexpr int kRequest112 = 110;

using brenlo::network::GetU32;
using brenlo::network::PutU16;
using brenlo::network::PutU32;

// The product the booking's sale opens with: a system product without VAT, its prices kept.
bool OpenerProduct() {
  CProduct product;
  prod_def rec{};
  if (product.Equ(kOpenerPlu)) rec = product.m_Rec;
  rec.PLU = kOpenerPlu;
  rec.ProdType = itemflags::kProdTypeSystem;
  auto& hooks = brenlo::interfaces::Hooks();
  rec.ProdCat = static_cast<int8_t>(hooks.analysisDefault ? hooks.analysisDefault() : 0);
  rec.PriceType = 2;
  rec.VAT = 0xFFFF;
  rec.Dept = 0;
  rec.ListMenu = rec.ListQual = rec.ListExtra = 0;
  rec.DspFlags = 0;
  rec.DspPriority = 0;
  rec.Discount = 0;
  rec.MMOffer = 0;
  rec.MMBucket = 0;
  rec.ProdFlags = 0;
  product.SetDescription("ResDiary opener");
  if (!product.AddUpdate(rec, 0)) {
    LogPrintf("CRD_Control::Init: product %llu not written", static_cast<unsigned long long>(kOpenerPlu));
    return false;
  }
  ProductSetDescription(kOpenerPlu, "ResDiary opener");
  return true;
}

int SplitInfoLocal(RD_SplitInfo& info, int32_t booking) {
  info = RD_SplitInfo{};
  info.bookingId = booking;
  CTranHistory history;
  const std::string sql = brenlo::text::Format("SELECT * FROM TranHistory WHERE BookingId=%d", booking);
  for (int more = history.MoveFirst(sql.c_str()); more && info.count < 16; more = history.MoveNext(1))
    info.trnNo[info.count++] = history.Row.TrnNo;
  return info.count;
}

uint16_t Handler112(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  if (!brenlo::network::IsMasterTill()) return 151;
  std::memset(reply, 0, kRequest112);
  *replyLength = kRequest112;
  PutU16(reply, brenlo::network::YQCMD_RDOPEN);
  const uint32_t operation = GetU32(request + 2);
  PutU32(reply + 2, operation);
  const auto booking = static_cast<int32_t>(GetU32(request + 6));
  PutU32(reply + 6, static_cast<uint32_t>(booking));
  if (operation != 1) return 0;
  RD_SplitInfo info;
  SplitInfoLocal(info, booking);
  PutU32(reply + 10, static_cast<uint32_t>(info.bookingId));
  PutU32(reply + 14, static_cast<uint32_t>(info.count));
  for (int i = 0; i < 16; ++i) PutU32(reply + 18 + 4 * i, info.trnNo[i]);
  return 0;
}

// The master's record of booked tables made again from the open bills.
void BookingsTablesInit() {
  brenlo::network::YQNetRegisterHandler(brenlo::network::YQCMD_RDTABLES, &CRD_BookingsTables::Handler);
  CTable last;
  int highest = last.OpenGet("SELECT * FROM Tables ORDER BY TblNo DESC") ? static_cast<int>(last.m_Rec.TblNo) : 0;
  if (highest <= 0 || highest > 999) {
    LogPrintf("CRD_BookingsTables::Init() max table was %d", highest);
    highest = 999;
  }
  auto& hooks = brenlo::interfaces::Hooks();
  CRD_BookingsTables tables;
  for (int table = 1; table <= highest; ++table)
    tables.Assign(hooks.tableBookingId ? hooks.tableBookingId(table) : 0, table);
}

}  // namespace

bool CRD_Control::Init() {
  brenlo::paths::MakeDirs(brenlo::paths::Map("C:\\Tpro\\Data\\RD"));
  const bool master = brenlo::network::IsMasterTill();
  if (master) brenlo::network::YQNetRegisterHandler(brenlo::network::YQCMD_RDOPEN, &Handler112);
  S().timeoutMs = rdcontrol::IniNumber("RD_TIMEOUT1", 30000);
  RDLogsOn(true);
  if (!OpenerProduct()) return false;
  S().barTableArea = rdcontrol::MasterNumber("RD_BARTABAREA", 2);
  rdcontrol::RDAreasRead();
  if (master) BookingsTablesInit();
  S().walkinDuration = rdcontrol::MasterNumber("RD_WALKIN_DURATION", 60);
  S().walkinOverride = rdcontrol::MasterNumber("RD_WALKIN_ALLOW_OVERRIDE", 0) != 0;
  return true;
}

void CRD_Control::Start() {
  int on = 0;
  IniGetInt(nullptr, "RESDIARY", &on);
  if (!on) return;
  brenlo::paths::MakeDirs(brenlo::paths::Map("C:\\Tpro\\Data\\Log\\RD"));
  if (!CRD_Thread::Start()) return;
  if (!Init()) LogPrintf("CRD_Control::Init failed");
}

void CRD_Control::Stop() { CRD_Thread::Stop(); }

int CRD_Control::GetSplitInfo(RD_SplitInfo& info, int32_t booking) {
  if (brenlo::network::IsMasterTill()) return SplitInfoLocal(info, booking);
  using namespace brenlo::network;
  uint8_t* request = TheYQNet().GetSendBuffer();
  std::memset(request, 0, kRequest112);
  PutU16(request, YQCMD_RDOPEN);
  PutU32(request + 2, 1);
  PutU32(request + 6, static_cast<uint32_t>(booking));
  int status = 0, error = 0;
  const uint8_t* reply = YQNetMasterRequest(kRequest112, &status, &error);
  if (!reply || status || error) return -1;
  const auto id = static_cast<int32_t>(GetU32(reply + 10));
  const auto count = static_cast<int32_t>(GetU32(reply + 14));
  if (id != booking || count < 0 || count > 16) return -1;
  info = RD_SplitInfo{};
  info.bookingId = id;
  info.count = count;
  for (int i = 0; i < count; ++i) info.trnNo[i] = GetU32(reply + 18 + 4 * i);
  return count;
}

bool CRD_Control::TranIsBooked(const CTransaction& t, bool barAccepted) {
  if (!LinkOn() || !t.Started()) return false;
  if (barAccepted && (t.ext.BookingFlags & kRDBarTableFlag)) return true;
  return TableInArea(t.head.TblNo) && t.ext.TableStatusId != 0;
}
