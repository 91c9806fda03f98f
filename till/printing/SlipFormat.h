// The formatting routines that the slip printer's bills and receipts share: money in the home, second
// and foreign currency, the quantity column of narrow and wide printers, rules and padding, the
// transaction-number switches, the shop's header lines, the table text and the analysis-group totals.
// A narrow printer (fewer than 38 characters, the slip's 34) gets rules 3 characters shorter and the
// short quantity column.
#pragma once
#include <cstdint>
#include <string>

#include "till/spooler/SpoolWriter.h"

class CTransaction;

namespace brenlo::printing {

// The character width of the job being laid out (34 for the slip printer); set by the caller.
extern int g_PrintWidth;
// 5 while this till prints its header lines at the bottom of receipts (set by ReceiptHeaderLines).
extern int g_HeaderAtBottom;
// The totals of the analysis groups 1 to 3 (FOOD, DRINK, OTHER), in pence.
extern int32_t g_GroupTotals[3];

// "%6.2f" of the amount in pounds.
std::string MoneyPad(int32_t pence);
// The amount at the second currency's rate (plus half a penny, cut to whole pence) with the second
// currency's symbol right before the number, at least 7 characters.
std::string MoneyText2(int32_t pence);
// The amount in a foreign currency (Forex row `currency`): its symbol, then the value with its decimals.
// Empty when the currency is not configured.
std::string ForexMoneyText(int currency, int32_t pence);
// The quantity column: "%3.7g  " on a narrow printer; on a wide one 8 characters with the decimal point
// (when there is one) in the 4th place.
std::string QtyText(double qty);
// n characters (3 fewer on a narrow printer, never fewer than 0).
std::string FillText(char c, int n);
std::string SpacesText(int n);
// The transaction number ("%03d%06ld") for receipts and bills; empty when "TRANNO_RCT" or "TRANNO_BILL"
// is 0.
std::string TranNoReceiptText(uint32_t trnNo);
std::string TranNoBillText(uint32_t trnNo);
// The lines of the text "REVTXT"; the number written.
int ReversalText(spooler::SpoolJob* job);
// Replaces every occurrence of pattern in text; the count.
int ReplaceAll(std::string& text, const std::string& pattern, const std::string& value);
// The hotel VAT lines of a transaction for its gross amounts per VAT rate; the lines written.
int HotelVatLines(CTransaction& tran, const int32_t gross[6], spooler::SpoolJob* job);
// "tall", the shop's header lines centred (at the top all five unless they go to the bottom; at the
// bottom the first only), "nottall". Sets g_HeaderAtBottom.
void ReceiptHeaderLines(CTransaction& tran, bool bottom, spooler::SpoolJob* job);
// The table number with "/split" when the split is not 0, left-aligned in 6 characters.
std::string TableText(const CTransaction& tran);
void GroupTotalsClear();
// "TOTAL <group>" lines of the groups with a total; 4 more lines on the sheet of tran. Whether any.
int GroupTotalsPrint(CTransaction& tran, spooler::SpoolJob* job);
// The split note after item `index` (when it ends a share) into the job (none: only counted); 1 when
// the note applies.
int SplitLine(CTransaction& tran, int index, spooler::SpoolJob* job);
// The aggregation mark of the grouped receipt order (line flags bit 6).
constexpr uint16_t kAggregatedMark = 1u << 6;
void ClearAggregateMarks(CTransaction& tran);
// The receipt body of a transaction on the slip (items, totals when withTotals, tender and VAT
// analysis, footer); the lines it counted are added to the sheet's line count.
void ReceiptBody(CTransaction& tran, spooler::SpoolJob* job, int width, bool withTotals);

}  // namespace brenlo::printing
