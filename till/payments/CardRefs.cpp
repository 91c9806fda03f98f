// Bindings of payment cards to tables in the master's card table: asked of the master (commands 74 to
// 77), or of this till's own table on the master and while off-line. A card number goes in the record
// as packed digits (two a byte, high first, 0xF after the last) and the card table keeps its token in
// their place; a token answered by the table goes back as it came.
#include <cctype>
#include <cstring>

#include "till/base/CardTab.h"
#include "till/base/CardToken.h"
#include "till/base/Log.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/payments/Payments.h"
#include "till/screen/MsgBox.h"

namespace {

constexpr int kNumberOffset = 2, kNumberBytes = 10, kTableOffset = 12, kMaxDigits = 2 * kNumberBytes;

// False for anything but 1 to 20 digits or a token's text.
bool PackNumber(const char* reference, uint8_t* record) {
  if (CardTokenFromText(reference, record + kNumberOffset)) return true;
  const size_t length = reference ? std::strlen(reference) : 0;
  if (length == 0 || length > kMaxDigits) return false;
  std::memset(record + kNumberOffset, 0xFF, kNumberBytes);
  for (size_t i = 0; i < length; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(reference[i]))) return false;
    uint8_t& b = record[kNumberOffset + i / 2];
    const auto digit = static_cast<uint8_t>(reference[i] - '0');
    b = i % 2 == 0 ? static_cast<uint8_t>((digit << 4) | 0x0F) : static_cast<uint8_t>((b & 0xF0) | digit);
  }
  return true;
}

bool Local() {
  return brenlo::network::IsLocalTill();
}

// One card-table command to the master: the reply, or null when it was not answered.
const uint8_t* AskMaster(uint16_t code, const uint8_t* record) {
  using namespace brenlo::network;
  uint8_t* request = TheYQNet().GetSendBuffer();
  std::memset(request, 0, 16);
  PutU16(request, code);
  std::memcpy(request + 2, record, kCardTabRecordSize);
  int status = 0, error = 0;
  const uint8_t* reply = YQNetMasterRequest(16, &status, &error);
  if (!reply || status || error) {
    LogPrintf("Card references: command %u not answered (%d, %d)", code, status, error);
    return nullptr;
  }
  return reply;
}

// The last four digits of a reference, for the log.
std::string LastFour(const char* reference) {
  uint8_t token[kCardTokenBytes];
  if (CardTokenFromText(reference, token)) return CardTokenLastFour(token);
  const size_t length = std::strlen(reference);
  return length > 4 ? reference + length - 4 : reference;
}

}  // namespace

CardRefData& CardRefCard() {
  static CardRefData card;
  return card;
}

void CardRefCardClear() { CardRefCard() = CardRefData{}; }

int CardRefActive(const char* reference, int* table) {
  uint8_t record[kCardTabRecordSize] = {};
  if (!PackNumber(reference, record)) return 1;
  if (Local()) {
    if (CardTabFind(record) != 0) return 1;
  } else {
    const uint8_t* reply = AskMaster(brenlo::network::YQCMD_CARDFIND, record);
    if (!reply || brenlo::network::GetU16(reply) != brenlo::network::YQCMD_CARDFIND) return 1;
    std::memcpy(record, reply + 2, kCardTabRecordSize);
  }
  if (table) *table = brenlo::network::GetU16(record + kTableOffset);
  return 0;
}

int CardRefBind() {
  const CardRefData& card = CardRefCard();
  uint8_t record[kCardTabRecordSize] = {};
  bool bound = false;
  if (PackNumber(card.number, record) && card.table > 0 && card.table <= 0xFFFF) {
    brenlo::network::PutU16(record + kTableOffset, static_cast<uint16_t>(card.table));
    if (Local()) {
      bound = CardTabAdd(record) == 0;
    } else {
      const uint8_t* reply = AskMaster(brenlo::network::YQCMD_CARDADD, record);
      bound = reply && brenlo::network::GetU16(reply) == brenlo::network::YQCMD_CARDADD;
    }
  }
  if (!bound) {
    LogPrintf("Card references: card ...%s not bound to table %d", LastFour(card.number).c_str(), card.table);
    MessageBoxF("%s", "Card rejected");
    return 1;
  }
  LogPrintf("Card references: card ...%s bound to table %d", LastFour(card.number).c_str(), card.table);
  return 0;
}

int CardRefForTable(int table, char* reference) {
  if (table <= 0 || table > 0xFFFF) return 1;
  uint8_t record[kCardTabRecordSize] = {};
  if (Local()) {
    if (CardTabFindTable(table, record) != 0) return 1;
  } else {
    using namespace brenlo::network;
    uint8_t* request = TheYQNet().GetSendBuffer();
    std::memset(request, 0, 16);
    PutU16(request, YQCMD_CARDOFTABLE);
    PutU16(request + 14, static_cast<uint16_t>(table));
    int status = 0, error = 0;
    const uint8_t* reply = YQNetMasterRequest(16, &status, &error);
    if (!reply || status || error || GetU16(reply) != YQCMD_CARDOFTABLE) return 1;
    // The reply holds the record's three u32 from +4: the card's token is its bytes 2 to 11.
    std::memcpy(record, reply + 4, 12);
  }
  if (!CardTokenIs(record + kNumberOffset)) return 1;
  const std::string text = CardTokenText(record + kNumberOffset);
  std::memcpy(reference, text.c_str(), text.size() + 1);
  return 0;
}

std::string CardRefShown(const char* reference) { return "****" + LastFour(reference ? reference : ""); }

int CardRefRelease(const char* reference) {
  uint8_t record[kCardTabRecordSize] = {};
  if (!PackNumber(reference, record)) return 1;
  if (Local()) return CardTabDelete(record) == 0 ? 0 : 1;
  const uint8_t* reply = AskMaster(brenlo::network::YQCMD_CARDDELETE, record);
  return reply && brenlo::network::GetU16(reply) == brenlo::network::YQCMD_CARDDELETE ? 0 : 1;
}
