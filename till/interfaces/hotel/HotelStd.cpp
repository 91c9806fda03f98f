#include "till/interfaces/hotel/HotelStd.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/CheckedFormat.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/screen/CardReader.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"

using brenlo::text::Format;

namespace {

using hotelstd::kTitle;
constexpr const char* kDefaultPattern = "ROOM%04d";
constexpr size_t kPatternMax = 19;
constexpr int kLineMax = 199;

std::string Trimmed(const std::string& s) { return std::string(brenlo::text::TrimBlanks(s)); }

void CopyCut(char* field, size_t size, const std::string& text) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), n);
  field[n] = 0;
}

// The number that the field starts with (0 when none); false when it is beyond 32 bits.
bool Number(const std::string& text, int32_t& out) {
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  out = 0;
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// The digits from `at`, at most four of them.
int RoomDigits(const std::string& track, size_t at) {
  int room = 0;
  for (size_t i = at; i < track.size() && i < at + 4 && std::isdigit(static_cast<unsigned char>(track[i])); ++i)
    room = room * 10 + (track[i] - '0');
  return room;
}

}  // namespace

int hotelstd::IniSetting(const char* key, int fallback) {
  int v = fallback;
  return IniGetInt(nullptr, key, &v) == 0 ? v : fallback;
}

bool HotelRefUsableAsName(const char* ref) {
  if (!ref) return false;
  const std::string s(ref);
  if (s.find("..") != std::string::npos) return false;
  for (unsigned char c : s)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

bool HotelRoomPatternUsable(const std::string& pattern) {
  if (pattern.empty() || pattern.size() > kPatternMax) return false;
  int conversions = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    size_t j = i + 1;
    while (j < pattern.size() && std::strchr("-+ 0#", pattern[j])) ++j;
    while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) ++j;
    if (j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'i' && pattern[j] != 'u')) return false;
    ++conversions;
    i = j;
  }
  return conversions == 1;
}

CHotelStd::~CHotelStd() = default;

CHotelStd& CHotelStd::Instance() {
  static CHotelStd hotel;
  return hotel;
}

int CHotelStd::Enable() {
  if (read_) return enableResult_;
  read_ = true;
  const int on = CfgSysInt("HtlEnable");
  std::string req, rsp;
  CfgSysGetString("HtlReq", req);
  CfgSysGetString("HtlRsp", rsp);
  reqFolder_ = Trimmed(req);
  rspFolder_ = Trimmed(rsp);
  if (rspFolder_.empty()) rspFolder_ = reqFolder_;
  version_ = CfgSysInt("HtlRspVers");
  cardType_ = CfgSysInt("HtlCardType");
  hotelMode_ = hotelstd::IniSetting("SAB_HOTELMODE", 0);
  v5Old_ = hotelstd::IniSetting("HOTELSTDV5_OLD", 0);
  std::string pattern = kDefaultPattern;
  IniGetString(nullptr, "ROOMFILE", pattern);
  if (!HotelRoomPatternUsable(pattern)) {
    LogPrintf("CHotelStd: ROOMFILE \"%s\" is not a room number pattern; \"%s\" is used", pattern.c_str(),
              kDefaultPattern);
    pattern = kDefaultPattern;
  }
  roomPattern_ = pattern;
  if (!on) {
    enableResult_ = 1;
  } else if (reqFolder_.empty()) {
    enableResult_ = 2;
  } else {
    enableResult_ = 0;
    enabled_ = true;
    SetActiveHotelInterface(this);
  }
  return enableResult_;
}

bool CHotelStd::IsEnabled() {
  Enable();
  return enabled_;
}

void CHotelStd::Reset() {
  if (ActiveHotelInterface() == this) SetActiveHotelInterface(nullptr);
  read_ = enabled_ = typedEntry_ = cardRefUsed_ = false;
  enableResult_ = 1;
  reqFolder_.clear();
  rspFolder_.clear();
  roomPattern_.clear();
  version_ = cardType_ = hotelMode_ = v5Old_ = 0;
  for (HotelRoomAccount& a : accounts_) a = HotelRoomAccount{};
  selected_ = HotelRoomAccount{};
  count_ = room_ = accessError_ = 0;
  selectedIndex_ = -1;
  cardRef_[0] = 0;
}

std::string CHotelStd::RoomFileName(int room) {
  Enable();
  std::string name;
  if (!brenlo::text::FormatChecked(roomPattern_, {room}, name)) name = Format(kDefaultPattern, room);
  return name;
}

std::string CHotelStd::RequestFolderOnDisk() {
  Enable();
  accessError_ = 0;
  std::error_code ec;
  const std::string folder = reqFolder_.empty() ? std::string() : brenlo::paths::Map(reqFolder_);
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
    accessError_ = -1;
    return "";
  }
  return folder;
}

int CHotelStd::ReadRoomAccount(int room, int index, HotelRoomAccount& record, const char* card) {
  record = HotelRoomAccount{};
  const std::string folder = RequestFolderOnDisk();
  return folder.empty() ? 0 : ReadRoomFile(folder, room, index, record, card);
}

int CHotelStd::ReadRoomFile(const std::string& folder, int room, int index, HotelRoomAccount& record, const char* card) {
  record = HotelRoomAccount{};
  // The name as the till spells it first; another spelling of it is looked for only when that is missing.
  const std::string wanted = RoomFileName(room) + (index == 0 ? std::string(".DAT") : Format(".%d", index));
  std::FILE* f = std::fopen((folder + "/" + wanted).c_str(), "rb");
  if (!f) {
    const std::string other = brenlo::paths::FindNoCase(folder, wanted);
    if (!other.empty() && other != wanted) f = std::fopen((folder + "/" + other).c_str(), "rb");
  }
  if (!f) return 0;
  char buf[kLineMax + 1] = {};
  const bool got = std::fgets(buf, sizeof buf, f) != nullptr;
  std::fclose(f);
  if (!got) return 0;
  std::string line(buf);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    const size_t comma = line.find(',', at);
    fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (fields.size() < 10) return 0;
  int32_t occupied = 0;
  const struct {
    size_t field;
    int32_t* to;
  } numbers[] = {{0, &occupied},        {1, &record.Account},     {3, &record.GuestNo},
                 {4, &record.Balance},  {5, &record.CreditLimit}, {9, &record.Extra}};
  for (const auto& n : numbers) {
    if (!Number(fields[n.field], *n.to)) {
      LogPrintf("CHotelStd: room %d file %d refused: a number is out of range (field %zu)", room, index, n.field + 1);
      record = HotelRoomAccount{};
      return 0;
    }
  }
  record.Occupied = occupied != 0;
  CopyCut(record.Occupant, sizeof record.Occupant, fields[2]);
  CopyCut(record.BookingRef, sizeof record.BookingRef, fields[6]);
  CopyCut(record.ChargeCode, sizeof record.ChargeCode, fields[7]);
  CopyCut(record.ChargeText, sizeof record.ChargeText, fields[8]);
  record.FileIndex = index;
  if (!record.Occupied) return 0;
  // The reference names the posting file: one that could leave the response folder is never used.
  if (!HotelRefUsableAsName(record.BookingRef)) {
    LogPrintf("CHotelStd: room %d file %d refused: its booking reference cannot name a posting file", room, index);
    return 0;
  }
  if (card) {
    std::string ref = Trimmed(record.BookingRef);
    if (ref.size() <= 7) ref.insert(0, 8 - ref.size(), '0');
    if (ref != card) return 0;
  }
  return 1;
}

int CHotelStd::ReadRoomAccounts(int room, int limit, HotelRoomAccount* records, const char* card) {
  const std::string folder = RequestFolderOnDisk();
  int n = 0;
  for (int index = 0; !folder.empty() && index <= 9 && n < limit; ++index)
    if (ReadRoomFile(folder, room, index, records[n], card)) ++n;
  return n;
}

int CHotelStd::DecodeCard(const std::string& track) {
  Enable();
  const char* why = nullptr;
  if (cardType_ == 0) {
    if (track.size() < 14) why = "Invalid card 1";
    else if (track[7] != '1') why = "Invalid card 2";
    if (!why) {
      room_ = RoomDigits(track, 10);
      cardRefUsed_ = false;
      cardRef_[0] = 0;
    }
  } else if (cardType_ == 1) {
    if (track.size() < 16) why = "Invalid card 1";
    else if (track[7] != '2') why = "Invalid card 2";
    else if (track.compare(0, 3, "199") != 0) why = "Invalid card 3";
    if (!why) {
      room_ = RoomDigits(track, 3);
      CopyCut(cardRef_, sizeof cardRef_, track.substr(8, 8));
      cardRefUsed_ = true;
    }
  } else {
    GlobalMsgBox().MessageOk(kTitle, "Invalid Hotel Card Type setting %d", cardType_);
    return 0;
  }
  if (why) {
    GlobalMsgBox().MessageOk(kTitle, "%s", why);
    return 0;
  }
  return 1;
}

int CHotelStd::DecodeCard() {
  Enable();
  const int n = std::clamp(g_CardLength, 0, static_cast<int>(sizeof g_CardBuffer - 1));
  return DecodeCard(std::string(g_CardBuffer, static_cast<size_t>(n)));
}

bool CHotelStd::LookUpAccount(int room, const char* fileIndex, HotelRoomAccount& out, bool& numeric) {
  long long index = 0;
  numeric = brenlo::text::ParseInt(brenlo::text::TrimBlanks(fileIndex ? fileIndex : ""), index) && index >= 0 && index <= 9;
  if (!numeric) return false;
  return ReadRoomAccount(room, static_cast<int>(index), out, nullptr) == 1;
}

int CHotelStd::Enquire(const HotelRequest& request, int, CTransaction*, hotelreply_def& reply) {
  if (!IsEnabled()) {
    SetReply(reply, kHotelNotInitialised, "Initialization error");
    return 0;
  }
  HotelRoomAccount records[kMaxAccounts];
  const int n = ReadRoomAccounts(request.Room, kMaxAccounts, records, nullptr);
  if (n == 0) {
    SetReply(reply, kHotelNoAccount, Format("No account for room %d", request.Room).c_str());
    return 0;
  }
  SetReply(reply, 0, nullptr);
  reply.Flags |= 0x1d;
  reply.Kind = 1;
  reply.Room = request.Room;
  reply.Count = std::min(n, static_cast<int>(hotelreply_def::kMaxAccounts));
  for (int i = 0; i < reply.Count; ++i) {
    hotelaccount_def& a = reply.Accounts[i];
    a.Balance = records[i].Balance;
    a.CreditLimit = records[i].CreditLimit;
    CopyCut(a.FileIndex, sizeof a.FileIndex, Format("%d", records[i].FileIndex));
    CopyCut(a.Occupant, sizeof a.Occupant, records[i].Occupant);
    CopyCut(a.BookingRef, sizeof a.BookingRef, records[i].BookingRef);
  }
  return 0;
}

int CHotelStd::PrintVoucher(const HotelRequest& request, int, CTransaction* tran, int& error) {
  HotelRoomAccount account;
  bool numeric = false;
  const bool found = LookUpAccount(request.Room, request.Account, account, numeric);
  if (!numeric) {
    error = kHotelCreditLimit;
    return 1;
  }
  if (!found || !tran) {
    error = kHotelVoucherNoAccount;
    return 1;
  }
  payment3_def payment;
  payment.PayMeth = static_cast<uint16_t>(request.PayMeth);
  payment.Amount = request.Amount;
  payment.Tender = request.Amount;
  payment.pymtype = payflags::kTypeRoom;
  PrintRoomVoucher(payment, request.Charged ? 1 : 0, request.Room, *tran, &account);
  error = 0;
  return 0;
}

int CHotelStd::PostCharge(const HotelRequest& request, int, CTransaction* tran, hotelreply_def& reply) {
  if (tran && tran->IsTraining()) return 0;
  HotelRoomAccount account;
  bool numeric = false;
  const bool found = LookUpAccount(request.Room, request.Account, account, numeric);
  if (!numeric) {
    SetReply(reply, kHotelBadAccount, "Invalid account");
    return 0;
  }
  if (!found || !tran) {
    SetReply(reply, kHotelAccountMissing, "Account not found");
    return 0;
  }
  if (int64_t{account.Balance} + request.Amount > account.CreditLimit) {
    SetReply(reply, kHotelCreditLimit, "Credit limit exceeded");
    return 0;
  }
  int error = 0;
  if (!WritePosting(account, *tran, error)) {
    SetReply(reply, error, "Unable to post payment");
    return 0;
  }
  SetReply(reply, 0, nullptr);
  reply.Room = request.Room;
  return 1;
}
