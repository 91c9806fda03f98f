// The packed records of a sale transaction and of its transaction file.
//
// In memory each record is a plain struct (the compiler may align it as it likes); on disk and on the
// wire it is the packed little-endian layout. Encode/Decode convert between the two field by field at
// the layout's offsets (TrnRecords.cpp checks those offsets at compile time). Bytes that belong to
// other parts of the till are kept as raw byte arrays and written back as read.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "till/base/SaleStamp.h"

template <size_t N>
using Raw = std::array<uint8_t, N>;
template <size_t N>
using FixedText = std::array<char, N>;   // zero-padded Windows-1252 text field

// Text of a fixed field up to its first zero byte.
template <size_t N>
inline std::string FixedGet(const FixedText<N>& f) {
  size_t n = 0;
  while (n < N && f[n] != 0) ++n;
  return std::string(f.data(), n);
}
// Copies at most `limit` characters (at most N-1 when 0) and zero-fills the rest.
template <size_t N>
inline void FixedSet(FixedText<N>& f, std::string_view s, size_t limit = 0) {
  size_t n = s.size();
  size_t cap = limit ? limit : N - 1;
  if (cap > N) cap = N;
  if (n > cap) n = cap;
  f.fill(0);
  for (size_t i = 0; i < n; ++i) f[i] = s[i];
}

constexpr uint16_t kTrnVersion = 0xAA18;        // written by every save
constexpr uint16_t kTrnVersionOldest = 0xAA10;  // oldest version that still loads

// ---------------------------------------------------------------------------------------------------
// Header of the transaction file (195 bytes). The fields the trading screen's customer panel is drawn
// from (table, server, state, customer, room) move the sale stamp when written.
struct trnhead_def {
  static constexpr size_t kSize = 195;
  uint16_t StructVersion = 0;
  Stamped<uint16_t> TblNo;
  uint16_t Split = 0;
  Stamped<uint16_t> SrvNo;
  uint32_t TrnNo = 0;        // till in the top 8 bits, sequence 1..999999 below
  uint16_t TillActive = 0;
  uint16_t Drawer = 0;
  uint16_t ExtDevice = 0;
  uint16_t SavedByTill = 0;
  uint32_t SavedTime = 0;
  Stamped<uint16_t> StateFlags;
  uint16_t RegWord = 0;
  uint16_t StateFlags2 = 0;
  uint16_t ModeFlags = 0;
  uint16_t ExtraFlags = 0;
  uint16_t TableLimit = 0;
  uint16_t nitems = 0;
  uint16_t npayms = 0;
  uint16_t ncovers = 0;
  // 42..47 belong to the bill slip printer: line count, page and running balance.
  uint8_t SlipLineCount = 0;
  uint8_t SlipPage = 0;
  int32_t SlipBalance = 0;
  uint32_t DateTimeStart = 0;
  uint32_t DateTimeEnd = 0;
  uint32_t TradingDate = 0;
  int32_t DiscSubTotal = 0;
  int32_t DiscLoyTotal = 0;
  int32_t TotValue = 0;
  Raw<14> Rsv72{};           // loyalty, trading and receipts
  uint8_t LastPayMeth = 0;
  uint32_t trnsplit = 0;
  uint16_t PreOrderFloor = 0;
  uint16_t PreOrderTray = 0;
  FixedText<20> CustName{};
  uint8_t ReceiptMode = 0;   // 0 none, 1 to 6 for the receipt printing
  uint16_t PayDrawer = 0;
  uint32_t UpdateID = 0;
  uint16_t Till = 0;
  int16_t sessionID = 0;
  int16_t Shift = 0;
  uint8_t ForcedBand = 0;
  uint32_t OwnerTill = 0;
  uint32_t ItemTill = 0;
  uint16_t PriceBand = 0;
  uint16_t SplitWays = 0;
  uint16_t AuditFlags = 0;   // audit trail: bit 0 opening written, bit 1 close written, bit 2 not audited
  uint16_t nprepay = 0;
  uint32_t DaySeqNo = 0;
  Stamped<uint32_t> CustomerID;
  int32_t ExtPaidTotal = 0;
  uint16_t SplitSeat = 0;
  uint16_t ExportFlags = 0;
  uint8_t BillLockField = 0; // set by LockBill
  uint8_t BillLockFlags = 0; // bit 0 the bill-locked mark
  uint16_t FirstServer = 0;
  uint16_t ServerIDLast = 0;
  Stamped<uint16_t> RoomID;
  Raw<4> Rsv169{};
  uint16_t AccountTran = 0;
  uint16_t nMMTimePlans = 0;
  uint16_t nPromoTimePlans = 0;
  uint16_t nGates = 0;
  uint16_t SuppInfo0 = 0;
  uint32_t SuppInfo1 = 0;
  uint16_t nreasons = 0;
  uint32_t BookingID = 0;
  uint16_t VoidSrvNo = 0;
};

namespace trnflags {
// StateFlags
constexpr uint16_t kClosed = 1u << 0, kBillPrinted = 1u << 1, kPaymentPending = 1u << 2,
                   kSavedOffLine = 1u << 3, kBegunOffLine = 1u << 4, kVoid = 1u << 5,
                   kWastage = 1u << 6, kPaidInOut = 1u << 9;
// StateFlags2
constexpr uint16_t kCashedOff = 1u << 3, kReceipted = 1u << 4, kReceiptAtFinal = 1u << 5,
                   kEftSuspended = 1u << 7, kEftPendingInFile = 1u << 9,
                   kKitchenSuspended = 1u << 10,  // the "copy flag" kept at load
                   kHasVipLine = 1u << 12, kHasRefundLine = 1u << 13, kMemberInFile = 1u << 14,
                   kExtPayDone = 1u << 15;
// ModeFlags
constexpr uint16_t kReverse = 1u << 1, kReverseApplied = 1u << 2, kFromSplit = 1u << 3,
                   kManualCard = 1u << 4,   // manual card payment for this transaction
                   kTillWideFlag = 1u << 5, kTraining = 1u << 7, kXmlUpdatePending = 1u << 9,
                   kHotelCharged = 1u << 10,      // posted to the hotel system by a room charge
                   kNSplitFirst = 1u << 13,
                   kRoomAccountMark = 1u << 14,   // written by the account and hotel links
                   kRoomAccountCharged = 1u << 15;
// ExtraFlags
constexpr uint16_t kRoomAccountSettle = 1u << 0, kMadeBySplitScreen = 1u << 1,
                   kTillWideMode3 = 1u << 2, kTicketsPrinted = 1u << 3, kLockOverride = 1u << 4,
                   kCardBlockInFile = 1u << 5, kHasTicketItems = 1u << 6,
                   kNWayReMerged = 1u << 7;   // the parts of an N-way split were merged back once
// BillLockFlags
constexpr uint8_t kBillLocked = 1u << 0;
// AuditFlags
constexpr uint16_t kAuditOpened = 1u << 0, kAuditClosed = 1u << 1, kNotAudited = 1u << 2;
// ExportFlags
constexpr uint16_t kExportSeatSplit = 1u << 1, kExportCancelled = 1u << 4,
                   kExportPromoRecheck = 1u << 5, kExportSportsBooking = 1u << 6;
}  // namespace trnflags

// ---------------------------------------------------------------------------------------------------
// Extension record (128 bytes), after the header from version 0xAA12 on.
struct trnext_def {
  static constexpr size_t kSize = 128;
  static constexpr uint16_t kExtMarker = 0xA55B;
  uint16_t VatStored = 0;
  Raw<4> Rsv2{};
  std::array<float, 6> VatRates{};
  uint16_t ReasonIx = 0;      // the transaction's own reason, 1-based; 0 none
  uint16_t ExtMarker = 0;
  uint32_t ExtSize = 0;
  uint32_t TableStatusId = 0;
  uint16_t TableStatus = 0;
  // The reservation service's booking at this bill (38..53 go with every split of the bill).
  uint16_t ArrivalStatus = 0;
  uint16_t BookingFlags = 0;         // bit 0 VIP customer, bit 1 the booking's bar table
  uint16_t TillID2 = 0;              // the till that made the walk-in booking
  uint32_t RDCustomerID = 0;         // the booking's customer
  Raw<10> Rsv54{};
  uint32_t DrawerSeqNo = 0;
  uint32_t nMM = 0;
  uint32_t SportsOrderId = 0;        // the sports booking program's order of a booking sale
  uint32_t SportsUserId = 0;
  FixedText<41> SportsCustName{};    // its customer's name, at most 40 characters
  Raw<1> Rsv121{};
  uint16_t nAuth = 0;
  uint32_t NextLineSeq = 0;
};

// ---------------------------------------------------------------------------------------------------
// Item line (240 bytes). A live line is one whose LineFlags bit 0 (void) is clear.
struct item5_def {
  static constexpr size_t kSize = 240;
  Raw<4> Rsv0{};
  float QuantityOriginal = 0;
  int32_t SplitByD = 0;
  int32_t SplitByN = 0;
  int32_t Amount = 0;
  float Quantity = 0;
  int32_t Price = 0;
  uint16_t PriceBandIx = 0;
  uint8_t VATBand = 0;
  uint16_t LineFlags = 0;
  Raw<2> Rsv33{};
  uint32_t DspMask = 0;
  uint16_t DspDone = 0;
  Raw<2> Rsv41{};             // receipt printing
  uint16_t Promotion = 0;
  int16_t DiscRate = 0;
  uint8_t FreeText = 0;       // 1-based index into the free texts
  uint16_t ItemFlags = 0;
  uint16_t TillID = 0;
  uint16_t ServerID = 0;
  int16_t TimePlanNo = 0;
  int16_t TimePlanEntry = 0;
  uint16_t ShiftID = 0;
  uint32_t DateTime = 0;
  Raw<4> Rsv64{};             // key lists
  uint16_t grpno = 0;
  uint16_t dptno = 0;
  int16_t ProdCat = 0;
  int16_t ProdType = 0;
  uint8_t NonTurnover = 0;
  uint8_t TsAnalysed = 0;
  uint32_t DepositID = 0;
  uint64_t PluID = 0;
  uint16_t PluFlags = 0;
  int32_t MMSavedAmount = 0;
  int32_t DiscShare = 0;
  uint16_t Seat = 0;
  uint16_t SeatLink = 0;      // position link of the seat ordering
  float MMQty = 0;
  uint16_t VoidFlags = 0;
  uint16_t MMNo = 0;
  uint32_t MergedFrom = 0;
  int32_t PromoValue = 0;
  uint16_t PromoFlags = 0;
  int32_t LoySavedTotal = 0;  // 122..127 belong to the loyalty link
  uint16_t CardLineMarks = 0;
  int32_t DepositRef = 0;     // deposit or gift-card reference shown in the line text
  Raw<4> Rsv132{};            // pre-ordering value and promotion records
  uint16_t MMConsumedNo = 0;
  Raw<6> Rsv138{};
  uint32_t PackageNo = 0;     // the promotion package that added the line (and of its package line)
  uint32_t LineSeq = 0;
  Raw<2> Rsv152{};
  uint8_t ExtAdded = 0;       // see itemflags::kExtSports, kExtCheckIn
  uint8_t DiscEntry = 0;      // trading: bit 0 discount entered by hand
  int32_t CheckInPoints = 0;  // the points a free check-in entry cost; 0 for a paid one
  uint16_t MMAction = 0;
  int16_t CardBonusIx = 0;    // loyalty: 1-based card bonus that made the line, 0 none
  Raw<2> Rsv164{};
  std::array<uint16_t, 5> ReasonIx{};  // void, VIP, refund, wastage, promotion
  Raw<23> Rsv176{};           // exports and trading
  uint32_t OriginTrnNo = 0;
  uint32_t OriginLine = 0;
  uint32_t TargetTrnNo = 0;
  uint32_t TargetLine = 0;
  uint16_t AuditMarks = 0;   // bit 0: the line is in the audit trail
  Raw<2> Rsv217{};
  int32_t MMGroup = 0;
  int16_t MMGroupCount = 0;
  uint8_t PrintCat = 0;
  Raw<14> Rsv226{};
};

namespace itemflags {
// LineFlags
constexpr uint16_t kVoid = 1u << 0, kCondiment = 1u << 1, kVip = 1u << 2, kSplitMark = 1u << 3,
                   kRefund = 1u << 4, kMixMatch = 1u << 5, kNotInXml = 1u << 8,
                   kContinuation = 1u << 15;
constexpr int kSubtotalKindShift = 9, kPromoTypeShift = 11, kDifferKindShift = 13;
constexpr uint16_t kSubtotalKindMask = 3u << 9, kPromoTypeMask = 3u << 11, kDifferKindMask = 3u << 13;
constexpr int kDifferGroupSubtotal = 1;   // customer display's group subtotal line; never summed
constexpr int kDifferItemPromo = 2;
// ItemFlags
constexpr uint16_t kOverride = 1u << 0, kStockTracked = 1u << 2, kPreOrder = 1u << 3,
                   kPriceByHand = 1u << 4, kNoPrice = 1u << 5, kType41 = 1u << 6, kChanged = 1u << 7,
                   kSentXml = 1u << 8, kOmitXml = 1u << 9, kSecondary = 1u << 10,
                   kSentKitchen = 1u << 11, kStockPending = 1u << 12, kOversellAuth = 1u << 13,
                   kSplitQtyMark = 1u << 14, kOfferLine = 1u << 15;
// PluFlags
constexpr uint16_t kAllowTracking = 1u << 0, kMMEligible = 1u << 1, kNotDiscountable = 1u << 2,
                   kPluEanOnReceipt = 1u << 3, kMMRepriced = 1u << 4, kMMDealAction7 = 1u << 5,
                   kShowDescriptionWithFreetext = 1u << 6, kPrintCatReplaced = 1u << 7,
                   kInBaseMark = 1u << 8, kCategoryInherited = 1u << 9, kLinkTypeMask = 3u << 10,
                   kTiedInParent = 1u << 12, kTiedLine = 1u << 13, kReceivedOnAccount = 1u << 14,
                   kSplitKeptDeal = 1u << 15;
// VoidFlags
constexpr uint16_t kMMDiscounted = 1u << 0, kPaidIn = 1u << 1, kPaidOut = 1u << 2,
                   kVoidAfterKP = 1u << 4, kVoidAfterBill = 1u << 5, kVoidAfterLockOverride = 1u << 6,
                   kPromoAfterLockOverride = 1u << 7;
// DspMask / DspDone: bits 1..9 kitchen printers and displays, 10 priced line, 11 due for the kitchen
constexpr uint32_t kDspPrinters = 0x3FEu, kDspPriced = 1u << 10, kDspKitchen = 1u << 11;
// PluFlags link types of a product with tied products
constexpr uint16_t kLinkType1 = 1u << 10, kLinkType2 = 1u << 11;
// VoidFlags bits 9-10: the department's tickets mode; 11 ticket printed, 12 ticket to print again
constexpr int kTicketsShift = 9;
constexpr uint16_t kTicketPrinted = 1u << 11, kTicketReprint = 1u << 12;
// AuditMarks
constexpr uint16_t kAudited = 1u << 0;
// PromoFlags
constexpr uint16_t kDeferredPromo = 1u << 0, kFreeTextOwnLine = 1u << 1, kPackageLine = 1u << 5,
                   kVoidWastage = 1u << 8;
// CardLineMarks (loyalty link): bits 0-3 its own, bit 4 made free by a card bonus, bits 5 and 6 the
// two marks of a card-bonus line (bit 6: line total moved to the saved total).
constexpr uint16_t kCardBonusFree = 1u << 4, kCardBonusLine = 1u << 5, kCardBonusSaved = 1u << 6;
// ExtAdded: added by the sports booking program; a membership check-in entry.
constexpr uint8_t kExtSports = 1u << 0, kExtCheckIn = 1u << 1;
// ProdType
constexpr int16_t kProdTypePluItem = 42;   // line added by AddPluItem
constexpr int16_t kProdTypeSystem = 90;    // the till's own system products
constexpr int16_t kProdTypeTopUp = 33;
}  // namespace itemflags

inline int SubtotalKind(const item5_def& it) { return (it.LineFlags >> itemflags::kSubtotalKindShift) & 3; }
inline int DifferKind(const item5_def& it) { return (it.LineFlags >> itemflags::kDifferKindShift) & 3; }
inline bool IsVoid(const item5_def& it) { return (it.LineFlags & itemflags::kVoid) != 0; }
// Marks a line due for the next kitchen order (nothing is sent yet).
inline void ItemSetOrdered(item5_def& it) {
  it.DspMask |= itemflags::kDspKitchen;
  it.DspDone = static_cast<uint16_t>(it.DspDone & ~itemflags::kDspKitchen);
}

// System PLUs: lines and products that the till makes itself.
namespace syspl {
constexpr uint64_t kBase = 100000000000000ull;
constexpr uint64_t kDeposit = kBase + 100, kGiftCard = kBase + 200;
constexpr uint64_t kSubtotalPromo = kBase + 900;    // + n
constexpr uint64_t kOffer = kBase + 1000;           // + offer number; alone: all offers
constexpr uint64_t kDeferredPromo = kBase + 3000;   // + n
constexpr uint64_t kPaidIn = kBase + 20000, kPaidOut = kBase + 30000;
constexpr uint64_t kPromoPackage = kBase + 40000;
constexpr uint64_t kLoyaltyExcluded = kBase + 50000;  // left out of the loyalty log
}  // namespace syspl

inline bool IsOfferPlu(const item5_def& it) { return it.PluID >= syspl::kOffer && it.PluID <= syspl::kOffer + 99; }

// ---------------------------------------------------------------------------------------------------
// Payment (and prepayment) record (248 bytes).
struct payment3_def {
  static constexpr size_t kSize = 248;
  uint16_t PayMeth = 0;       // method number - 1
  int32_t Amount = 0;
  int32_t Tender = 0;
  int32_t Gratuity = 0;
  int32_t Surplus = 0;
  int32_t Change = 0;
  int32_t tndrAlt = 0;
  int32_t chngAlt = 0;
  Raw<8> Rsv30{};
  int16_t pymtype = 0;
  double fbasetndr = 0;
  uint16_t ForexUsed = 0;
  double ForexDue = 0;
  double ForexTndr = 0;
  int32_t ForexNo = 0;
  Raw<17> Rsv70{};
  FixedText<4> ForexSymbol{};
  int16_t ForexDecimal = 0;
  double ForexToPound = 0;
  uint16_t ForexChangeUsed = 0;
  Raw<2> Rsv103{};
  double ForexChange = 0;
  int32_t ForexChangeNo = 0;
  Raw<17> Rsv117{};
  FixedText<4> ForexChangeSymbol{};
  int16_t ForexChangeDecimal = 0;
  double ForexChangeToPound = 0;
  int32_t Cashback = 0;
  uint16_t TillNo = 0;
  int16_t PaySrvNo = 0;
  uint16_t ShiftID = 0;
  uint32_t DateTime = 0;
  uint16_t DrawerID = 0;
  uint16_t PayFlags = 0;
  uint32_t DepositID = 0;
  uint32_t AccountID = 0;
  // 174..247: card-terminal data and the texts of the payment code.
  uint16_t LoyLogValue = 0;
  int16_t PlaceIx = 0;        // terminal's place index, -1 when not placed
  Raw<6> CardData178{};
  FixedText<21> Text{};       // prepayment text (at most 20 characters) or card number
  int16_t VatCreditBand = -1; // -1 none
  int32_t VatCreditAmount = 0;
  Raw<37> CardData211{};
};

namespace payflags {
constexpr uint16_t kVoid = 1u << 0, kOutsideDevice = 1u << 1, kCashLimitDrawer = 1u << 2,
                   kChangeDeposit = 1u << 4, kSplitBill = 1u << 5;
constexpr int16_t kTypeRoom = 4, kTypeDeposit = 8, kTypePrepayText = 12, kTypeCashback = 99;
constexpr size_t kPrepayTextMax = 20;
}  // namespace payflags

// ---------------------------------------------------------------------------------------------------
// Reason record (42 bytes).
struct reason_def {
  static constexpr size_t kSize = 42;
  uint16_t Code = 0;
  FixedText<40> Text{};
};

// Local time of an authorisation event, as the Windows SYSTEMTIME.
struct SystemTime16 {
  uint16_t wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0, wHour = 0, wMinute = 0, wSecond = 0,
           wMilliseconds = 0;
};

// Authorisation event (48 bytes).
struct AuthEvent_def {
  static constexpr size_t kSize = 48;
  uint16_t Server = 0;
  int32_t FuncValue = 0;      // low byte: the till function number
  uint16_t ItemCount = 0;
  SystemTime16 Time;
  Raw<24> Rsv24{};
};

// Result record of the mix-and-match engine (68 bytes).
struct GXResult {
  static constexpr size_t kSize = 68;
  int32_t Share = 0;
  int32_t Value = 0;
  int32_t Units = 0;
  uint64_t Plu = 0;
  int32_t MMNo = 0;
  int32_t MMAction = 0;
  int32_t Breakdown = 0;
  int32_t PriceBand = 0;
  int16_t AnalysisCat = 0;
  int16_t Dept = 0;
  int16_t Group = 0;
  uint8_t VatBand = 0;
  uint8_t Origin = 0;         // 0 written by the engine; others are kept when the engine replaces
  int16_t SplitWays = 1;
  Raw<22> Rsv46{};
};
constexpr uint16_t kMMMarker = 0xA5B6;

// Pending card payment (540 bytes): the card-payment record `EftRecord` of the transaction, saved in
// its file while a card payment waits for confirmation (StateFlags2 kEftPendingInFile). Text fields
// hold zero-ended text of at most one character less than their size. Track data and keyed card texts
// never go here: only the fields a voucher and the terminal's answer need.
struct eftpend_def {
  static constexpr size_t kSize = 540;
  uint16_t reserved = 0;
  uint16_t flags = 0;            // eftflags
  int32_t amount = 0;            // hundredths, negative for a refund
  uint16_t entryMode = 0;        // 'C' not present, 'K' keyed, 'P' PIN, 'S' swiped
  int32_t terminalTip = 0;       // gratuity added at the terminal
  int32_t cashback = 0;
  FixedText<30> cardNumber{};
  FixedText<5> expiry{};         // YYMM
  FixedText<3> issueNumber{};
  int32_t sequence = 0;          // the terminal's sequence number, 0 none
  Raw<16> driverData60{};
  FixedText<10> terminalId{};
  FixedText<16> cardType{};
  FixedText<5> startDate{};      // MMYY
  FixedText<17> merchantId{};
  FixedText<10> authCode{};
  FixedText<50> receiptLine{};
  FixedText<33> responseText{};
  int16_t channelNo = 0;
  int16_t responseCode = 0;
  Raw<44> driverData221{};
  char confirmResult = 0;        // 'A' accepted
  FixedText<20> referralText{};
  payment3_def payment;          // the payment under authorisation (cleared: VatCreditBand -1)
  uint16_t tableNumber = 0;      // table of a tab card (card check)
  int32_t tendered = 0;
};
using EftRecord = eftpend_def;

namespace eftflags {
constexpr uint16_t kApproved = 0x0001, kCardCheck = 0x0008, kSwiped = 0x0010, kCashbackOffer = 0x0020,
                   kManualEntry = 0x0040, kAuthCodeNeeded = 0x0080, kGratuityPrompt = 0x0100,
                   kResult100 = 0x0400, kNoSignature = 0x1000;
}  // namespace eftflags

// Byte offsets of the record's fields in the transaction file (checked against the codec's table).
namespace eftoffsets {
constexpr size_t kFlags = 2, kAmount = 4, kEntryMode = 8, kTerminalTip = 10, kCashback = 14, kCardNumber = 18,
                 kExpiry = 48, kIssueNumber = 53, kSequence = 56, kTerminalId = 76, kCardType = 86,
                 kStartDate = 102, kMerchantId = 107, kAuthCode = 124, kReceiptLine = 134, kResponseText = 184,
                 kChannelNo = 217, kResponseCode = 219, kConfirmResult = 265, kReferralText = 266,
                 kPayment = 286, kTableNumber = 534, kTendered = 536;
}  // namespace eftoffsets

// Member and card block (1686 bytes). The first 904 bytes are the member part, the loyalty card record
// of the sale (its fields under the loyalty host's names), then the card server's card.
struct memberblk_def {
  static constexpr size_t kSize = 1686;
  static constexpr size_t kMemberPartSize = 904;
  int32_t Points = 0;                     // the points balance after the last response
  int32_t Value = 0;                      // its money value in hundredths
  int32_t Spent = 0;                      // points spent by the sale
  int32_t Awarded = 0;                    // points awarded by the sale
  std::array<FixedText<81>, 8> Lines{};   // the host's text; lines 5..8 its further member data
  int32_t PointsBefore = 0;               // the balance before the last response was read
  FixedText<20> Card{};                   // card or member number
  uint16_t Flags = 0;                     // see loycardflags
  int32_t PromoType = 0;                  // the scheme's promotion kind
  int16_t Promotion = 0;
  int16_t SchemeNo = 0;
  int16_t LoyMacro = 0;                   // key macro run when the card is accepted
  int32_t Status = 0;                     // 0 valid; else the host's reason for refusing the card
  FixedText<50> CardName{};               // the card holder's name
  Raw<8> CanteenData{};                   // two values of the canteen's trading
  int16_t BenefitsMode = 0;               // "LoyaltyBenefitsMode" when the card was entered
  Raw<140> Spare{};
  uint16_t CardFlags = 0;                 // bit 0 card present; bit 1 card flag
  Raw<696> CardData{};                    // CBR_Card of the loyalty and gift-card link
  Raw<82> CardRsv1602{};
  uint16_t CardValue = 0;
};

namespace loycardflags {
// Flags of the member part: the card accepted for the sale, a response read, the two marks of the
// host's closing exchange, a staff card, staff credit allowed; bits 6 and 7 are the canteen's.
constexpr uint16_t kAccepted = 1u << 0, kResponseRead = 1u << 1, kLogAnswered = 1u << 2, kSpentAwarded = 1u << 3,
                   kStaffCard = 1u << 4, kStaffCredit = 1u << 5;
}  // namespace loycardflags

// ---------------------------------------------------------------------------------------------------
// Packed little-endian form of each record. `out` / `in` hold at least kSize bytes.
void Encode(const trnhead_def& r, uint8_t* out);
void Decode(const uint8_t* in, trnhead_def& r);
void Encode(const trnext_def& r, uint8_t* out);
void Decode(const uint8_t* in, trnext_def& r);
void Encode(const item5_def& r, uint8_t* out);
void Decode(const uint8_t* in, item5_def& r);
void Encode(const payment3_def& r, uint8_t* out);
void Decode(const uint8_t* in, payment3_def& r);
void Encode(const reason_def& r, uint8_t* out);
void Decode(const uint8_t* in, reason_def& r);
void Encode(const AuthEvent_def& r, uint8_t* out);
void Decode(const uint8_t* in, AuthEvent_def& r);
void Encode(const GXResult& r, uint8_t* out);
void Decode(const uint8_t* in, GXResult& r);
void Encode(const eftpend_def& r, uint8_t* out);
void Decode(const uint8_t* in, eftpend_def& r);
void Encode(const memberblk_def& r, uint8_t* out);
void Decode(const uint8_t* in, memberblk_def& r);

// True when every field of every record lies in memory where its codec copies it from and to.
bool TrnRecordFieldsWhereExpected();

// True when both records hold the same bytes in their packed form.
template <class R>
bool SameBytes(const R& a, const R& b) {
  uint8_t x[R::kSize], y[R::kSize];
  Encode(a, x);
  Encode(b, y);
  return std::memcmp(x, y, R::kSize) == 0;
}
