// Packed layouts of the transaction records: one table of (field, offset) per record. The tables are
// checked at compile time: every field starts where the previous one ends and the last one ends at the
// record's size, so a wrong offset or width does not build. On a little-endian host a record of plain
// numbers is copied a run of fields at a time: the fields that lie next to each other both in memory
// and in the packed form go in one copy.
#include "till/transaction/TrnRecords.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "till/transaction/LeBytes.h"

namespace {

template <class T, class = void>
struct TrnWire;   // wire size and little-endian codec of one field type

template <class T>
struct TrnWire<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
  static constexpr size_t size = sizeof(T);
  static void Put(uint8_t* p, const T& v) { brenlo::le::Put<T>(p, v); }
  static void Get(const uint8_t* p, T& v) { v = brenlo::le::Get<T>(p); }
};

// A field that moves the sale stamp goes as its number.
template <class T>
struct TrnWire<Stamped<T>> {
  static constexpr size_t size = sizeof(T);
  static void Put(uint8_t* p, const Stamped<T>& v) { brenlo::le::Put<T>(p, v); }
  static void Get(const uint8_t* p, Stamped<T>& v) { v = brenlo::le::Get<T>(p); }
};

template <class E, size_t N>
struct TrnWire<std::array<E, N>> {
  static constexpr size_t size = N * TrnWire<E>::size;
  static void Put(uint8_t* p, const std::array<E, N>& v) {
    if constexpr (sizeof(E) == 1 && std::is_integral_v<E>) {
      std::memcpy(p, v.data(), N);
    } else {
      for (size_t i = 0; i < N; ++i) TrnWire<E>::Put(p + i * TrnWire<E>::size, v[i]);
    }
  }
  static void Get(const uint8_t* p, std::array<E, N>& v) {
    if constexpr (sizeof(E) == 1 && std::is_integral_v<E>) {
      std::memcpy(v.data(), p, N);
    } else {
      for (size_t i = 0; i < N; ++i) TrnWire<E>::Get(p + i * TrnWire<E>::size, v[i]);
    }
  }
};

template <class>
struct TrnMember;
template <class C, class T>
struct TrnMember<T C::*> {
  using type = T;
};

// One field of a layout: the member and its offset in the packed record.
template <auto M, size_t Off>
struct F {
  using T = typename TrnMember<decltype(M)>::type;
  static constexpr size_t off = Off;
  static constexpr size_t size = TrnWire<T>::size;
  static constexpr auto member = M;
};

// A field whose bytes in memory are its little-endian wire form on a little-endian host: a number, a
// number that moves the sale stamp (its bytes are the number's) or an array of numbers.
template <class T>
constexpr bool kPlainField = std::is_arithmetic_v<T>;
template <class T>
constexpr bool kPlainField<Stamped<T>> = std::is_arithmetic_v<T> && sizeof(Stamped<T>) == sizeof(T) &&
                                         alignof(Stamped<T>) == alignof(T);
template <class E, size_t N>
constexpr bool kPlainField<std::array<E, N>> = std::is_arithmetic_v<E>;

// A stretch of bytes that lies unbroken both in the record in memory and in its packed form.
struct CopyRun {
  size_t mem = 0, packed = 0, len = 0;
};

template <class R, size_t Size, class... Fs>
struct TrnLayout {
  static constexpr size_t kSize = Size;
  static constexpr bool Contiguous() {
    size_t pos = 0;
    bool ok = true;
    ((ok = ok && Fs::off == pos, pos += Fs::size), ...);
    return ok && pos == Size;
  }
  // Where each field sits in memory: the fields in the order the struct declares them, each at the
  // next offset of its alignment. FieldsWhereExpected() checks this against the compiler's layout.
  static constexpr std::array<size_t, sizeof...(Fs)> MemOffsets() {
    std::array<size_t, sizeof...(Fs)> at{};
    size_t pos = 0, i = 0;
    ((pos = (pos + alignof(typename Fs::T) - 1) / alignof(typename Fs::T) * alignof(typename Fs::T),
      at[i++] = pos, pos += sizeof(typename Fs::T)),
     ...);
    return at;
  }
  static constexpr bool kInRuns = std::endian::native == std::endian::little && (kPlainField<typename Fs::T> && ...);
  // A record read by copies of its bytes moves the sale stamp itself when it holds stamped fields.
  static constexpr bool kStamped = (kIsStamped<typename Fs::T> || ...);
  static constexpr size_t RunCount() {
    constexpr auto at = MemOffsets();
    constexpr size_t off[] = {Fs::off...};
    size_t n = 1;
    for (size_t i = 1; i < sizeof...(Fs); ++i)
      if (at[i] - at[i - 1] != off[i] - off[i - 1]) ++n;
    return n;
  }
  static constexpr std::array<CopyRun, RunCount()> Runs() {
    constexpr auto at = MemOffsets();
    constexpr size_t off[] = {Fs::off...};
    constexpr size_t size[] = {Fs::size...};
    std::array<CopyRun, RunCount()> runs{};
    size_t n = 0;
    for (size_t i = 0; i < sizeof...(Fs); ++i) {
      if (i > 0 && at[i] - at[i - 1] == off[i] - off[i - 1]) {
        runs[n - 1].len += size[i];
      } else {
        runs[n++] = CopyRun{at[i], off[i], size[i]};
      }
    }
    return runs;
  }
  static constexpr auto kRuns = Runs();
  // Plain records go in a few copies of whole runs of fields, the others field by field.
  static void Put(uint8_t* p, const R& r) {
    if constexpr (kInRuns) {
      const auto* from = reinterpret_cast<const uint8_t*>(&r);
      [&]<size_t... K>(std::index_sequence<K...>) {
        (std::memcpy(p + kRuns[K].packed, from + kRuns[K].mem, kRuns[K].len), ...);
      }(std::make_index_sequence<kRuns.size()>{});
    } else {
      (TrnWire<typename Fs::T>::Put(p + Fs::off, r.*(Fs::member)), ...);
    }
  }
  static void Get(const uint8_t* p, R& r) {
    if constexpr (kInRuns) {
      auto* to = reinterpret_cast<uint8_t*>(&r);
      [&]<size_t... K>(std::index_sequence<K...>) {
        (std::memcpy(to + kRuns[K].mem, p + kRuns[K].packed, kRuns[K].len), ...);
      }(std::make_index_sequence<kRuns.size()>{});
      if constexpr (kStamped) SaleStampMove();
    } else {
      (TrnWire<typename Fs::T>::Get(p + Fs::off, r.*(Fs::member)), ...);
    }
  }
  static bool FieldsWhereExpected() {
    if constexpr (!kInRuns) {
      return true;
    } else {
      // Bytes copied in place of fields: every field is a plain number (kInRuns); a stamped one's copy is
      // its number's plus the stamp's move, which Get makes.
      static_assert(std::is_standard_layout_v<R> && (std::is_trivially_copyable_v<R> || kStamped));
      constexpr auto at = MemOffsets();
      R r{};
      const auto* base = reinterpret_cast<const uint8_t*>(&r);
      size_t i = 0;
      bool ok = true;
      ((ok = ok && reinterpret_cast<const uint8_t*>(&(r.*(Fs::member))) - base == static_cast<std::ptrdiff_t>(at[i]), ++i), ...);
      return ok;
    }
  }
};

template <class R>
struct TrnLayoutOf {
  using type = void;   // not a record
};

// A record nested in another record (the payment inside the pending card payment).
template <class R>
struct TrnWire<R, std::enable_if_t<!std::is_void_v<typename TrnLayoutOf<R>::type>>> {
  using L = typename TrnLayoutOf<R>::type;
  static constexpr size_t size = L::kSize;
  static void Put(uint8_t* p, const R& v) { L::Put(p, v); }
  static void Get(const uint8_t* p, R& v) { L::Get(p, v); }
};

#define TRN_LAYOUT(R, L)    \
  template <>               \
  struct TrnLayoutOf<R> {   \
    using type = L;         \
  }

using H = trnhead_def;
using HeadLayout = TrnLayout<H, 195,
    F<&H::StructVersion, 0>, F<&H::TblNo, 2>, F<&H::Split, 4>, F<&H::SrvNo, 6>, F<&H::TrnNo, 8>,
    F<&H::TillActive, 12>, F<&H::Drawer, 14>, F<&H::ExtDevice, 16>, F<&H::SavedByTill, 18>,
    F<&H::SavedTime, 20>, F<&H::StateFlags, 24>, F<&H::RegWord, 26>, F<&H::StateFlags2, 28>,
    F<&H::ModeFlags, 30>, F<&H::ExtraFlags, 32>, F<&H::TableLimit, 34>, F<&H::nitems, 36>,
    F<&H::npayms, 38>, F<&H::ncovers, 40>, F<&H::SlipLineCount, 42>, F<&H::SlipPage, 43>,
    F<&H::SlipBalance, 44>, F<&H::DateTimeStart, 48>, F<&H::DateTimeEnd, 52>,
    F<&H::TradingDate, 56>, F<&H::DiscSubTotal, 60>, F<&H::DiscLoyTotal, 64>, F<&H::TotValue, 68>,
    F<&H::Rsv72, 72>, F<&H::LastPayMeth, 86>, F<&H::trnsplit, 87>, F<&H::PreOrderFloor, 91>,
    F<&H::PreOrderTray, 93>, F<&H::CustName, 95>, F<&H::ReceiptMode, 115>, F<&H::PayDrawer, 116>,
    F<&H::UpdateID, 118>, F<&H::Till, 122>, F<&H::sessionID, 124>, F<&H::Shift, 126>,
    F<&H::ForcedBand, 128>, F<&H::OwnerTill, 129>, F<&H::ItemTill, 133>, F<&H::PriceBand, 137>,
    F<&H::SplitWays, 139>, F<&H::AuditFlags, 141>, F<&H::nprepay, 143>, F<&H::DaySeqNo, 145>,
    F<&H::CustomerID, 149>, F<&H::ExtPaidTotal, 153>, F<&H::SplitSeat, 157>,
    F<&H::ExportFlags, 159>, F<&H::BillLockField, 161>, F<&H::BillLockFlags, 162>, F<&H::FirstServer, 163>,
    F<&H::ServerIDLast, 165>, F<&H::RoomID, 167>, F<&H::Rsv169, 169>, F<&H::AccountTran, 173>,
    F<&H::nMMTimePlans, 175>, F<&H::nPromoTimePlans, 177>, F<&H::nGates, 179>,
    F<&H::SuppInfo0, 181>, F<&H::SuppInfo1, 183>, F<&H::nreasons, 187>, F<&H::BookingID, 189>,
    F<&H::VoidSrvNo, 193>>;
static_assert(HeadLayout::Contiguous(), "trnhead_def offsets");
TRN_LAYOUT(trnhead_def, HeadLayout);

using X = trnext_def;
using ExtLayout = TrnLayout<X, 128,
    F<&X::VatStored, 0>, F<&X::Rsv2, 2>, F<&X::VatRates, 6>, F<&X::ReasonIx, 30>,
    F<&X::ExtMarker, 32>, F<&X::ExtSize, 34>, F<&X::TableStatusId, 38>, F<&X::TableStatus, 42>,
    F<&X::ArrivalStatus, 44>, F<&X::BookingFlags, 46>, F<&X::TillID2, 48>,
    F<&X::RDCustomerID, 50>, F<&X::Rsv54, 54>, F<&X::DrawerSeqNo, 64>, F<&X::nMM, 68>, F<&X::SportsOrderId, 72>,
    F<&X::SportsUserId, 76>, F<&X::SportsCustName, 80>, F<&X::Rsv121, 121>, F<&X::nAuth, 122>, F<&X::NextLineSeq, 124>>;
static_assert(ExtLayout::Contiguous(), "trnext_def offsets");
TRN_LAYOUT(trnext_def, ExtLayout);

using I = item5_def;
using ItemLayout = TrnLayout<I, 240,
    F<&I::Rsv0, 0>, F<&I::QuantityOriginal, 4>, F<&I::SplitByD, 8>, F<&I::SplitByN, 12>,
    F<&I::Amount, 16>, F<&I::Quantity, 20>, F<&I::Price, 24>, F<&I::PriceBandIx, 28>,
    F<&I::VATBand, 30>, F<&I::LineFlags, 31>, F<&I::Rsv33, 33>, F<&I::DspMask, 35>,
    F<&I::DspDone, 39>, F<&I::Rsv41, 41>, F<&I::Promotion, 43>, F<&I::DiscRate, 45>,
    F<&I::FreeText, 47>, F<&I::ItemFlags, 48>, F<&I::TillID, 50>, F<&I::ServerID, 52>,
    F<&I::TimePlanNo, 54>, F<&I::TimePlanEntry, 56>, F<&I::ShiftID, 58>, F<&I::DateTime, 60>,
    F<&I::Rsv64, 64>, F<&I::grpno, 68>, F<&I::dptno, 70>, F<&I::ProdCat, 72>,
    F<&I::ProdType, 74>, F<&I::NonTurnover, 76>, F<&I::TsAnalysed, 77>, F<&I::DepositID, 78>,
    F<&I::PluID, 82>, F<&I::PluFlags, 90>, F<&I::MMSavedAmount, 92>, F<&I::DiscShare, 96>,
    F<&I::Seat, 100>, F<&I::SeatLink, 102>, F<&I::MMQty, 104>, F<&I::VoidFlags, 108>,
    F<&I::MMNo, 110>, F<&I::MergedFrom, 112>, F<&I::PromoValue, 116>, F<&I::PromoFlags, 120>,
    F<&I::LoySavedTotal, 122>, F<&I::CardLineMarks, 126>, F<&I::DepositRef, 128>,
    F<&I::Rsv132, 132>, F<&I::MMConsumedNo, 136>, F<&I::Rsv138, 138>, F<&I::PackageNo, 144>,
    F<&I::LineSeq, 148>,
    F<&I::Rsv152, 152>, F<&I::ExtAdded, 154>, F<&I::DiscEntry, 155>, F<&I::CheckInPoints, 156>,
    F<&I::MMAction, 160>, F<&I::CardBonusIx, 162>, F<&I::Rsv164, 164>, F<&I::ReasonIx, 166>,
    F<&I::Rsv176, 176>, F<&I::OriginTrnNo, 199>, F<&I::OriginLine, 203>,
    F<&I::TargetTrnNo, 207>, F<&I::TargetLine, 211>, F<&I::AuditMarks, 215>, F<&I::Rsv217, 217>, F<&I::MMGroup, 219>,
    F<&I::MMGroupCount, 223>, F<&I::PrintCat, 225>, F<&I::Rsv226, 226>>;
static_assert(ItemLayout::Contiguous(), "item5_def offsets");
TRN_LAYOUT(item5_def, ItemLayout);

using P = payment3_def;
using PayLayout = TrnLayout<P, 248,
    F<&P::PayMeth, 0>, F<&P::Amount, 2>, F<&P::Tender, 6>, F<&P::Gratuity, 10>,
    F<&P::Surplus, 14>, F<&P::Change, 18>, F<&P::tndrAlt, 22>, F<&P::chngAlt, 26>,
    F<&P::Rsv30, 30>, F<&P::pymtype, 38>, F<&P::fbasetndr, 40>, F<&P::ForexUsed, 48>,
    F<&P::ForexDue, 50>, F<&P::ForexTndr, 58>, F<&P::ForexNo, 66>, F<&P::Rsv70, 70>,
    F<&P::ForexSymbol, 87>, F<&P::ForexDecimal, 91>, F<&P::ForexToPound, 93>,
    F<&P::ForexChangeUsed, 101>, F<&P::Rsv103, 103>, F<&P::ForexChange, 105>,
    F<&P::ForexChangeNo, 113>, F<&P::Rsv117, 117>, F<&P::ForexChangeSymbol, 134>,
    F<&P::ForexChangeDecimal, 138>, F<&P::ForexChangeToPound, 140>, F<&P::Cashback, 148>,
    F<&P::TillNo, 152>, F<&P::PaySrvNo, 154>, F<&P::ShiftID, 156>, F<&P::DateTime, 158>,
    F<&P::DrawerID, 162>, F<&P::PayFlags, 164>, F<&P::DepositID, 166>, F<&P::AccountID, 170>,
    F<&P::LoyLogValue, 174>, F<&P::PlaceIx, 176>, F<&P::CardData178, 178>, F<&P::Text, 184>,
    F<&P::VatCreditBand, 205>, F<&P::VatCreditAmount, 207>, F<&P::CardData211, 211>>;
static_assert(PayLayout::Contiguous(), "payment3_def offsets");
TRN_LAYOUT(payment3_def, PayLayout);

using ReasonLayout = TrnLayout<reason_def, 42, F<&reason_def::Code, 0>, F<&reason_def::Text, 2>>;
static_assert(ReasonLayout::Contiguous(), "reason_def offsets");
TRN_LAYOUT(reason_def, ReasonLayout);

using S = SystemTime16;
using TimeLayout = TrnLayout<S, 16,
    F<&S::wYear, 0>, F<&S::wMonth, 2>, F<&S::wDayOfWeek, 4>, F<&S::wDay, 6>, F<&S::wHour, 8>,
    F<&S::wMinute, 10>, F<&S::wSecond, 12>, F<&S::wMilliseconds, 14>>;
static_assert(TimeLayout::Contiguous(), "SYSTEMTIME offsets");
TRN_LAYOUT(SystemTime16, TimeLayout);

using A = AuthEvent_def;
using AuthLayout = TrnLayout<A, 48,
    F<&A::Server, 0>, F<&A::FuncValue, 2>, F<&A::ItemCount, 6>, F<&A::Time, 8>, F<&A::Rsv24, 24>>;
static_assert(AuthLayout::Contiguous(), "AuthEvent_def offsets");
TRN_LAYOUT(AuthEvent_def, AuthLayout);

using G = GXResult;
using GXLayout = TrnLayout<G, 68,
    F<&G::Share, 0>, F<&G::Value, 4>, F<&G::Units, 8>, F<&G::Plu, 12>, F<&G::MMNo, 20>,
    F<&G::MMAction, 24>, F<&G::Breakdown, 28>, F<&G::PriceBand, 32>, F<&G::AnalysisCat, 36>,
    F<&G::Dept, 38>, F<&G::Group, 40>, F<&G::VatBand, 42>, F<&G::Origin, 43>,
    F<&G::SplitWays, 44>, F<&G::Rsv46, 46>>;
static_assert(GXLayout::Contiguous(), "GXResult offsets");
TRN_LAYOUT(GXResult, GXLayout);

using E = eftpend_def;
namespace eo = eftoffsets;
using EftLayout = TrnLayout<E, 540,
    F<&E::reserved, 0>, F<&E::flags, eo::kFlags>, F<&E::amount, eo::kAmount>, F<&E::entryMode, eo::kEntryMode>,
    F<&E::terminalTip, eo::kTerminalTip>, F<&E::cashback, eo::kCashback>, F<&E::cardNumber, eo::kCardNumber>,
    F<&E::expiry, eo::kExpiry>, F<&E::issueNumber, eo::kIssueNumber>, F<&E::sequence, eo::kSequence>,
    F<&E::driverData60, 60>, F<&E::terminalId, eo::kTerminalId>, F<&E::cardType, eo::kCardType>,
    F<&E::startDate, eo::kStartDate>, F<&E::merchantId, eo::kMerchantId>, F<&E::authCode, eo::kAuthCode>,
    F<&E::receiptLine, eo::kReceiptLine>, F<&E::responseText, eo::kResponseText>,
    F<&E::channelNo, eo::kChannelNo>, F<&E::responseCode, eo::kResponseCode>, F<&E::driverData221, 221>,
    F<&E::confirmResult, eo::kConfirmResult>, F<&E::referralText, eo::kReferralText>,
    F<&E::payment, eo::kPayment>, F<&E::tableNumber, eo::kTableNumber>, F<&E::tendered, eo::kTendered>>;
static_assert(EftLayout::Contiguous(), "eftpend_def offsets");
TRN_LAYOUT(eftpend_def, EftLayout);

using M = memberblk_def;
using MemberLayout = TrnLayout<M, 1686,
    F<&M::Points, 0>, F<&M::Value, 4>, F<&M::Spent, 8>, F<&M::Awarded, 12>, F<&M::Lines, 16>,
    F<&M::PointsBefore, 664>, F<&M::Card, 668>, F<&M::Flags, 688>, F<&M::PromoType, 690>, F<&M::Promotion, 694>,
    F<&M::SchemeNo, 696>, F<&M::LoyMacro, 698>, F<&M::Status, 700>, F<&M::CardName, 704>,
    F<&M::CanteenData, 754>, F<&M::BenefitsMode, 762>, F<&M::Spare, 764>, F<&M::CardFlags, 904>, F<&M::CardData, 906>,
    F<&M::CardRsv1602, 1602>, F<&M::CardValue, 1684>>;
static_assert(MemberLayout::Contiguous(), "memberblk_def offsets");
TRN_LAYOUT(memberblk_def, MemberLayout);

#undef TRN_LAYOUT

}  // namespace

#define TRN_CODEC(R, L)                                           \
  static_assert(R::kSize == L::kSize, #R " size");                \
  void Encode(const R& r, uint8_t* out) { L::Put(out, r); }      \
  void Decode(const uint8_t* in, R& r) { L::Get(in, r); }

TRN_CODEC(trnhead_def, HeadLayout)
TRN_CODEC(trnext_def, ExtLayout)
TRN_CODEC(item5_def, ItemLayout)
TRN_CODEC(payment3_def, PayLayout)
TRN_CODEC(reason_def, ReasonLayout)
TRN_CODEC(AuthEvent_def, AuthLayout)
TRN_CODEC(GXResult, GXLayout)
TRN_CODEC(eftpend_def, EftLayout)
TRN_CODEC(memberblk_def, MemberLayout)

#undef TRN_CODEC

bool TrnRecordFieldsWhereExpected() {
  return HeadLayout::FieldsWhereExpected() && ExtLayout::FieldsWhereExpected() && ItemLayout::FieldsWhereExpected() &&
         PayLayout::FieldsWhereExpected() && ReasonLayout::FieldsWhereExpected() && TimeLayout::FieldsWhereExpected() &&
         AuthLayout::FieldsWhereExpected() && GXLayout::FieldsWhereExpected() && EftLayout::FieldsWhereExpected() &&
         MemberLayout::FieldsWhereExpected();
}
