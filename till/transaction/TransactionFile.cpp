// The transaction file: Save (only when the content changed; a temporary file renamed over the old
// one), Load (versions 0xAA10..0xAA18 with their conversions) and Equals.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using namespace itemflags;
using brenlo::transaction::TranHooks;

namespace {

bool JournalEnabled() { return TranHooks().journalEnabled && TranHooks().journalEnabled(); }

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

// The buffer's bytes a few kilobytes on are asked for while a list is encoded: a long list (a bill of
// 1,000 lines makes 240 KB) is written over room that has left the cache since the last save, and the
// encoding would otherwise wait for each line of it in turn.
constexpr size_t kFetchAhead = 4096;
template <class R>
void FetchAhead(const uint8_t* p, const uint8_t* end) {
  if (static_cast<size_t>(end - p) <= kFetchAhead + R::kSize) return;
  for (size_t k = 0; k < R::kSize; k += 64) __builtin_prefetch(p + kFetchAhead + k, 1);
}

// Where the image goes: written over a buffer from its start...
class ImageAppender {
 public:
  // A record's encoding writes every byte of it, so only other pieces clear their room first and the
  // buffer's old bytes need no clearing. voids and offer, when given, take each line's void mark and
  // whether a line that is not void has an offer's PLU, as the lines are encoded. linesInPlace: the
  // lines' bytes are in the buffer already, where the image holds them.
  ImageAppender(std::vector<uint8_t>& out, std::vector<uint8_t>* voids, bool* offer, bool linesInPlace)
      : out_(out), voids_(voids), offer_(offer), linesInPlace_(linesInPlace) {}
  // n zeroed bytes, handed to fill.
  template <class Fill>
  void Put(size_t n, Fill&& fill) {
    if (n == 0) return;
    uint8_t* p = Room(n);
    std::memset(p, 0, n);
    fill(p);
  }
  template <class R>
  void Record(const R& r) {
    Encode(r, Room(R::kSize));
  }
  template <class R>
  void Records(const std::vector<R>& list) {
    uint8_t* p = Room(list.size() * R::kSize);
    uint8_t* const end = p + list.size() * R::kSize;
    if constexpr (std::is_same_v<R, item5_def>) {
      if (linesInPlace_) return;
      if (voids_) {
        voids_->resize(list.size());
        uint8_t* marks = voids_->data();
        bool offer = false;
        for (const R& r : list) {
          FetchAhead<R>(p, end);
          Encode(r, p);
          p += R::kSize;
          const bool isVoid = IsVoid(r);
          *marks++ = isVoid ? 1 : 0;
          offer = offer || (!isVoid && IsOfferPlu(r));
        }
        *offer_ = offer;
        return;
      }
    }
    for (const R& r : list) {
      FetchAhead<R>(p, end);
      Encode(r, p);
      p += R::kSize;
    }
  }
  // The buffer ends where the image ends.
  void Finish() { out_.resize(at_); }

 private:
  uint8_t* Room(size_t n) {
    if (out_.size() < at_ + n) out_.resize(at_ + n);
    uint8_t* p = out_.data() + at_;
    at_ += n;
    return p;
  }
  std::vector<uint8_t>& out_;
  std::vector<uint8_t>* voids_;
  bool* offer_;
  bool linesInPlace_;
  size_t at_ = 0;
};

// ...or compared with the bytes of an earlier image, piece by piece, without building it: the walk
// stops doing work at the first piece that differs.
class ImageComparer {
 public:
  // From byte at of the kept bytes on; linesSame: the lines are known to be those kept, and are
  // passed over.
  explicit ImageComparer(const std::vector<uint8_t>& kept, size_t at = 0, bool linesSame = false)
      : kept_(kept), at_(at), differs_(at > kept.size()), linesSame_(linesSame) {}
  template <class Fill>
  void Put(size_t n, Fill&& fill) {
    if (differs_ || n == 0) return;
    if (n > kChunk && piece_.size() < n) piece_.resize(n);
    uint8_t* p = n <= kChunk ? chunk_ : piece_.data();
    std::memset(p, 0, n);
    fill(p);
    Check(p, n);
  }
  template <class R>
  void Record(const R& r) {
    static_assert(R::kSize <= kChunk);
    if (differs_) return;
    Encode(r, chunk_);
    Check(chunk_, R::kSize);
  }
  // A list goes in runs of records that fill the chunk, each run compared at once.
  template <class R>
  void Records(const std::vector<R>& list) {
    static_assert(R::kSize <= kChunk);
    if constexpr (std::is_same_v<R, item5_def>) {
      if (linesSame_ && !differs_) {
        const size_t n = list.size() * R::kSize;
        differs_ = kept_.size() - at_ < n;
        at_ += differs_ ? 0 : n;
        return;
      }
    }
    for (size_t i = 0; i < list.size() && !differs_;) {
      size_t n = 0;
      for (; i < list.size() && (n + 1) * R::kSize <= kChunk; ++i, ++n) Encode(list[i], chunk_ + n * R::kSize);
      Check(chunk_, n * R::kSize);
    }
  }
  bool Same() const { return !differs_ && at_ == kept_.size(); }
  bool Differs() const { return differs_; }

 private:
  static constexpr size_t kChunk = 4096;
  void Check(const uint8_t* piece, size_t n) {
    differs_ = kept_.size() - at_ < n || std::memcmp(piece, kept_.data() + at_, n) != 0;
    at_ += n;
  }
  const std::vector<uint8_t>& kept_;
  uint8_t chunk_[kChunk];
  std::vector<uint8_t> piece_;   // a longer piece (extended strings)
  size_t at_;
  bool differs_;
  bool linesSame_;
};

template <class Sink>
void PutU16(Sink& sink, uint16_t v) {
  sink.Put(2, [v](uint8_t* p) { brenlo::le::Put<uint16_t>(p, v); });
}

template <class Sink>
void PutInt32s(Sink& sink, const std::vector<int32_t>& list) {
  sink.Put(list.size() * 4, [&list](uint8_t* p) {
    for (size_t i = 0; i < list.size(); ++i) brenlo::le::Put<int32_t>(p + 4 * i, list[i]);
  });
}

template <class Sink>
void PutExtString(Sink& sink, const std::string& s) {
  const uint32_t len = static_cast<uint32_t>(s.size() + 1);
  sink.Put(4 + len, [&s, len](uint8_t* p) {
    brenlo::le::Put<uint32_t>(p, len);
    std::memcpy(p + 4, s.data(), s.size());
  });
}

}  // namespace

// --- the file image ----------------------------------------------------------------------------

std::vector<uint8_t> CTransaction::Serialize() {
  std::vector<uint8_t> out;
  SerializeInto(out);
  return out;
}

void CTransaction::SerializeInto(std::vector<uint8_t>& out, LineMarks* marks, bool linesInPlace) {
  ReserveImage(out);
  ImageAppender sink(out, marks ? &marks->voids : nullptr, marks ? &marks->offer : nullptr, linesInPlace);
  WriteImage(sink);
  sink.Finish();
}

void CTransaction::ReserveImage(std::vector<uint8_t>& out) const {
  out.reserve(trnhead_def::kSize + trnext_def::kSize + 16 + email_.size() + wifiCode_.size() +
              items_.size() * item5_def::kSize + (payms_.size() + prepay_.size()) * payment3_def::kSize + 4096 +
              freeTexts_.size() * kFreeTextField);
}

// The bytes of the extended strings after the extension record: none without strings.
uint32_t CTransaction::ExtStringsSize() const {
  if (email_.empty() && wifiCode_.empty()) return 0;
  uint32_t size = 2;
  if (!email_.empty()) size += 4 + static_cast<uint32_t>(email_.size() + 1);
  if (!wifiCode_.empty()) size += 4 + static_cast<uint32_t>(wifiCode_.size() + 1);
  return size;
}

template <class Sink>
void CTransaction::WriteImage(Sink& sink) {
  // The image is always in the current layout, so it carries the current version even when the
  // transaction was loaded from an older file.
  head.StructVersion = kTrnVersion;
  SyncCounts();
  uint16_t strFlags = (email_.empty() ? 0 : 1) | (wifiCode_.empty() ? 0 : 2);
  ext.ExtMarker = strFlags ? trnext_def::kExtMarker : 0;
  ext.ExtSize = ExtStringsSize();

  sink.Record(head);
  sink.Record(ext);
  if (strFlags) {
    PutU16(sink, strFlags);
    if (strFlags & 1) PutExtString(sink, email_);
    if (strFlags & 2) PutExtString(sink, wifiCode_);
  }
  sink.Records(items_);
  sink.Records(payms_);
  sink.Records(prepay_);
  PutInt32s(sink, mmTimePlans_);
  PutInt32s(sink, promoTimePlans_);
  sink.Put(gates_.Count() * gate_def::kSize, [this](uint8_t* p) { gates_.Encode(p); });
  sink.Records(reasons_);
  if (head.StateFlags2 & trnflags::kEftPendingInFile) sink.Record(eftpend);
  if (head.ExtraFlags & trnflags::kCardBlockInFile) {
    sink.Record(member);
  } else if (head.StateFlags2 & trnflags::kMemberInFile) {
    sink.Put(memberblk_def::kMemberPartSize, [this](uint8_t* p) {
      uint8_t buf[memberblk_def::kSize];
      Encode(member, buf);
      std::memcpy(p, buf, memberblk_def::kMemberPartSize);
    });
  }
  sink.Records(auth_);
  if (!mm_.empty()) {
    PutU16(sink, kMMMarker);
    sink.Records(mm_);
  }
  for (const FreeTextField& t : freeTexts_)
    sink.Put(kFreeTextField, [&t](uint8_t* p) { std::memcpy(p, t.text, t.size); });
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
  if ((member.Flags & 1) != (o.member.Flags & 1)) return false;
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

// Offer lines without mix-and-match results are logged before and after a save.
void CTransaction::MMDiagnostic(int after) const {
  char when[32];
  time_t now = time(nullptr);
  struct tm tmv {};
  localtime_r(&now, &tmv);
  strftime(when, sizeof when, "%d/%m/%Y %H:%M:%S", &tmv);
  LogPrintf("******* MMDiag: %s %d %08x Tbl=%d Cd=%d p1=%d p2=%d%s", when, 1, head.TrnNo, static_cast<int>(head.TblNo),
            static_cast<int>(head.StateFlags) & trnflags::kClosed, 2, after, live_ ? " GLOB" : "");
}

bool CTransaction::Save(int force) {
  // A save over this object's own last one, when nothing but the lines' void marks then is needed of
  // the stored copy, walks the lines once: their comparison with the kept ones comes first, as the
  // header holds the totals the walk gives; lines that are the kept ones go the comparing way.
  if (force == 0 && imageSaved_ && !noSave_ && started_ && !TranHooks().depositPrepaymentsSync) {
    const SaveTarget target = FindSaveTarget();
    if (!KeptIsFile(target) || JournalEnabled() || CGlobalStatus::UsePexonBOS() || !KeptImageComparable())
      return SaveComparing(force, &target, false);
    if (KeptLinesDiffer()) return SaveOverKept(target);
    return SaveComparing(force, &target, true);
  }
  return SaveComparing(force, nullptr, false);
}

// The file is mapped and looked at once for the comparison, the stored copy and the write: the kept
// bytes are the file's while it has the stamp it had when they were read or written. A file there with
// the letters given is the one Map names: the look at it is Map's look-up.
CTransaction::SaveTarget CTransaction::FindSaveTarget() const {
  SaveTarget target;
  if (fileName_.empty()) return target;
  target.disk = brenlo::paths::MapAsWritten(fileName_);
  target.present = !target.disk.empty() && brenlo::file::FactsOf(target.disk, target.onDisk);
  if (!target.present && !target.disk.empty()) {
    const std::string written = target.disk;
    target.disk = brenlo::paths::Map(fileName_);
    target.present = target.disk != written && brenlo::file::FactsOf(target.disk, target.onDisk);
  }
  return target;
}

bool CTransaction::KeptIsFile(const SaveTarget& target) const {
  return imageKnown_ && target.present && target.disk == imagePath_ && target.onDisk.stamp == imageStamp_;
}

// known: the target already found; linesSame: the lines are known to be the kept ones.
bool CTransaction::SaveComparing(int force, const SaveTarget* known, bool linesSame) {
  // One walk of the lines gives the diagnostic, the totals, the seats and, after a save of this
  // object, the lines whose void mark changed since, unless a hook may change the lines in between.
  std::vector<uint32_t> toStamp;
  std::vector<uint32_t>* const sinceSaved = imageSaved_ ? &toStamp : nullptr;
  LineScan lines = ScanLines(sinceSaved);
  if (lines.diagnosticDue) MMDiagnostic(0);
  LastError = 0;
  if (noSave_) return false;
  if (!started_) {
    LastError = trnerr::kNotStarted;
    return false;
  }
  if (TranHooks().depositPrepaymentsSync) {
    TranHooks().depositPrepaymentsSync(*this);
    lines = ScanLines(sinceSaved);
  }
  // The rates a load would fix are fixed now, so that the next load compares equal.
  StoreVatRates();
  TakeLineScan(lines);

  const SaveTarget target = known ? *known : FindSaveTarget();
  const bool keptIsFile = KeptIsFile(target);
  const bool journal = JournalEnabled();
  const bool posting = CGlobalStatus::UsePexonBOS();
  const bool unchangedSkips = force == 0 || journal;
  const KeptImage kept = unchangedSkips ? CompareKeptImage(keptIsFile, linesSame) : KeptImage::kUnknown;
  if (kept == KeptImage::kSame) return true;
  // The stored copy is the file this object saves to. Other bytes than the file's, where this object
  // wrote them, mean a stored copy that differs; when neither the journal nor the back-office record
  // needs it, the lines' void marks kept at that save are all it would be read for.
  const bool voidsOnly = kept == KeptImage::kDiffers && imageSaved_ && !journal && !posting;
  std::optional<CTransaction> stored;
  if (!voidsOnly) {
    stored.emplace(fileName_);
    stored->live_ = 0;
    bool storedOk = LoadStoredCopy(*stored, keptIsFile);
    if (unchangedSkips && storedOk && stored->Equals(*this)) return true;
  }

  // A line whose void mark changed since the stored copy is stamped with the server and a time; a
  // line without a sequence number gets the next one.
  if (voidsOnly) {
    for (uint32_t i : toStamp) {
      item5_def& it = items_[i];
      StampLine(it, (i < savedVoids_.size() && savedVoids_[i] != 0) != IsVoid(it));
    }
  } else {
    for (size_t i = 0; i < items_.size(); ++i) {
      item5_def& it = items_[i];
      const item5_def* old = static_cast<int>(i) < stored->ItemCount() ? &stored->items_[i] : nullptr;
      StampLine(it, old ? (IsVoid(*old) != IsVoid(it)) : IsVoid(it));
    }
  }
  if (live_) FlushPendingAuth();
  if (journal && TranHooks().journalRecord) TranHooks().journalRecord(*this, *stored);
  if (posting && !(head.ExportFlags & trnflags::kExportCancelled)) XmlTransfer(*stored, false, false);
  head.StructVersion = kTrnVersion;

  // A transaction without a file name (or one that maps nowhere) has no file to write.
  if (target.disk.empty()) {
    LastError = trnerr::kOpen;
    return false;
  }
  return WriteSaved(target, nullptr);
}

// The lines differ from the kept ones (KeptLinesDiffer) in a save over this object's own last one that
// needs nothing else of the stored copy: the walk that encodes them stamps them and takes their totals.
bool CTransaction::SaveOverKept(const SaveTarget& target) {
  LastError = 0;
  StoreVatRates();
  // The kept bytes have served the comparison: the lines are encoded over them.
  imageKnown_ = false;
  LineMarks marks;
  const LineScan lines = EncodeLinesStamping(marks);
  TakeLineScan(lines);
  if (lines.diagnosticDue) MMDiagnostic(0);
  if (live_) FlushPendingAuth();
  head.StructVersion = kTrnVersion;
  return WriteSaved(target, &marks);
}

void CTransaction::StampLine(item5_def& it, bool voidChanged) {
  if (voidChanged) {
    it.ServerID = head.SrvNo;
    if (it.DateTime == 0) it.DateTime = tranenv::Now();
  }
  if (it.LineSeq == 0) it.LineSeq = ext.NextLineSeq++;
}

CTransaction::LineScan CTransaction::EncodeLinesStamping(LineMarks& marks) {
  ReserveImage(image_);
  const size_t n = items_.size(), at = ImageLinesAt();
  if (image_.size() < at + n * item5_def::kSize) image_.resize(at + n * item5_def::kSize);
  marks.voids.resize(n);
  uint8_t* p = image_.data() + at;
  uint8_t* const end = p + n * item5_def::kSize;
  const uint8_t* const saved = savedVoids_.data();
  const size_t nSaved = savedVoids_.size();
  LineScan scan;
  for (size_t i = 0; i < n; ++i) {
    item5_def& it = items_[i];
    const bool isVoid = IsVoid(it);
    const bool voidChanged = (i < nSaved && saved[i] != 0) != isVoid;
    if (voidChanged || it.LineSeq == 0) StampLine(it, voidChanged);
    scan.Add(it);
    FetchAhead<item5_def>(p, end);
    Encode(it, p);
    p += item5_def::kSize;
    marks.voids[i] = isVoid ? 1 : 0;
  }
  marks.offer = scan.offer;
  scan.diagnosticDue = scan.offer && mm_.empty();
  return scan;
}

bool CTransaction::WriteSaved(const SaveTarget& target, LineMarks* walked) {
  const trnhead_def headBefore = head;   // a file that cannot be opened leaves the header as it was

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
  if (member.Flags & 1)
    head.StateFlags2 |= trnflags::kMemberInFile;
  else
    head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kMemberInFile);
  gates_.Merge(CScheduler::GetGateSet(0));

  // The kept bytes have served the comparison and the stored copy: the new image is built over them,
  // and is known as the file's only after a whole write.
  imageKnown_ = false;
  // Taken from the lines as they are encoded: the void marks the next save compares with, and
  // whether the diagnostic after the save is due.
  LineMarks marks;
  if (walked) {
    marks = std::move(*walked);
    SerializeInto(image_, nullptr, true);
  } else {
    SerializeInto(image_, &marks);
  }
  const std::vector<uint8_t>& image = image_;
  const bool diagnosticAfter = marks.offer && mm_.empty();
  // The site's group shares the transaction files; others get no access.
  brenlo::file::WriteResult written;
  brenlo::file::FileStamp stamp;
  const std::string& disk = target.disk;
  for (int attempt = 0; attempt < 3; ++attempt) {
    written = brenlo::file::WriteFileAtomic(disk, image.data(), image.size(), 0660, &stamp,
                                            target.present ? &target.onDisk : nullptr);
    if (written.opened) break;
    LogPrintf("CTransaction::Save file open fail");
    if (attempt < 2) {
      static thread_local std::minstd_rand rng(static_cast<unsigned>(time(nullptr)));
      std::this_thread::sleep_for(std::chrono::milliseconds(50 + rng() % 200));
    }
  }
  if (!written.opened) {
    head = headBefore;
    LastError = trnerr::kOpen;
    return false;
  }
  if (!written) {
    LogPrintf("CTransaction::Save %s", std::strerror(written.error));
    LastError = TrnFileCause(written.error);
    return false;
  }
  imagePath_ = disk;
  // The stamp the write left, so that the next save knows the file still holds these bytes.
  imageStamp_ = stamp;
  imageKnown_ = written.stamped;
  imageSaved_ = true;
  savedVoids_.swap(marks.voids);
  if (diagnosticAfter) MMDiagnostic(1);
  return true;
}

// Equal bytes say that the stored copy is equal only where the image holds all that Equals compares:
// member and card flags that are either clear or in a card block written whole, free texts that fit
// their field.
bool CTransaction::KeptImageComparable() const {
  if (image_.empty()) return false;
  const bool memberClear = (member.Flags & 1) == 0 && (member.CardFlags & 3) == 0 &&
                           !(head.StateFlags2 & trnflags::kMemberInFile) && !(head.ExtraFlags & trnflags::kCardBlockInFile);
  const bool cardWhole = (member.CardFlags & 1) && (head.ExtraFlags & trnflags::kCardBlockInFile) &&
                         ((member.Flags & 1) != 0) == ((head.StateFlags2 & trnflags::kMemberInFile) != 0);
  if (!memberClear && !cardWhole) return false;
  for (const FreeTextField& t : freeTexts_)
    if (std::memchr(t.text, 0, t.size)) return false;
  return true;
}

// The lines are where the image this object would write now holds them: other bytes there mean
// another image, whatever the rest of it holds.
bool CTransaction::KeptLinesDiffer() const {
  ImageComparer sink(image_, ImageLinesAt());
  sink.Records(items_);
  return sink.Differs();
}

// Whether the image this object would write now is, byte for byte, the one the file holds (the bytes
// last read or written, keptIsFile while the file keeps the stamp it had then): the stored copy would
// then be equal, with no need to decode it; kDiffers when the bytes were compared and differ.
CTransaction::KeptImage CTransaction::CompareKeptImage(bool keptIsFile, bool linesSame) {
  if (!keptIsFile || !KeptImageComparable()) return KeptImage::kUnknown;
  // The image stamps the header's counts, version and string marker: this object keeps its own.
  const trnhead_def headBefore = head;
  const trnext_def extBefore = ext;
  ImageComparer sink(image_, 0, linesSame);
  WriteImage(sink);
  head = headBefore;
  ext = extBefore;
  return sink.Same() ? KeptImage::kSame : KeptImage::kDiffers;
}

// The stored copy this object saves over: decoded from the bytes last read or written while the file
// still has the stamp it had then (keptIsFile), else read from the file.
bool CTransaction::LoadStoredCopy(CTransaction& stored, bool keptIsFile) {
  if (!keptIsFile) return stored.Load(0);
  // The bytes are lent to the copy for the decode and taken back, so that neither is copied.
  stored.image_.swap(image_);
  bool ok = stored.LoadWith(0, true);
  image_.swap(stored.image_);
  return ok;
}

void CTransaction::StoreVatRates() {
  if (ext.VatStored & 1) return;
  for (int i = 0; i < 6; ++i) ext.VatRates[static_cast<size_t>(i)] = tranenv::ConfiguredVatRate(i);
  ext.VatStored |= 1;
}
