// First-generation canteen trading: the till's own trading loop and payment loop with the canteen
// user beside them (identified by fingerprint or manual entry, shown on the canteen panel below the
// item list), the spend check after every line, the canteen account key, two sales kept open as tables
// 1 and 2, a double receipt for Grab and Go, and the status key that blinks "Off-line" while the
// canteen system cannot be reached. A class without instances: its state is the run's.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "till/canteen/CanteenUserRec.h"
#include "till/trading/sale/PayDisplay.h"

struct InputEvent;

// The nine cells of "FUNCBOT.K" as the canteen lays them out: each cell's tag and caption, and the
// cells of the remembered keys (-1 when absent).
struct CanteenFunctionCells {
  std::array<std::string, 9> tags, captions;
  int clearUser = -1, account = -1, grab = -1, status = -1;
};

// The status key's blinking while the canteen link is off-line: its phase (0 normal, 1 highlighted),
// the milliseconds counted in that phase, and the key's own colour once read.
struct CanteenOfflineBlink {
  int phase = 0;
  int ms = 0;
  int normalColour = 0;
  bool colourRead = false;
};

class CCanteenTrading {
 public:
  static constexpr int kOfflineColour = 53;
  static constexpr int kNormalPhaseMs = 400, kHighlightPhaseMs = 600;

  // The run from entering trading to leaving it.
  static void Run();
  static void TradingLoop();
  static void PaymentLoop();

  // Once per run of the program: the canteen panel's picture, finger lamp and manual-entry tag, the
  // fingerprint picture file, the item list's and the panel's rectangles.
  static void ScreenInit();
  // The item list shortened to end at the canteen panel, and the panel shown; removed, and the list's
  // own rectangle given back.
  static void PanelShow();
  static void PanelHide();
  // The function bar's cells by "FUNCBOT_1" to "FUNCBOT_9" of "CANTEEN" (or their defaults).
  static void FunctionKeys();
  static CanteenFunctionCells FunctionKeyCells(const std::array<std::string, 9>& tags);
  static std::array<std::string, 9> FunctionKeyTags();   // the settings over the defaults
  static const CanteenFunctionCells& Keys();
  // The bar is the till's own again (trading left): no canteen key, nothing for the indicator to blink.
  static void ForgetKeys();
  static void FingerLamp(bool on);

  // Identification: true when a user was identified by the finger on the scanner; manual entry sets
  // the user's price level.
  static bool ProcessScan();
  static void ManualEntry(const char* title);
  static void ShowUser(const CCanteenUserRec& user);
  static void ShowBalance();
  // After every pass: a sale over the available spend asked about once ("Spend exceeded\nAccept?"),
  // the line taken back on No; the saved copy taken in every case.
  static void SpendCheck();
  static void AllergyWarn();
  static bool AllergyConfirm();
  static void UserToSale();

  // The sale (table) `number` opened: true on success; 0 succeeds without change unless the till asks
  // for a table.
  static bool SaleOpen(int number);
  // Sale 1 or 2 is open with a balance due and not complete.
  static bool OpenOrdersExist();
  // The sale's revaluation lines (item type 30) not voided.
  static int32_t RevaluationTotal();

  // One payment key in the payment loop: the next trading state.
  static int Payment(int key);
  // Why the canteen account cannot pay: null when it may (the revaluation lines, the sale number, the
  // user, the available spend in that order).
  static const char* AccountRefusal(const CCanteenUserRec& user, int32_t revaluation, int saleNo);

  // The mode restrictions of trading: null when the event may run in the present mode, else the text
  // of its refusal.
  static const char* ModeRefusal(const InputEvent& e, bool reverse, bool stockSet, bool wastage);
  // The standard functions and input classes that run through the key dispatcher's handlers; every
  // other function is ignored.
  static bool StandardHandled(const InputEvent& e);

  // The status key blinks "Off-line" while the link is off-line (called by the work thread's timer
  // with the milliseconds since its last call); on-line it has its own colour and no caption.
  static void OfflineIndicator(int elapsedMs);
  static CanteenOfflineBlink OfflineBlinkState();
  static void WarningBeep();

  // The transaction number of the last sale settled (0 none).
  static uint32_t LastClosedSale();
  // The run's state back to that of program start (tests and the driver's fresh start).
  static void ResetAll();
};

// The canteen pay display: the canteen panel takes the place of the pay display's list.
class CCanteenPayDisplay : public CPayDisplay {
 public:
  CCanteenPayDisplay() : CPayDisplay("CANTEENTRADE") {}
  void Show() override;
  void Update(CTransaction& sale) override;
};
