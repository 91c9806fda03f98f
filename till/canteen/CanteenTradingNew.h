// Second-generation canteen trading: the split of an account payment over the user's three purses by
// department. The department totals and the allocation are pure functions over plain values, so that
// the payment screen, the balance lines and the spend checks share them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "till/canteen/CanteenUserRec.h"
#include "till/trading/sale/PayDisplay.h"

class CTransaction;

// One line of the sale as the department totals see it: its department, value (minor units) and item
// flags (bit 0 voided; 0x4000 within 0x6000, or any of 0x0600, a discount line).
struct CanteenSaleLine {
  int32_t dept = 0;
  int32_t value = 0;
  uint32_t flags = 0;
};

// One department of the sale: its value after the discounts were spread, the part not yet paid, the
// scratch copy of an allocation and the payers (bit n: payer n may pay; 0 cash, 1 to 3 the purses;
// 15 for a department outside the user's flags). A plain record, every field set by whoever makes
// one (`{}` is all zero), so that the split's lists copy as bytes.
struct CanteenDeptTotal {
  int32_t dept;
  int32_t amount;
  int32_t remaining;
  int32_t working;
  uint16_t payers;
};

using CanteenPurses = std::array<int32_t, 3>;   // purse 1 to 3

// What an account payment (payment type 6) is checked against besides the user.
struct CanteenAccountContext {
  int32_t balanceDue = 0;
  int32_t revaluation = 0;   // top-ups in the sale (they are paid in cash)
  int saleNo = 1;
  bool reverse = false;
  bool offline = false;
  bool purseMode = false;
};

// The sale as the canteen user panel shows it.
struct CanteenSaleView {
  bool open = false;
  int32_t total = 0;
  bool reverse = false;   // the total is added back
  int saleNo = 1;
  int32_t revaluation = 0;
  bool purseMode = false;
  int32_t purse3Share = 0;   // what purse 3 would pay now (purse mode)
};

// What the excess handling does with the sale step that went over the user's spend.
enum class CanteenExcess { kAccept, kUndo, kVoidSale };

// How a card's UID becomes its number ("SC_UIDMODE", "SC_IR", "NET2ACCESS" of "CANTEEN").
struct CanteenCardOptions {
  bool reversed = false;      // the four bytes in reverse order
  bool interrange = false;    // the most significant byte cleared
  bool net2Access = false;    // modulo 100000000
};

class CCanteenTradingNew {
 public:
  static constexpr int kMaxDepts = 1000;

  // The sale's departments in the order first met, into totals (whatever it held before); none
  // without an identified user. The list keeps its room, so a list kept from one split to the next
  // is not allocated again.
  static void BuildDeptTotals(const std::vector<CanteenSaleLine>& lines, const CCanteenUserRec& user,
                              std::vector<CanteenDeptTotal>& totals);
  // The user's available spend of purses 1 to 3.
  static CanteenPurses LoadPurseAmounts(const CCanteenUserRec& user);
  // Purse 3, then 2, then 1 take what they may pay of the departments' remaining amounts (each purse
  // walks the departments once); free: what each purse has left, used: what it would pay.
  static void AllocatePurses(std::vector<CanteenDeptTotal>& totals, const CanteenPurses& purses,
                             CanteenPurses& free, CanteenPurses& used);
  // What purse n (1 to 3) would pay now; 0 for another n.
  static int32_t PurseShare(std::vector<CanteenDeptTotal> totals, const CanteenPurses& purses, int n);
  // "Purse 2 is empty", "Purses 1, 3 are empty" for the purses with less than 1 free; "" for none.
  static std::string EmptyPursesText(const CanteenPurses& free);

  // The checks of an account payment in turn, each refusal shown in its box: -1 stops the payment;
  // otherwise what the account pays (0 the whole balance due, else a part: the rest in cash).
  static int32_t AccountPaymentChecks(const CCanteenUserRec& user, const CanteenAccountContext& sale);
  // A sale step took the sale's total past what the user may spend (the purses together in purse
  // mode) and the excess was not accepted yet.
  static bool SpendExceeded(const CCanteenUserRec& user, int32_t saleTotal, bool purseMode);
  // The excess handling by "EXCESS_SPEND_MODE" (0 ask, 1 refuse and undo, 2 refuse and void the sale);
  // an accepted excess is marked on the user.
  static CanteenExcess ExcessSpend(CCanteenUserRec& user, bool offline);
  // The buzzer for "WARNINGBEEP" milliseconds before a spend warning (none when 0).
  static void WarningBeep();

  // The canteen user panel "CANTEENTRADE": the balance line (".TEXT1" by "DISPLAYBALANCE"), the user
  // (names, picture, points, and the top bar unless servers log on), and after each sale step the
  // spend lines (".TEXT2" the daily limit, ".TEXT3" what is left or what is to be paid in cash).
  static void ShowBalance(const CCanteenUserRec& user, const CanteenSaleView& sale);
  static void ShowUser(const CCanteenUserRec& user, const CanteenSaleView& sale);
  static void ShowBalances(const CCanteenUserRec& user, const CanteenSaleView& sale);
  static void ShowPicture(const CCanteenUserRec& user);
  static void ForgetShownUser();   // the next ShowBalances shows the user again
  // The canteen pay display in the user panel: the amount due, the last payment's method with its
  // tender (in purse mode the method's payments together) and the change it gave.
  static void PayDisplayUpdate(CTransaction& sale, bool purseMode);

  // The canteen receipt's balance lines ("Previous balance:", "New balance:" and an empty line), printed
  // when the user after the payment is valid and the sale topped up or "PRINTBALALWAYS" (default 1) is
  // set; the previous balance only when the user before it is valid.
  static std::string BalanceLines(const CCanteenUserRec& before, const CCanteenUserRec& after, int32_t revaluation);

  // A card registered to a user chosen by manual entry (1), or refused with its box (0); the current
  // user's card registration removed (1).
  static int RegisterCard(uint32_t card);
  static int Deregister();

  // The card number of a UID: its first four bytes as a little-endian number, then the options. False
  // (with a log line) for a UID shorter than four bytes.
  static bool CardNumber(const uint8_t* uid, size_t length, const CanteenCardOptions& options, uint32_t& number);
  static CanteenCardOptions CardOptions();   // read from the settings

  // The trading of a second-generation canteen till, from entry to leaving (1); one trading pass (0
  // when the server's key list is missing).
  static int DoTrading();
  static int DoTrading1();
  // The sale (table) `number` opened for the server: 1 done.
  static int OpenSale(int number);
  // The user of the card on the reader, of the last fingerprint scan, or chosen by manual entry: 1
  // when a usable user became the current one.
  static int ProcessCard();
  static int ProcessScan();
  static int ManualEntry(const char* title);
  // The card number of the card on the reader (the options read at each pass); 0 when none.
  static uint32_t ReadCardNumber();
  // The canteen sub-functions 100 to 106 of the "Extended" key; 0 for another code.
  static int ExtendedFunction(int code);
  // Function 6: the open sale's receipt, the next sale's for an identified user, or the last closed
  // sale's printed again (100: shown).
  static void ReceiptKey(int number);
  // After each sale step: the excess over the user's spend handled (false: the step was refused).
  static bool CheckSpend();
  // The balance lines of the panel for the current user and sale.
  static void ShowBalances();
  // The payment state: the account, the purses or cash, until the sale is paid or left.
  static void PaymentScreen();
  static int Pay(int key);
  static int PayFromPurses(int key);
  static int PayCash(int key, int32_t amount);
  // The current user into the sale's member record (or its present bit cleared without one).
  static void UserToSale();
  // The update answer waited for after a payment; true when it brought the user after the payment.
  static bool WaitUpdateAnswer();
  // The second receipt of sale 1 and the receipt asked for the next sale.
  static bool SecondReceipt();
  static void SetSecondReceipt(bool on);
  // The transaction number of the last sale paid (0 none).
  static uint32_t LastClosedSale();
  // The user panel made ready once per run (picture style, finger lamp, tag of the picture); the
  // finger lamp lit while a finger is on the scanner.
  static void SetupUserPanel();
  static void SetFingerLamp(bool on);
  // Function 120 with 2: cards registered one after the other until the operator closes (1); 0 when
  // no card was read or the till is off-line.
  static int CardRegistration();
  // The fingerprint register written to "Data\Biometrics\KWBio.BIF".
  static void ExportFlatFile();
  // At start-up: "BIOFLATFILEEXPORTPERIOD" (minutes, 60) read. The till's timer on the data master:
  // after a fingerprint change the flat file is exported once the period has passed.
  static void StartupSetup();
  static void TimerTick(int ms);
  static void FingerprintsChanged();
  // The trading options read at the start of canteen trading (tests set them through the settings).
  static void LoadOptions();
};

// The canteen pay display in the user panel; it takes the place of the till's pay display while the
// canteen takes payment.
class CCanteenPayDisplayNew : public CPayDisplay {
 public:
  CCanteenPayDisplayNew() : CPayDisplay("CANTEENTRADE") {}
  void Show() override;
  void Update(CTransaction& sale) override;
};
