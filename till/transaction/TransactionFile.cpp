// The transaction file: Save (only when the content changed; a temporary file renamed over the old
// one), Load (versions 0xAA10..0xAA18 with their conversions) and Equals.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <thread>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/shell/Log.h"
#include "till/transaction/Deposits.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/Journal.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/TradingState.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnFileLayout.h"

using namespace itemflags;

namespace {

// Cause codes of a failed file operation, as the framework's file exception numbered them.
int TrnFileCause(int err) {
  switch (err) {
    case ENOENT: return 2;     // file not found
    case ENOTDIR: return 3;    // bad path
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EROFS: return 5;
    case EIO: return 10;       // hard I/O error
    case ENOSPC: case EDQUOT: return 13;   // disk full
    default: return 1;         // generic
  }
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  size_t at = out.size();
  out.resize(at + 2);
  brenlo::le::Put<uint16_t>(&out[at], v);
}

template <class R>
void PutRecord(std::vector<uint8_t>& out, const R& r) {
  size_t at = out.size();
  out.resize(at + R::kSize);
  Encode(r, &out[at]);
}

template <class R>
void PutRecords(std::vector<uint8_t>& out, const std::vector<R>& list) {
  size_t at = out.size();
  out.resize(at + list.size() * R::kSize);
  for (const R& r : list) {
    Encode(r, &out[at]);
    at += R::kSize;
  }
}

void PutExtString(std::vector<uint8_t>& out, const std::string& s) {
  size_t at = out.size();
  uint32_t len = static_cast<uint32_t>(s.size() + 1);
  out.resize(at + 4 + len, 0);
  brenlo::le::Put<uint32_t>(&out[at], len);
  std::memcpy(&out[at + 4], s.data(), s.size());
}

// Cursor over the bytes of a file being loaded; Take gives null when fewer bytes are left.
struct TrnCursor {
  const uint8_t* p;
  const uint8_t* end;
  size_t Left() const { return static_cast<size_t>(end - p); }
  const uint8_t* Take(size_t n) {
    if (Left() < n) return nullptr;
    const uint8_t* r = p;
    p += n;
    return r;
  }
};

// A record of an older, shorter layout: its bytes at the start of a zeroed current record.
template <class R>
void DecodeShort(const uint8_t* in, size_t n, R& r) {
  uint8_t buf[R::kSize] = {};
  std::memcpy(buf, in, n < R::kSize ? n : R::kSize);
  Decode(buf, r);
}

// Old payment layouts end before the VAT-credit band: such a payment has none.
void DecodeOldPayment(const uint8_t* in, size_t n, payment3_def& p) {
  DecodeShort(in, n, p);
  if (n < trnlayout::kPayVatCreditBandEnd) p.VatCreditBand = -1;
}

bool ReadWholeFile(const std::string& disk, std::vector<uint8_t>& data, int& err) {
  int fd = ::open(disk.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > trnlayout::kMaxFileSize) {
    err = EINVAL;
    ::close(fd);
    return false;
  }
  data.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < data.size()) {
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  ::close(fd);
  return true;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

void SyncFolderOf(const std::string& disk) {
  std::string dir = disk.substr(0, disk.find_last_of('/') == std::string::npos ? 0 : disk.find_last_of('/'));
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

// --- the file image ----------------------------------------------------------------------------

std::vector<uint8_t> CTransaction::Serialize() {
  SyncCounts();
  uint16_t strFlags = (email_.empty() ? 0 : 1) | (wifiCode_.empty() ? 0 : 2);
  uint32_t extSize = 0;
  if (strFlags) {
    extSize = 2;
    if (strFlags & 1) extSize += 4 + static_cast<uint32_t>(email_.size() + 1);
    if (strFlags & 2) extSize += 4 + static_cast<uint32_t>(wifiCode_.size() + 1);
  }
  ext.ExtMarker = strFlags ? trnext_def::kExtMarker : 0;
  ext.ExtSize = extSize;

  std::vector<uint8_t> out;
  out.reserve(trnhead_def::kSize + trnext_def::kSize + extSize + items_.size() * item5_def::kSize +
              (payms_.size() + prepay_.size()) * payment3_def::kSize + 4096 +
              freeTexts_.size() * kFreeTextField);
  PutRecord(out, head);
  PutRecord(out, ext);
  if (strFlags) {
    PutU16(out, strFlags);
    if (strFlags & 1) PutExtString(out, email_);
    if (strFlags & 2) PutExtString(out, wifiCode_);
  }
  PutRecords(out, items_);
  PutRecords(out, payms_);
  PutRecords(out, prepay_);
  for (int32_t v : mmTimePlans_) {
    size_t at = out.size();
    out.resize(at + 4);
    brenlo::le::Put<int32_t>(&out[at], v);
  }
  for (int32_t v : promoTimePlans_) {
    size_t at = out.size();
    out.resize(at + 4);
    brenlo::le::Put<int32_t>(&out[at], v);
  }
  uint16_t gateCount = 0;
  gates_.Write(out, gateCount);
  PutRecords(out, reasons_);
  if (head.StateFlags2 & trnflags::kEftPendingInFile) PutRecord(out, eftpend);
  if (head.ExtraFlags & trnflags::kCardBlockInFile) {
    PutRecord(out, member);
  } else if (head.StateFlags2 & trnflags::kMemberInFile) {
    uint8_t buf[memberblk_def::kSize];
    Encode(member, buf);
    out.insert(out.end(), buf, buf + memberblk_def::kMemberPartSize);
  }
  PutRecords(out, auth_);
  if (!mm_.empty()) {
    PutU16(out, kMMMarker);
    PutRecords(out, mm_);
  }
  for (const std::string& t : freeTexts_) {
    size_t at = out.size();
    out.resize(at + kFreeTextField, 0);
    std::memcpy(&out[at], t.data(), std::min(t.size(), size_t{kFreeTextField - 1}));
  }
  return out;
}

// --- Equals ------------------------------------------------------------------------------------

bool CTransaction::Equals(const CTransaction& o) const {
  // Counts and the extended-string fields are derived from the lists and strings, compared below.
  trnhead_def h1 = head, h2 = o.head;
  trnext_def x1 = ext, x2 = o.ext;
  StampCounts(h1, x1);
  o.StampCounts(h2, x2);
  x1.ExtMarker = x2.ExtMarker = 0;
  x1.ExtSize = x2.ExtSize = 0;
  if (!SameBytes(h1, h2) || !SameBytes(x1, x2)) return false;
  auto sameList = [](const auto& a, const auto& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!SameBytes(a[i], b[i])) return false;
    return true;
  };
  if (!sameList(items_, o.items_) || !sameList(payms_, o.payms_) || !sameList(prepay_, o.prepay_) ||
      !sameList(reasons_, o.reasons_) || !sameList(auth_, o.auth_) || !sameList(mm_, o.mm_))
    return false;
  if (mmTimePlans_ != o.mmTimePlans_ || promoTimePlans_ != o.promoTimePlans_) return false;
  if (!gates_.Equals(o.gates_)) return false;
  if ((head.StateFlags2 & trnflags::kEftPendingInFile) && !SameBytes(eftpend, o.eftpend)) return false;
  if ((member.MemberFlags & 1) != (o.member.MemberFlags & 1)) return false;
  if ((member.CardFlags & 3) != (o.member.CardFlags & 3)) return false;
  if ((head.StateFlags2 & trnflags::kMemberInFile) || (head.ExtraFlags & trnflags::kCardBlockInFile)) {
    uint8_t a[memberblk_def::kSize], b[memberblk_def::kSize];
    Encode(member, a);
    Encode(o.member, b);
    size_t n = (head.ExtraFlags & trnflags::kCardBlockInFile) ? memberblk_def::kSize
                                                               : memberblk_def::kMemberPartSize;
    if (std::memcmp(a, b, n) != 0) return false;
  }
  if (freeTexts_ != o.freeTexts_) return false;
  // A change of only the e-mail address or the Wi-Fi code must be saved too.
  return email_ == o.email_ && wifiCode_ == o.wifiCode_;
}

// --- Save --------------------------------------------------------------------------------------

void CTransaction::MMDiagnostic(int after) const {
  if (!mm_.empty()) return;
  bool offerLine = false;
  for (const item5_def& it : items_)
    if (!IsVoid(it) && it.PluID >= syspl::kOffer && it.PluID <= syspl::kOffer + 99) offerLine = true;
  if (!offerLine) return;
  char when[32];
  time_t now = time(nullptr);
  struct tm tmv {};
  localtime_r(&now, &tmv);
  strftime(when, sizeof when, "%d/%m/%Y %H:%M:%S", &tmv);
  LogPrintf("******* MMDiag: %s %d %08x Tbl=%d Cd=%d p1=%d p2=%d%s", when, 1, head.TrnNo, head.TblNo,
            head.StateFlags & trnflags::kClosed, 2, after, live_ ? " GLOB" : "");
}

bool CTransaction::Save(int force) {
  MMDiagnostic(0);
  LastError = 0;
  if (noSave_) return false;
  if (!started_) {
    LastError = trnerr::kNotStarted;
    return false;
  }
  if (DepositPrepaySplitMove()) DepositPrepaymentsSync(*this);
  // The rates a load would fix are fixed now, so that the next load compares equal.
  StoreVatRates();
  RecalcTotals();
  hasSeats_ = BuildSeatList(true) ? 1 : 0;

  // The stored copy is the file this object saves to.
  CTransaction stored(fileName_);
  stored.live_ = 0;
  bool storedOk = stored.Load(0);
  if ((force == 0 || CJournal::IsEnabled()) && storedOk && stored.Equals(*this)) return true;

  for (size_t i = 0; i < items_.size(); ++i) {
    item5_def& it = items_[i];
    const item5_def* old = static_cast<int>(i) < stored.ItemCount() ? &stored.items_[i] : nullptr;
    bool voidChanged = old ? (IsVoid(*old) != IsVoid(it)) : IsVoid(it);
    if (voidChanged) {
      it.ServerID = head.SrvNo;
      if (it.DateTime == 0) it.DateTime = tranenv::Now();
    }
    if (it.LineSeq == 0) it.LineSeq = ext.NextLineSeq++;
  }
  if (live_) FlushPendingAuth();
  if (CJournal::IsEnabled()) CJournal::DoTransaction(*this, stored);
  if (CGlobalStatus::UsePexonBOS() && !(head.ExportFlags & trnflags::kExportCancelled))
    XmlTransfer(stored, false, false);
  head.StructVersion = kTrnVersion;

  // A transaction without a file name (or one that maps nowhere) has no file to write.
  const std::string disk = fileName_.empty() ? std::string() : brenlo::paths::Map(fileName_);
  static std::atomic<unsigned> tempSerial{0};
  const std::string temp =
      disk + brenlo::text::Format(".%d.%u.tmp", static_cast<int>(::getpid()), tempSerial.fetch_add(1));
  int fd = -1;
  for (int attempt = 0; !disk.empty() && attempt < 3; ++attempt) {
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0660);
    if (fd >= 0) break;
    LogPrintf("CTransaction::Save file open fail");
    if (attempt < 2) {
      static thread_local std::minstd_rand rng(static_cast<unsigned>(time(nullptr)));
      std::this_thread::sleep_for(std::chrono::milliseconds(50 + rng() % 200));
    }
  }
  if (fd < 0) {
    LastError = trnerr::kOpen;
    return false;
  }
  // The site's group shares the transaction files; others get no access.
  ::fchmod(fd, 0660);

  head.SavedByTill = static_cast<uint16_t>(tranenv::ThisTill());
  if (tranenv::OffLine())
    head.StateFlags |= trnflags::kSavedOffLine;
  else
    head.StateFlags &= static_cast<uint16_t>(~trnflags::kSavedOffLine);
  head.SavedTime = tranenv::Now();
  if (head.SrvNo) head.ServerIDLast = head.SrvNo;
  if (member.CardFlags & 1)
    head.ExtraFlags |= trnflags::kCardBlockInFile;
  else
    head.ExtraFlags &= static_cast<uint16_t>(~trnflags::kCardBlockInFile);
  if (member.MemberFlags & 1)
    head.StateFlags2 |= trnflags::kMemberInFile;
  else
    head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kMemberInFile);
  gates_.Merge(CScheduler::GetGateSet(0));

  std::vector<uint8_t> image = Serialize();
  bool ok = WriteAll(fd, image.data(), image.size()) && ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), disk.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    LogPrintf("CTransaction::Save %s", std::strerror(err));
    LastError = TrnFileCause(err);
    return false;
  }
  SyncFolderOf(disk);
  MMDiagnostic(1);
  return true;
}

void CTransaction::StoreVatRates() {
  if (ext.VatStored & 1) return;
  for (int i = 0; i < 6; ++i) ext.VatRates[static_cast<size_t>(i)] = tranenv::ConfiguredVatRate(i);
  ext.VatStored |= 1;
}

bool CTransaction::XmlTransfer(const CTransaction& stored, bool full, bool noUpdate) {
  // The XML transfer record is written by the back-office transfer; without it nothing is due.
  return started_ != 0;
}

// --- Load --------------------------------------------------------------------------------------

bool CTransaction::LoadFrom(const std::string& path, int headerOnly) {
  Clear();
  fileName_ = path;
  return Load(headerOnly);
}

bool CTransaction::Load(int headerOnly) {
  oldItemRetry_ = 0;
  int version = 0;
  if (LoadOnce(headerOnly, version)) return true;
  if (LastError == trnerr::kNoFile) return false;
  LogPrintf("Transaction::Load error %s %d", fileName_.c_str(), LastError);
  int major = 0, minor = 0, build = 0;
  bool oldBuild = std::sscanf(tranenv::ProgramVersion().c_str(), "%d.%d.%d", &major, &minor, &build) == 3 &&
                  major == 4 && minor == 1 && build > 1350;
  if (version >= kTrnVersionOldest && version <= 0xAA15 && oldBuild) {
    oldItemRetry_ = 1;
    if (LoadOnce(headerOnly, version)) return true;
    LogPrintf("Transaction::Load error %s %d", fileName_.c_str(), LastError);
  }
  return false;
}

// Reads the file once; on failure the object is left cleared with the code in LastError.
bool CTransaction::LoadOnce(int headerOnly, int& version) {
  LastError = 0;
  started_ = 0;
  ext = trnext_def{};
  ext.NextLineSeq = 1;

  auto fail = [&](int code) {
    std::string keep = fileName_;
    int retry = oldItemRetry_;
    Clear();
    fileName_ = keep;
    oldItemRetry_ = retry;
    LastError = code;
    return false;
  };

  const std::string disk = fileName_.empty() ? std::string() : brenlo::paths::Map(fileName_);
  if (disk.empty() || !brenlo::paths::FileExists(disk)) return fail(trnerr::kNoFile);
  std::vector<uint8_t> data;
  int err = 0;
  if (!ReadWholeFile(disk, data, err)) return fail(trnerr::kOpen);
  TrnCursor in{data.data(), data.data() + data.size()};

  const uint8_t* p = in.Take(trnhead_def::kSize);
  if (!p) return fail(trnerr::kHeaderShort);
  Decode(p, head);
  noSave_ = 0;
  version = head.StructVersion;
  if (headerOnly) return true;

  const trnlayout::VersionLayout* lay = trnlayout::ForVersion(head.StructVersion);
  if (!lay) return fail(trnerr::kVersion);
  if (head.nitems > kMaxItems) return fail(trnerr::kItems);
  if (head.npayms > kMaxPayments) return fail(trnerr::kPayments);

  ClearLists();

  // Extension record and extended strings.
  if (lay->hasExt) {
    if (!(p = in.Take(trnext_def::kSize))) return fail(trnerr::kExtShort);
    Decode(p, ext);
    if (lay->hasExtStrings && ext.ExtMarker == trnext_def::kExtMarker && ext.ExtSize > 0) {
      if (ext.ExtSize > kMaxExtSize) return fail(trnerr::kExtTooLarge);
      if (!(p = in.Take(ext.ExtSize))) return fail(trnerr::kExtOrTimePlans);
      if (!trnlayout::ParseExtStrings(p, ext.ExtSize, email_, wifiCode_)) return fail(trnerr::kExtOrTimePlans);
    }
  }

  // Items.
  size_t itemSize = lay->itemSize;
  if (itemSize == trnlayout::kItem144 && oldItemRetry_) itemSize = trnlayout::kItem142;
  const int itemErr = itemSize == trnlayout::kItem176 ? trnerr::kReasonsOrOldItem : trnerr::kItems;
  items_.reserve(std::max<size_t>(head.nitems, kMaxItems));
  for (int i = 0; i < head.nitems; ++i) {
    if (!(p = in.Take(itemSize))) return fail(itemErr);
    item5_def it;
    DecodeShort(p, itemSize, it);
    if (itemSize == trnlayout::kItem144 || itemSize == trnlayout::kItem142) {
      bool plausible = it.SplitByD >= 0 && it.SplitByD <= 10 && it.SplitByN >= 0 && it.SplitByN <= 10 &&
                       it.TillID <= 100 && it.ServerID <= 1000;
      if (!plausible) return fail(trnerr::kItems);
    }
    if (head.StructVersion == 0xAA16) trnlayout::MoveAA16Reasons(p, it);
    items_.push_back(it);
  }

  StoreVatRates();

  // Payments and prepayments.
  const size_t paySize = lay->paySize;
  for (int i = 0; i < head.npayms; ++i) {
    if (!(p = in.Take(paySize))) return fail(trnerr::kPayments);
    payment3_def pay;
    DecodeOldPayment(p, paySize, pay);
    payms_.push_back(pay);
  }
  const int prepayErr = paySize == trnlayout::kPay170 ? trnerr::kMemberBlock : trnerr::kPayments;
  if (size_t{head.nprepay} * paySize > in.Left()) return fail(prepayErr);
  for (int i = 0; i < head.nprepay; ++i) {
    p = in.Take(paySize);
    payment3_def pay;
    DecodeOldPayment(p, paySize, pay);
    prepay_.push_back(pay);
  }

  // Time plans, gates, reasons.
  for (auto* list : {&mmTimePlans_, &promoTimePlans_}) {
    uint16_t n = list == &mmTimePlans_ ? head.nMMTimePlans : head.nPromoTimePlans;
    if (!(p = in.Take(size_t{n} * 4))) return fail(trnerr::kExtOrTimePlans);
    for (uint16_t k = 0; k < n; ++k) list->push_back(brenlo::le::Get<int32_t>(p + 4u * k));
  }
  if (head.nGates > trnlayout::kMaxGates || !gates_.Read(in.p, in.end, head.nGates)) return fail(trnerr::kGates);
  if (!(p = in.Take(size_t{head.nreasons} * reason_def::kSize))) return fail(trnerr::kReasonsOrOldItem);
  for (uint16_t k = 0; k < head.nreasons; ++k) {
    reason_def r;
    Decode(p + size_t{k} * reason_def::kSize, r);
    reasons_.push_back(r);
  }

  // Pending card payment.
  if (head.StateFlags2 & trnflags::kEftPendingInFile) {
    size_t n = paySize == payment3_def::kSize ? eftpend_def::kSize : trnlayout::kEftRequest + paySize + 6;
    if (!(p = in.Take(n))) return fail(trnerr::kEftPending);
    if (n == eftpend_def::kSize) {
      Decode(p, eftpend);
    } else {
      eftpend = eftpend_def{};
      std::memcpy(eftpend.Request.data(), p, trnlayout::kEftRequest);
      DecodeOldPayment(p + trnlayout::kEftRequest, paySize, eftpend.Payment);
      std::memcpy(eftpend.Tail.data(), p + trnlayout::kEftRequest + paySize, 6);
    }
  }

  // Member and card block.
  member.CardFlags &= static_cast<uint16_t>(~3u);
  member.MemberFlags &= static_cast<uint16_t>(~1u);
  if (head.ExtraFlags & trnflags::kCardBlockInFile) {
    size_t n = lay->oldMember ? trnlayout::kOldMemberBlock : memberblk_def::kSize;
    if (!(p = in.Take(n))) return fail(lay->oldMember ? trnerr::kOldMemberBlock : trnerr::kMemberBlock);
    trnlayout::ReadMember(p, n, lay->oldMember, member);
  } else if (head.StateFlags2 & trnflags::kMemberInFile) {
    size_t n = lay->oldMember ? trnlayout::kOldMemberPart : memberblk_def::kMemberPartSize;
    if (!(p = in.Take(n))) return fail(lay->oldMember ? trnerr::kReasonsOrOldItem : trnerr::kMemberPart);
    trnlayout::ReadMember(p, n, lay->oldMember, member);
  }

  // Authorisation events.
  if (!(p = in.Take(size_t{ext.nAuth} * AuthEvent_def::kSize))) return fail(trnerr::kAuth);
  for (uint16_t k = 0; k < ext.nAuth; ++k) {
    AuthEvent_def a;
    Decode(p + size_t{k} * AuthEvent_def::kSize, a);
    auth_.push_back(a);
  }

  // Mix-and-match results.
  if (ext.nMM > 0) {
    p = in.Take(2);
    if (!p || brenlo::le::Get<uint16_t>(p) != kMMMarker) return fail(trnerr::kMMMarker);
    if (size_t{ext.nMM} * GXResult::kSize > in.Left()) {
      LogPrintf("CTransaction::Load invalid MM extra data");
      return fail(trnerr::kMMRecord);
    }
    for (uint32_t k = 0; k < ext.nMM; ++k) {
      GXResult r;
      Decode(in.Take(GXResult::kSize), r);
      mm_.push_back(r);
    }
  }

  // Free texts, to the end of the file.
  while ((p = in.Take(kFreeTextField)) != nullptr) {
    if (GetFreeTextCount() >= kMaxFreeTexts) return fail(trnerr::kFreeTexts);
    size_t n = 0;
    while (n < kFreeTextField - 1 && p[n] != 0) ++n;
    freeTexts_.emplace_back(reinterpret_cast<const char*>(p), n);
  }

  SyncCounts();
  RecalcTotals();
  if (live_) {
    TradingStateFromLiveTran(head.ModeFlags, head.PreOrderFloor, head.ExtraFlags);
    for (item5_def& it : items_) it.ItemFlags &= static_cast<uint16_t>(~(kStockPending | kOversellAuth));
    C86Feature::ClearRefused();
  }
  hasSeats_ = BuildSeatList(true) ? 1 : 0;
  copyFlag_ = (head.StateFlags2 & trnflags::kKitchenSuspended) ? 1 : 0;
  gates_.Merge(CScheduler::GetGateSet(0));
  head.nGates = static_cast<uint16_t>(gates_.Count());
  started_ = 1;
  return true;
}
