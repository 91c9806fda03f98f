// The Ocius records: the payment ("T") and lodge ("B") requests, the bill text, the logon line, the
// result record into the card-payment record, and the exchange log.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "platform/lock/KWOwnerLock.h"
#include "till/eft/Ocius.h"
#include "till/printing/Receipt.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

namespace ocius {

using brenlo::text::Format;

namespace {

// Trailing blanks, tabs, CR and LF off.
std::string TrimField(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(from, nl - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = nl + 1;
  }
  return lines;
}

template <size_t N>
void SetText(FixedText<N>& f, const std::string& s, size_t chars) {
  FixedSet(f, TrimField(s), chars);
}

}  // namespace

std::string Money(int32_t pence) {
  const long v = std::labs(static_cast<long>(pence));
  return Format("%ld.%02ld", v / 100, v % 100);
}

std::string TransactionRecord(const EftRecord& r, uint32_t trnno, bool cnpMode) {
  const int type = r.amount < 0 ? 2 : 1;
  const int modifier = (cnpMode && (r.flags & eftflags::kManualEntry)) ? 0x1000 : 0;
  const int32_t amount = std::abs(r.amount) - r.payment.Gratuity;
  return Format("T,,%02d,%04x,,,,,,,%s,,,,,,,,,,,,%03d%06d,", type, modifier, Money(amount).c_str(),
                static_cast<int>(trnno >> 24), static_cast<int>(trnno & 0xFFFFFF));
}

std::string BillReferenceField(int refType, int billRef, int table, int split, int server) {
  if (refType == 1) return Format("%d", billRef);
  if (refType != 0) {
    if (table && split) return Format("%d.%d T", table, split);
    if (table) return Format("%d T", table);
    return Format("%d S", server);
  }
  if (table && split) return Format("TAB %d.%d", table, split);
  if (table) return Format("TAB %d", table);
  return Format("SRV %d", server);
}

std::string LodgeRecord(const EftRecord& r, const std::string& accountCode, const std::string& reference,
                        const std::string& billText) {
  return Format("B,%3.3s,%02d,%04x,,,,,,,%s,,,,,,,,,,,,%s,,%s,\n", accountCode.c_str(), r.amount < 0 ? 2 : 1, 0,
                Money(r.amount).c_str(), reference.c_str(), billText.c_str());
}

std::string BillTextFromLines(const std::vector<std::string>& lines, bool blocks) {
  constexpr size_t kBlock = 200;
  std::string out;
  size_t n = 0;   // characters of the current block, each line counting one more for its CR
  for (std::string line : lines) {
    if (line.size() >= 2 && line[0] == '\x1b' && line[1] == '!') continue;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    for (char& c : line)
      if (static_cast<unsigned char>(c) == 156) c = static_cast<char>(163);
    if (blocks && n > 0 && line.size() + n + 1 >= kBlock) {
      if (!out.empty() && out.back() == '\r') out.pop_back();
      out.append(kBlock - n, ' ');
      n = 0;
    }
    out += line;
    out += '\r';
    // A line longer than a block runs on into the next: what counts is its place in the last one.
    n = (n + line.size() + 1) % kBlock;
  }
  while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) out.pop_back();
  out += '\r';
  return out;
}

std::string BillText(CTransaction& t) {
  if (YQEft::TillKey("OCIUSNOBILL", 0)) return "";
  const std::string folder = brenlo::paths::Map("TEMP");
  brenlo::paths::MakeDirs(folder);
  const std::string temp = brenlo::paths::Map(Format("TEMP\\InsertBillText%u.TMP", KWThreadId()));
  std::vector<std::string> lines;
  if (YQEft::TillKey("OCIUSNORMALBILL", 0)) {
    brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
    CTransaction::CReceipt(t).PrintBillTo(job, 0);
    lines = Lines(brenlo::spooler::SpoolJobText(job));
    brenlo::spooler::spoolw_cancel(job);
  } else {
    CTransaction::CReceipt receipt(t);
    receipt.BuildEftBill(false);
    lines = Lines(receipt.eftText);
  }
  if (!brenlo::text::WriteTextFileAtomic(temp, lines)) return "";
  std::vector<std::string> read;
  brenlo::text::ReadLines(temp, read);
  brenlo::file::FileRemove(temp);
  const std::string text = BillTextFromLines(read, YQEft::TillKey("COMMIDEAKLUDGE", 1) != 0);
  const std::string copy = brenlo::paths::Map("Temp\\COmmKludge.TMP");
  brenlo::file::WriteFileAtomic(copy, text.data(), text.size());
  return text;
}

std::string LogonLine(int eftType) {
  std::string line = YQEft::TillKeyText("VX680LOGON");
  if (eftType == 10 && line.empty()) line = YQEft::TillKeyText("SENTINELLOGON");
  if (eftType == 10 && line.empty()) line = YQEft::TillKeyText("OCIUSFORPCLOGON");
  return line;
}

bool ParseAmount(const std::string& text, int32_t& pence) {
  return brenlo::text::ParseMoney(text, kAmountLimit, pence);
}

std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> f;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    f.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return f;
}

int ParseResult(const std::string& text, EftRecord& r) {
  // A line feed ends the record: the fields behind it are empty.
  const size_t lf = text.find('\n');
  std::vector<std::string> f = SplitFields(text.substr(0, lf));
  const size_t count = f.size();
  f.resize(std::max<size_t>(count, 19));
  auto field = [&f](int n) -> const std::string& { return f[static_cast<size_t>(n - 1)]; };

  long long code = 0;
  brenlo::text::ParseInt(brenlo::text::TrimBlanks(field(1)), code);
  r.responseCode = static_cast<int16_t>(code);
  const int success = code == 0 ? 1 : 0;

  // An amount that is not one, or past the limit, refuses the whole record: nothing of it is taken.
  int32_t amount = 0, cashback = 0, gratuity = 0;
  for (auto [n, out] : {std::pair{3, &amount}, std::pair{4, &cashback}, std::pair{5, &gratuity}}) {
    if (ParseAmount(field(n), *out)) continue;
    LogPrintf("Ocius: result record refused: field %d \"%.20s\" is not an amount", n, field(n).c_str());
    r.responseCode = kUntrusted;
    return 0;
  }
  payment3_def& p = r.payment;
  if ((r.flags & kRefundFlag) && amount > 0) amount = -amount;
  p.Amount = amount;
  p.Cashback = cashback;
  if (p.PayFlags & kGratuityAdd)
    p.Gratuity += gratuity;
  else
    p.Gratuity = gratuity;
  p.PayFlags &= static_cast<uint16_t>(~kGratuityAdd);
  const std::string expiry = TrimField(field(7));
  if (expiry.size() >= 4)
    FixedSet(r.expiry, expiry.substr(2, 2) + expiry.substr(0, 2));
  else
    FixedSet(r.expiry, expiry);
  SetText(r.issueNumber, field(8), 2);
  SetText(r.startDate, field(9), 4);
  SetText(r.merchantId, field(11), 16);
  SetText(r.terminalId, field(12), 9);
  SetText(r.cardType, field(13), 15);
  long long sequence = 0;
  brenlo::text::ParseInt(brenlo::text::TrimBlanks(field(15)), sequence);
  r.sequence = static_cast<int32_t>(sequence);
  SetText(r.authCode, field(16), 9);
  SetText(r.referralText, field(17), 19);
  SetText(r.responseText, field(18), 32);

  p.Amount = p.Amount + p.Cashback + p.Gratuity;
  p.Tender = p.Amount;
  p.fbasetndr = p.Amount / 100.0;
  r.flags |= eftflags::kSwiped;
  // A record that stops at field 17 is cut short: its code cannot be trusted. A comma behind field 17
  // with the line feed directly after it is an empty field 18.
  if (count == 17 || (count == 18 && lf == std::string::npos && f[17].empty())) r.responseCode = kUntrusted;
  return success;
}

// ---- The exchange log -------------------------------------------------------------------------------
namespace {

struct ExchangeLog {
  std::mutex lock;
  std::vector<std::string> lines;
  int serial = 0;
};
ExchangeLog& Xlog() {
  static auto* l = new ExchangeLog;
  return *l;
}

std::string Now() {
  const std::time_t now = static_cast<std::time_t>(YQEft::Now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%y %H:%M:%S", &tm);
  return text;
}

constexpr long kRollBytes = 250000;

}  // namespace

namespace {

// Writes the lines collected to the log file (held under the log's lock); those that cannot be
// written stay for the next record.
void FlushHeld(ExchangeLog& l) {
  if (l.lines.empty()) return;
  const std::string current = brenlo::paths::Map("Data\\Log\\EftFiles\\EftCurrent.TXT");
  brenlo::paths::MakeDirs(brenlo::paths::Map("Data\\Log\\EftFiles"));
  std::FILE* probe = std::fopen(current.c_str(), "rb");
  if (probe) {
    std::fseek(probe, 0, SEEK_END);
    const long size = std::ftell(probe);
    std::fclose(probe);
    if (size > kRollBytes) {
      const std::string previous = brenlo::paths::Map("Data\\Log\\EftFiles\\EftPrevious.TXT");
      brenlo::file::FileRemove(previous);
      brenlo::file::FileRename(current, previous);
    }
  }
  brenlo::text::TextFileWriter out;
  if (!out.Open(current, true)) return;   // kept for the next flush
  for (const std::string& line : l.lines) out.WriteLine(line);
  if (out.Close()) l.lines.clear();
}

// Each record goes to the file as it is logged: a till killed in the middle of a payment leaves every
// line of the exchange up to the kill.
void Record(std::string line) {
  ExchangeLog& l = Xlog();
  std::lock_guard<std::mutex> hold(l.lock);
  l.lines.push_back(std::move(line));
  FlushHeld(l);
}

}  // namespace

void LogEvent(int serial, bool in, uint32_t trnno, const std::string& event) {
  if (!Eft().saveFiles) return;
  Record(Format("%04d %s %s %03d%06d %s", serial, Now().c_str(), in ? "IN " : "OUT", static_cast<int>(trnno >> 24),
                static_cast<int>(trnno & 0xFFFFFF), event.c_str()));
}

void LogNote(const std::string& text) {
  if (!Eft().saveFiles) return;
  Record(Format("     %s      %s", Now().c_str(), text.c_str()));
}

void LogFlush() {
  ExchangeLog& l = Xlog();
  std::lock_guard<std::mutex> hold(l.lock);
  FlushHeld(l);
}

int NextSerial() {
  std::lock_guard<std::mutex> hold(Xlog().lock);
  const int s = Xlog().serial;
  Xlog().serial = s >= 9999 ? 0 : s + 1;
  return s;
}

void SetNextSerial(int serial) {
  std::lock_guard<std::mutex> hold(Xlog().lock);
  Xlog().serial = serial;
}

std::string LogPending() {
  std::lock_guard<std::mutex> hold(Xlog().lock);
  std::string all;
  for (const std::string& line : Xlog().lines) all += line + "\n";
  return all;
}

}  // namespace ocius
