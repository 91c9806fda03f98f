// First-generation canteen trading: the run's state loop, the trading loop with the canteen's keys
// and functions beside the till's own handlers, identification during trading, the spend check, the
// allergy questions and the two sales kept open as tables 1 and 2.
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenFirstRun.h"
#include "till/canteen/CanteenPayment.h"
#include "till/canteen/CanteenRun.h"
#include "till/canteen/CanteenTrading.h"
#include "till/exchange/DataMon.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/payments/Messages.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/peripherals/BioFP.h"
#include "till/screen/CardReader.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/spooler/PrtDisplay.h"
#include "till/trading/Authorise.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/DispatchSteps.h"
#include "till/trading/Gates.h"
#include "till/trading/KeyList.h"
#include "till/trading/Logon.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/SettingReads.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/TradingOptions.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/PriceBands.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/Subtotal.h"
#include "till/transaction/Transaction.h"
#include "db/records/SiteDefs.h"

namespace {

// Runs the first-generation canteen from logon to exit as a state machine: 0 is logon, 1 and 2 are
// trading, 3 is payment and 4 is leaving. Run picks the loop for the state, and the loops and
// handlers move on by setting TradingState. In trading, an event passes the canteen tags, the
// dropped functions, the till's common checks and the mode rules before a canteen function or a
// till handler gets it. The identified user, the two sales on tables 1 and 2 and a saved copy of
// the sale carry over between passes. Spend and allergy checks run before each wait for input, and
// so judge what the previous event did.
constexpr uint16_t kFirstFn = 256;   // input code of function 0
constexpr uint16_t kFnTableNo = kFirstFn + 2, kFnSubtotal = kFirstFn + 5, kFnVoidTrn = kFirstFn + 12,
                   kFnScreen = kFirstFn + 15, kFnFlip = kFirstFn + 88, kFnEnrolment = kFirstFn + 120,
                   kFnFlatFile = kFirstFn + 121;
constexpr const char kTradingTitle[] = "${N} Trading";

// Replacing the whole record also drops the answers held in it, so the next user is asked again
// about excess spending and allergies.
void ClearFirstUser() { CCanteenControl::CurrentUser() = CCanteenUserRec(); }

bool IsIn(int value, std::initializer_list<int> values) {
  for (int v : values)
    if (v == value) return true;
  return false;
}

// A function of the till's function table, -1 for another code.
int FunctionOf(const InputEvent& e) { return e.code >= kFirstFn && e.code < kFirstFn + 256 ? e.code - kFirstFn : -1; }

bool SaleClass(const InputEvent& e) { return IsIn(EventClass(e.code), {3, 10, 12, 21, 22}); }

const char* TradingPrompt() {
  switch (Modes().productInfo) {
    case 0: return " Select key or Exit";
    case 1: return " Touch item for info";
    default: return " Touch item to sell";
  }
}

// The six balance texts of the panel: the credit lines on sale 1 without revaluation, else empty.
void PanelLabels(bool credit) {
  // The credit case leaves TEXT1 and TEXT2 alone, because ShowBalance fills them right after this
  // call.
  if (credit) {
    CellPrintf("CANTEENTRADE.LABTEXT1", 0, "%s", "Credit:");
    CellPrintf("CANTEENTRADE.LABTEXT2", 0, "%s", "Remaining:");
    CellPrintf("CANTEENTRADE.LABTEXT3", 0, "%s", "");
    CellPrintf("CANTEENTRADE.TEXT3", 0, "%s", "");
    return;
  }
  for (const char* cell : {"CANTEENTRADE.LABTEXT1", "CANTEENTRADE.LABTEXT2", "CANTEENTRADE.LABTEXT3",
                           "CANTEENTRADE.TEXT1", "CANTEENTRADE.TEXT2", "CANTEENTRADE.TEXT3"})
    CellPrintf(cell, 0, "%s", "");
}

// The price level of the identified user becomes the till's (the open sale's, or the next sale's).
void UserPriceLevel() {
  const CCanteenUserRec& user = CCanteenControl::CurrentUser();
  // Level 0 means the user brings no price level of his own, and the level in force stays.
  if (user.Valid && user.PriceLevel != 0) RefreshOpenTransaction(user.PriceLevel, false);
}

// The tag of a touched canteen key, empty for any other input.
std::string TouchedCanteenTag(const InputEvent& e) {
  if (e.code >= kCodeFuncBot && e.code < kCodeFuncBot + 9) return TouchApi().TagGet(kCanteenFuncBar, e.code - kCodeFuncBot);
  if (e.code == kCodeCanteenPanel) return KWTouch().TouchedTag();
  return "";
}

// The canteen's touch tags in trading: true when the tag was one of them.
bool CanteenTag(const std::string& tag, bool payment) {
  using brenlo::text::EqualNoCase;
  // The tag tests work by exclusion: with payment set, clearing the user and Grab and Go are not
  // taken and false is returned.
  if (tag.empty()) return false;
  if (EqualNoCase(tag, "CANTEENMANUALENTRY")) {
    CCanteenTrading::ManualEntry("Pexon POS Biometrics: Manual User Entry");
  } else if (EqualNoCase(tag, "CANTEENACCOUNT")) {
    CCanteenControl::ShowAccount();
  } else if (EqualNoCase(tag, "BOSStatus")) {
    CCanteenControl::GoOnline();
  } else if (payment) {
    return false;
  } else if (EqualNoCase(tag, "USERCLEAR")) {
    ClearFirstUser();
  } else if (EqualNoCase(tag, "GrabNGo")) {
    // Only the flag is turned here; the loop shows the key as pressed on its next pass.
    CanteenFirst().grab = !CanteenFirst().grab;
  } else {
    return false;
  }
  return true;
}

void OpenOrdersRefused(const char* text) { GlobalMsgBox().MessageOk("Pexon POS", "%s", text); }

// The canteen's own functions in trading; false for any other input.
bool CanteenFunction(InputEvent& e) {
  CanteenFirstRun& run = CanteenFirst();
  CNumPad& pad = NumPad();
  switch (e.code) {
    case kFnTableNo: {
      // A number carried by the event wins over the one typed on the number pad. The pad is read
      // before it is cleared.
      const int number = e.value ? e.value : pad.value;
      pad.Clear();
      CCanteenTrading::SaleOpen(number);
      TradingItemDisplay().RefreshAll();
      return true;
    }
    case kFnSubtotal: {
      // A refused allergy question keeps the sale in trading, but the key still counts as handled.
      if (!CCanteenTrading::AllergyConfirm()) return true;
      // Money paid in needs an account to go to, so a revaluation without a valid user does not
      // reach payment.
      if (CCanteenTrading::RevaluationTotal() > 0 && !CCanteenControl::CurrentUser().Valid) {
        GlobalMsgBox().MessageOk("${N} Canteen", "%s", "No customer has been entered for the revaluation!");
        return true;
      }
      // The sale is saved before the state changes, so its stored form is up to date when payment
      // begins.
      if (TranIsOpen()) CurrentTran().Save(0);
      pad.Clear();
      TradingState = SubtotalToPayment();
      return true;
    }
    case kFnVoidTrn: {
      // The number is remembered because the handler may close the sale, replace it or leave it as
      // it was when the void is declined.
      const uint32_t before = TranIsOpen() ? CurrentTran().head.TrnNo : 0;
      RunHandler(e);
      // The user and Grab and Go are dropped when the sale has gone, has changed or is empty. With
      // no sale open beforehand both stay.
      if (before && (!TranIsOpen() || CurrentTran().head.TrnNo != before || CurrentTran().ItemCount() == 0)) {
        ClearFirstUser();
        run.grab = false;
      }
      return true;
    }
    case kFnScreen:
    case kFnFlip:
      RunHandler(e);
      // The handler may rearrange the screen, so the canteen panel is put back afterwards.
      CCanteenTrading::PanelShow();
      return true;
    case kFnEnrolment:
      if (auto enrol = PaymentHooksGet().menu.biometricAdmin) enrol();
      else if (LogOnce("canteen first enrolment")) LogPrintf("CCanteenTrading: fingerprint enrolment not available");
      // The user is cleared whether or not the enrolment ran.
      ClearFirstUser();
      InputSleepMs(50);
      return true;
    case kFnFlatFile:
      PromptBox().Set("${N} Biometrics", nullptr, nullptr, nullptr, "%s", "Please wait...");
      // The pause lets the prompt appear before the export starts.
      InputSleepMs(100);
      CCanteenControl::ExportFlatFile();
      PromptBox().Close();
      return true;
    case kCodeCancel:
      // Trading cannot be left with an order open on either table. The check also saves the
      // current sale, so an unsaved one is counted.
      if (CCanteenTrading::OpenOrdersExist()) {
        OpenOrdersRefused("You must first complete\nor void Open Orders");
        return true;
      }
      ServerLogon(0);
      TradingState = 4;
      return true;
    case kCodeFingerState:
      CCanteenTrading::FingerLamp(e.value != 0);
      return true;
    case kCodeFingerScan:
      // A scan would replace the user to whom the open orders belong, so it is refused while there
      // are any. The reader is started again in both cases, ready for the next finger.
      if (CCanteenTrading::OpenOrdersExist()) OpenOrdersRefused("Scan not accepted\nYou must first complete\nor void Open Orders");
      else CCanteenTrading::ProcessScan();
      CDevBioFP::RecordStart();
      return true;
    default:
      return false;
  }
}

}  // namespace

// Returns the refusal text or null. Reverse mode names what is forbidden, whereas set-stock and
// wastage name what is allowed and refuse the rest, so a new function is refused in those two
// until it is listed. Function 70, for example, is refused in reverse and set-stock but allowed in
// wastage. With several modes on, the first refusal counts.
const char* CCanteenTrading::ModeRefusal(const InputEvent& e, bool reverse, bool stockSet, bool wastage) {
  const int fn = FunctionOf(e);
  if (reverse && IsIn(fn, {38, 70, 71, 72, 75, 98, 99, 111, 112})) return "Not allowed in Reverse mode";
  if (stockSet && !(IsIn(fn, {3, 76, 88, 93, 94, 99}) || IsIn(e.code, {1540, 1541, 1556}) || SaleClass(e)))
    return "Not allowed in 86 Set Stock mode";
  if (wastage && !(IsIn(fn, {3, 4, 11, 13, 52, 70, 71, 76, 85, 87, 88, 90, 93, 94, 98, 104, 105, 109}) ||
                   IsIn(e.code, {1540, 1541, 1556, 2400}) || SaleClass(e)))
    return "Not allowed in Wastage mode";
  return nullptr;
}

// Lists the events passed to the till's own handlers; the trading loop drops anything else without
// a message. Functions that CanteenFunction takes, such as 2, 5 and 12, are missing here because
// they never get this far.
bool CCanteenTrading::StandardHandled(const InputEvent& e) {
  if (SaleClass(e) || IsIn(e.code, {1540, 1541, 1556, 2400})) return true;
  return IsIn(FunctionOf(e), {3,  4,  6,  7,  8,  11, 13, 14, 34,  36,  39,  52,  53,  54,  55,  57,  70,
                              71, 72, 75, 76, 77, 84, 85, 86, 87,  90,  91,  92,  93,  94,  95,  96,  98,
                              99, 101, 102, 104, 105, 107, 108, 109, 110, 113, 114, 117});
}

int32_t CCanteenTrading::RevaluationTotal() { return TranIsOpen() ? CanteenRevaluationTotal(CurrentTran()) : 0; }

// Saves the open sale first, because the answer comes from the registry entries of tables 1 and 2
// and not from the sale in memory.
bool CCanteenTrading::OpenOrdersExist() {
  if (TranIsOpen()) CurrentTran().Save(0);
  for (int table = 1; table <= 2; ++table) {
    brenlo::registry::yqtrx_def entry{};
    if (CanteenTableEntry(table, entry) && CanteenOpenOrder(entry)) return true;
  }
  return false;
}

// Brings the sale of a table to the front. True means trading can go on, which includes the cases
// where nothing had to change; false comes after a refusal or a failed opening.
bool CCanteenTrading::SaleOpen(int number) {
  const int mode = CfgTillOr("Mode", 2);
  if (number == 0) {
    // No number is an error only in mode 3; in the other modes the present sale simply stays.
    if (mode != 3) return true;
    GlobalMsgBox().MessageOk(kTradingTitle, "%s", "Table number not entered");
    return false;
  }
  // The refusals that need no registry come before the open sale is put away, so that it stays.
  if (number < CfgTillOr("TblMin", 0) || number > CfgTillOr("TblMax", 9999)) {
    GlobalMsgBox().MessageOk(kTradingTitle, "%s", "Table number out of range");
    return false;
  }
  CurrentTableRecord record;
  if (!TableRecordLoad(number, record)) {
    GlobalMsgBox().MessageOk(kTradingTitle, "Table number %d not found", number);
    return false;
  }
  // Asking for the table already open leaves its sale untouched.
  if (CurrentTable().number == number && TranIsOpen()) return true;
  // The other sale goes back to the registry first: opening a table with a sale open would move it.
  if (TranIsOpen()) {
    // Save has to come before the clearing, or changes since the last save would be lost.
    CurrentTran().Save(0);
    ClearCurrentTran();
  }
  if (!OpenTable(number, -1, false, 0, false)) return false;
  if (TranIsOpen()) {
    // The sale is marked with this till's number and saved at once, so the stored sale carries it
    // too.
    CurrentTran().head.Till = static_cast<uint16_t>(g_TillNo);
    CurrentTran().Save(0);
  }
  return true;
}

// Fills the sale's member data from the current user. After the user has been cleared it passes on
// the empty record, which is how ProcessScan removes the previous user from the sale.
void CCanteenTrading::UserToSale() {
  if (TranIsOpen()) CanteenMemberRecord(CCanteenControl::CurrentUser(), CurrentTran().member);
}

// Identifies the user from the finger just read. The previous user is removed from the till and
// the sale first, so after a failed scan nobody is identified. The caller starts the reader again.
bool CCanteenTrading::ProcessScan() {
  ClearFirstUser();
  UserToSale();
  CMsgBox& box = PromptBox();
  box.Set("${N} Biometrics", nullptr, nullptr, nullptr, "%s", "Processing...");
  const std::string& file = CanteenFirst().pictureFile;
  if (!CDevBioFP::ImageToFile(file.c_str())) {
    // The prompt is closed before the error is shown, so that it does not stand over or under the
    // message.
    box.Close();
    std::string text;
    CDevBioFP::GetError(text);
    GlobalMsgBox().MessageOk("${N} Biometrics", "Fingerprint read failed\n%s", text.c_str());
    return false;
  }
  TouchApi().KWTSetImage("CANTEENTRADE.PIC", 0, 1, file.c_str());
  const CCanteenUserRec* user = CCanteenControl::ScanToIdentity(false);
  box.Close();
  // The lamp goes out whether or not the finger was recognised.
  FingerLamp(false);
  if (!user) return false;
  if (CCanteenControl::LogLevel() > 0) LogPrintf("CCanteenTrading::ProcessScan success id=%d", static_cast<int>(user->Id));
  ShowUser(*user);
  UserPriceLevel();
  return true;
}

void CCanteenTrading::ManualEntry(const char* title) {
  CCanteenControl::ManualUserEntry(title, false, true, false, false);
  // The outcome of the entry need not be tested, since UserPriceLevel does nothing without a valid
  // user.
  UserPriceLevel();
}

// Asks once when sale 1 costs more than the user may spend, and takes the last change back when
// the answer is no. With 500 available and a sale of 450 saved, an item of 100 makes 550; "No"
// returns the sale to 450. A sale of exactly 500 passes without a question.
void CCanteenTrading::SpendCheck() {
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  CTransaction& saved = CanteenFirstSaved();
  if (user.Valid && TranIsOpen() && CanteenFirst().saleNo <= 1 && RevaluationTotal() == 0 &&
      CurrentTran().GetBalanceDue() > user.AvailSpend && !user.ExcessAccepted) {
    if (GlobalMsgBox().AskYesNo(kTradingTitle, "%s", "Spend exceeded\nAccept?")) {
      // Further items are then accepted without asking, until trading is entered again or the user
      // is replaced.
      user.ExcessAccepted = 1;
    } else {
      CTransaction& sale = CurrentTran();
      // The saved copy is used only if it belongs to the same sale; otherwise it would overwrite
      // this sale with another one.
      if (saved.Started() && saved.head.TrnNo == sale.head.TrnNo) {
        sale.CopyFrom(saved);
      } else {
        // Without a fitting copy the items are removed from the last to the first. The loop stops
        // when a removal fails, as the count would then never reach zero.
        while (sale.ItemCount() > 0)
          if (!sale.RemoveItem(sale.ItemCount() - 1)) break;
      }
      sale.Save(0);
      TradingItemDisplay().RefreshAll();
      ShowBalance();
    }
  }
  // The copy is renewed at the end of each check, after any question has been settled, and so is
  // the state the next refusal goes back to.
  if (TranIsOpen()) saved.CopyFrom(CurrentTran());
  else saved.Discard();
}

void CCanteenTrading::AllergyWarn() {
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  if (!user.Valid || user.AllergyWarned) return;
  // Marked before the text is looked at, so a user without an allergy text is also examined just
  // once.
  user.AllergyWarned = 1;
  const std::string text(brenlo::text::TrimBlanks(user.AllergyText));
  if (!text.empty()) GlobalMsgBox().MessageOk(kTradingTitle, "Allergy warning\n%s", text.c_str());
}

// True means nothing stands in the way: no valid user, no text, or already accepted. A "No" is not
// remembered as final, so the next call asks again.
bool CCanteenTrading::AllergyConfirm() {
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  const std::string text(brenlo::text::TrimBlanks(user.AllergyText));
  if (!user.Valid || text.empty() || user.AllergyAccepted) return true;
  const bool yes = GlobalMsgBox().AskYesNo(kTradingTitle, "Allergy warning\n%s\nOK to proceed?", text.c_str()) != 0;
  user.AllergyAccepted = yes ? 1 : 0;
  return yes;
}

// Runs canteen trading from logon until it is left, and resets the till's quantity, modifiers,
// refund state and table first. The state may be changed inside any loop it calls, so the state is
// read anew on each pass.
void CCanteenTrading::Run() {
  CanteenFirstRun& run = CanteenFirst();
  g_TradingQuantity = 1.0;
  ModifierSelect(0);
  SaleValues& values = SaleValuesGet();
  values.vipMode = 0;
  values.refundMode = 0;
  values.refundServer = 0;
  CurrentTable().number = 0;
  LogPrintf("Started Canteen Trading");
  TradingState = 0;
  CYQLoyalty::ProcessPendingLogs();
  ScreenSet().Apply(CfgTillOr("KbNo", 0), 0);
  TradingItemDisplay().ClearList();
  static CCanteenPayDisplay display;
  display.Show();
  int simulator = 0;
  IniGetInt(nullptr, "CanteenSimulator", &simulator);
  run.simulator = simulator != 0;
  ClearFirstUser();
  // The till goes on-line before the default user is loaded, as LoadDummyUser first tries to fetch
  // his values.
  CCanteenControl::GoOnline();
  ScannerDisable();
  RefreshOpenTransaction(0, false);
  CCanteenControl::LoadDummyUser();
  DrawerSeqNext(g_TillNo);
  // The server at entry is kept, because each return to the logon starts from him and not from
  // whoever traded last.
  const CurrentServer startServer = CurrentServerGet();
  // Bit 0 of the till mode has the reader started for each state, the logon included.
  const bool fingerLogon = (g_TillMode & 1) != 0;
  while (TradingState != 4 && !KWTouch().closing) {
    NumericPanelPlace(1);
    if (fingerLogon) CDevBioFP::RecordStart();
    bool fromTrading = false;
    switch (TradingState.load()) {
      case 0:
        CurrentServerSet(startServer);
        LogonScreen();
        KWTouch().QueuedClear();
        // A logon that leaves the state at 0 was given up, so the run ends instead of showing the
        // logon again.
        if (TradingState == 0) TradingState = 4;
        break;
      case 1:
      case 2:
        TradingLoop();
        // Remembers that the wish to leave came from trading, since only then is the authorisation
        // below asked for.
        fromTrading = TradingState == 4;
        break;
      case 3:
        PaymentLoop();
        // The user stays while either table still has an order, because the remaining sale is his
        // as well.
        if (TradingState != 3 && !OpenOrdersExist()) {
          ClearFirstUser();
          run.grab = false;
        }
        break;
      default:
        TradingState = 0;
        break;
    }
    if (CDevBioFP::Loaded()) CDevBioFP::RecordEnd();
    // Leaving from trading: a server authorised for the management menu takes the till there, anyone
    // else goes back to the logon. The logon screen's own cancel has asked already.
    if (TradingState == 4 && fromTrading && !KWTouch().closing) {
      ShowStatusPrompt("", 15);
      for (const char* panel : {"SPROMPT", "TABLESHOW", "TDTopBar", "REGLINE", "ITEMLIST1", "LOGGEDOFFRCT", "CANTEENTRADE"})
        RemovePanel(panel);
      srvr_def manager{};
      // With authorisation, that server becomes the current one and state 4 ends the loop. Without
      // it, state 0 brings the logon back.
      if (GetAuthorisingServer(39, &manager, 0)) {
        CurrentServerSet(CurrentServer{manager.SrvNo, std::string(manager.Name, strnlen(manager.Name, sizeof manager.Name)),
                                       manager.Auth, manager.TrainingMode != 0});
      } else {
        TradingState = 0;
      }
    }
  }
  NumericPanelPlace(0);
  for (const char* panel : {"SPROMPT", "TABLESHOW", "TDTopBar", "NUMERIC", "REGLINE", "FUNCBOT", "ITEMLIST1", "CANTEENTRADE"})
    RemovePanel(panel);
  // Restores the item list's full height, which the canteen panel may have reduced.
  PanelHide();
  ScreenSet().Apply(0, 0);
  CheckMasterConnection();
  const CurrentServer server = CurrentServerGet();
  AuditSystem(220, server.number, server.name.c_str());
  // The state is set to 4 here because the loop can also end through the till closing, with
  // another state still in place.
  TradingState = 4;
  ScreenSet().Release();
  MenuLists().BackToTop();
  LogPrintf("Exited Canteen Trading");
}

// Handles events while the state is 1 or 2. Everything before the loop is repeated on each entry,
// also on return from payment, so the function bar, the saved copy and the user's answers start
// afresh.
void CCanteenTrading::TradingLoop() {
  CanteenFirstRun& run = CanteenFirst();
  LoadTradingOptions();
  DispatchOptionsLoad();
  ScreenSet().Apply(0, 0);
  for (const char* panel : {"TDTopBar", "NUMERIC", "INFOLINE", "TABLESHOW"}) ShowPanel(panel);
  // Without a list there is nothing to sell from, so the server logon decides the next state.
  if (!ScreenSet().TradingList()) {
    LogPrintf("CCanteenTrading::TradingLoop: the screen mode has no trading list");
    TradingState = ServerLogon(0);
    return;
  }
  ShowTradingLists();
  if (DispatchOptionsGet().actTabAuto2)
    if (const int active = FindActiveTablesList()) MenuLists().SelectByNo(active);
  ShowPanel("ITEMLIST1");
  TradingItemDisplay().RefreshAll();
  brenlo::spooler::PrtDisplayText(1, 0, 0, 0, "Pexon POS Canteen");
  brenlo::spooler::PrtDisplayText(0, 1, 0, 0, "");
  brenlo::exchange::ReloadChanged();
  MixMatchReloadPending();
  if (CfgTillOr("Mode", 2) != 3) TradingState = 2;

  ScreenInit();
  PanelShow();
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  // The user may still be the one from before payment, so his excess answer and allergy warning
  // are reset for this round.
  user.ExcessAccepted = 0;
  user.AllergyWarned = 0;
  CanteenFirstSaved().Discard();
  std::vector<CCellKeeper> kept;
  // The cells are kept before FunctionKeys changes them; the last line of the loop's clean-up
  // restores them.
  for (int i = 0; i < 9; ++i) kept.emplace_back(kCanteenFuncBar, i);
  FunctionKeys();
  NumPad().Clear();
  CDevBioFP::RecordStart();
  SaleOpen(1);
  // A user without an open sale has nothing to buy against, so he is dropped.
  if (!TranIsOpen()) ClearFirstUser();

  // No sale has the number -1, so the first pass always draws the labels and the table name.
  int lastSale = -1;
  int32_t lastRevaluation = -1;
  ScreenTouch& t = TouchApi();
  while ((TradingState == 1 || TradingState == 2) && !KWTouch().closing) {
    run.saleNo = CurrentTable().number;
    const int32_t revaluation = RevaluationTotal();
    // The labels depend on sale number and revaluation alone and are rewritten only when one of
    // them changes.
    if (run.saleNo != lastSale || revaluation != lastRevaluation) {
      PanelLabels(run.saleNo <= 1 && revaluation == 0);
      ShowBalance();
      if (run.saleNo != lastSale) CellPrintf("TABLESHOW.TEXT", 0, "%s", CurrentTable().name.c_str());
      lastSale = run.saleNo;
      lastRevaluation = revaluation;
    }
    if (CheckMasterConnection()) break;
    ShowPanel("FUNCBOT");
    // A sale that has been closed or voided and left no table behind is replaced by table 1.
    if (!TranIsOpen() && CurrentTable().number == 0) SaleOpen(1);
    if (!MenuLists().GetCurrent()) ShowTradingLists();
    TradingItemDisplay().Refresh();
    const CanteenFunctionCells& keys = run.keys;
    if (keys.account >= 0) t.KWTCellEnable(kCanteenFuncBar, keys.account, CCanteenControl::CurrentUser().Valid ? 1 : 0);
    if (keys.grab >= 0) {
      // Grab and Go can be used on sale 1 only. On sale 2 the key is disabled, but the flag keeps
      // its value for the return to sale 1.
      t.KWTCellEnable(kCanteenFuncBar, keys.grab, run.saleNo <= 1 ? 1 : 0);
      t.KWTCellPush(kCanteenFuncBar, keys.grab, run.grab ? 1 : 0);
    }
    ShowBalance();
    ShowStatusPrompt(TradingPrompt(), 15);
    if (TradingState == 2 && !Modes().productInfo) ScannerEnable();
    // Checked before the wait, so the item just sold is judged before another can follow.
    SpendCheck();
    AllergyWarn();
    InputEvent e;
    if (!TakeQueuedInputEvent(e)) e = GetInputEvent();
    if (KWTouch().closing) break;
    // An empty event is the chance to look for database and master connection trouble while nobody
    // is pressing keys.
    if (e.code == 0) {
      if (DBErrorCheck() || CheckMasterConnection()) break;
      continue;
    }
    // Canteen tags are taken first and so skip the till's event check and the mode rules.
    if (CanteenTag(TouchedCanteenTag(e), false)) continue;
    // Code 24 and the functions the canteen does not take are dropped before any check asks about them.
    if (e.code == 24 || IsIn(FunctionOf(e), {1, 38, 49, 50, 82})) continue;
    const DispatchCheck check = CheckEvent(e);
    if (check == DispatchCheck::kEnd) break;
    if (check == DispatchCheck::kDone) continue;
    if (const char* refusal = ModeRefusal(e, Modes().reverse, Modes().stockSet, Modes().wastage)) {
      GlobalMsgBox().MessageOk(kTradingTitle, "%s", refusal);
      NumPad().Clear();
      continue;
    }
    // Canteen functions come before the standard ones. Some of them, such as void, call the till's
    // handler themselves and must not fall through to it a second time.
    if (CanteenFunction(e)) continue;
    if (StandardHandled(e)) RunHandler(e);
  }
  DispatchExitRelease();
  ScannerDisable();
  ShowStatusPrompt(nullptr, 0);
  MenuLists().BackToTop();
  // The remembered keys are dropped before the cells are restored, so the off-line indicator
  // leaves the bar alone from here on.
  ForgetKeys();
  for (CCellKeeper& cell : kept) cell.Restore();
}
