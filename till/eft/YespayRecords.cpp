// The Yespay driver's records: the request lines, the blocks of an output file, the result texts.
#include <cstdlib>

#include "platform/text/Text.h"
#include "till/eft/Yespay.h"

namespace yespay {

using brenlo::text::Format;

namespace {

// A value's number: -1 when it does not start with a digit (or a sign and a digit).
int Number(const std::string& value) {
  const size_t digit = value[0] == '-' || value[0] == '+' ? 1 : 0;
  if (value.size() <= digit || value[digit] < '0' || value[digit] > '9') return -1;
  return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

// Splits "key=value" (blanks trimmed); false for a line of another form.
bool KeyLine(const std::string& raw, int& key, std::string& value) {
  const std::string line(brenlo::text::TrimBlanks(raw));
  const size_t eq = line.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  long long k = 0;
  if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(line.substr(0, eq))), k) || k < 0 || k > 999)
    return false;
  key = static_cast<int>(k);
  value = std::string(brenlo::text::TrimBlanks(line.substr(eq + 1)));
  return true;
}

}  // namespace

std::string NumberText(uint32_t trnno) {
  return Format("%03d%06d", static_cast<int>(trnno >> 24), static_cast<int>(trnno & 0xFFFFFF));
}

bool ParseNumberText(const std::string& text, uint32_t& trnno) {
  if (text.size() != 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  trnno = (static_cast<uint32_t>(std::stoi(text.substr(0, 3))) << 24) | static_cast<uint32_t>(std::stoi(text.substr(3)));
  return true;
}

std::string TableText(int table, int split, int server) {
  if (table == 0) return Format("SV%3d", server);
  return split ? Format("%d.%d", table, split) : Format("%d", table);
}

int RequestType(const EftRecord& r) {
  if (r.flags & eftflags::kCardCheck) return kCardCheck;
  if (r.cashback != 0) return kCashback;
  return r.amount < 0 ? kRefund : kSale;
}

std::string SaleRequest(uint32_t trnno, const EftRecord& r, const std::string& table) {
  std::string text = Format("1=%s\n2=%d\n3=%.2f\n", NumberText(trnno).c_str(), RequestType(r), std::abs(r.amount) / 100.0);
  if (r.cashback) text += Format("4=%.2f\n", std::abs(r.cashback) / 100.0);
  return text + Format("97=%s\n99=0\n", table.c_str());
}

std::string CancelRequest(uint32_t trnno, const EftRecord& r) {
  return Format("1=%s\n2=%d\n3=%.2f\n99=0\n", NumberText(trnno).c_str(), kCancel, r.amount / 100.0);
}

std::string QueryRequest(uint32_t trnno, int type, const std::string& table) {
  return Format("1=%s\n2=%d\n97=%s\n99=0\n", NumberText(trnno).c_str(), type, table.c_str());
}

bool ReadBlock(const std::vector<std::string>& lines, size_t& at, EftRecord& r, Block& block) {
  block = Block{};
  bool any = false;
  while (at < lines.size()) {
    const std::string line(brenlo::text::TrimBlanks(lines[at++]));
    if (line.empty()) continue;
    any = true;
    if (line == "--") break;
    int key = 0;
    std::string value;
    if (!KeyLine(line, key, value)) break;
    const int n = value.empty() ? -1 : Number(value);
    if (key != 99) block.hasFields = true;
    switch (key) {
      case 1:
        if (n == 5) r.entryMode = 'P';
        else if (n == 2) r.entryMode = 'S';
        else if (n == 1) r.entryMode = 'K';
        else if (n == 81) r.entryMode = 'C';
        if (r.entryMode != 'K') r.flags |= eftflags::kSwiped;
        else r.flags &= static_cast<uint16_t>(~eftflags::kSwiped);
        break;
      case 2:
        block.type = n;
        r.driverData221[kTypeAt] = static_cast<uint8_t>(n);
        break;
      case 3:
        r.responseCode = static_cast<int16_t>(n);
        break;
      case 4:
        FixedSet(r.authCode, value);
        FixedSet(r.responseText, "");
        break;
      case 5:
        FixedSet(r.cardNumber, value);
        break;
      case 6:
        FixedSet(r.cardType, value);
        break;
      case 12:
        FixedSet(r.merchantId, value);
        break;
      case 15:
        FixedSet(r.startDate, value);
        break;
      case 26:
        FixedSet(r.referralText, value);
        break;
      case 37:
        FixedSet(r.expiry, value);
        break;
      case 38:
        r.payment.Amount = n;
        break;
      case 39:
        r.payment.Cashback = n;
        break;
      case 40:
        r.payment.Gratuity = n;
        break;
      case 97:
        r.tableNumber = static_cast<uint16_t>(n < 0 ? 0 : n);
        break;
      case 98:
        block.hasNumber = ParseNumberText(value, block.trnno);
        break;
      case 99:
        block.result = n;
        return true;
      default:
        break;
    }
  }
  return any;
}

std::string MaskedCopy(const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.pop_back();
    int key = 0;
    std::string value;
    if (KeyLine(line, key, value) && key == 5) {
      const size_t keep = std::min<size_t>(4, value.size());
      line = "5=" + std::string(value.size() - keep, '*') + value.substr(value.size() - keep);
    }
    out += line;
    if (cr) out += '\r';
    if (end < text.size()) out += '\n';
    at = end + 1;
  }
  return out;
}

std::string ErrorText(int code) {
  static const std::map<int, const char*> texts = {
      {1, "Approved Online"},
      {2, "Approved Offline"},
      {3, "Approved Manual (Referral)"},
      {4, "Declined Online"},
      {5, "Declined Online"},
      {9, "Cancelled"},
      {16, "Capture Card, declined online"},
      {19, "Transaction aborted"},
      {20, "Pre-sales completed"},
      {21, "Pre-sales rejected"},
      {22, "Card number not matched"},
      {23, "Expiry date not matched"},
      {24, "Invalid transaction state"},
      {25, "Transaction ibvalid for request"},
      {26, "Invalid PGTR"},
      {27, "Invalid Merchant"},
      {28, "Invalid terminal"},
      {29, "Invalid Merchant status"},
      {30, "Invalid card number"},
      {31, "Expired card"},
      {32, "Pre valid card"},
      {33, "Invalid Issue number"},
      {34, "Invalid expiry date"},
      {35, "Invalid start date"},
      {36, "Card not accepted"},
      {37, "Transaction not allowed"},
      {38, "Cashback not allowed"},
      {42, "Status Busy"},
      {43, "Status Not Busy"},
      {46, "Transaction deleted"},
      {47, "No such Transaction"},
      {48, "Transaction in progress"},
      {49, "Transaction already deleted"},
      {50, "AVS details required"},
  };
  auto it = texts.find(code);
  return it != texts.end() ? it->second : Format("Error %d", code);
}

}  // namespace yespay
