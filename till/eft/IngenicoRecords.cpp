// The terminal-library driver's records: the Concert request, the answer's items, the pay-at-table
// frames, confirmation and markup lines, and the exchange log shared by the driver and the server.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/eft/Ingenico.h"
#include "till/transaction/Transaction.h"

namespace ingenico {

namespace {

using brenlo::text::Format;

constexpr char kStx = '\x02', kEtx = '\x03';
constexpr uint16_t kAddGratuity = 0x0008;    // the payment's second flag word: add the gratuity
constexpr size_t kAnswerItemsAt = 14, kAnswerItemsMax = 56;

int ItemHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes text with its zero byte at `at`; the record is 32 bytes and a later field may overwrite it.
void PutField(Record& r, size_t at, const std::string& text) {
  for (size_t i = 0; i <= text.size() && at + i < r.size(); ++i) r[at + i] = i < text.size() ? text[i] : '\0';
}

Record CommonRecord(int till, const std::string& amount, char refund, const std::string& id) {
  Record r{};
  PutField(r, 0, Format("%0*d", 2, till % 100));
  PutField(r, 3, amount);
  r[12] = '1';
  r[13] = '0';
  r[14] = refund;
  PutField(r, 15, Format("%0*d", 3, 826));
  PutField(r, 19, id);
  r[30] = '0';
  r[31] = '0';
  return r;
}

}  // namespace

Record PaymentRecord(int till, int32_t amount, uint32_t trnno) {
  const long pence = std::labs(static_cast<long>(amount));
  return CommonRecord(till, Format("%0*ld", 8, pence % 100000000L), amount < 0 ? '1' : '0',
                Format("ID%03d%06d", static_cast<int>(trnno >> 24), static_cast<int>(trnno & 0xFFFFFF)));
}

Record EndOfDayRecord(int till) { return CommonRecord(till, "00000000", '0', "EOD0000000"); }

std::vector<Item> ReadItems(const std::string& text, size_t limit, int maxLength) {
  std::vector<Item> items;
  const size_t end = std::min(limit, text.size());
  size_t at = 0;
  while (at + 3 <= end && text[at] != '\0') {
    const int hi = ItemHexDigit(text[at + 1]), lo = ItemHexDigit(text[at + 2]);
    if (hi < 0 || lo < 0) break;
    const int length = hi * 16 + lo;
    if (length < 1 || length > maxLength || at + 3 + static_cast<size_t>(length) > end) break;
    items.push_back(Item{text[at], text.substr(at + 3, static_cast<size_t>(length))});
    at += 3 + static_cast<size_t>(length);
  }
  return items;
}

bool AmountOf(const std::string& value, int32_t& out) {
  long long n = 0;
  if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(value)), n) || n < -99999999 || n > 99999999)
    return false;
  out = static_cast<int32_t>(n);
  return true;
}

void ApplyAnswer(const char* answer, size_t size, EftRecord& r) {
  if (size <= 3) return;
  r.responseCode = static_cast<int16_t>(answer[3] - '0');
  if (size <= kAnswerItemsAt) return;
  const std::string text(answer + kAnswerItemsAt, std::min(size - kAnswerItemsAt, kAnswerItemsMax));
  for (const Item& item : ReadItems(text, kAnswerItemsMax, 255)) {
    int32_t n = 0;
    switch (item.tag) {
      case 'C':
        FixedSet(r.authCode, item.value);
        break;
      case 'M':
        if (!AmountOf(item.value, n)) break;
        if (n > 0 && (r.flags & kCardRefund)) n = -n;
        r.payment.Amount = n;
        r.payment.Tender = n;
        break;
      case 'P':
        if (AmountOf(item.value, n)) r.payment.PlaceIx = static_cast<int16_t>(n);
        break;
      case 'Y':
        if (!AmountOf(item.value, n)) break;
        r.payment.Gratuity = (r.payment.PayFlags & kAddGratuity) ? r.payment.Gratuity + n : n;
        break;
      case 'Z':
        if (AmountOf(item.value, n)) r.payment.Cashback = n;
        break;
      default:
        break;
    }
  }
}

uint8_t CheckByte(const std::string& payload) {
  uint8_t x = static_cast<uint8_t>(kEtx);
  for (unsigned char c : payload) x ^= c;
  return x;
}

std::string Frame(const std::string& payload) {
  std::string out;
  out.reserve(payload.size() + 3);
  out += kStx;
  out += payload;
  out += kEtx;
  out += static_cast<char>(CheckByte(payload));
  return out;
}

Scan TakeFrame(std::string& buffer, std::string& payload, std::string& dropped) {
  if (buffer.empty()) return Scan::kNothing;
  const size_t stx = buffer.find(kStx);
  if (stx == std::string::npos) {
    dropped.swap(buffer);
    buffer.clear();
    return Scan::kBad;
  }
  const size_t etx = buffer.find(kEtx, stx + 1);
  if (etx == std::string::npos || etx + 1 >= buffer.size()) {
    if (stx > 0) buffer.erase(0, stx);
    return Scan::kPartial;
  }
  payload = buffer.substr(stx + 1, etx - stx - 1);
  const uint8_t check = static_cast<uint8_t>(buffer[etx + 1]);
  dropped = buffer.substr(stx, etx + 2 - stx);
  buffer.erase(0, etx + 2);
  if (check != CheckByte(payload)) return Scan::kBad;
  dropped.clear();
  return Scan::kFrame;
}

std::string Confirmation(int32_t amount, bool more, bool ok) {
  return Format("000%08d%c826%-10s", amount, more ? '1' : '0', ok ? "CONF_OK" : "CONF_NOK");
}

std::string XmlHeader() { return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"; }

std::string RefusalLine() { return "<LN LEN=12 W=\"YES\" H=\"YES\">\?\?\?\?\?\?\?\?\?\?</LN>"; }

std::string LogLine(int64_t when, int slot, const std::string& event, const std::string& text,
                    const std::string& bytes) {
  const std::time_t t = static_cast<std::time_t>(when);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%d.%m.%y %H:%M:%S", &tm);
  std::string line = Format("%s [%02d] %s", stamp, slot, event.c_str());
  if (!text.empty()) line += Format(" %s ", text.c_str());
  for (unsigned char c : bytes) line += Format("%02X ", c);
  return line;
}

}  // namespace ingenico

// ---- The exchange log ---------------------------------------------------------------------------------
namespace YQEft {

namespace {

constexpr long kEftFileRollBytes = 1000000;

struct EftFileKeptLog {
  std::mutex lock;
  std::string kept;
};
EftFileKeptLog& EftFileKept() {
  static auto* l = new EftFileKeptLog;   // the server's thread may log while the process ends
  return *l;
}

}  // namespace

void EftFileLog(int slot, const std::string& event, const std::string& text, size_t count, const void* bytes) {
  if (!Eft().saveFiles) return;
  const std::string data = bytes ? std::string(static_cast<const char*>(bytes), count) : std::string();
  const std::string line = ingenico::LogLine(Now(), slot, event, text, data) + "\n";
  EftFileKeptLog& l = EftFileKept();
  std::lock_guard<std::mutex> hold(l.lock);
  l.kept += line;
}

bool AppendRolledLog(const std::string& name, const std::string& previousName, const std::string& text) {
  const std::string folder = brenlo::paths::Map("Data\\Log\\EftFiles");
  brenlo::paths::MakeDirs(folder);
  const std::string current = folder + "/" + name;
  brenlo::text::TextFileWriter out;
  if (!out.Open(current, true)) return false;
  std::fseek(out.Handle(), 0, SEEK_END);
  if (std::ftell(out.Handle()) > kEftFileRollBytes) {
    out.Close();
    const std::string previous = folder + "/" + previousName;
    brenlo::file::FileRemove(previous);
    brenlo::file::FileRename(current, previous);
    if (!out.Open(current, true)) return false;
  }
  std::fwrite(text.data(), 1, text.size(), out.Handle());
  return out.Close();
}

void EftFileLogFlush() {
  EftFileKeptLog& l = EftFileKept();
  std::lock_guard<std::mutex> hold(l.lock);
  if (l.kept.empty()) return;
  const int till = static_cast<int>(g_TillNo);
  if (AppendRolledLog(brenlo::text::Format("EftCurrent%03d.TXT", till), brenlo::text::Format("EftPrevious%03d.TXT", till),
                      l.kept))
    l.kept.clear();   // else kept for the next flush
}

}  // namespace YQEft
