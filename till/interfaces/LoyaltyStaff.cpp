#include "till/interfaces/LoyaltyStaff.h"

#include <cstring>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/interfaces/Loyalty.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/opdb/LocalTime.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"

using brenlo::printing::ScreenMoneyText;
using brenlo::network::MasterTill;
using brenlo::text::Format;

namespace {

const char* const kCheckTitle = "${N} Staff Check";
const char* const kCreditTitle = "${N} Staff Credit";
constexpr int kShortReply = 1001;

void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutI32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t GetI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

constexpr size_t kCardAt = 10, kCardSize = 20, kTimeAt = 30, kValuesAt = 46, kInitialAt = 86, kUsedAt = 90;
static_assert(kTimeAt + 16 == kValuesAt && kUsedAt + 4 == loynet::kSize, "command 103's layout");

bool StaffCard(const memberblk_def& card) {
  return (card.Flags & loycardflags::kAccepted) && (card.Flags & loycardflags::kStaffCard);
}

// Command 103 sent to the master: 0 with its reply, else the transport's error (or a short reply).
int AskMaster(const loynet::Packet& request, loynet::Packet& reply) {
  brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
  uint8_t* buffer = net.GetSendBuffer();
  if (!buffer) return brenlo::network::kNetNoSender;
  loynet::Encode(request, buffer);
  int length = 0, error = 0;
  const uint8_t* answer = net.SendWaitLen(MasterTill(), static_cast<int>(loynet::kSize), &length, &error);
  if (error != 0) return error;
  if (!answer || !loynet::Decode(answer, static_cast<size_t>(length < 0 ? 0 : length), reply)) return kShortReply;
  return 0;
}

// The same, a failure logged as "<what> 1 error %d" (not sent or answered) and "<what> 2 error %d" (the
// master's status): true with the reply only when the master did it.
bool AskMasterDone(const loynet::Packet& request, loynet::Packet& reply, const char* what) {
  if (const int error = AskMaster(request, reply)) {
    LogPrintf("%s 1 error %d", what, error);
    return false;
  }
  if (reply.status != 0) {
    LogPrintf("%s 2 error %d", what, reply.status);
    return false;
  }
  return true;
}

loynet::Packet Request(uint16_t subOp, const char* id) {
  loynet::Packet p;
  p.subOp = subOp;
  p.card = std::string(id ? id : "").substr(0, kCardSize - 1);
  p.time = brenlo::opdb::LocalSystemTimeNow();
  return p;
}

}  // namespace

namespace loynet {

void Encode(const Packet& p, uint8_t out[kSize]) {
  std::memset(out, 0, kSize);
  PutU16(out, p.command);
  PutU16(out + 2, p.subOp);
  PutU16(out + 4, p.status);
  std::memcpy(out + kCardAt, p.card.data(), std::min(p.card.size(), kCardSize - 1));
  const uint16_t t[8] = {p.time.wYear, p.time.wMonth,  p.time.wDayOfWeek, p.time.wDay,
                         p.time.wHour, p.time.wMinute, p.time.wSecond,    p.time.wMilliseconds};
  for (int i = 0; i < 8; ++i) PutU16(out + kTimeAt + 2 * i, t[i]);
  for (int i = 0; i < 3; ++i) PutI32(out + kValuesAt + 4 * i, p.values[i]);
  PutI32(out + kInitialAt, p.creditInitial);
  PutI32(out + kUsedAt, p.creditUsed);
}

bool Decode(const uint8_t* in, size_t length, Packet& p) {
  if (!in || length < kSize) return false;
  p.command = GetU16(in);
  p.subOp = GetU16(in + 2);
  p.status = GetU16(in + 4);
  size_t n = 0;
  while (n < kCardSize && in[kCardAt + n] != 0) ++n;
  p.card.assign(reinterpret_cast<const char*>(in + kCardAt), n);
  uint16_t t[8];
  for (int i = 0; i < 8; ++i) t[i] = GetU16(in + kTimeAt + 2 * i);
  p.time = SYSTEMTIME{t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]};
  for (int i = 0; i < 3; ++i) p.values[i] = GetI32(in + kValuesAt + 4 * i);
  p.creditInitial = GetI32(in + kInitialAt);
  p.creditUsed = GetI32(in + kUsedAt);
  return true;
}

}  // namespace loynet

bool LoyaltyStaffCreditCard(const memberblk_def& card) {
  constexpr uint16_t all = loycardflags::kAccepted | loycardflags::kStaffCard | loycardflags::kStaffCredit;
  return (card.Flags & all) == all;
}

bool TranLoyaltyFlagsSet(const CTransaction& tran) { return LoyaltyStaffCreditCard(tran.member); }

void CYQLoyalty2::RegisterNet() {
  static const bool registered = [] {
    brenlo::network::YQNetRegisterHandler(loynet::kCommand, &CYQLoyalty2::OnNetRequest);
    return true;
  }();
  (void)registered;
}

bool CYQLoyalty2::GetLoyUsage(const char* id, const SYSTEMTIME* time, int32_t usage[3]) {
  if (g_IsMaster) {
    CYQLoyaltyUsage rows;
    for (int type : {loyusage::kDay, loyusage::kWeek, loyusage::kMonth}) rows.GetUsage(id ? id : "", type, time, usage[type]);
    return true;
  }
  loynet::Packet request = Request(loynet::kUsage, id), reply;
  if (time) request.time = *time;
  if (!AskMasterDone(request, reply, "CYQLoyalty2::GetLoyUsage")) return false;
  for (int i = 0; i < 3; ++i) usage[i] = reply.values[i];
  return true;
}

bool CYQLoyalty2::GetCreditInfo(const char* id, loyusage_def* out) {
  loyusage_def info;
  if (g_IsMaster) {
    CYQLoyaltyUsage rows;
    rows.FindCredit(id ? id : "");
    info = rows.rec;
  } else {
    loynet::Packet reply;
    if (const int error = AskMaster(Request(loynet::kCreditInfo, id), reply)) {
      LogPrintf("CYQLoyalty2::GetCreditInfo error %d", error);
      return false;
    }
    std::strncpy(info.ID, reply.card.c_str(), sizeof info.ID - 1);
    info.UsageType = loyusage::kCredit;
    info.CreditInitial = reply.creditInitial;
    info.Usage = reply.creditUsed;
  }
  if (out) *out = info;
  return true;
}

bool CYQLoyalty2::PostPayCredit(const char* id, int32_t amount) {
  if (g_IsMaster) return CYQLoyaltyUsage().AddCreditUsage(id ? id : "", amount);
  loynet::Packet request = Request(loynet::kCreditPay, id), reply;
  request.values[0] = amount;
  return AskMasterDone(request, reply, "CYQLoyalty2::PostPayCredit");
}

uint16_t CYQLoyalty2::OnNetRequest(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  constexpr uint16_t kNotMaster = 151;
  if (!g_IsMaster) return kNotMaster;
  loynet::Packet in, out;
  // The service reads what did not arrive as zero bytes: a request cut short names no card.
  loynet::Decode(request, loynet::kSize, in);
  out.subOp = in.subOp;
  CYQLoyaltyUsage rows;
  const bool named = !LoyaltyCardKey(in.card).empty();
  if (!named && in.subOp <= loynet::kCreditPay)
    LogPrintf("CYQLoyalty2::OnNetRequest command 103/%d from till %d names no card", in.subOp, source);
  switch (in.subOp) {
    case loynet::kUsage:
      out.card = in.card;
      out.time = in.time;
      if (!named || !GetLoyUsage(in.card.c_str(), &in.time, out.values)) out.status = loynet::kUsageNotRead;
      break;
    case loynet::kCreditInfo:
    case loynet::kCreditPay: {
      // Both answer with the credit row, a payment's as it stood before the payment.
      const bool pay = in.subOp == loynet::kCreditPay;
      if (!pay) {
        out.card = in.card;
        out.time = in.time;
      }
      if (!named || !(pay ? rows.AddCreditUsage(in.card, in.values[0]) : rows.FindCredit(in.card))) {
        out.status = pay ? loynet::kCreditPayFailed : loynet::kNoCreditRow;
        break;
      }
      out.card = rows.rec.ID;
      out.creditInitial = rows.rec.CreditInitial;
      out.creditUsed = rows.rec.Usage;
      break;
    }
    default:
      out.command = 0;
  }
  loynet::Encode(out, reply);
  *replyLength = static_cast<uint16_t>(loynet::kSize);
  return 0;
}

bool CYQLoyalty2::FetchUsage(CTransaction* tran) {
  if (!tran) return false;
  tran->staffUsage.fetched = false;
  if (!StaffCard(tran->member)) return false;
  int32_t usage[3] = {0, 0, 0};
  const SYSTEMTIME now = brenlo::opdb::LocalSystemTimeNow();
  tran->staffUsage.fetched = GetLoyUsage(FixedGet(tran->member.Card).c_str(), &now, usage);
  tran->staffUsage.day = usage[0];
  tran->staffUsage.week = usage[1];
  tran->staffUsage.month = usage[2];
  return tran->staffUsage.fetched;
}

int CYQLoyalty2::CheckLoyUsage(CTransaction* tran, const item5_def* item, std::string* error) {
  if (!tran || !StaffCard(tran->member)) return 1;
  if (!tran->staffUsage.fetched && !FetchUsage(tran)) {
    LogPrintf("CYQLoyalty2::CheckLoyUsage GetLoyUsage fail");
    return 1;
  }
  CLoyalty5 scheme;
  const int number = tran->member.SchemeNo;
  if (number <= 0 || !scheme.Equ(number)) {
    LogPrintf("CYQLoyalty2::CheckLoyUsage invalid scheme %d", number);
    return 1;
  }
  const SYSTEMTIME now = brenlo::opdb::LocalSystemTimeNow();
  double day = 0, week = 0, month = 0;
  scheme.GetField("LimitDay", day);
  scheme.GetField("LimitWeek", week);
  scheme.GetField(Format("LimitMonth%d", now.wMonth).c_str(), month);
  const int32_t amount = StaffCreditAmount(*tran) + (item ? item->Amount : 0);
  const struct {
    double limit;
    int32_t usage;
    const char* text;
  } limits[] = {{day, tran->staffUsage.day, "Staff daily limit of %.2f reached!"},
                {week, tran->staffUsage.week, "Staff weekly limit of %.2f reached!"},
                {month, tran->staffUsage.month, "Staff monthly limit of %.2f reached!"}};
  for (const auto& l : limits) {
    if (l.limit <= 0.0001) continue;
    if (static_cast<int64_t>(l.usage) + amount > static_cast<int64_t>(l.limit * 100.0 + 1e-6)) {
      if (error) *error = Format(l.text, l.limit);
      return 0;
    }
  }
  return 1;
}

int CYQLoyalty2::StaffCheck(CTransaction* tran, const item5_def* item) {
  std::string error;
  if (CheckLoyUsage(tran, item, &error)) return 1;
  GlobalMsgBox().MessageOk(kCheckTitle, "%s", error.c_str());
  return 0;
}

int CYQLoyalty2::CheckCredit(const char* id, int32_t amount) {
  loyusage_def info;
  if (!GetCreditInfo(id, &info)) {
    GlobalMsgBox().MessageOk(kCreditTitle, "Could not retrieve data for\n%s", id ? id : "");
    return 0;
  }
  if (static_cast<int64_t>(info.CreditInitial) >= static_cast<int64_t>(info.Usage) + amount) return 1;
  GlobalMsgBox().MessageOk(kCreditTitle, "Insufficient credit\nRequired: %s\nAvailable: %s",
                           ScreenMoneyText(amount).c_str(), ScreenMoneyText(info.CreditInitial - info.Usage).c_str());
  return 0;
}

int CYQLoyalty2::UIPostPayCredit(memberblk_def* card, int32_t amount) {
  if (!card) return 0;
  if (CfgSysInt("LoyType") != 0) {
    GlobalMsgBox().MessageOk(kCreditTitle, "%s", "Standard loyalty not configured");
    return 0;
  }
  const std::string id = FixedGet(card->Card);
  if (!CheckCredit(id.c_str(), amount)) return 0;
  if (!PostPayCredit(id.c_str(), amount)) {
    GlobalMsgBox().MessageOk(kCreditTitle, "%s", "Could not post payment!");
    return 0;
  }
  return 1;
}

int CYQLoyalty2::ShowCreditInfo(memberblk_def* card) {
  loyusage_def info;
  const std::string id = card ? FixedGet(card->Card) : std::string();
  if (!card || !GetCreditInfo(id.c_str(), &info)) {
    GlobalMsgBox().MessageOk(kCreditTitle, "%s", "Could not access data");
    return 0;
  }
  GlobalMsgBox().MessageOk(kCreditTitle, "ID %s:\nStart of Day credit: %s\nSpent so far: %s\nAvailable: %s", id.c_str(),
                           ScreenMoneyText(info.CreditInitial).c_str(), ScreenMoneyText(info.Usage).c_str(),
                           ScreenMoneyText(info.CreditInitial - info.Usage).c_str());
  return 1;
}
