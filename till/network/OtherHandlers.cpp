/*
 * Handles three groups of small commands, each by reading fields at fixed offsets and writing a
 * reply of fixed length. The card commands call the card table directly, while the other two go
 * through NetHooks(), whose entries may be empty and are tested before each call. The handlers
 * return status 0 throughout, so the outcome has to be read from the reply's fields.
 */
#include "till/network/OtherHandlers.h"

#include <cstring>

#include "till/base/CardTab.h"
#include "till/network/CommandTable.h"
#include "till/network/NetworkHooks.h"
#include "till/network/Packet.h"

namespace brenlo::network {

namespace {
constexpr int kNoDataMonitor = -99;
constexpr int kMiscLength = 12;
enum MiscSub : uint16_t { kReloadKeyLists = 1, kGrandTotalsReset = 2, kTableArea = 3, kLiveReport = 4, kAutoTable = 5 };
}  // namespace

uint16_t CardTabHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  const uint16_t code = GetU16(request);
  uint8_t record[kCardTabRecordSize];
  std::memcpy(record, request + 2, sizeof record);
  // The code at +0 is written only on success, so this clearing is what makes a failed find, add
  // or delete answer 0.
  std::memset(reply, 0, 16);
  switch (code) {
    case YQCMD_CARDFIND:
      if (CardTabFind(record) == 0) {
        PutU16(reply, code);
        std::memcpy(reply + 2, record, sizeof record);
      }
      *replyLength = 16;
      break;
    case YQCMD_CARDADD:
    case YQCMD_CARDDELETE:
      if ((code == YQCMD_CARDADD ? CardTabAdd(record) : CardTabDelete(record)) == 0) PutU16(reply, code);
      *replyLength = 2;
      break;
    case YQCMD_CARDOFTABLE:
      // The table number at +14 of the request is at +12 of the record, behind its three u32
      // fields; only those three go back.
      if (CardTabFindTable(GetU16(request + 14), record) == 0) {
        PutU16(reply, code);
        PutU32(reply + 4, GetU32(record));
        PutU32(reply + 8, GetU32(record + 4));
        PutU32(reply + 12, GetU32(record + 8));
      }
      *replyLength = 16;
      break;
    default:
      break;
  }
  return 0;
}

uint16_t DBScriptHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  NetworkHooks& h = NetHooks();
  const int result = h.dbUpdateRequest ? h.dbUpdateRequest(source, GetU16(request + 2)) : kNoDataMonitor;
  PutU16(reply, YQCMD_DBSCRIPT);
  // The result travels as two's complement: -99 is sent as 0xFF9D.
  PutU16(reply + 2, static_cast<uint16_t>(result));
  *replyLength = 4;
  return 0;
}

uint16_t Misc106Handler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  NetworkHooks& h = NetHooks();
  const uint16_t sub = GetU16(request + 2);
  const uint32_t argument = GetU32(request + 4);
  std::memset(reply, 0, kMiscLength);
  PutU16(reply, YQCMD_MISC106);
  PutU16(reply + 2, sub);
  PutU32(reply + 4, argument);
  uint32_t value = 0;
  switch (sub) {
    case kReloadKeyLists:
      if (h.keyListsInvalidate) h.keyListsInvalidate();
      PutU16(reply + 2, 0);
      break;
    case kGrandTotalsReset:
      if (h.grandTotalsResetRequest) value = static_cast<uint32_t>(h.grandTotalsResetRequest(argument & 0xFFFF));
      break;
    case kTableArea:
      if (h.tableArea) value = static_cast<uint32_t>(h.tableArea(static_cast<int>(argument)));
      break;
    case kLiveReport: {
      // An argument outside 1 to 255 cannot name a till, so the report is made for the asking one:
      // 0 from till 5 means till 5.
      const int till = argument >= 1 && argument <= 255 ? static_cast<int>(argument) : source;
      PutU16(reply + 2, h.liveReport && h.liveReport(till) ? 1 : 0);
      break;
    }
    case kAutoTable:
      if (h.autoTableNumber) value = static_cast<uint32_t>(h.autoTableNumber(static_cast<int>(argument)));
      break;
    default:
      PutU16(reply + 2, 0);
      break;
  }
  // Stays 0 for an empty hook and for sub-operations that give no number.
  PutU32(reply + 8, value);
  *replyLength = kMiscLength;
  return 0;
}

}  // namespace brenlo::network
