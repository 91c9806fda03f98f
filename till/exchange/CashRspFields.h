// What the export records read of a transaction and its lines, and the field forms they share.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "till/spooler/SpoolWriter.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

namespace cashrsp {

// Markers among the product numbers.
constexpr uint64_t kPromoLineBase = syspl::kSubtotalPromo;      // + p: discount line of promotion p
constexpr uint64_t kSubtotalVoidBase = syspl::kDeferredPromo;   // + p: void line of subtotal promotion p
constexpr uint64_t kCustomerAccountPlu = syspl::kBase + 10000;
constexpr uint64_t kRoomAccountPlu = syspl::kBase + 10010;
constexpr uint64_t kPaidInBase = syspl::kPaidIn, kPaidOutBase = syspl::kPaidOut;
constexpr uint64_t kNeverExportedPlu = syspl::kLoyaltyExcluded;

// p of a marker number: compared on the low 32 bits, as every such number shares its high half.
inline int64_t PromoOfPlu(uint64_t plu, uint64_t base) {
  return static_cast<int64_t>(static_cast<uint32_t>(plu)) - static_cast<int64_t>(static_cast<uint32_t>(base));
}

inline bool IsST(const item5_def& it) { return SubtotalKind(it) == 1; }
inline bool IsLO(const item5_def& it) { return SubtotalKind(it) == 2; }
inline bool IsDF(const item5_def& it) { return DifferKind(it) == itemflags::kDifferItemPromo; }
inline bool DiscKindNone(const item5_def& it) { return SubtotalKind(it) == 0 && DifferKind(it) == 0; }
// A discount line of the mix-and-match engine.
inline bool IsMMLine(const item5_def& it) { return (it.ItemFlags & itemflags::kOfferLine) != 0; }
// An item taken by a mix-and-match offer.
inline bool IsMMItem(const item5_def& it) { return (it.LineFlags & itemflags::kMixMatch) != 0; }
inline bool IsSubtotalVoid(const item5_def& it) {
  const int64_t p = PromoOfPlu(it.PluID, kSubtotalVoidBase);
  return it.PluID >= syspl::kBase && p >= 1 && p <= 99;
}
// The till keeps no line that is left out of every posting.
inline bool IsExcluded(const item5_def&) { return false; }
inline bool IsTied(const item5_def& it) { return (it.PluFlags & itemflags::kTiedLine) != 0; }
inline bool IsLinkParent(const item5_def& it) { return (it.PluFlags & itemflags::kLinkTypeMask) != 0; }
// A line whose offer counts another amount than its own: the deal-action-7 mark and its saved amount.
inline int AltKind(const item5_def& it) { return (it.PluFlags & itemflags::kMMDealAction7) ? 7 : 0; }
inline int32_t AltAmount(const item5_def& it) { return it.MMSavedAmount; }
// The server who authorised the line's refund or VIP sale: the first word of the export bytes, where
// the sale stores it; 0 when none.
inline int AuthServer(const item5_def& it) { return brenlo::le::Get<uint16_t>(it.Rsv176.data()); }

inline bool IsReversed(const CTransaction& t) {
  return (t.head.ModeFlags & trnflags::kReverse) && (t.head.ModeFlags & trnflags::kReverseApplied);
}
// The till keeps no loyalty-transaction mark in the header.
inline bool IsLoyalty(const CTransaction&) { return false; }
// "PI", "PO" or "" for a paid-in or paid-out transaction.
inline const char* PaidInOutCode(const CTransaction& t) {
  if (!(t.head.StateFlags & trnflags::kPaidInOut)) return "";
  for (int i = 0; i < t.ItemCount(); ++i)
    if (t.GetItem(i)->VoidFlags & itemflags::kPaidIn) return "PI";
  return "PO";
}

inline std::string TimeFormat(std::time_t when, const char* form) {
  std::tm tm{};
  localtime_r(&when, &tm);
  char out[32];
  std::strftime(out, sizeof out, form, &tm);
  return out;
}
inline std::string DateText(std::time_t when) { return TimeFormat(when, "%d/%m/%y"); }
inline std::string TimeText(std::time_t when) { return TimeFormat(when, "%H:%M:%S"); }

// An unquoted text field: a line break would split the record, so CR and LF become blanks.
inline std::string LineSafe(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}
// The e-mail address as "'%s'", its quotes doubled; empty when there is none.
inline std::string EmailField(const std::string& email) {
  if (email.empty()) return "";
  std::string out = "'";
  for (char c : LineSafe(email)) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}
// ",letter,amount" for VAT code 0..5, else ", ,0".
inline std::string VatFields(int band, int32_t amount) {
  if (band >= 0 && band <= 5) return std::string(",") + static_cast<char>('A' + band) + "," + std::to_string(amount);
  return ", ,0";
}

// One record: the job ends the line.
inline void PutLine(brenlo::spooler::SpoolJob* job, const std::string& line) {
  brenlo::spooler::SpoolWrite(job, line + "\n");
}

// The VAT letter of an item line: 'A'..'F', '0' for none (255) and for a bad code (logged).
char ItemVatLetter(const item5_def& it);

}  // namespace cashrsp
