// The payment-manager driver's records: the job status as command 110 carries it, the job table, the
// messages to the PM and its reports, and the PM log.
#include <cstring>
#include <ctime>

#include "platform/text/Text.h"
#include "till/eft/Ingenico.h"
#include "till/eft/Ocius.h"
#include "till/eft/VerifonePM.h"
#include "till/network/Packet.h"

namespace vfpm {

using brenlo::network::GetU16;
using brenlo::network::GetU32;
using brenlo::network::PutU16;
using brenlo::network::PutU32;
using brenlo::text::Format;

namespace {
// Byte positions inside one status block, used by both Encode and Decode, so a change here moves
// both sides together. The entry has the 26 bytes from 6 to 31, and the text field takes bytes 44
// to 143.
constexpr size_t kEntryAt = 6, kStateAt = 32, kPreviousAt = 36, kResultAt = 40, kTextAt = 44, kTextSize = 100;
}  // namespace

void vfparam_def::Encode(uint8_t* p) const {
  // Clearing first gives the bytes between the fields a fixed value and leaves zeros behind a
  // short text.
  std::memset(p, 0, kStatusSize);
  PutU16(p, answered);
  entry.Encode(p + kEntryAt);
  PutU32(p + kStateAt, static_cast<uint32_t>(state));
  PutU32(p + kPreviousAt, static_cast<uint32_t>(previousState));
  PutU32(p + kResultAt, static_cast<uint32_t>(result));
  // At most 99 bytes are copied, so the field's last byte stays zero as the terminator: a text of
  // 120 bytes loses its last 21.
  std::memcpy(p + kTextAt, text.data(), std::min(text.size(), kTextSize - 1));
}

vfparam_def vfparam_def::Decode(const uint8_t* p) {
  vfparam_def v;
  v.answered = GetU16(p);
  v.entry = brenlo::registry::yqtrx_def::Decode(p + kEntryAt);
  v.state = static_cast<int32_t>(GetU32(p + kStateAt));
  v.previousState = static_cast<int32_t>(GetU32(p + kPreviousAt));
  v.result = static_cast<int32_t>(GetU32(p + kResultAt));
  const char* text = reinterpret_cast<const char*>(p + kTextAt);
  // Stops at the first zero or after 99 bytes, so a field without a terminator is not read past
  // its end.
  v.text.assign(text, strnlen(text, kTextSize - 1));
  return v;
}

// ---- The job table ----------------------------------------------------------------------------------------
JobTable& Jobs() {
  static auto* table = new JobTable;   // the link and the inter-till server may use it as the process ends
  return *table;
}

// Copies the job under the lock, so the caller holds a snapshot that later changes do not reach;
// `out` is untouched when the job is unknown.
bool JobTable::Get(uint32_t trnno, vfparam_def& out) {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = jobs_.find(trnno);
  if (it == jobs_.end()) return false;
  out = *it->second;
  return true;
}

void JobTable::Lodge(const brenlo::registry::yqtrx_def& entry, int state) {
  std::lock_guard<std::mutex> hold(lock_);
  // For a new number operator[] inserts a null pointer, which the test below turns into a job;
  // lodging a known number again keeps its first entry.
  std::unique_ptr<vfparam_def>& job = jobs_[entry.TrnNo];
  if (!job) {
    job = std::make_unique<vfparam_def>();
    job->entry = entry;
  }
  // A repeated state must not overwrite the previous one: after 1, 2, 2 the previous state is
  // still 1, and RestorePrevious can go back to it.
  if (job->state != state) job->previousState = job->state;
  job->state = state;
  job->answered = 0;
}

bool JobTable::SetState(uint32_t trnno, int state) {
  return Update(trnno, [state](vfparam_def& job) {
    if (job.state != state) job.previousState = job.state;
    job.state = state;
    job.answered = 0;
  });
}

bool JobTable::RestorePrevious(uint32_t trnno) {
  return Update(trnno, [](vfparam_def& job) { job.state = job.previousState; });
}

// `change` runs with the lock held, and the mutex is not recursive, so it must not call another
// method of the table.
bool JobTable::Update(uint32_t trnno, const std::function<void(vfparam_def&)>& change) {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = jobs_.find(trnno);
  if (it == jobs_.end()) return false;
  change(*it->second);
  return true;
}

void JobTable::Remove(uint32_t trnno) {
  std::lock_guard<std::mutex> hold(lock_);
  jobs_.erase(trnno);
}

// `active` is also called under the lock. An empty function counts as no job being active and
// clears the table.
void JobTable::Purge(const std::function<bool(uint32_t trnno)>& active) {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    if (!active || !active(it->first))
      it = jobs_.erase(it);
    else
      ++it;
  }
}

size_t JobTable::Count() {
  std::lock_guard<std::mutex> hold(lock_);
  return jobs_.size();
}

// ---- Messages -------------------------------------------------------------------------------------------
std::vector<std::string> Fields(const std::string& text) {
  // Line ends and zero bytes are dropped before splitting, otherwise they would stay attached to
  // the last field.
  std::string body = text;
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r' || body.back() == '\0')) body.pop_back();
  return ocius::SplitFields(body);
}

// Gives "SRV 7" for table 0 and server 7, "12.3" for table 12 split 3, and "12" without a split;
// ParseReference reads these forms back.
std::string Reference(int table, int split, int server) {
  if (table == 0) return Format("SRV %d", server);
  return split ? Format("%d.%d", table, split) : Format("%d", table);
}

// The outputs count only when this returns true: "12.99" fails on the split after `table` has
// already become 12.
bool ParseReference(const std::string& given, int& table, int& split, int& server) {
  const std::string text(brenlo::text::TrimBlanks(given));
  table = split = server = 0;
  long long n = 0;
  if (!text.empty() && (text[0] == 'S' || text[0] == 's')) {
    size_t digits = text.find_first_of("0123456789");
    if (digits == std::string::npos || !brenlo::text::ParseInt(text.substr(digits), n) || n <= 0 || n > 65535)
      return false;
    server = static_cast<int>(n);
    return true;
  }
  const size_t dot = text.find('.');
  if (!brenlo::text::ParseInt(text.substr(0, dot), n) || n <= 0 || n > 65535) return false;
  table = static_cast<int>(n);
  if (dot == std::string::npos) return true;
  long long s = 0;
  if (!brenlo::text::ParseInt(text.substr(dot + 1), s) || s < 0 || s > 15) return false;
  split = static_cast<int>(s);
  return true;
}

std::string LodgeRecord(int32_t balanceDue, const std::string& reference, const std::string& billText) {
  // The empty fields hold their places, so one comma more or less would shift every value behind
  // it. A balance of -500 puts "02" in the third field, zero or more puts "01".
  return Format("B,,%02d,%04x,,,,,,,%s,0.00,,,,,,,,,,,%s,,%s\n,,,,", balanceDue < 0 ? 2 : 1, 0,
                ocius::Money(balanceDue).c_str(), reference.c_str(), billText.c_str());
}

std::string CancelRecord(int table, int split) {
  return split ? Format("CANCELBILL,%d.%d", table, split) : Format("CANCELBILL,%d", table);
}

std::string VatRecord(const std::string& receiptId, const std::string& receiptText) {
  std::string text = receiptText;
  for (char& c : text) {
    // A comma in the receipt would start another field of the record.
    if (c == ',') c = ' ';
    // The cast is needed where char is signed: byte 156 would compare as -100 and not match.
    if (static_cast<unsigned char>(c) == 156) c = static_cast<char>(163);
  }
  return Format("P,%s,", receiptId.c_str()) + text;
}

Report ParseReport(const std::string& text) {
  std::vector<std::string> f = Fields(text);
  // A short report is padded with empty fields, so the fixed indexes up to 21 below exist; a
  // longer one is not cut.
  f.resize(std::max<size_t>(f.size(), 22));
  Report r;
  long long n = 0;
  if (brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(f[0])), n)) r.result = static_cast<int>(n);
  n = 0;
  if (brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(f[1])), n)) r.finished = n != 0 ? 1 : 0;
  // The chain stops at the first amount that does not parse and leaves the later ones unread, so
  // the amounts may be used only when amountsValid is set.
  r.amountsValid = ocius::ParseAmount(std::string(brenlo::text::TrimBlanks(f[2])), r.amount) &&
                   ocius::ParseAmount(std::string(brenlo::text::TrimBlanks(f[3])), r.cashback) &&
                   ocius::ParseAmount(std::string(brenlo::text::TrimBlanks(f[4])), r.gratuity);
  r.authCode = std::string(brenlo::text::TrimBlanks(f[15]));
  r.text = f[17];
  r.reference = f[21];
  return r;
}

// ---- The PM log ----------------------------------------------------------------------------------------
namespace {
struct PmKeptLog {
  std::mutex lock;
  std::string kept;
};
PmKeptLog& PmKept() {
  static auto* l = new PmKeptLog;   // the link may log while the process ends
  return *l;
}
}  // namespace

// Adds the line to memory only; it reaches the file with the next PmLogFlush.
void PmLog(const std::string& text) {
  const std::time_t now = static_cast<std::time_t>(YQEft::Now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%d.%m.%y %H:%M:%S ", &tm);
  std::string line = stamp + text;
  if (line.empty() || line.back() != '\n') line += '\n';
  PmKeptLog& l = PmKept();
  std::lock_guard<std::mutex> hold(l.lock);
  l.kept += line;
}

void PmLogFlush() {
  PmKeptLog& l = PmKept();
  std::lock_guard<std::mutex> hold(l.lock);
  if (l.kept.empty()) return;
  // The text is dropped only after a successful append, so a failed one is tried again at the next
  // flush. The lock is held throughout, so no line can arrive between the append and the clear.
  if (YQEft::AppendRolledLog("EftCurrent.TXT", "EftPrevious.TXT", l.kept)) l.kept.clear();
}

}  // namespace vfpm
