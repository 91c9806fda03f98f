// The bill-reference card driver: the lock of its requests, the request items, the result items, the
// waits at the payment screen and the monitor that settles lodged bills.
#include "till/eft/EftGs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/file/File.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/TillUtil.h"
#include "till/eft/EftHooks.h"
#include "till/eft/EftUi.h"
#include "till/network/YQNet.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

// ---- The lock ---------------------------------------------------------------------------------------
int CKWLock1::Lock() {
  // The owner test comes first because locking a std::mutex twice from one thread is undefined. It
  // can be made before holding the mutex: the id of the calling thread is stored in owner_ by that
  // thread alone, so other threads cannot make the test true.
  if (OwnedByCaller()) return 1;
  section_.lock();
  ++count_;
  owner_ = std::this_thread::get_id();
  return 0;
}

// There is no depth to unwind: one call by the owner frees the lock, however many times Lock
// returned 1 before it. An inner scope must therefore unlock only when its own Lock returned 0,
// which CKWLocker1 remembers in locked_.
int CKWLock1::Unlock() {
  if (!OwnedByCaller()) return 0;
  --count_;
  // Cleared while the mutex is still held. After section_.unlock() another thread may already have
  // stored its id here, and clearing would wipe it out.
  owner_ = std::thread::id{};
  section_.unlock();
  return 1;
}

namespace eftgs {

namespace {

using brenlo::text::Format;

// Written after each item, the last one included. ParseResult also accepts a last item without it.
constexpr char kSep = '\x1c';
constexpr size_t kErrorTextMax = 100;

std::string Trimmed(const std::string& s) { return std::string(brenlo::text::TrimBlanks(s)); }

bool Number(const std::string& text, long long& n) { return brenlo::text::ParseInt(Trimmed(text), n); }

}  // namespace

// The top 8 bits are the till, the low 24 the sequence. Till 3 with sequence 1234567 gives 3 *
// 1000000 + 234567 = 3234567. The highest till, 255, stays below 256000000, so nothing overflows.
uint32_t RequestNumber(uint32_t trnno) { return (trnno >> 24) * 1000000u + (trnno & 0xFFFFFFu) % 1000000u; }

// Turns 3000042 back into till 3, sequence 42. The round trip through RequestNumber gives the same
// id for sequences up to 999999; above that the sequence comes back modulo 1000000.
uint32_t TransactionOf(uint32_t requestNumber) {
  return ((requestNumber / 1000000u) << 24) | (requestNumber % 1000000u);
}

// Till 3, its transaction with sequence 42 and "YRQ" give "003X003000042.YRQ". The digits before
// the "X" come from the till argument, those after it from the transaction id, so the two tills
// can differ.
std::string ExchangeName(int till, uint32_t trnno, const char* extension) {
  return Format("%03dX%09u.%s", till, RequestNumber(trnno), extension);
}

bool ParseName(const std::string& name, int& till, uint32_t& trnno) {
  // "%3dX%3d%6d" with its digits in place: three, "X", nine, then the extension.
  if (name.size() < 14 || name[3] != 'X' || name[13] != '.') return false;
  // With digits proved here, the std::stoi calls below cannot throw: none of the pieces is longer
  // than six digits. The size test above likewise covers the index 13 of the point.
  for (size_t i = 0; i < 13; ++i)
    if (i != 3 && (name[i] < '0' || name[i] > '9')) return false;
  till = std::stoi(name.substr(0, 3));
  // "003X003000042.YRS" gives (3 << 24) | 42 = 50331690, the form in which transaction ids are
  // compared elsewhere.
  trnno = (static_cast<uint32_t>(std::stoi(name.substr(4, 3))) << 24) | static_cast<uint32_t>(std::stoi(name.substr(7, 6)));
  return true;
}

// With 4 digits, till 3 and sequence 1234567: m is 10000, so the reference is 30000 + 4567 =
// 34567. Six digits is the limit at which till 255 still fits an int. A result of 0 makes
// RequestItems leave out the "TRK" item.
int BillReference(int digits, uint32_t trnno) {
  if (digits < 1 || digits > 6) return 0;
  int m = 1;
  for (int i = 0; i < digits; ++i) m *= 10;
  return m * static_cast<int>(trnno >> 24) + static_cast<int>((trnno & 0xFFFFFF) % static_cast<uint32_t>(m));
}

std::string RequestItems(const Request& q) {
  std::vector<std::string> items;
  const std::string trn = Format("TRN=%u", RequestNumber(q.trnno));
  // Each kind of request opens with these items in this order: what is asked, the request number,
  // then the bill reference when there is one.
  auto head = [&](const char* req) {
    items.push_back(req);
    items.push_back(trn);
    if (q.billRef != 0) items.push_back(Format("TRK=%d", q.billRef));
  };
  switch (q.kind) {
    case eftsend::kSale:
    case eftsend::kRefund:
      head(q.kind == eftsend::kSale ? "REQ=S" : "REQ=R");
      items.push_back("RVC=0");
      items.push_back(Format("TLN=%d", q.till));
      items.push_back(Format("TBN=%d", q.table));
      items.push_back(Format("SRV=%d", q.server));
      items.push_back(Format("AMT=%d", q.amount));
      // Table 0 is named by its till, as "Til 3 BAR"; table 12 reads "Tbl 12", and its split 2
      // "Tbl 12.2".
      if (q.table == 0)
        items.push_back(Format("TBI=Til %d BAR", q.till));
      else if (q.split != 0)
        items.push_back(Format("TBI=Tbl %d.%d", q.table, q.split));
      else
        items.push_back(Format("TBI=Tbl %d", q.table));
      break;
    case eftsend::kCancelSale:
    case eftsend::kCancelRefund:
      head("REQ=V");
      items.push_back("VDR=CANCEL");
      break;
    case eftsend::kAuthCode:
      head("REQ=A");
      items.push_back("AUT=" + q.authCode);
      break;
    case eftsend::kOtherTender:
      head("REQ=O");
      items.push_back(Format("AMT=%d", q.amount));
      break;
    case eftsend::kForceStop:
      head("REQ=Z");
      items.push_back("VDR=ZAP");
      break;
    default:
      return "";
  }
  std::string line;
  for (const std::string& item : items) line += item + kSep;
  return line;
}

// Values go into r as their items are met, so a result that turns out not to be readable may
// already have changed part of r. Callers that cannot rely on the file pass a copy or a scratch
// record first. A key missing from the file leaves the value r already had.
Result ParseResult(const std::string& text, EftRecord& r) {
  Result out;
  // A referral from an earlier answer must not outlive it; the flag is set again below if this
  // answer asks for a code.
  r.flags &= static_cast<uint16_t>(~eftflags::kAuthCodeNeeded);
  std::string joined;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trimmed(line);
    if (line.empty() || line[0] == '#' || line[0] == '*') continue;
    // Lines are joined with nothing between them, so the separator alone ends an item and a line
    // break inside an item disappears.
    joined += line;
  }
  bool haveTrn = false, haveRsp = false;
  auto notRead = [&out](std::string why) {
    out.read = false;
    out.why = std::move(why);
    return out;
  };
  size_t from = 0;
  while (from < joined.size()) {
    size_t end = joined.find(kSep, from);
    if (end == std::string::npos) end = joined.size();
    const std::string item = joined.substr(from, end - from);
    from = end + 1;
    if (item.empty()) continue;
    // The search starts at 1 so that the key has at least one character. An item such as "ERM="
    // passes with an empty value; keys that cannot do without a value are tested below.
    const size_t eq = item.find('=', 1);
    if (item.size() <= 2 || eq == std::string::npos) return notRead("item \"" + item.substr(0, 20) + "\"");
    ++out.items;
    const std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    long long n = 0;
    // "STA" must have a value but is otherwise not used. For "CSE" this test is what makes
    // value[0] exist further down. Unknown keys are counted and passed over.
    const bool needsValue = key == "RSP" || key == "STA" || key == "GRA" || key == "CBK" || key == "AMT" || key == "CSE";
    if (needsValue && Trimmed(value).empty()) return notRead(key + " empty");
    if (key == "TRN") {
      // The request numbers of tills from 1 up start at 1000000, hence at least seven characters.
      // The sign is tested before the conversion to an unsigned number.
      if (value.size() < 7 || !Number(value, n) || n < 0) return notRead("TRN " + value.substr(0, 20));
      out.trnno = TransactionOf(static_cast<uint32_t>(n));
      haveTrn = true;
    } else if (key == "RSP") {
      if (!Number(value, n)) return notRead("RSP " + value.substr(0, 20));
      r.responseCode = static_cast<int16_t>(n);
      haveRsp = true;
    } else if (key == "GRA" || key == "CBK" || key == "AMT") {
      if (!Number(value, n)) return notRead(key + " " + value.substr(0, 20));
      (key == "GRA" ? r.payment.Gratuity : key == "CBK" ? r.payment.Cashback : r.payment.Amount) = static_cast<int32_t>(n);
    } else if (key == "ERM") {
      out.errorText = value.substr(0, kErrorTextMax);
      FixedSet(r.responseText, out.errorText);
    } else if (key == "CSE") {
      out.resultCase = value[0];
    }
  }
  // Without its transaction and response code a result says nothing about a payment.
  if (!haveTrn || !haveRsp) return notRead(haveTrn ? "no RSP" : "no TRN");
  out.read = true;
  // "AMT" is what the bill was paid; the payment, as the till records every payment, holds the tip and
  // the cashback taken with it.
  r.payment.Amount += r.payment.Gratuity + r.payment.Cashback;
  r.payment.Tender = r.payment.Amount;
  // Code 2 asks for an authorisation code and is not an approval: approved stays 0, as it does for
  // each code other than 0.
  if (r.responseCode == 2) r.flags |= eftflags::kAuthCodeNeeded;
  out.approved = r.responseCode == 0 ? 1 : 0;
  return out;
}

namespace {
CYQEft* MakeDriver(int) { return new CYQEftGS; }
}  // namespace

void RegisterDriver() { YQEft::RegisterBuiltInDriver(8, &MakeDriver); }

}  // namespace eftgs

// ---- The driver --------------------------------------------------------------------------------------
using brenlo::registry::Registry;
using brenlo::text::Format;

namespace {
constexpr char kCheck[] = "CYQEftGS::EftCheck";
constexpr int kVoidWaitMs = 5000;
}  // namespace

CYQEftGS::CYQEftGS() {
  mode = 3;
  cashbackAllowed = 0;
}

// Called here, while watched_ and the other members used by ThreadMon still exist; they are
// destroyed as soon as this body ends.
CYQEftGS::~CYQEftGS() { CYQEftGS::StopMonitor(); }

int CYQEftGS::Configure() {
  // Send calls Configure on each request, so the work is done on the first call and later ones
  // return at once.
  if (configured_) return 0;
  configured_ = true;
  CYQEft::Configure();
  if (!exchangePath.empty()) eftfiles::MakeOwnFolder(brenlo::paths::Map(exchangePath));
  started = 1;
  YQEft::BuildPayCards(this);
  // Off until BeginRequest reads the till's key for a sale or refund; until then results are left
  // to the lodged path of the monitor.
  waitAtTerminal = 0;
  return 0;
}

// Empty when no exchange folder is set, which Send reports as ENOENT. The name is appended as it
// is, so exchangePath has to end with its own separator.
std::string CYQEftGS::ExchangeFile(uint32_t trnno, const char* extension) const {
  return exchangePath.empty() ? std::string()
                              : brenlo::paths::Map(exchangePath + eftgs::ExchangeName(g_TillNo, trnno, extension));
}

// Both keys are read again for each sale or refund, so a changed setting takes effect with the
// next one. Other kinds keep the values of the last sale or refund.
int CYQEftGS::BeginRequest() {
  waitAtTerminal = YQEft::TillKey("EFTGSSWAIT", 0) ? 1 : 0;
  exchangeTill = YQEft::TillKey("EFTGSTILL", 0);
  message.clear();
  return 0;
}

// Without the key the digits are 0, the reference is 0 and requests go out without it.
int CYQEftGS::BillReference(CTransaction& tran) {
  return eftgs::BillReference(YQEft::TillKey("EFTSEQN", 0), tran.head.TrnNo);
}

// Returns 0 when the request was handed over, and also for a kind this driver does not send; -1
// when the files could not be written. OtherTender and StopPayments call this with requestLock
// already theirs, which the lock takes as a no-op.
int CYQEftGS::Send(int kind) {
  CKWLocker1 hold(requestLock);
  Configure();
  EftRecord& r = YQEft::Record();
  CTransaction* t = YQEft::Transaction();
  const bool request = kind == eftsend::kSale || kind == eftsend::kRefund;
  const bool stop = kind == eftsend::kCancelSale || kind == eftsend::kCancelRefund || kind == eftsend::kForceStop;
  if (!request && !stop && kind != eftsend::kAuthCode && kind != eftsend::kOtherTender) return 0;
  eftgs::Request q;
  q.kind = kind;
  if (t) {
    q.trnno = t->head.TrnNo;
    q.billRef = BillReference(*t);
    q.table = t->head.TblNo;
    q.split = t->head.Split;
    q.server = t->head.SrvNo;
  }
  q.till = g_TillNo;
  q.amount = kind == eftsend::kOtherTender ? otherTenderAmount : r.amount;
  q.authCode = FixedGet(r.authCode);
  if (request) BeginRequest();
  // Reset before the request goes out, so that phase 1 of Wait cannot end on the answer to an
  // earlier one. A forced stop leaves the mark alone.
  if (kind != eftsend::kForceStop) resultRead = 0;
  const std::string tmp = ExchangeFile(q.trnno, "tmp"), result = ExchangeFile(q.trnno, "YRS");
  if (request || stop) brenlo::file::FileRemove(result);
  if (!tmp.empty()) brenlo::file::FileRemove(tmp);
  // The result of an earlier request is gone before the new request appears.
  brenlo::file::FileRemove(result);
  const std::string yrq = ExchangeFile(q.trnno, "YRQ");
  // An empty name means there is no exchange folder; the error is made up here and HandOver is not
  // called.
  const int error = tmp.empty() ? ENOENT : eftfiles::HandOver(tmp, yrq, eftgs::RequestItems(q));
  if (error != 0) {
    LogPrintf("EFT in file access failed %d %s", error, tmp.c_str());
    return -1;
  }
  // Set after a successful hand-over, because phase 0 of Wait watches this path for the request to
  // disappear.
  requestFile = yrq;
  if (request) r.flags |= eftflags::kNoSignature;
  return 0;
}

// With exchangeTill 0 or this till's own number the file is looked for locally. Otherwise that
// till is asked over the network, where the answer 0 counts as still there.
bool CYQEftGS::RequestStillThere() const {
  if (exchangeTill != 0 && exchangeTill != g_TillNo)
    return brenlo::network::TheYQNet().FileExists(exchangeTill, requestFile.c_str()) == 0;
  return brenlo::paths::FileExists(requestFile);
}

// The driver's own fields change only when the file was read, so a file that is still incomplete
// leaves the last message and case in place. That does not hold for r, which ParseResult fills as
// it goes.
eftgs::Result CYQEftGS::ReadResult(const std::string& path, EftRecord& r) {
  std::string text;
  eftgs::Result out;
  if (!eftfiles::ReadText(path, text)) {
    out.why = "not opened";
    return out;
  }
  out = eftgs::ParseResult(text, r);
  if (out.read) {
    resultCase = out.resultCase;
    errorText = out.errorText;
    itemCount = out.items;
    message = errorText;
  }
  return out;
}

// Phase 0 waits for the request to be taken, phase 1 for its result; other phases return 0. In
// phase 1 a return of 1 means response code 0 and 99 any other code, while 0 means cancelled or
// not waiting here, told apart by status.
int CYQEftGS::Wait(int phase) {
  status = 0;
  EftRecord& r = YQEft::Record();
  if (phase == 0) {
    // Until the payment system has taken the request.
    bool cancelled = false;
    const bool taken = YQEft::WaitFor(-1, 100, [this] { return requestFile.empty() || !RequestStillThere(); },
                                      [&cancelled] { return cancelled = YQEft::Ui().CancelPressed(); });
    if (!taken && cancelled) {
      status |= eftstatus::kCancelled;
      // A cancelled request is withdrawn, so that the payment system does not take it after the
      // till has given up.
      brenlo::file::FileRemove(requestFile);
      return 0;
    }
    // A result already there is the till's; the monitor deletes it once it is done with.
    const CTransaction* t = YQEft::Transaction();
    const std::string result = t ? ExchangeFile(t->head.TrnNo, "YRS") : std::string();
    if (!result.empty() && brenlo::paths::FileExists(result)) {
      // Read into a copy, since a file still being written could fill part of the live record. The
      // copy replaces it only when the result was complete.
      EftRecord read = r;
      if (ReadResult(result, read).read) {
        r = read;
        // Lets phase 1 end at its first look.
        resultRead = 1;
      }
    }
    return 1;
  }
  if (phase != 1) return 0;
  // The bill is then lodged: returning 0 with no status bit set leaves the result to the monitor.
  if (!waitAtTerminal) return 0;
  bool cancelled = false;
  // The mark comes from phase 0 or, on the monitor's thread, from HandleResult, which fills the
  // record before setting it.
  if (!YQEft::WaitFor(-1, 100, [this] { return resultRead != 0; },
                      [&cancelled] { return cancelled = YQEft::Ui().CancelPressed(); })) {
    status |= eftstatus::kCancelled;
    return 0;
  }
  return r.responseCode == 0 ? 1 : 99;
}

int CYQEftGS::OtherTender(payment3_def& payment) {
  // Held over both steps, so that another thread using the lock cannot change the amount between
  // its storing and the Send that reads it.
  CKWLocker1 hold(requestLock);
  otherTenderAmount = payment.Amount;
  return Send(eftsend::kOtherTender) == 0 ? 1 : 0;
}

int CYQEftGS::StopPayments() {
  CKWLocker1 hold(requestLock);
  if (Send(eftsend::kCancelSale) != 0) return 0;
  // From here HandleResult takes a result for the current transaction as the answer to this void
  // rather than opening the lodged transaction.
  voidPending = 1;
  // Other threads can send while this one waits up to five seconds. When the caller already owned
  // the lock, this object did not lock it and the release does nothing.
  hold.Release();
  const bool answered = YQEft::WaitFor(kVoidWaitMs, 100, [this] { return voidPending == 0; });
  // Also cleared when the time ran out. A late answer then goes the lodged way in HandleResult,
  // where a void result adds no payment.
  voidPending = 0;
  return answered && YQEft::Record().responseCode == 0 ? 1 : 0;
}

int CYQEftGS::ThreadMon(int) {
  auto stopAsked = [this] { return stopMonitor != 0; };
  YQEft::WaitFor(1000, 100, stopAsked);
  while (!stopMonitor) {
    const bool handled = EftCheck();
    // After a handled file the next look comes sooner, since EftCheck takes one file at a time and
    // more may be waiting. Each wait also ends when the monitor is asked to stop.
    YQEft::WaitFor(handled ? 500 : 2000, 100, stopAsked);
  }
  return 0;
}

// After false, HandleResult returns and EftCheck deletes the result file, so the log line written
// here is what remains of it.
bool CYQEftGS::OpenLodged(const std::string& title, uint32_t trnno, CTransaction& t) {
  if (!Registry().TranOpen(t, trnno)) {
    LogPrintf("%s TranOpen failed %s (%d)", kCheck, title.c_str(), Registry().GetLastError());
    return false;
  }
  if (!t.Started()) {
    LogPrintf("%s Tran not loaded failed %s (%d)", kCheck, title.c_str(), Registry().GetLastError());
    Registry().TrnnoUnlock(trnno);
    return false;
  }
  if (t.head.TrnNo != trnno) {
    LogPrintf("%s bad trnno %s (%d.%d) %ld/%ld", kCheck, title.c_str(), static_cast<int>(t.head.TblNo), t.head.Split,
              static_cast<long>(t.head.TrnNo), static_cast<long>(trnno));
    return false;
  }
  // A closed bill is already settled; adding the payment again would pay it twice.
  if (t.head.StateFlags & trnflags::kClosed) {
    LogPrintf("%s tran already closed %s (%d.%d)", kCheck, title.c_str(), static_cast<int>(t.head.TblNo), t.head.Split);
    return false;
  }
  if (!(t.head.StateFlags & brenlo::registry::regflags::kLodged)) {
    LogPrintf("%s tran not background %s (%d.%d)", kCheck, title.c_str(), static_cast<int>(t.head.TblNo), t.head.Split);
    return false;
  }
  return true;
}

// Handles at most one result per call and leaves the others for the next. Files that are still
// arriving or cannot be read yet are passed over, so they do not hold up those after them.
bool CYQEftGS::EftCheck() {
  if (exchangePath.empty()) return false;
  const std::string folder = brenlo::paths::Map(exchangePath);
  std::vector<std::string> names;
  brenlo::file::FileNames(folder, Format("%03dX*.YRS", static_cast<int>(g_TillNo)),
                          [&names](const std::string& n) { names.push_back(n); });
  // The binary searches below need sorted names; results are also taken in the order of their
  // request numbers this way.
  std::sort(names.begin(), names.end());
  // Forget the files that went; a file of the same name later is a new one.
  for (auto it = watched_.begin(); it != watched_.end();)
    it = std::binary_search(names.begin(), names.end(), it->first) ? std::next(it) : watched_.erase(it);
  for (auto it = loggedNotRead_.begin(); it != loggedNotRead_.end();)
    it = std::binary_search(names.begin(), names.end(), *it) ? std::next(it) : loggedNotRead_.erase(it);
  for (const std::string& name : names) {
    int till = 0;
    uint32_t trnno = 0;
    // The wildcard lets through names such as "003Xabc.YRS", which ParseName turns away.
    if (!eftgs::ParseName(name, till, trnno) || till != g_TillNo) continue;   // left as it is
    const std::string path = folder + "/" + name;
    // try_emplace keeps the object of an earlier check, so what it has seen of the file carries
    // over. A new object each time would lose it.
    eftfiles::ArrivingFile& file = watched_.try_emplace(name, path).first->second;
    if (!file.Settled()) continue;   // still being written
    EftRecord scratch;
    scratch.payment = payment3_def{};
    // A trial read into a scratch record shows whether the result is complete before a transaction
    // is opened. HandleResult reads the file again into the record it belongs to, so the file must
    // still be there.
    const eftgs::Result res = ReadResult(path, scratch);
    if (!res.read) {
      // Left for the next check: a result without its transaction or response code is never a payment.
      if (loggedNotRead_.insert(name).second)
        LogPrintf("%s result %s not read: %s", kCheck, name.c_str(), res.why.c_str());
      continue;
    }
    HandleResult(name, path, trnno, res, scratch);
    // Deleted after HandleResult has returned, whatever it decided: a rejected result is not tried
    // again, and a till that stops midway still has the file.
    brenlo::file::FileRemove(path);
    watched_.erase(name);
    loggedNotRead_.erase(name);
    return true;
  }
  return false;
}

// Tries the owners of a result in order: the till waiting at its payment screen, then a pending
// StopPayments, then the lodged transaction. The waiting till comes before the tests on the case,
// so it gets error results too.
void CYQEftGS::HandleResult(const std::string& name, const std::string& path, uint32_t trnno, const eftgs::Result& res,
                            const EftRecord& scratch) {
  const std::string title = name.substr(0, name.rfind('.'));
  CTransaction* current = YQEft::Transaction();
  const bool forCurrent = current && current->head.TrnNo == trnno;
  // The till waiting at the payment screen for this transaction.
  if (waitAtTerminal && forCurrent) {
    ReadResult(path, YQEft::Record());
    // Set after the record is filled, because the waiting thread uses the record as soon as it
    // sees this mark.
    resultRead = 1;
    YQEft::Signal();
    return;
  }
  if (res.resultCase == 'E') {
    LogPrintf("%s response %s", kCheck, res.errorText.c_str());
    return;
  }
  if (res.resultCase == 'O') return;
  // The transaction named inside the file must be the one in its name; otherwise a payment could
  // reach the wrong bill.
  if (res.trnno != trnno) {
    LogPrintf("%s invalid file trnno=%d (%d)", kCheck, static_cast<int>(eftgs::RequestNumber(res.trnno)),
              static_cast<int>(eftgs::RequestNumber(trnno)));
    return;
  }
  // The answer to StopPayments: the till holds that transaction open itself.
  if (voidPending && forCurrent) {
    if (res.resultCase == 'V' && scratch.responseCode != 0)
      LogPrintf("%s void payment rejected %d (%d.%d)", kCheck, scratch.responseCode, static_cast<int>(current->head.TblNo),
                current->head.Split);
    // The code is stored before voidPending is cleared, since StopPayments reads it once it sees
    // 0.
    YQEft::Record().responseCode = scratch.responseCode;
    voidPending = 0;
    YQEft::Signal();
    return;
  }
  CTransaction t(1);
  if (!OpenLodged(title, trnno, t)) return;
  EftRecord& r = t.eftpend;
  // Read into the record kept with the transaction, so values the file does not carry stay as they
  // were lodged.
  const eftgs::Result applied = ReadResult(path, r);
  if (r.flags & eftflags::kAuthCodeNeeded) {
    LogPrintf("%s no-wait referral", kCheck);
  } else if (applied.resultCase == 'V') {
    // The answer to a void that nobody waits for any more: it pays nothing, whatever its code (the
    // lodged record's own payment would otherwise close the bill as paid).
    LogPrintf("%s void result %d for %s (%d.%d): no payment", kCheck, r.responseCode, title.c_str(), static_cast<int>(t.head.TblNo),
              t.head.Split);
  } else {
    if (r.responseCode == 1) LogPrintf("%s Eft declined", kCheck);
    // A bill settled here, away from the payment screen, prints its receipt as it closes.
    if (EftHooksGet().autoReceipt && EftHooksGet().autoReceipt()) t.head.StateFlags2 |= trnflags::kReceiptAtFinal;
    if (applied.approved) {
      // On a reversed transaction the payment counts the other way: 6500 with a gratuity of 500
      // becomes -6500 with -500. All four values turn together so that they still agree.
      if (t.head.ModeFlags & trnflags::kReverse) {
        r.payment.Amount = -r.payment.Amount;
        r.payment.Tender = -r.payment.Tender;
        r.payment.Gratuity = -r.payment.Gratuity;
        r.payment.Cashback = -r.payment.Cashback;
      }
      t.AddExternalPayment(r.payment);
      LogPrintf("%s payment %d (gratuity %d) added to %s (%d.%d)", kCheck, r.payment.Amount, r.payment.Gratuity,
                title.c_str(), static_cast<int>(t.head.TblNo), t.head.Split);
    }
  }
  // Done for each outcome, including a decline, a referral and a void: the answer has come, so the
  // bill no longer waits for one.
  t.head.StateFlags &= static_cast<uint16_t>(~trnflags::kPaymentPending);
  t.head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kEftSuspended);
  // A bill that the payment did not close stays lodged, so OpenLodged will accept a further result
  // for it.
  if (t.head.StateFlags & trnflags::kClosed)
    t.head.StateFlags &= static_cast<uint16_t>(~brenlo::registry::regflags::kLodged);
  t.Save(1);
  Registry().TranDispatch(t);
}
