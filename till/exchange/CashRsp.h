// The transaction export files for back-office systems: one file of comma-separated records ("$TRAN",
// "$PAYM", "$ITEM" ...) per sale and per event (no-sale, age check, attendance, deposit, end of day),
// handed to the spooler's file targets "CASHRSP" and "CASHRS2". The layout grows with the export
// version (CfgSys "CashRspVers"): fields are appended by version and never reordered, because outside
// readers depend on it.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "till/transaction/CashRspEvents.h"

class CTransaction;

namespace brenlo::spooler {
struct SpoolJob;
}

// The export writer's operations; it holds no data.
class CCashRsp {
 public:
  // The records of one sale into the open job (the body only: no header or version lines). The
  // reference time gives the "$TRAN" date and time; without `includeVoided` voided items are left out
  // of the item and paid-in/out records. Always 1. The transaction may have its promotions recomputed
  // in memory; it is never saved.
  static int PostTransactionBody(brenlo::spooler::SpoolJob* job, CTransaction& tran, std::time_t reference,
                                 int includeVoided);
  // The "$MMDISC" records of the transaction's mix-and-match results.
  static void MMExtra(brenlo::spooler::SpoolJob* job, const CTransaction& tran);
};

// --- Settings and texts -----------------------------------------------------------------------------

// The export version: CfgSys "CashRspVers", 3 when it holds 0.
int CashRspVersion();
// Caches the descriptions switch, the customer-account method, "CASHRSP_GSMODE" and
// "CASHRSP_CHARFILTER"; run at start and when trading starts.
void CashRspLoadSettings();
// Free text made safe for a field: quotes doubled, wrapped in quotes, the filter characters blanked. A
// CR or LF becomes a blank as well: a line break would split the record.
std::string CashRspFilterText(const std::string& text);
// Description fields (empty unless CfgSys "CashRspDescriptions" is on), filtered.
std::string CashRspProductText(uint64_t plu);
std::string CashRspPromoText(int promo);
std::string CashRspMixMatchText(int offer);
std::string CashRspPaidIoText(int paidIn, int number);
// The product's first barcode, left-padded with '0' to 13 characters; empty when it has none.
std::string CashRspBarcode(uint64_t plu);
// "," and the promotion's analysis categories ("0" for all of 2..100; nothing after the comma for none).
std::string CashRspCategoryList(int promo);
// The promotion's export mode (per-till "EXPORT_PROMO_AS_PLU", else "EXPORT_PROMO%d_AS_PLU"): 0
// discount records only, 1 item records only, else both.
int PromoExportAsPlu(int promo);
// The promotion rules level: 3 with the master's "PROMORULES2018", else its "PROMORULES2017".
int PromoRulesLevel();
// Replaces the reader of the master's settings (tests and tools); null restores the default, the
// master's settings as trading's start took them (MasterRulesInt).
void PromoRulesReaderSet(int (*reader)(const char* key));

// Version lines of a sale file ("$CASHRSP_VERSION", "$APPL").
void CashRspWriteVersionLines(brenlo::spooler::SpoolJob* job);
// "$WAST" and its items.
void CashRspWriteWastage(brenlo::spooler::SpoolJob* job, const CTransaction& tran, std::time_t reference);

// --- Files -------------------------------------------------------------------------------------------

// The clock of the export files (names, event records); tests and tools set a fixed one, null restores
// the system clock.
std::time_t CashRspNow();
void CashRspClockSet(std::time_t (*clock)());

// "" unless CfgSys "CashRspExtendedFilenames": "_" + local time "%Y%m%d%H%M%S" + a three-digit counter
// that restarts whenever the time text changes.
std::string CashRspFileSuffix();
// Opens the job of target "CASHRSP" or "CASHRS2" ("00" + name); `token` receives "${CashRsp}" or
// "${CashRspAltPath}". Null for another name, a target without a folder, or a job that cannot be
// opened (logged once per target and cause).
brenlo::spooler::SpoolJob* CashRspOpenFile(const char* target, std::string& token);

// Writes the sale file to both targets unless it is excluded (training, export off, a wastage below
// version 10, a paid in or out below 13). Always 1.
int CashRspPostTransaction(CTransaction& tran);
// The "$NOSALE" file under a new transaction number (version 7 on); the number, 0 when disabled.
uint32_t CashRspPostNoSale(int server, int reason, const char* text);
// The "$AGEVERIFY" file (version 11 on); 1 written, 0 disabled.
int CashRspPostAgeVerify(int server, int accepted, int check);

int CashRspPostAttendance(const CashRspAttendance& event);
int CashRspAttendanceEvent(const CashRspAttendance& event);   // the attendance code's name for it

int CashRspPostDeposit(const CashRspDeposit& deposit);
// Every confirmed deposit sold in the transaction (read through TranHooks().depositRead).
int CashRspPostDeposits(const CTransaction& tran);
// "CASHRSPDEPOSITSMODE", read once.
int CashRspDepositsMode();

// Counts the end of day in "EODNo" and writes the end-of-day file. Always 1.
int CashRspEndOfDay();
// The open table transactions of the end-of-day file: the walk calls `each` with every open split's
// loaded transaction. Filled by the registry's Install; without it no open table is written.
using CashRspTablesWalk = void (*)(void (*each)(CTransaction& tran, void* ctx), void* ctx);
void CashRspOpenTablesSet(CashRspTablesWalk walk);
