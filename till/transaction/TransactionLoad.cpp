// Loading the transaction file: versions 0xAA10..0xAA18 with their conversions; counts and lengths
// from the file are checked against their limits and against the bytes that are there.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/Log.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/TrnFileLayout.h"

using namespace itemflags;

namespace {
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
  if (n >= R::kSize) {
    Decode(in, r);
    return;
  }
  uint8_t buf[R::kSize] = {};
  std::memcpy(buf, in, n);
  Decode(buf, r);
}

// Old payment layouts end before the VAT-credit band: such a payment has none.
void DecodeOldPayment(const uint8_t* in, size_t n, payment3_def& p) {
  DecodeShort(in, n, p);
  if (n < trnlayout::kPayVatCreditBandEnd) p.VatCreditBand = -1;
}

}  // namespace

// --- Load --------------------------------------------------------------------------------------

bool CTransaction::LoadFrom(const std::string& path, int headerOnly) {
  Clear();
  fileName_ = path;
  return Load(headerOnly);
}

bool CTransaction::Load(int headerOnly) { return LoadWith(headerOnly, false); }

// fromImage: decode the bytes already in image_ instead of reading the file.
bool CTransaction::LoadWith(int headerOnly, bool fromImage) {
  oldItemRetry_ = 0;
  int version = 0;
  if (LoadOnce(headerOnly, version, fromImage)) return true;
  if (LastError == trnerr::kNoFile) return false;
  LogPrintf("Transaction::Load error %s %d", fileName_.c_str(), LastError);
  int major = 0, minor = 0, build = 0;
  bool oldBuild = std::sscanf(tranenv::ProgramVersion().c_str(), "%d.%d.%d", &major, &minor, &build) == 3 &&
                  major == 4 && minor == 1 && build > 1350;
  if (version >= kTrnVersionOldest && version <= 0xAA15 && oldBuild) {
    oldItemRetry_ = 1;
    if (LoadOnce(headerOnly, version, fromImage)) return true;
    LogPrintf("Transaction::Load error %s %d", fileName_.c_str(), LastError);
  }
  return false;
}

// Reads the file once; on failure the object is left cleared with the code in LastError.
bool CTransaction::LoadOnce(int headerOnly, int& version, bool fromImage) {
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

  if (!fromImage) {
    // A file read with the letters given is the one Map names; only a failed read maps the name.
    const std::string written = fileName_.empty() ? std::string() : brenlo::paths::MapAsWritten(fileName_);
    if (written.empty()) return fail(trnerr::kNoFile);
    // The stamp is the one of the file read: a file replaced or rewritten since has another, so the
    // next save reads it back rather than trusting these bytes.
    int err = 0;
    bool read = brenlo::file::ReadWholeFile(written, image_, &err, trnlayout::kMaxFileSize, &imageStamp_);
    const std::string disk = read ? written : brenlo::paths::Map(fileName_);
    if (disk.empty()) return fail(trnerr::kNoFile);
    if (!read && disk != written)
      read = brenlo::file::ReadWholeFile(disk, image_, &err, trnlayout::kMaxFileSize, &imageStamp_);
    imageSaved_ = false;
    imagePath_ = disk;
    imageKnown_ = read;
    if (!imageKnown_) return fail(brenlo::paths::FileExists(disk) ? trnerr::kOpen : trnerr::kNoFile);
  }
  TrnCursor in{image_.data(), image_.data() + image_.size()};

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

  // The lines keep their room for the decode below.
  std::vector<item5_def> lines;
  lines.swap(items_);
  ClearLists();
  items_.swap(lines);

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
  // Each record is decoded where it stays, over the lines there before: a decode writes every field
  // of a line, so their room needs no clearing. The totals and the seats take each line as it is
  // decoded (the flags cleared below count for neither).
  items_.resize(head.nitems);
  LineScan scan;
  for (int i = 0; i < head.nitems; ++i) {
    if (!(p = in.Take(itemSize))) return fail(itemErr);
    item5_def& it = items_[static_cast<size_t>(i)];
    DecodeShort(p, itemSize, it);
    if (itemSize == trnlayout::kItem144 || itemSize == trnlayout::kItem142) {
      bool plausible = it.SplitByD >= 0 && it.SplitByD <= 10 && it.SplitByN >= 0 && it.SplitByN <= 10 &&
                       it.TillID <= 100 && it.ServerID <= 1000;
      if (!plausible) return fail(trnerr::kItems);
    }
    if (head.StructVersion == 0xAA16) trnlayout::MoveAA16Reasons(p, it);
    scan.Add(it);
  }

  StoreVatRates();

  // Payments and prepayments.
  const size_t paySize = lay->paySize;
  payms_.resize(head.npayms);
  for (payment3_def& pay : payms_) {
    if (!(p = in.Take(paySize))) return fail(trnerr::kPayments);
    DecodeOldPayment(p, paySize, pay);
  }
  const int prepayErr = paySize == trnlayout::kPay170 ? trnerr::kMemberBlock : trnerr::kPayments;
  if (size_t{head.nprepay} * paySize > in.Left()) return fail(prepayErr);
  prepay_.resize(head.nprepay);
  for (payment3_def& pay : prepay_) DecodeOldPayment(in.Take(paySize), paySize, pay);

  // Time plans, gates, reasons.
  for (auto* list : {&mmTimePlans_, &promoTimePlans_}) {
    uint16_t n = list == &mmTimePlans_ ? head.nMMTimePlans : head.nPromoTimePlans;
    if (!(p = in.Take(size_t{n} * 4))) return fail(trnerr::kExtOrTimePlans);
    for (uint16_t k = 0; k < n; ++k) list->push_back(brenlo::le::Get<int32_t>(p + 4u * k));
  }
  if (head.nGates > trnlayout::kMaxGates || !gates_.Read(in.p, in.end, head.nGates)) return fail(trnerr::kGates);
  if (!(p = in.Take(size_t{head.nreasons} * reason_def::kSize))) return fail(trnerr::kReasonsOrOldItem);
  reasons_.resize(head.nreasons);
  for (size_t k = 0; k < reasons_.size(); ++k) Decode(p + k * reason_def::kSize, reasons_[k]);

  // Pending card payment.
  if (head.StateFlags2 & trnflags::kEftPendingInFile) {
    size_t n = paySize == payment3_def::kSize ? eftpend_def::kSize : trnlayout::kEftRequest + paySize + 6;
    if (!(p = in.Take(n))) {
      // The card payment it held is lost; the sale itself loads, and nothing after the block is read.
      LogPrintf("CTransaction::Load %s: pending card block short (%zu of %zu bytes), cleared",
                FormatTrnNo(head.TrnNo).c_str(), in.Left(), n);
      eftpend = eftpend_def{};
      head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kEftPendingInFile);
      in.p = in.end;
    } else if (n == eftpend_def::kSize) {
      Decode(p, eftpend);
    } else {
      // An older, shorter payment inside: the record's own fields around it are as they stand.
      uint8_t block[eftpend_def::kSize];
      std::memcpy(block, p, trnlayout::kEftRequest);
      std::memcpy(block + eftoffsets::kTableNumber, p + trnlayout::kEftRequest + paySize, 6);
      payment3_def older;
      DecodeOldPayment(p + trnlayout::kEftRequest, paySize, older);
      Encode(older, block + eftoffsets::kPayment);
      Decode(block, eftpend);
    }
  }

  // Member and card block.
  member.CardFlags &= static_cast<uint16_t>(~3u);
  member.Flags &= static_cast<uint16_t>(~1u);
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
  auth_.resize(ext.nAuth);
  for (size_t k = 0; k < auth_.size(); ++k) Decode(p + k * AuthEvent_def::kSize, auth_[k]);

  // Mix-and-match results.
  if (ext.nMM > 0) {
    p = in.Take(2);
    if (!p || brenlo::le::Get<uint16_t>(p) != kMMMarker) return fail(trnerr::kMMMarker);
    if (size_t{ext.nMM} * GXResult::kSize > in.Left()) {
      LogPrintf("CTransaction::Load invalid MM extra data");
      return fail(trnerr::kMMRecord);
    }
    mm_.resize(ext.nMM);
    for (GXResult& r : mm_) Decode(in.Take(GXResult::kSize), r);
  }

  // Free texts, to the end of the file.
  while ((p = in.Take(kFreeTextField)) != nullptr) {
    if (GetFreeTextCount() >= kMaxFreeTexts) return fail(trnerr::kFreeTexts);
    size_t n = 0;
    while (n < kFreeTextField - 1 && p[n] != 0) ++n;
    freeTexts_.emplace_back(std::string_view(reinterpret_cast<const char*>(p), n));
  }

  SyncCounts();
  TakeLineScan(scan);
  if (live_) {
    if (auto loaded = brenlo::transaction::TranHooks().liveTransactionLoaded)
      loaded(head.ModeFlags, head.PreOrderFloor, head.ExtraFlags);
    for (item5_def& it : items_) it.ItemFlags &= static_cast<uint16_t>(~(kStockPending | kOversellAuth));
    C86Feature::ClearRefused();
  }
  copyFlag_ = (head.StateFlags2 & trnflags::kKitchenSuspended) ? 1 : 0;
  gates_.Merge(CScheduler::GetGateSet(0));
  head.nGates = static_cast<uint16_t>(gates_.Count());
  started_ = 1;
  return true;
}
