// Shared fixture and builders of the transaction tests: a fresh installation root per test, a fully
// populated transaction, and a writer of older file versions from their documented layouts.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "till/base/Globals.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnFileLayout.h"

namespace trntest {

// Each test derived from the fixture gets its own root and reset globals, fills a transaction with
// Populate, and then has two byte images to work with. ImageOf serialises the transaction in the
// current format, while OldFileWriter::Build writes the same content as an older version. Build
// takes sizes and optional sections from trnlayout, derives counts and presence flags from the
// transaction, and works on copies of the header and extension. The path helpers all name the one
// file that belongs to kTrnNo.
constexpr uint32_t kTrnNo = (3u << 24) | 42u;

class TranTest : public ::testing::Test {
 protected:
  // The globals set here outlive a test, so each is set again: a gate set or pending authorisation
  // event left by one test would otherwise show up in the next. The till number 3 is also the high
  // byte of kTrnNo.
  void SetUp() override {
    root_ = std::make_unique<brenlo::paths::TempRoot>();
    brenlo::paths::MakeDirs(root_->Path("DATA/TRN8"));
    g_TillNo = 3;
    g_VersionText = "4.2.686";
    tranenv::SetCurrentShift(2);
    tranenv::SetTradingDate(1700000000);
    tranenv::SetOffLine(false);
    const float rates[6] = {20.0f, 5.0f, 0.0f, 17.5f, 0.0f, 0.0f};
    tranenv::SetConfiguredVatRates(rates);
    CScheduler::SetGateSet(0, CGateSet());
    tranenv::PendingAuthEvents().clear();
  }
  // a test that reached the database leaves its thread's connection pooled: closed before the root goes
  void TearDown() override {
    DBClose();
    root_.reset();
  }

  // The name is kTrnNo in eight hex digits: till 3 shifted by 24 is 0x03000000, plus 42 (0x2a)
  // gives 0300002a.
  std::string TrnPath() const { return root_->Path("DATA/TRN8/0300002a.TRN"); }
  std::string FileBytes() const { return root_->Read("DATA/TRN8/0300002a.TRN"); }
  bool WriteFile(const std::string& bytes) const { return root_->Write("DATA/TRN8/0300002a.TRN", bytes); }

  std::unique_ptr<brenlo::paths::TempRoot> root_;
};

inline item5_def MakeItem(uint64_t plu, int32_t amount, float qty = 1.0f) {
  item5_def it;
  it.PluID = plu;
  it.Amount = amount;
  // The unit price is cut towards zero: 250 for a quantity of 3 gives 83. A quantity of 0 takes
  // the amount itself, which avoids a division by zero.
  it.Price = qty != 0 ? static_cast<int32_t>(amount / qty) : amount;
  it.Quantity = it.QuantityOriginal = qty;
  it.SplitByD = it.SplitByN = 1;
  it.TillID = 3;
  it.ServerID = 7;
  it.VATBand = 0;
  it.grpno = 1;
  it.dptno = 2;
  return it;
}

inline payment3_def MakePayment(int method, int32_t amount) {
  payment3_def p;
  // Callers count methods from 1 but the record stores them from 0, so MakePayment(3, 250) stores
  // 2. A method of 0 would wrap to 65535.
  p.PayMeth = static_cast<uint16_t>(method - 1);
  p.Amount = amount;
  p.Tender = amount;
  return p;
}

// A begun transaction with items, payments, prepayments, reasons, authorisation events,
// mix-and-match records, free texts, gates, member and card block, a pending card payment and both
// extended strings.
inline void Populate(CTransaction& t) {
  t.head.TrnNo = kTrnNo;
  t.head.TblNo = 12;
  t.head.SrvNo = 7;
  t.head.ncovers = 4;
  t.head.Rsv72[3] = 0x5A;            // bytes of other subsystems travel untouched
  t.head.SlipBalance = -1234;
  FixedSet(t.head.CustName, "Mrs Jones");
  t.ext.TableStatusId = 9;
  t.ext.Rsv54[0] = 0x11;
  for (int i = 0; i < 5; ++i) {
    item5_def it = MakeItem(1000 + static_cast<uint64_t>(i), 250 * (i + 1));
    // The first four items sit at seats 0 to 3 and the last at 99, so the seat differs on every
    // line.
    it.Seat = static_cast<uint16_t>(i == 4 ? 99 : i);
    it.ProdCat = static_cast<int16_t>(i);
    it.LineSeq = static_cast<uint32_t>(i + 1);
    // A different byte per item (0xC0 to 0xC4) in the reserved area shows whether those bytes stay
    // with their own line.
    it.Rsv226[13] = static_cast<uint8_t>(0xC0 + i);
    t.AppendItem(it);
  }
  // The items took sequence numbers 1 to 5, so the next free one is 6.
  t.ext.NextLineSeq = 6;
  t.SetItemText("no onions", 1);
  t.SetItemText("well done", 3);
  t.SetReason(1, 2, 17, "Customer changed mind");
  t.SetReason(4, -1, 21, "Spilt");
  t.SetItemVoid(2, true);
  payment3_def cash = MakePayment(1, 500);
  cash.VatCreditBand = 2;
  cash.VatCreditAmount = 83;
  t.AppendPayment(cash);
  payment3_def card = MakePayment(3, 250);
  FixedSet(card.Text, "************1234");
  card.CardData211[5] = 0x77;
  t.AppendPayment(card);
  payment3_def pre = MakePayment(5, 100);
  pre.pymtype = payflags::kTypeDeposit;
  pre.DepositID = 55;
  t.AddPrepayment(pre);
  AuthEvent_def ev;
  ev.Server = 9;
  ev.FuncValue = 0x161;
  ev.ItemCount = 3;
  ev.Time.wYear = 2026;
  ev.Time.wMonth = 12;
  ev.Time.wDay = 17;
  t.AppendAuthEvent(ev);
  GXResult mm;
  mm.Share = -50;
  mm.Value = 500;
  mm.Units = 2;
  mm.Plu = 1001;
  mm.MMNo = 4;
  mm.Origin = 1;
  t.AppendMMResult(mm);
  t.SetMMTimePlans({3, 8});
  t.SetPromoTimePlans(std::vector<int32_t>{5});
  t.Gates().Operate(5);
  t.Gates().Operate(150);
  // Build looks at bit 0 of Flags and of CardFlags to decide which member data goes into the file.
  // With both set, the whole card block is written.
  t.member.Flags = 1;
  t.member.CardFlags = 1;
  t.member.Points = 1;
  t.member.Value = 2;
  t.member.Spent = 3;
  t.member.Awarded = 4;
  FixedSet(t.member.Lines[0], "GOLD MEMBER");
  // The seventh line exists only in the current layout; the old one keeps the first four, so this
  // text is absent from an old image.
  FixedSet(t.member.Lines[6], "line seven");
  FixedSet(t.member.Card, "LOY123");
  t.member.PointsBefore = 99;
  t.member.CardValue = 0xBEEF;
  t.member.CardData[10] = 0x42;
  // Build copies this bit from the header as it stands, unlike the member and card bits, which it
  // works out again. Without it the pending payment below would not be written.
  t.head.StateFlags2 |= trnflags::kEftPendingInFile;
  t.eftpend.reserved = 0x33;
  t.eftpend.payment.Amount = 1200;
  t.eftpend.tendered = 0x66000000;
  t.SetEmail("guest@example.com");
  t.SetWifiCode("WIFI-7781");
  t.SetStarted(1);
}

// Writer of the documented layouts of older versions, for test files only.
class OldFileWriter {
 public:
  // Sections are appended in file order, and a reader finds each one only through the counts and
  // flags before it, so the order must not change. The layout is read at once, so version must be
  // one that trnlayout describes.
  static std::string Build(uint16_t version, CTransaction& t, size_t itemSizeOverride = 0) {
    const trnlayout::VersionLayout* lay = trnlayout::ForVersion(version);
    std::string out;
    trnhead_def h = t.head;
    h.StructVersion = version;
    // The counts come from the lists themselves, so the header agrees with the records that follow
    // whatever t.head held.
    h.nitems = static_cast<uint16_t>(t.ItemCount());
    h.npayms = static_cast<uint16_t>(t.PaymentCount());
    h.nprepay = static_cast<uint16_t>(t.PrepaymentCount());
    h.nreasons = static_cast<uint16_t>(t.ReasonCount());
    h.nMMTimePlans = static_cast<uint16_t>(t.GetMMTimePlanCount());
    h.nPromoTimePlans = static_cast<uint16_t>(t.GetPromoTimePlanCount());
    h.nGates = static_cast<uint16_t>(t.Gates().Count());
    // The bit is cleared before it is set, so a stale one in t.head cannot announce a block that
    // is not written.
    h.ExtraFlags = static_cast<uint16_t>((h.ExtraFlags & ~trnflags::kCardBlockInFile) |
                                         ((t.member.CardFlags & 1) ? trnflags::kCardBlockInFile : 0));
    h.StateFlags2 = static_cast<uint16_t>((h.StateFlags2 & ~trnflags::kMemberInFile) |
                                          ((t.member.Flags & 1) ? trnflags::kMemberInFile : 0));
    Append(out, h);
    if (lay->hasExt) {
      trnext_def x = t.ext;
      x.nAuth = static_cast<uint16_t>(t.AuthCount());
      x.nMM = static_cast<uint32_t>(t.MMCount());
      std::string strings;
      // The block is a flag word (1 e-mail, 2 wifi code), then for each string present a 32-bit
      // length that counts the closing zero, and the text. Populate's strings, 17 and 9 characters
      // long, give 2 + 4 + 18 + 4 + 10 = 38 bytes.
      if (lay->hasExtStrings && (!t.Email().empty() || !t.WifiCode().empty())) {
        uint16_t flags = (t.Email().empty() ? 0 : 1) | (t.WifiCode().empty() ? 0 : 2);
        PutLe<uint16_t>(strings, flags);
        for (const std::string* s : {&t.Email(), &t.WifiCode()}) {
          if (s->empty()) continue;
          PutLe<uint32_t>(strings, static_cast<uint32_t>(s->size() + 1));
          strings += *s;
          strings += '\0';
        }
      }
      x.ExtMarker = strings.empty() ? 0 : trnext_def::kExtMarker;
      x.ExtSize = static_cast<uint32_t>(strings.size());
      Append(out, x);
      out += strings;
    }
    // An override replaces the version's item size; it may not exceed item5_def::kSize, since the
    // bytes are taken from a buffer of that size.
    const size_t itemSize = itemSizeOverride ? itemSizeOverride : lay->itemSize;
    for (int i = 0; i < t.ItemCount(); ++i) {
      uint8_t buf[item5_def::kSize];
      // The item is encoded in the current layout and then cut to itemSize, so an older item is a
      // leading part of the current one.
      Encode(*t.GetItem(i), buf);
      if (version == 0xAA16)   // its reason indexes lay at 138, 140 and 142
        for (int k = 0; k < 3; ++k) brenlo::le::Put<uint16_t>(buf + 138 + 2 * k, t.GetItem(i)->ReasonIx[static_cast<size_t>(k)]);
      out.append(reinterpret_cast<char*>(buf), itemSize);
    }
    for (int i = 0; i < t.PaymentCount(); ++i) AppendShort(out, *t.GetPayment(i), lay->paySize);
    for (int i = 0; i < t.PrepaymentCount(); ++i) AppendShort(out, *t.GetPrepayment(i), lay->paySize);
    for (int i = 0; i < t.GetMMTimePlanCount(); ++i) PutLe<int32_t>(out, t.GetMMTimePlan(i));
    for (int i = 0; i < t.GetPromoTimePlanCount(); ++i) PutLe<int32_t>(out, t.GetPromoTimePlan(i));
    for (size_t i = 0; i < t.Gates().Count(); ++i) {
      PutLe<int16_t>(out, t.Gates().At(i).Gate);
      PutLe<int16_t>(out, t.Gates().At(i).State);
    }
    for (int i = 0; i < t.ReasonCount(); ++i) Append(out, *t.GetReasonRecord(i));
    if (h.StateFlags2 & trnflags::kEftPendingInFile) {
      if (lay->paySize == payment3_def::kSize) {
        Append(out, t.eftpend);
      } else {
        // The payment lies in the middle of the block, so a shorter one cannot be had by cutting
        // the end. The request part, the shortened payment and the six bytes from the table number
        // are joined instead.
        uint8_t block[eftpend_def::kSize];
        Encode(t.eftpend, block);
        out.append(reinterpret_cast<const char*>(block), trnlayout::kEftRequest);
        AppendShort(out, t.eftpend.payment, lay->paySize);
        out.append(reinterpret_cast<const char*>(block + eftoffsets::kTableNumber), 6);
      }
    }
    // At most one of the two forms is written: the card block already contains the member part, so
    // it goes first.
    if (h.ExtraFlags & trnflags::kCardBlockInFile)
      AppendMember(out, t.member, lay->oldMember ? trnlayout::kOldMemberBlock : memberblk_def::kSize, lay->oldMember);
    else if (h.StateFlags2 & trnflags::kMemberInFile)
      AppendMember(out, t.member, lay->oldMember ? trnlayout::kOldMemberPart : memberblk_def::kMemberPartSize, lay->oldMember);
    if (lay->hasExt) {
      for (int i = 0; i < t.AuthCount(); ++i) Append(out, *t.GetAuthEvent(i));
      // The marker precedes the mix-and-match records only when there are some; with none, nothing
      // is written here.
      if (t.MMCount() > 0) {
        PutLe<uint16_t>(out, kMMMarker);
        for (int i = 0; i < t.MMCount(); ++i) Append(out, *t.GetMMResult(i));
      }
    }
    for (int k = 1; k <= t.GetFreeTextCount(); ++k) {
      // Free texts are numbered from 1, and each fills a fixed field padded with zeros. The field
      // keeps its size as long as the text fits into it.
      std::string f(CTransaction::kFreeTextField, '\0');
      std::string s = t.GetFreeText(k);
      f.replace(0, s.size(), s);
      out += f;
    }
    return out;
  }

  // The old member layout: 216-byte member part (four 41-byte lines), 998-byte whole block.
  static void AppendMember(std::string& out, const memberblk_def& m, size_t size, bool oldLayout) {
    uint8_t cur[memberblk_def::kSize];
    Encode(m, cur);
    if (!oldLayout) {
      out.append(reinterpret_cast<char*>(cur), size);
      return;
    }
    std::string o(size, '\0');
    uint8_t* b = reinterpret_cast<uint8_t*>(o.data());
    std::memcpy(b, cur, 16);
    // Four lines of 41 bytes from 16 end at 180, where the points begin. Text is cut to 40
    // characters, so the last byte of a line stays zero.
    for (size_t line = 0; line < 4; ++line) {
      std::string s = FixedGet(m.Lines[line]).substr(0, 40);
      std::memcpy(b + 16 + line * 41, s.data(), s.size());
    }
    brenlo::le::Put<int32_t>(b + 180, m.PointsBefore);
    std::memcpy(b + 184, m.Card.data(), 20);
    brenlo::le::Put<uint16_t>(b + 204, m.Flags);
    brenlo::le::Put<int32_t>(b + 206, m.PromoType);
    const int16_t values[3] = {m.Promotion, m.SchemeNo, m.LoyMacro};
    for (size_t k = 0; k < 3; ++k) brenlo::le::Put<uint16_t>(b + 210 + 2 * k, static_cast<uint16_t>(values[k]));
    // The 780 card bytes move from 904 to 216 and end at 996; the two-byte card value then
    // completes the 998.
    if (size == trnlayout::kOldMemberBlock) {
      std::memcpy(b + 216, cur + 904, 780);
      brenlo::le::Put<uint16_t>(b + 996, m.CardValue);
    }
    out += o;
  }

  template <class T>
  static void PutLe(std::string& out, T v) {
    uint8_t b[sizeof(T)];
    brenlo::le::Put<T>(b, v);
    out.append(reinterpret_cast<char*>(b), sizeof(T));
  }
  template <class R>
  static void Append(std::string& out, const R& r) {
    uint8_t b[R::kSize];
    Encode(r, b);
    out.append(reinterpret_cast<char*>(b), R::kSize);
  }
  // Writes only the first n bytes of the encoded record; n may not exceed R::kSize.
  template <class R>
  static void AppendShort(std::string& out, const R& r, size_t n) {
    uint8_t b[R::kSize];
    Encode(r, b);
    out.append(reinterpret_cast<char*>(b), n);
  }
};

inline std::string ImageOf(CTransaction& t) {
  std::vector<uint8_t> v = t.Serialize();
  return std::string(v.begin(), v.end());
}

}  // namespace trntest
