// Second-generation canteen trading: the state loop from logon to payment, the trading pass with the
// user panel beside a shortened item list, the canteen's own function keys, and the user identified
// by card, fingerprint or manual entry. Every other input runs through the key dispatcher's checks
// and commands, as in the till's own trading loop.
#include <string>

#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/canteen/CanteenAllergies.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenPayment.h"
#include "till/canteen/CanteenRun.h"
#include "till/canteen/CanteenTradingNew.h"
#include "till/canteen/CanteenUser.h"
#include "till/exchange/DataMon.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/peripherals/SCControl.h"
#include "till/screen/CardReader.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/trading/Authorise.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/Gates.h"
#include "till/trading/Logon.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/SettingReads.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/Subtotal.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr uint16_t kFn = 256;   // input code of function 0
constexpr uint16_t kCodeTableNo = kFn + 2, kCodeSubtotal = kFn + 5, kCodeReceipt = kFn + 6, kCodeVoidTrn = kFn + 12,
                   kCodeExtended = kFn + 84, kCodeEnrolment = kFn + 120, kCodeFlatFile = kFn + 121;
constexpr uint16_t kCodeCardPresent = kCodeSmartCardUnknown;

void ClearUser() { CCanteenControl::CurrentUser() = CCanteenUserRec(); }

// The open sale's number (its table), 0 without one.
int SaleNo() { return TranIsOpen() ? CurrentTran().head.TblNo : CurrentTable().number; }

// Saves the open sale first because CanteenOpenOrder judges a freshly loaded copy. Both canteen
// tables are looked at, so an unpaid sale on the one not shown also counts.
bool OpenOrdersExist() {
  if (TranIsOpen()) CurrentTran().Save(0);
  for (int table = 1; table <= 2; ++table) {
    brenlo::registry::yqtrx_def entry{};
    if (!CanteenTableEntry(table, entry)) continue;
    if (CanteenOpenOrder(entry)) return true;
  }
  return false;
}

void OpenOrdersMessage() { GlobalMsgBox().MessageOk("Pexon POS", "%s", "You must first complete\nor void Open Orders"); }

// What an identification changes in the sale: the user's price level and VAT shift, the items shown
// again, and in purse mode the purse split made anew.
void AfterIdentified() {
  const CCanteenUserRec& user = CCanteenControl::CurrentUser();
  // Price level 0 means the user has none of his own, and the sale keeps the band it has.
  if (user.PriceLevel != 0 && TranIsOpen()) CurrentTran().head.PriceBand = static_cast<int16_t>(user.PriceLevel);
  CanteenRun().vatShift = user.VS ? 3 : 0;
  if (TranIsOpen()) TradingItemDisplay().RefreshAll();
  CCanteenTradingNew::ForgetShownUser();
  CCanteenTradingNew::ShowBalances();
}

const char* InfoPrompt() {
  switch (Modes().productInfo) {
    case 1:
      return " Touch item for info";
    case 2:
      return " Touch item or select product for info";
    default:
      return TradingState == 2 ? " Touch item to sell" : " Select key or Exit";
  }
}

// The home screen of a canteen without server logon: an authorised server leaves for the management
// menu, anyone else starts the canteen again.
void HomeScreen() {
  ShowStatusPrompt(nullptr, 0);
  for (const char* panel : {"SPROMPT", "TABLESHOW", "TDTopBar", "REGLINE", "ITEMLIST1", "LOGGEDOFFRCT", "CANTEENTRADE"})
    RemovePanel(panel);
  CellPrintf("FUNCBOT.K", 8, "%s", "");
  ShowPanel("FUNCBOT");
  // When the till is closing, nobody is asked to authorise and the server counts as 0.
  const int server = KWTouch().closing ? 0 : GetAuthorisingServer(38, nullptr, 0);
  // DoTrading calls this in state 4. An authorised server leaves that state alone and so ends its
  // loop; setting 0 makes the loop start again at logon.
  if (!server) TradingState = 0;
  RemovePanel("FUNCBOT");
  CellPrintf("FUNCBOT.K", 8, "%s", "Home");
}

// One canteen function key; false when the key is not one of the canteen's.
bool CanteenKey(InputEvent& e) {
  CanteenRunState& run = CanteenRun();
  CNumPad& pad = NumPad();
  // Every canteen key answers true even when it is refused or does nothing, so that DoTrading1
  // does not hand it on to RunHandler as well.
  switch (e.code) {
    case kCodeServerNo:
      if (!run.options.serverLogon) return true;
      if (OpenOrdersExist()) {
        // With AutoLogoff set the key is still refused while orders are open, but without the
        // message.
        if (!CfgSysOr("AutoLogoff", 0)) OpenOrdersMessage();
        return true;
      }
      pad.Clear();
      TradingState = ServerLogon(0);
      MenuLists().BackToTop();
      return true;
    case kCodeTableNo: {
      // A table key carries its number; the TBLNO key takes the entry.
      const int number = e.value ? e.value : pad.value;
      pad.Clear();
      CCanteenTradingNew::OpenSale(number);
      TradingItemDisplay().RefreshAll();
      return true;
    }
    case kCodeSubtotal:
      // The checks run before anything changes: first the allergy check, then the rule that
      // top-ups need an identified user to be credited to. Failing either leaves the till in
      // trading; only after both is the sale saved and the state moved on.
      if (TranIsOpen() && !CanteenAllergyCheck(CurrentTran())) return true;
      if (TranIsOpen() && CanteenRevaluationTotal(CurrentTran()) != 0 && !CanteenIdentified()) {
        GlobalMsgBox().MessageOk(CanteenTitle(), "%s", "No customer has been entered for the revaluation!");
        return true;
      }
      if (TranIsOpen()) CurrentTran().Save(0);
      TradingState = SubtotalToPayment();
      return true;
    case kCodeReceipt: {
      const int number = pad.value;
      pad.Clear();
      CCanteenTradingNew::ReceiptKey(number);
      return true;
    }
    case kCodeVoidTrn: {
      // Noted before the void runs, because afterwards there may be no open sale to take the
      // number from.
      const uint32_t voided = TranIsOpen() ? CurrentTran().head.TrnNo : 0;
      RunHandler(e);
      // A void that did not go through leaves lines in the sale, and then its user, allergy
      // answers and receipt choice must stay too.
      if (!TranIsOpen() || CurrentTran().ItemCount() == 0) {
        if (voided) CanteenForgetAllergyStates(voided);
        CCanteenTradingNew::OpenSale(1);
        ClearUser();
        run.secondReceipt = false;
        CCanteenTradingNew::ShowBalances();
      }
      return true;
    }
    case kCodeExtended: {
      const int number = pad.value;
      pad.Clear();
      CCanteenTradingNew::ExtendedFunction(number);
      return true;
    }
    case kCodeEnrolment: {
      const int number = pad.value;
      pad.Clear();
      const CanteenModeFlags& m = CanteenModes();
      // Entry 0 takes whichever mode is configured, fingerprint before card. Entries 1 and 2 name
      // a mode outright, and get a message when that mode is not configured.
      if ((number == 0 && m.biometrics) || number == 1) {
        if (m.biometrics) {
          if (auto enrol = PaymentHooksGet().menu.biometricAdmin) enrol();
          else if (LogOnce("canteen enrolment")) LogPrintf("CCanteenTradingNew: fingerprint enrolment not available");
          ClearUser();
        } else {
          GlobalMsgBox().MessageOk(CanteenTitle(), "%s", "Biometrics not configured");
        }
      } else if ((number == 0 && m.cardMode) || number == 2) {
        if (m.cardMode) CCanteenTradingNew::CardRegistration();
        else GlobalMsgBox().MessageOk(CanteenTitle(), "%s", "Smartcard not configured");
      }
      return true;
    }
    case kCodeFlatFile:
      PromptBox().Set("${N} Biometrics", nullptr, nullptr, nullptr, "%s", "Please wait...");
      CCanteenTradingNew::ExportFlatFile();
      PromptBox().Close();
      return true;
    case kCodeCancel:
      if (OpenOrdersExist()) {
        OpenOrdersMessage();
        return true;
      }
      TradingState = ServerLogon(0);
      // Without server logon, state 4 replaces the logon's result, so that DoTrading goes on to
      // the home screen.
      if (!run.options.serverLogon) TradingState = 4;
      return true;
    case kCodeFingerState:
      CCanteenTradingNew::SetFingerLamp(e.value != 0);
      return true;
    case kCodeCanteenPanel:   // the user panel's cells are the first generation's keys
      return true;
    case kCodeFingerScan:
      if (CanteenMayIdentify()) CCanteenTradingNew::ProcessScan();
      return true;
    case kCodeCardPresent:
      if (CanteenModes().cardMode && CanteenMayIdentify()) CCanteenTradingNew::ProcessCard();
      return true;
    default:
      return false;
  }
}

}  // namespace

// Called once as DoTrading starts, so a changed setting takes effect at the next run. CCanteenUser
// gets the purse mode separately, as it keeps its own copy of the choice.
void CCanteenTradingNew::LoadOptions() {
  CanteenRunOptions& o = CanteenRun().options;
  o.allowUserChange = CanteenSetting("ALLOWUSERCHANGE", 0) != 0;
  o.ignoreIfAccountOpen = CanteenSetting("IGNOREIFACCOUNTOPEN", 0) != 0;
  o.purseMode = CanteenSetting("PURSEMODE", 0) != 0;
  o.scAutoRegister = CanteenSetting("SC_AUTOREGISTER", 0) != 0;
  o.serverLogon = CanteenSetting("SERVERLOGON", 0) != 0;
  o.mfMode = CanteenSetting("MFMODE", 0);
  int simulator = 0;
  IniGetInt(nullptr, "CanteenSimulator", &simulator);
  o.simulator = simulator != 0;
  CCanteenUser::SetPurseMode(o.purseMode);
}

// Runs one state at a time until TradingState is 4 or the till closes: 0 logs on, 1 and 2 trade, 3
// takes payment, and any other value goes back to 0. The steps called set the next state
// themselves.
int CCanteenTradingNew::DoTrading() {
  CanteenRunState& run = CanteenRun();
  LoadOptions();
  g_TradingQuantity = 1.0;
  ModifierSelect(0);
  LogPrintf("Started Canteen Trading");
  ScreenSet().Apply(CfgTillOr("KbNo", 0), 0);
  TradingItemDisplay().RefreshAll();
  ClearUser();
  CCanteenControl::GoOnline();
  ScannerDisable();
  // The server who started canteen trading is remembered here and put back each time state 0 comes
  // round, whoever has logged on in between.
  const CurrentServer kept = CurrentServerGet();
  CCanteenControl::LoadDummyUser();
  DrawerSeqNext(g_TillNo);
  TradingState = 0;
  while (TradingState != 4 && !KWTouch().closing) {
    switch (TradingState.load()) {
      case 0:
        CurrentServerSet(kept);
        if (!run.options.serverLogon) {
          TradingState = ServerLogon(1);
          // A logon that yields 0 would come straight back here, so it goes to the home screen
          // through state 4 instead.
          if (TradingState == 0) TradingState = 4;
        } else {
          LogonScreen();
          KWTouch().QueuedClear();
        }
        break;
      case 1:
      case 2:
        // 0 means the screen mode has no trading list. The state must change then, or the loop
        // would call DoTrading1 again at once with the same result.
        if (!DoTrading1()) TradingState = run.options.serverLogon ? 0 : 4;
        break;
      case 3: {
        // Taken before the payment screen, since a paid sale is no longer open afterwards and its
        // number could not be read.
        const uint32_t paying = TranIsOpen() ? CurrentTran().head.TrnNo : 0;
        PaymentScreen();
        // The sale is paid (or left open for later): its allergy answers go with it once it is closed.
        if (paying && TradingState != 3 && !TranIsOpen()) CanteenForgetAllergyStates(paying);
        // The user stays identified while payment goes on or another sale is unpaid, and is
        // cleared only when both canteen tables are settled.
        if (TradingState != 3 && !OpenOrdersExist()) {
          ClearUser();
          run.secondReceipt = false;
        }
        break;
      }
      default:
        TradingState = 0;
        break;
    }
    // The home screen may set the state back to 0, which keeps the loop running. With server
    // logon, state 4 ends it directly.
    if (TradingState == 4 && !run.options.serverLogon && !KWTouch().closing) HomeScreen();
  }
  for (const char* panel : {"SPROMPT", "TABLESHOW", "TDTopBar", "NUMERIC", "REGLINE", "FUNCBOT", "ITEMLIST1", "CANTEENTRADE"})
    RemovePanel(panel);
  CanteenItemListRestore();
  ScreenSet().Apply(0, 0);
  CheckMasterConnection();
  // The loop can also end because the till is closing, with another state still set, so 4 is
  // stored for both ways out.
  TradingState = 4;
  MenuLists().BackToTop();
  LogPrintf("Exited Canteen Trading");
  return 1;
}

// One trading pass: builds the screen, opens sale 1, then handles one input per turn until the
// state leaves 1 and 2. Returns 0 only when the screen has no trading list; every other ending
// returns 1 and lets TradingState say what comes next.
int CCanteenTradingNew::DoTrading1() {
  CanteenRunState& run = CanteenRun();
  const CanteenCardOptions card = CardOptions();
  LogPrintf("CCanteenTradingNew::DoTrading1 SC_UIDMODE mode=%d", card.reversed ? 1 : 0);
  LogPrintf("CCanteenTradingNew::DoTrading1 Net2Access mode");
  LogPrintf("CCanteenTradingNew::DoTrading1 SC_IR Interrange mode");
  CCanteenControl::SetFreeMealColour(CanteenSetting("FREEMEALBORDER", 3));
  DispatchOptionsLoad();
  ScreenSet().Apply(0, 0);
  ShowPanel("TDTopBar");
  RemovePanel("NUMERIC");
  ShowPanel("INFOLINE");
  ShowPanel("TABLESHOW");
  if (!ScreenSet().TradingList()) {
    LogPrintf("CCanteenTradingNew::DoTrading1: the screen mode has no trading list");
    return 0;
  }
  ShowTradingLists();
  SetupUserPanel();
  TouchApi().KWTCellBackColor("CANTEENTRADE.PIC", 0, 14);
  CanteenItemListShorten();
  ShowPanel("CANTEENTRADE");
  ShowPanel("ITEMLIST1");
  int mode = 2;
  CfgTillGetInt("Mode", &mode);
  // On a till of Mode 3 the pass keeps the state it was entered with; any other Mode sells
  // straight away in state 2.
  if (mode != 3) TradingState = 2;
  // A reference to the shared record, so an identification during the pass is seen through it. The
  // marks cleared below belong to one pass: an overspend accepted or an allergy warning shown
  // earlier does not carry over.
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  user.Overspend = 0;
  user.ExcessAccepted = 0;
  user.AllergyWarned = 0;
  NumPad().Clear();
  if (OpenSale(1)) TradingItemDisplay().RefreshAll();
  else ClearUser();
  // No sale has number -1, so the first turn always draws the labels and the sale number. Later
  // turns draw them only when the sale or its top-up total changes.
  int lastSale = -1;
  int32_t lastRevaluation = -1;
  bool funcShown = false;
  while ((TradingState == 1 || TradingState == 2) && !KWTouch().closing) {
    const int sale = SaleNo();
    const int32_t revaluation = TranIsOpen() ? CanteenRevaluationTotal(CurrentTran()) : 0;
    if (sale != lastSale || revaluation != lastRevaluation) {
      // The account labels suit sale 1, or no sale yet, without top-ups. Sale 2, or a sale with a
      // top-up of 500, gets empty labels.
      CanteenPanelLabels(sale <= 1 && revaluation == 0);
      if (sale != lastSale) CellPrintf("TABLESHOW.TEXT", 0, "Sale %d", sale);
      lastSale = sale;
      lastRevaluation = revaluation;
    }
    if (!funcShown) ShowPanel("FUNCBOT");
    funcShown = true;
    // A receipt asked for before any sale was open is handed to the first sale that opens, and the
    // request is then used up.
    if (TranIsOpen() && run.pendingReceipt) {
      CurrentTran().head.StateFlags2 |= trnflags::kReceiptAtFinal;
      run.pendingReceipt = false;
    }
    if (!MenuLists().GetCurrent()) ShowTradingLists();
    TradingItemDisplay().Refresh();
    ShowBalances();
    brenlo::exchange::ReloadChanged();   // what the data monitor's scripts changed, between inputs
    OffersReloadStep();
    ShowStatusPrompt(InfoPrompt(), 15);
    if (TradingState == 2 && !Modes().productInfo) ScannerEnable();
    // Runs on every turn before the next input is taken, so at most the effect of the last input
    // has to be undone.
    CheckSpend();
    CanteenAllergyTextWarning();
    // Once a customer is identified, the receipt key is meant for his sale, and the previous
    // customer's sale can no longer be reprinted with it.
    if (CanteenIdentified()) run.lastClosedTrn = 0;
    InputEvent e;
    // Queued inputs go first, so the void queued by CheckSpend runs before anything the operator
    // presses next.
    if (!TakeQueuedInputEvent(e)) e = GetInputEvent();
    if (KWTouch().closing) break;
    // Code 0 is a turn without input. It is used to check the database and the master connection,
    // and a hit from either ends the pass.
    if (e.code == 0) {
      if (DBErrorCheck() || CheckMasterConnection()) break;
      continue;
    }
    const DispatchCheck check = CheckEvent(e);
    if (check == DispatchCheck::kEnd) break;
    if (check == DispatchCheck::kDone) continue;
    // The canteen's own keys are tried first because some of them, such as subtotal and void, need
    // extra steps around the till's usual handling.
    if (!CanteenKey(e)) RunHandler(e);
  }
  // On the way to payment the subtotal key has already saved the sale, so only the other ways out
  // save it here.
  if (TradingState != 3 && TranIsOpen()) CurrentTran().Save(0);
  TouchApi().KWTSetImage("CANTEENTRADE.PIC", 0, 1, nullptr);
  Modes().reverse = false;
  Modes().stockSet = false;
  ScannerDisable();
  ShowStatusPrompt(nullptr, 0);
  MenuLists().BackToTop();
  if (!run.options.serverLogon) {
    for (const char* panel : {"SPROMPT", "TABLESHOW", "TDTopBar", "NUMERIC", "REGLINE", "FUNCBOT", "CUSTSHOW", "ITEMLIST1"})
      RemovePanel(panel);
  }
  return 1;
}

// Makes the given sale the current one. Returns 1 when trading can go on and 0 when no sale could
// be chosen or opened, on which DoTrading1 clears the user.
int CCanteenTradingNew::OpenSale(int number) {
  const int tableTill = CfgTillOr("Mode", 2) == 3;
  // No number is an error only on a till of Mode 3; elsewhere the current sale simply stays.
  if (number == 0) {
    if (tableTill) GlobalMsgBox().MessageOk("${N} Trading", "%s", "Table number not entered");
    return tableTill ? 0 : 1;
  }
  // Nothing to do when this sale is already open, or when its table is chosen and no line has
  // started a transaction yet.
  if (CurrentTable().number == number && (TranIsOpen() || !CurrentTran().Started())) return 1;
  // The other sale is written back and handed back to the registry first: opening a table with a sale
  // open would move that sale there.
  if (TranIsOpen()) {
    CurrentTran().Save(0);
    ClearCurrentTran();
  }
  if (!OpenTable(number, -1, false, 0, false)) {
    LogPrintf("CCanteenTradingNew::OpenSale: sale %d not opened", number);
    return 0;
  }
  // A sale that was already there may carry another till's number, so it is marked with this one
  // and saved at once.
  if (TranIsOpen()) {
    CurrentTran().head.Till = static_cast<uint16_t>(g_TillNo);
    CurrentTran().Save(0);
  }
  return 1;
}

uint32_t CCanteenTradingNew::ReadCardNumber() {
  uint8_t uid[16] = {};
  int length = sizeof uid;
  CDevSCControl::GetUID(uid, length, 0);   // as read: the card options reverse it by SC_UIDMODE
  // Held to the buffer's size, so that CardNumber never reads past uid even if a greater length is
  // reported.
  length = length < static_cast<int>(sizeof uid) ? length : static_cast<int>(sizeof uid);
  uint32_t number = 0;
  if (length <= 0 || !CardNumber(uid, static_cast<size_t>(length), CardOptions(), number)) return 0;
  return number;
}

int CCanteenTradingNew::ProcessCard() {
  // The old user leaves both the till and the sale before the card is read, so a failed read
  // cannot leave the previous customer to be charged.
  ClearUser();
  UserToSale();
  const uint32_t card = ReadCardNumber();
  if (card == 0) return 0;
  const int kind = CanteenRun().options.mfMode;
  // A card request outside 0 to 2 falls back to 0: MFMODE 5 asks as 0 does.
  CCanteenUserRec* user = CCanteenControl::FetchUser(card, nullptr, true, kind < 0 || kind > 2 ? 0 : kind);
  if (!user) {
    // No record while off line is not an error: an off-line user is made from the card number, and
    // the sale goes on through AfterIdentified as for any other.
    if (CCanteenControl::IsOffline()) {
      CCanteenControl::OfflineUser(card);
    } else {
      DevBeep(200);
      GlobalMsgBox().MessageOk(CanteenTitle(), "Error %d\n%s", CCanteenUser::LastError(), CCanteenUser::LastErrorText().c_str());
      return 0;
    }
  } else if (user->Error) {
    // Copied before ClearUser, which overwrites the current user's record; the pointer may refer
    // to that same record.
    const int error = user->Error;
    const std::string text = user->ErrorText;
    ClearUser();
    // Error 102 is a card not registered. With SC_AUTOREGISTER it can be registered on the spot,
    // but this call still returns 0 and does not run AfterIdentified.
    if (error == 102 && CanteenRun().options.scAutoRegister) {
      if (GlobalMsgBox().AskYesNo(CanteenTitle(), "%s", "Card not registered\nRegister now?")) RegisterCard(card);
    } else if (error == 102) {
      GlobalMsgBox().MessageOk(CanteenTitle(), "Card %u\n%s", card, text.c_str());
    } else {
      DevBeep(200);
      GlobalMsgBox().MessageOk(CanteenTitle(), "Error %d\ncard %u\n%s", error, card, text.c_str());
    }
    return 0;
  }
  AfterIdentified();
  return 1;
}

int CCanteenTradingNew::ProcessScan() {
  ClearUser();
  UserToSale();
  const CCanteenUserRec* user = CCanteenControl::ScanToIdentity(true);
  // The lamp is set back whether or not the scan found a user, which is why this comes before the
  // null test.
  TouchApi().KWTCellBackColor("CANTEENTRADE.LAMPFINGER", 0, 2);
  if (!user) return 0;
  if (CCanteenControl::LogLevel() >= 1) LogPrintf("CCanteenTradingNew::ProcessScan success id=%u", user->Id);
  AfterIdentified();
  return 1;
}

int CCanteenTradingNew::ManualEntry(const char* title) {
  // A cancelled entry returns before AfterIdentified, so the price band and VAT shift of the sale
  // are left alone.
  if (!CCanteenControl::ManualUserEntry(title, false, true, false, !CanteenModes().cardMode)) return 0;
  AfterIdentified();
  return 1;
}

int CCanteenTradingNew::ExtendedFunction(int code) {
  CanteenRunState& run = CanteenRun();
  switch (code) {
    case 100:
      // Undoes what AfterIdentified applied: besides the user, the VAT shift and the sale's price
      // band go back to 0, or the next customer would buy at the last one's prices.
      ClearUser();
      run.vatShift = 0;
      if (TranIsOpen()) CurrentTran().head.PriceBand = 0;
      ShowBalances();
      return 1;
    case 101:
      ManualEntry("Canteen user");   // done whether or not a user was entered
      return 1;
    case 102:
      CCanteenControl::ShowAccount();
      return 1;
    case 103:
      run.secondReceipt = !run.secondReceipt;
      return 1;
    case 104:
      CCanteenControl::GoOnline();
      return 1;
    case 105:
      TickSetWait(1000);
      WaitInputEvent();
      TickSetWait(0);
      return 1;
    case 106:
      Deregister();
      return 1;
    default:
      return 0;
  }
}

// Acts on the first case that fits: an open sale is marked to print at its end, an identified user
// without a sale has the request kept for the sale to come, and otherwise the last paid sale is
// printed again, or shown on the screen for number 100.
void CCanteenTradingNew::ReceiptKey(int number) {
  CanteenRunState& run = CanteenRun();
  if (TranIsOpen()) {
    CurrentTran().head.StateFlags2 |= trnflags::kReceiptAtFinal;
    return;
  }
  if (CanteenIdentified()) {
    run.pendingReceipt = true;
    return;
  }
  if (run.lastClosedTrn == 0) return;
  CTransaction last(run.lastClosedTrn);
  if (!last.Load()) return;
  if (number == 100) CanteenShowReceipt(last);
  else last.PrintReceiptByMode(0);
}

// Compares the open sale with the user's spend and returns false when the last step was undone or
// the sale is to be voided. Only sale 1 without top-ups is checked, and reverse mode skips both
// the check and the keeping.
bool CCanteenTradingNew::CheckSpend() {
  if (Modes().reverse) return true;
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  bool accepted = true;
  if (TranIsOpen() && SaleNo() <= 1 && CanteenRevaluationTotal(CurrentTran()) == 0 &&
      SpendExceeded(user, CurrentTran().GetBalanceDue(), CanteenRun().options.purseMode)) {
    switch (ExcessSpend(user, CCanteenControl::IsOffline())) {
      case CanteenExcess::kAccept:
        break;
      case CanteenExcess::kUndo:
        CanteenSaleUndo();
        accepted = false;
        break;
      case CanteenExcess::kVoidSale:
        // The void is queued rather than run here, so that it passes through CanteenKey, which
        // also reopens sale 1 and clears the user. The call before it drops the question the void
        // key would ask.
        VoidNextWithoutAsking();
        QueueInputEvent(kCodeVoidTrn);
        accepted = false;
        break;
    }
  }
  // What stands now becomes the mark for the next undo. With 3 lines kept, a fourth that goes over
  // is removed and 3 is kept again; if it is accepted, 4 becomes the mark.
  CanteenSaleKeep();
  return accepted;
}

// The form without arguments draws the current user against the sale as it stands, so callers must
// change either one before calling it.
void CCanteenTradingNew::ShowBalances() {
  ShowBalances(CCanteenControl::CurrentUser(), CanteenCurrentSaleView());
}
