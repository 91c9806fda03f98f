// Work of the areas above the payments, and of areas this till may lack, that the tender, the no-sale and
// the management menu call. Each owner fills its entries in its Install(), called from till/main/;
// an entry left empty is that service switched off: the caller logs once that it is not available
// and goes on as the switched-off service would (nothing opened, nothing posted, nothing shown).
#pragma once
#include <cstdint>

class CTransaction;
struct payment3_def;

struct PaymentHooks {
  // Trading (till/trading/).
  int (*doTrading)() = nullptr;                  // 1 when trading ran and ended, 0 when it was refused
  // The function authorisation of a command (function number): non-zero when the logged-on server's
  // level suffices or an authorised server was identified for it.
  int (*authoriseFunction)(int function) = nullptr;
  CTransaction* (*liveTransaction)() = nullptr;  // the transaction being paid; null when none
  int (*currentServer)() = nullptr;              // the server logged on; 0 none
  int (*authorise)(int function) = nullptr;      // a server with the right to the function; 0 refused
  int32_t (*gratuityEnter)() = nullptr;          // the gratuity typed for a gratuity method; 0 none
  int (*getPayVatCreditRate)(int method) = nullptr;   // VAT index of method 1..50, -1 none
  void (*removePayGuide)() = nullptr;
  void (*printerChooseClear)() = nullptr;
  int (*barReceiptWanted)() = nullptr;           // the operator asked for a receipt of this bar sale
  // A cheque tender's cheque printed (the amount in pence) before its payment is added: 0 done or not
  // wanted, -1 takes no payment. Empty: no cheque is printed.
  int (*printCheque)(int32_t pence) = nullptr;

  // The shell: how the computer is left when the till ends (0 stays on, 2 restarted).
  void (*windowsExitModeSet)(int mode) = nullptr;

  // Dialogs (till/dialogs/): a line of text typed on the keyboard; 1 when entered.
  int (*textEntry)(const char* title, char* out, int size) = nullptr;

  // Tender types paid through a service above the payments, one entry per payment type (0 to 99): 1 when
  // that service recorded the payment. An empty entry: "Payment type %d not available". Type 8
  // (deposits) is the tender's own route: its entry only chooses a deposit and reserves it for this
  // till (DepositID and Tender filled, 1 when chosen); the tender checks and adds the payment itself.
  static constexpr int kPaymentTypes = 100;
  int (*typeTender[kPaymentTypes])(CTransaction& tran, payment3_def& payment, int paymentType) = {};

  // Drawers and displays (peripherals).
  void (*openDrawer)(int drawer) = nullptr;      // drawer from 0
  void (*openDrawerAndWait)(int drawer) = nullptr;
  void (*remoteDisplayUpdate)(int what, int how) = nullptr;
  void (*billboardRepaint)() = nullptr;
  void (*billboardDisplayLine)(int line, const char* text) = nullptr;

  // Loyalty, canteen and exports.
  void (*loyaltyWaitAfterLog)(CTransaction&) = nullptr;   // loyalty modes 2 and 4
  void (*loyaltyTranPostLog)(CTransaction&) = nullptr;    // other modes
  // The loyalty points payment of payment type 6 on a till that is not a canteen (its tender entry).
  int (*loyaltyPointsTender)(CTransaction& tran, payment3_def& payment, int paymentType) = nullptr;
  // Loyalty mode 3, before the payment `pending` (not yet in the sale) settles it: 0 takes no payment.
  int (*brFinalise)(CTransaction&, const payment3_def* pending) = nullptr;
  void (*canteenPaymentStamp)(payment3_def&) = nullptr;
  int (*cashRspPostNoSale)(int server, int reason, const char* text) = nullptr;
  void (*noSaleXml)(int server, int drawer) = nullptr;

  // The work of other areas at the session and day boundaries (XML transfer, journal, scheduler, stock
  // limits, tables, attendance, hand-helds, history, fingerprints, card terminal, data monitor,
  // exports, notice board, deposits, backups).
  struct DayServices {
    void (*xmlResetSequence)() = nullptr;                        // CXmlRoot::ResetSequence
    void (*xmlDayRecord)(const char* element, const char* attribute, const char* value) = nullptr;
    void (*schedulerUpdate)() = nullptr;                         // CScheduler::Update
    void (*stockLimitsClearAll)() = nullptr;                     // C86Feature::ClearAll (ClearAtSOD)
    void (*preOrderReset)(int floor) = nullptr;
    void (*attendancePurge)() = nullptr;
    void (*attendanceDeleteAll)() = nullptr;                     // Clear All Sales, data master
    void (*accountEventsDeleteAll)() = nullptr;                  // Clear All Sales
    void (*tableStatesReset)() = nullptr;                        // Clear All Sales
    void (*depositsDeleteAll)() = nullptr;                       // Clear All Sales, data master
    void (*rtbuRequestFull)() = nullptr;                         // full real-time backups: start of day
    void (*handHeldFiles)() = nullptr;
    void (*historyScripts)() = nullptr;
    void (*bioApplyDeletions)() = nullptr;
    void (*exchangeRateReport)() = nullptr;
    void (*vatShiftStartOfDay)() = nullptr;
    void (*grandTotalsReset)(int till, const char* why) = nullptr;
    void (*noticeBoardClear)() = nullptr;
    void (*soldOutClear)() = nullptr;
    void (*depositsPurge)() = nullptr;                           // CDeposits::Purge
    int (*loyaltyUsagePurge)() = nullptr;                        // CYQLoyaltyUsage::Purge, master
    int (*loyaltyCreditReset)() = nullptr;                       // LoyaltyCreditReset, master
    void (*dataMonStartOfDay)() = nullptr;
    int (*dataMonEndOfDay)() = nullptr;                          // 0 when the day's export failed
    int (*sportsProductImport)() = nullptr;                      // CSportsBooker::ProductImport
    // The fixed files for the back office: choice 0 the pre-selected ones, else 1 products, 2 barcodes,
    // 4 departments, 8 groups, 16 customers; attended (unattended 0) a failed file asks or tells. 1 when
    // written, 0 failed ("ExpoFixPath" not set, a file not written, the operator's "Abort").
    int (*exportFixedData)(int choice, int unattended) = nullptr;
    int (*historyExport)(const char* tradingDate) = nullptr;     // the history file of a date; 1 written
    int (*extExportData)(int kind) = nullptr;                    // CYQExtExport::ExportData; 1 written
    void (*cashRspEndOfDay)() = nullptr;
    void (*outReachWaitTransfers)() = nullptr;
    void (*stockResetDay)() = nullptr;
    void (*backupRequest)(int mode) = nullptr;                  // the consolidation runs it
    void (*openTableReport)(int mode) = nullptr;
    int (*liveReportShow)() = nullptr;                           // CLiveReport::Show
    int (*liveReportMake)(int till) = nullptr;                   // CLiveReport::Make
  } day;

  // The management menu's functions of other areas (data monitor, card terminal, attendance, clerk
  // keys, customers, history, diagnostics, biometrics).
  struct MenuServices {
    int (*requestLocalDBUpdate)() = nullptr;          // 0 when the master was asked, else the failure
    int (*checkLocalDBUpdate)() = nullptr;            // > 0 while the master prepares the copy, 0 ready
    int (*fetchLocalDBUpdate)() = nullptr;            // 0 when fetched and loaded, else the failure
    int (*attendanceClock)(int secure) = nullptr;     // the server who clocked in or out; 0 none
    void (*managementServerSet)(int server) = nullptr;   // that server logged on to the menu
    void (*clerkKeysAssign)() = nullptr;
    void (*customerMenu)() = nullptr;
    void (*tranHistoryBrowse)() = nullptr;
    void (*diagnostics)() = nullptr;
    void (*biometricAdmin)() = nullptr;
  } menu;
};

PaymentHooks& PaymentHooksGet();
