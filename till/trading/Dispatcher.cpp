// The key dispatcher: entry, the steps of each input (gates, authorisation, table check) and the
// commands of the codes. Commands whose trading parts are not built say "Function not available".
#include "till/trading/Dispatcher.h"
#include "till/trading/Reservations.h"

#include <cstdlib>
#include <string>

#include "till/dialogs/AttendanceClock.h"
#include "till/dialogs/DepositList.h"
#include "till/registry/MessageControl.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/exchange/DataMon.h"
#include "till/exchange/SoldOut.h"
#include "till/interfaces/LoyaltyCheckIn.h"
#include "till/interfaces/LoyaltyCheckInSale.h"
#include "till/interfaces/journal/Journal.h"
#include "till/payments/Payments.h"
#include "till/payments/reports/Reports.h"
#include "till/interfaces/LayAway.h"
#include "till/interfaces/Reservation.h"
#include "till/interfaces/sportsbooking/SportsBooker.h"
#include "till/trading/SportsOrders.h"
#include "till/opdb/TranHistory.h"
#include "till/peripherals/BioFP.h"
#include "till/peripherals/DevBuzzer.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/SrvrWhere.h"
#include "till/screen/CardReader.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/sale/SplitPayState.h"
#include "till/trading/Customers.h"
#include "till/trading/DialogInstall.h"
#include "till/trading/DispatchSteps.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/FurtherCommands.h"
#include "till/trading/Gates.h"
#include "till/trading/KeyList.h"
#include "till/trading/ListInput.h"
#include "till/trading/Logon.h"
#include "till/trading/MenuLists.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/SplitScreen.h"
#include "till/trading/SettingReads.h"
#include "till/trading/TableKeys.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/Warnings.h"
#include "till/trading/Wastage.h"
#include "till/trading/sale/BookingUse.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/PaymentScreen.h"
#include "till/trading/sale/RoomKeys.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/ItemTouch.h"
#include "till/transaction/MixMatch.h"
#include "till/trading/sale/ItemReplace.h"
#include "till/trading/sale/LineEdit.h"
#include "till/trading/sale/LoyaltyEntry.h"
#include "till/trading/sale/PriceBands.h"
#include "till/trading/sale/Selection.h"
#include "till/trading/sale/SellPlu.h"
#include "till/trading/sale/OfferKeys.h"
#include "till/trading/sale/PromoApply.h"
#include "till/trading/sale/SaleDialogs.h"
#include "till/trading/sale/Subtotal.h"
#include "till/trading/sale/TranVoid.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/TranEnv.h"
#include "till/trading/TableScreens.h"
#include "till/trading/PrintKeys.h"
#include "till/trading/RemoteDisplay.h"
#include "till/trading/tables/TableCommands.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

double g_TradingQuantity = 1.0;

namespace {

InputEvent g_Queued;
int g_Modifier = 0;
DispatchOptions g_Options;
// The quantity's entry kept for the next product ("AUTOQTYCLEAR" 0).
bool g_EntryKept = false;
// The split asked for the next table opening (-1 none); only TBLNO keeps it.
int g_RememberedSplit = -1;
bool g_TableFromSwitch = false;   // the TBLNO in hand was posted by Table switch
// The next VOID TRN voids without its confirmation.
bool g_VoidWithoutAsking = false;

// Codes that need a table (state 2): in state 1 the till beeps and asks for one.
bool NeedsTable(uint16_t code) {
  for (int c : {0, 259, 260, 261, 267, 269, 295, 308, 311, 313, 401, 406})
    if (code == c) return true;
  return false;
}

constexpr uint16_t kCodeCorrect = 269;

// What the last sale left to correct lasts until the next input other than CORRECT: any other code
// ends the step back after a correction, any class but a key list ends the last promotion and (unless
// a dummy line is being followed) the last-sale marks.
void LastSaleStepForward(const InputEvent& e) {
  if (e.code == kCodeCorrect) return;
  GoBackAfterCorrectSet(false);
  if (EventClass(e.code) == kClassList) return;
  LastPromotionSet(0);
  if (!ItemReplace().followLine) LastSaleMarksClear();
}

// Commands that take a whole number refuse an entry with a decimal point.
bool CheckNoDecimalPoint() {
  if (NumPad().text.find('.') == std::string::npos) return true;
  GlobalMsgBox().MessageOk("DP Check", "%s", "Decimal point not allowed here!");
  return false;
}

// The keys that switch an item-touch mode on or off; the mode they act on does not end before them.
bool ItemTouchModeKey(uint16_t code) { return code == 343 || code == 357 || code == 379 || code == 380 || code == 383; }

// Item-touch modes end with any input but a line touch; product information ends with any input in
// its mode 1, and in mode 2 with any but a modifier, control, key-list or time-out. The mode a touch
// came in is handed back, for the touch to be carried out in it.
int ItemTouchModesStep(const InputEvent& e) {
  const int info = Modes().productInfo;
  if (ItemTouchModeKey(e.code)) return info;
  const int cls = EventClass(e.code);
  if (cls != kClassItemList) {
    const bool infoStays = info == 2 && (cls == kClassModifier || cls == kClassControl || cls == kClassList || cls == kClassTimeout);
    ItemTouchModesOff(infoStays);
  } else if (info) {
    ItemTouchModesOff(false);
  }
  return info;
}

// Codes of commands whose trading parts are not built say so; any other code the dispatcher does not
// know (a site's own key list may carry one) does nothing, logged once.
void NotAvailable(uint16_t code) {
  static constexpr uint16_t kNotBuilt[] = {290, 349, 350, 385, 387, 388, 389, 390, 395, 396, 400, 402};
  for (uint16_t c : kNotBuilt) {
    if (c != code) continue;
    LogPrintf("TradingKeyDispatch: code %d not available", code);
    GlobalMsgBox().MessageOk("${N} Trading", "%s", "Function not available");
    return;
  }
  if (LogOnce("TradingKeyDispatch code " + std::to_string(code)))
    LogPrintf("TradingKeyDispatch: code %d does nothing here", code);
}

// Table switch (a key of the active-tables list): the open bill put back, the trading list shown, and
// the key's table opened by TBLNO.
void TableSwitchCommand(const InputEvent& e) {
  if (e.value == 0) return;
  ClearCurrentTran();
  MenuLists().Back(1);
  if (const int list = ScreenSet().TradingList()) MenuLists().SelectByNo(list);
  g_Queued = InputEvent{258, e.value, e.data, e.extra};
  g_TableFromSwitch = true;
}

void ListLinkCommand(const InputEvent& e) {
  CYQList2* list = CYQList2::Get(e.value, nullptr, 1);
  if (!list) return;
  if (list->IsFunctionList()) {
    list->Display(-1);
    SetFunctionKeyList(list->ListNo());
    return;
  }
  list->Display(-1);
  if (GetListMode(0) == 0) MenuLists().BackToTop();
  MenuLists().Select(list);
}

// TBLNO: the table of the first value or the entry ("table.split" gives the split too, "area*" a free
// tab of that table area). Table 0 posts this till's table-0 macro when it has one.
void TableNumberCommand(const InputEvent& e) {
  CNumPad& pad = NumPad();
  const std::string text = pad.text;
  int table = e.value, split = g_RememberedSplit, freeTab = 0;
  if (table == 0 && !text.empty() && text.back() == '*') {
    pad.Clear();
    table = FreeTabOfArea(std::atoi(text.c_str()));
    if (table <= 0) return;
    freeTab = 1;
  } else if (table == 0) {
    table = std::atoi(text.c_str());
    const size_t dot = text.find('.');
    if (dot != std::string::npos) split = std::atoi(text.c_str() + dot + 1);
  }
  pad.Clear();
  if (table == 0) {
    if (const int macro = CfgTillOr("Table0Macro", 0)) {
      PostInputEvent(EventCode(kClassMacro, macro & 0xFF), macro, 0, 0);
      return;
    }
  }
  if (table < 0 || table > 0xFFFF) {
    LogPrintf("TradingKeyDispatch: table %d out of range", table);
    return;
  }
  const bool fromSwitch = g_TableFromSwitch;
  g_TableFromSwitch = false;
  const int opened = TableOpenOrCreate(table, split, freeTab);
  g_RememberedSplit = -1;
  TradingItemDisplay().Refresh();
  if (!opened && fromSwitch && g_Options.actTabAuto2 && !tranenv::OffLine())
    if (const int active = FindActiveTablesList()) MenuLists().SelectByNo(active);
  if (e.data == 1) MenuLists().Back(1);
}

// SCREEN: the entered screen mode with its trading list; an unknown mode changes nothing.
void ScreenCommand() {
  CNumPad& pad = NumPad();
  const int mode = pad.text.find('.') == std::string::npos ? pad.value : 0;
  if (mode > 0 && ScreenSet().Apply(mode, 0)) {
    if (ScreenSet().TradingList()) ShowTradingLists();
  } else {
    LogPrintf("TradingKeyDispatch: screen mode %s not applied", pad.text.c_str());
  }
  if (!MenuLists().GetCurrent()) ShowTradingLists();
  pad.Clear();
}

// QUANTITY: the entry is the next product's quantity; it stays on show until that product when the
// till keeps it.
void QuantityCommand() {
  CNumPad& pad = NumPad();
  if (!QuantityEntry()) return;
  if (g_Options.autoQtyClear || pad.text.empty()) pad.Clear();
  else g_EntryKept = true;
}

// Sold-out mode: only the master keeps the products' sold-out flags.
void SoldOutCommand() {
  if (!g_IsMaster) {
    GlobalMsgBox().MessageOk("${N} Trading", "%s", "Only permitted on Master till!");
    return;
  }
  SaleValuesGet().soldOutMode = true;
}

// Transaction History: the history screen, from whose viewer a past sale may be opened again as a
// reverse transaction; its lines then show in the item list.
void TransactionHistoryCommand() {
  CTranHistory history;
  history.m_ReverseOption = 1;
  history.Browse();
  if (TranIsOpen()) TradingItemDisplay().RefreshAll();
}

void RunCommand(InputEvent& e) {
  CNumPad& pad = NumPad();
  const int cls = EventClass(e.code);
  // A sale holding a membership check-in is not put aside.
  if (TranIsOpen() && !CheckInKeyAllowed(&CurrentTran(), e.code)) return;
  // Lines over their stock limit hold up the keys that lead on from the sale.
  if (C86Feature::GuardedKey(e.code) && TranIsOpen() && !C86Feature::CheckTransaction(CurrentTran())) return;
  if (cls == kClassModifier) {
    ModifierSelect(e.value);
    return;
  }
  if (cls == kClassList) {
    ListLinkCommand(e);
    return;
  }
  if (e.code == EventCode(kClassControl, 80)) {   // the offers run over the open sale again
    if (TranIsOpen()) {
      RunMixMatch(CurrentTran(), 0, 0);
      TradingItemDisplay().Refresh();
    }
    return;
  }
  if (cls == kClassSportsOrder) {   // the sports booking program's waiting order
    if (e.value == 1) SportsBooker().PostOrder();
    return;
  }
  const int itemsBefore = TranIsOpen() ? CurrentTran().ItemCount() : 0;
  if (SaleKeyCommand(e)) {
    // The customer display shows the last line sold.
    if (TranIsOpen() && CurrentTran().ItemCount() > itemsBefore) RemoteDisplay().Update(CRemoteDisplay::kItem, CurrentTran().ItemCount() - 1);
    if (g_EntryKept && (cls == kClassPreset || cls == kClassProduct || e.code == 259)) {
      g_EntryKept = false;
      pad.Clear();
    }
    return;
  }
  if (TableKeyCommand(e)) return;
  if (CustomerKeyCommand(e)) return;
  if (FurtherKeyCommand(e, false)) return;
  if (PrintKeyCommand(e)) return;
  if (TableScreensCommand(e)) return;
  if (TableServiceCommand(e)) return;
  switch (e.code) {
    case 24:
    case 316:
      return;
    case kCodeServerNo: {
      const int server = pad.value;
      pad.Clear();
      TradingState = ServerLogon(server);
      MenuLists().BackToTop();
      return;
    }
    case kCodePresetServer: {
      const int server = PresetSrvrGet(e.value ? e.value : pad.value, 0);
      pad.Clear();
      TradingState = ServerLogon(server);
      MenuLists().BackToTop();
      return;
    }
    case 258:
      TableNumberCommand(e);
      return;
    case 268: {
      // A void queued by the spend check is not asked about again. After a void the server leaves
      // as after a no sale, when the till asks for that.
      const bool ask = !g_VoidWithoutAsking;
      g_VoidWithoutAsking = false;
      if (VoidTransactionCommand(ask)) {
        RemoteDisplay().Update(CRemoteDisplay::kServer, static_cast<int>(CurrentServerGet().number));
        if (g_Options.logoffAfterNullSale && !CfgTillOr("StayDown", 0)) TradingState = ServerLogon(0);
      }
      return;
    }
    case kCodeCorrect:
      CorrectCommand();
      if (NothingToCorrectTake()) DevBeep(100);
      return;
    case 343:
      SellAgainModeToggle();
      return;
    case 357:
      ProductInfoModeToggle();
      return;
    case 360:
    case 361:
      LastItemQuantityKey(e.code == 360 ? 1 : -1);
      return;
    case 379:
    case 380:
    case 383: {
      const std::string text = pad.text;
      pad.Clear();
      if (e.code == 379) AnalysisShiftCommand(text);
      else if (e.code == 380) QtyChangeModeToggle(text);
      else ItemTimeCommand(text);
      return;
    }
    case 346:
      if (pad.text.find('.') == std::string::npos) ServerForceLogOff(pad.value);
      pad.Clear();
      return;
    case kCodeScanned:
      if (CheckNoDecimalPoint() && SaleCheck()) EanCommand();
      return;
    case 381:
      pad.Clear();
      if (CurrentTable().number) TradingState = BarTranOpen();
      else DevBeep(100);
      return;
    case 261:
      if (!OrderOnlyTillCheck("Subtotal", 0)) return;
      if (TranIsOpen()) CurrentTran().Save(0);
      pad.Clear();
      TradingState = SubtotalToPayment();
      TradingItemDisplay().Refresh();
      return;
    case 260:
      QuantityCommand();
      return;
    case 271:
      ScreenCommand();
      return;
    case 294: {
      // A split made goes on with the split shown last, or with the server's bar transaction.
      bool stayOpen = false;
      if (TransactionSplitCommand(&stayOpen) && !stayOpen) TradingState = BarTranOpen();
      TradingItemDisplay().RefreshAll();
      return;
    }
    case 295:
      ToggleRefundMode();
      return;
    case 309:
      SaleValuesGet().confirmPrice = !SaleValuesGet().confirmPrice;
      return;
    case 310:
      SaleValuesGet().forcePriceEntry = !SaleValuesGet().forcePriceEntry;
      return;
    case 314:
      CoversCommand();
      return;
    case 328:
      DoBanking();
      return;
    case 267:
    case 401:
      VoidMode(e.code);
      return;
    case 404: {
      const bool whole = pad.text == "1";
      pad.Clear();
      LineExpand(whole ? 1 : 0);
      return;
    }
    case 406:
      LineMove(0);
      return;
    case 292:
      VipToggle();
      return;
    case 337:
      ReverseModeToggle();
      return;
    case 342:
      ShiftEntry();
      return;
    case 347: {
      const std::string text = pad.text;
      pad.Clear();
      PriceBandOverrideCommand(text.c_str());
      return;
    }
    case 348:
    case 363:
      if (!CheckNoDecimalPoint()) return;
      {
        const int n = pad.value;
        pad.Clear();
        if (e.code == 348) NextItemPriceBand(n);
        else ReceiptModeSet(n);
      }
      return;
    case 397:
      GlobalPriceBandSet();
      return;
    case 326:
    case 327:
      KitchenSuspend(e.code == 326);
      return;
    case 386: {
      const std::string text = pad.text;
      pad.Clear();
      ProxyPriceBandCommand(text.c_str());
      return;
    }
    case 270: {
      // NO SALES: the server's drawer opens without a sale.
      const int server = CurrentServerGet().number;
      pad.Clear();
      DoNoSale(server, DrawerOf(server, nullptr));
      if (g_Options.logoffAfterNullSale && !CfgTillOr("StayDown", 0)) TradingState = ServerLogon(0);
      return;
    }
    case 331:
      SoldOutCommand();
      return;
    case 332:
      ToggleShift();
      if (TranIsOpen()) CurrentTran().Save(0);
      return;
    case 333:
      ReportTypeMenu();
      return;
    case 358:
      TablesFinalize();
      return;
    case 369:
      if (e.value > 0) {
        pad.SetNumber(e.value);
        KWTouch().pendingKeyCode = kCodeServerNo;
      }
      return;
    case 372:
      DepositPrepayment();
      return;
    case 378: {
      const std::string text = pad.text;
      pad.Clear();
      BookingManagerKey(text);
      return;
    }
    case 392:
    case 407:
      RoomKeyCommand(e.code);
      return;
    case 341:
      pad.Clear();
      return;
    case 311:
    case 313: {
      const std::string text = pad.text;
      pad.Clear();
      if (e.code == 311) {
        ItemPromotionCommand(text);
        if (TranIsOpen() && CurrentTran().ItemCount() > 0) RemoteDisplay().Update(CRemoteDisplay::kItem, CurrentTran().ItemCount() - 1);
      } else {
        SubtotalPromotionCommand(text);
      }
      return;
    }
    case 329:
      if (DifferentialSubtotal()) CurrentTran().Save(0);
      TradingItemDisplay().Refresh();
      return;
    case 330: {
      const bool point = pad.text.find('.') != std::string::npos;
      if (!point) PromoCurrentSet(pad.value);
      pad.Clear();
      if (DifferentialDiscount()) CurrentTran().Save(0);
      TradingItemDisplay().Refresh();
      return;
    }
    case 344:
      TradingPanelsFlip(ScreenSet().side ? 0 : 1);
      return;
    case 352:
      TransactionHistoryCommand();
      return;
    case 365:
      NoticeBoardShow();
      return;
    case kCodeMsgView:
      brenlo::registry::MessageControl().ShowViewer();
      return;
    case kCodeMsgEntry:
      brenlo::registry::MessageControl().EnterMessage();
      return;
    case 373: {
      const bool point = pad.text.find('.') != std::string::npos;
      const int number = pad.value;
      pad.Clear();
      if (!point) RunUserProgram(number);
      return;
    }
    case 354:
      NumPad().Clear();
      WastageCommand(354);
      return;
    case 393:
      PluEditModeCommand();
      return;
    case 315:   // LOYALTY
      LoyaltyCardEntry(1);
      return;
    case 334:   // Card Info
      LoyaltyInfoCommand();
      return;
    case kCodeSmartCardUnknown:   // a card on the smart-card reader: a loyalty card where the till takes them
      if (CfgTillInt("SmartCardLoyaltyEnable") && !CfgSysInt("SmartCardLoyaltyIndirect")) {
        LoyaltySmartCard();
      } else {
        if (LogOnce("TradingKeyDispatch smart card")) LogPrintf("TradingKeyDispatch: a smart card is not taken on this till");
      }
      return;
    case 355:
      if (C86Feature::DoFunction(355, TranIsOpen() ? &CurrentTran() : nullptr, CurrentTable().number)) {
        Modes().stockSet = C86Feature::SetStockMode();
        if (Modes().stockSet) TradingState = 2;
      }
      return;
    case 394: {
      const std::string text = pad.text;
      pad.Clear();
      PaidInOutCommand(text);
      return;
    }
    case 364:
      AttendanceClock(CurrentServerGet().number, 1);
      return;
    case 366: {
      const int number = pad.value;
      pad.Clear();
      DepositsMenu(number);
      return;
    }
    case 405: {
      const std::string entry = pad.text;
      pad.Clear();
      ReservationKey(entry.c_str());
      return;
    }
    case kCodeFingerScan:
      if (BiometricLogon()) {
        MenuLists().BackToTop();
        TradingItemDisplay().RefreshAll();
      }
      CDevBioFP::RecordStart();
      return;
    case 374:
    case 375: {
      int first = 0, second = 0;
      OfferKeyNumbers(pad.text, &first, &second);
      pad.Clear();
      if (e.code == 374) MixMatchControlGlobal(first, second);
      else if (MixMatchControlSingle(first, second)) TradingItemDisplay().RefreshAll();
      return;
    }
    case 370:
      TableSwitchCommand(e);
      return;
    case 398: {   // the package typed, else the key's own
      const std::string text = pad.text.empty() && e.value ? std::to_string(e.value) : pad.text;
      pad.Clear();
      if (PromoPackageApply(text)) TradingItemDisplay().RefreshAll();
      return;
    }
    case kCodeCancel:
      TradingState = ServerLogon(0);
      return;
    case kCodeHome:
      ShowTradingLists();
      return;
    default:
      NotAvailable(e.code);
  }
}

}  // namespace

void ShowTradingLists() {
  MenuLists().BackToTop();
  const int list = ScreenSet().TradingList();
  if (list) MenuLists().SelectByNo(list);
  const int functions = ScreenSet().TradingFunctionList();
  if (CYQList2* keys = functions ? CYQList2::Get(functions, nullptr, 1) : nullptr) {
    keys->Display(-1);
    SetFunctionKeyList(functions);
  }
}

uint16_t QueueInputEvent(uint16_t code) {
  g_Queued = InputEvent{code, 0, 0, 0};
  return code;
}

void QueueInputEventValue(uint16_t code, int32_t value) { g_Queued = InputEvent{code, value, 0, 0}; }
void QueuedInputEventClear() { g_Queued = InputEvent{}; }

bool TakeQueuedInputEvent(InputEvent& e) {
  if (!g_Queued.code) return false;
  e = g_Queued;
  g_Queued = InputEvent{};
  return true;
}

void ModifierSelect(int modifier) {
  g_Modifier = (modifier == g_Modifier) ? 0 : modifier;
  const char* text = "";
  if (g_Modifier >= 1 && g_Modifier <= 9) text = PluModTable[g_Modifier].Name;
  else if (g_Modifier == -1) text = FullProductName;
  CellPrintf("TDTopBar", 2, "%s", text);
}

int ModifierSelected() { return g_Modifier; }
bool MixMatchReloadPending() {
  if (!g_RecomputeOffers.exchange(0)) return false;
  CMixMatchControl offers(CurrentTran());
  return offers.LoadEntries(true);
}
void BackToTop() { MenuLists().BackToTop(); }

const DispatchOptions& DispatchOptionsGet() { return g_Options; }

void DispatchOptionsLoad() {
  DispatchOptions o;
  o.ksMaxPluLength = IniOr("KS_MAXPLULENGTH", 17);
  o.ksQualifierFreeText = IniOr("KS_QUALIFIERFREETEXTMODE", 0);
  o.ksReplaceComma = IniOr("KS_REPLACECOMMA", 0);
  if (o.ksReplaceComma == 1) o.ksReplaceComma = ' ';
  o.autoQtyClear = IniOr("AUTOQTYCLEAR", 1);
  o.autoBarTranVoid = IniOr("AUTOBARTRANVOID", 0);
  o.logoffAfterNullSale = IniOr("LOGOFFAFTERNULLSALE", 0);
  o.bpsChangeOnly = IniOr("BPS_CHANGEONLY", 0);
  o.bpsAutoClose = IniOr("BPS_AUTOCLOSE", 0);
  o.ticketsPrintAlways = IniOr("TICKETSPRINTALWAYS", 0);
  o.sellAgainCopyPrice = IniOr("SELLAGAINCOPYPRICE", 0);
  o.sellAnotherMode = IniOr("SELLANOTHERMODE", 1);
  o.modifierMode = IniOr("MODIFIERMODE", 1);
  o.condimentModeSimple = IniOr("CONDIMENTMODESIMPLE", 0);
  o.condimentAllowZeroPrice = IniOr("CONDIMENTALLOWZEROPRICE", 0);
  o.prodSelPluLen = IniOr("PRODSELPLULEN", 14);
  o.subtotDiscountLimit = IniOr("SUBTOTDISCOUNTLIMIT", IniOr("PROMORULES2018", 0) ? 1 : 0);
  o.subtotEmailEntry = IniOr("SUBTOTEMAILENTRY", 0);
  o.vip1ShotMode = IniOr("VIP1SHOTMODE", 0);
  o.vipReasonMode = IniOr("VIPREASONMODE", 0);
  o.openPriceKeep = IniOr("OPENPRICEKEEP", 0);
  o.billLock = CfgSysOr("BillLock", 0);
  o.billLockOnKp = o.billLock ? IniOr("BILLLOCKONKP", 0) : 0;
  o.allowSplitFollowOn = IniOr("ALLOWSPLITFOLLOWON", 0);
  o.autoLogoff = CfgSysOr("AutoLogoff", 0);
  o.accountsEnable = CfgSysOr("AccountsEnable", 0);
  o.hotelPexonPOSEnable = CfgSysOr("HotelPexonPOSEnable", 0);
  o.attendanceAutoStart = CfgSysOr("AttendanceAutoStart", 0);
  if (o.attendanceAutoStart) {
    o.taAutostartPwMsr = IniOr("TA_AUTOSTART_PWMSR", 1);
    o.taAutostartPwClc = IniOr("TA_AUTOSTART_PWCLC", 1);
  }
  o.kpSuspendWarning = CfgTillOr("KPSuspendWarning", 0);
  o.actTabAuto2 = CfgTillOr("ActTabAuto2", 0);
  o.floorButton = CfgTillOr("FloorButton", 1);
  o.priceAheadEnable = CfgTillOr("PriceAheadEnable", 0);
  o.stayDown = CfgTillOr("StayDown", 0);
  g_Options = o;
}

bool QuantityEntryKept() { return g_EntryKept; }

DispatchCheck CheckEvent(InputEvent& e) {
  // The table in use is what the logon screen shows as the last table.
  if (CurrentTable().number && TranIsOpen()) {
    const CTransaction& t = CurrentTran();
    LastTableGet() = LastTable{CurrentTable().number, t.head.Split, t.head.TrnNo};
  }
  // A bill printed under the bill lock is changed only by an override.
  if (!BillLockGate(e.code, ItemTouch().sellAgain || ItemTouch().qtyChange)) return DispatchCheck::kDone;
  if (!PaidInOutGate(e, TranIsOpen() && (CurrentTran().head.StateFlags & trnflags::kPaidInOut))) return DispatchCheck::kDone;
  ScannerOffForCode(e);
  const int info = ItemTouchModesStep(e);
  if (DBErrorCheck() || CheckMasterConnection()) return DispatchCheck::kEnd;
  if (info == 2 && (EventClass(e.code) == kClassPreset || EventClass(e.code) == kClassProduct)) {
    ProductInfoEvent(e);
    return DispatchCheck::kDone;
  }
  // A touched item line does what the mode on asks; without one it opens the key list it came
  // from, to change it, and other touches are dropped.
  if (EventClass(e.code) == kClassItemList) {
    if (info || ItemTouchModeOn()) {
      ItemTouchLine(e, info);
      return DispatchCheck::kDone;
    }
    if (!ItemReplaceSelect(e)) return DispatchCheck::kDone;
  }
  if (e.code != 258) g_RememberedSplit = -1;
  ShowStatusPrompt("", 15);
  int otherServer = 0, authorisedBy = 0;
  if (!CheckAuthorisation(e, &otherServer, &authorisedBy)) return DispatchCheck::kDone;
  // The server who authorised the command is written into the sale it acts on.
  if (otherServer && authorisedBy && CurrentTran().Started() && !(CurrentTran().head.StateFlags & trnflags::kClosed))
    CurrentTran().AddAuthEvent(authorisedBy, FunctionNoFromCode(e));
  if (!RemoteCommandWhileLoggedOn(e)) return DispatchCheck::kDone;
  ServerNumberEvent(e);
  LastSaleStepForward(e);
  if (!ReverseModeGate(e) || !StockSetModeGate(e) || !WastageGate(e) || !SeatOrderingGate(e) || !PluEditModeGate(e)) {
    NumPad().Clear();
    return DispatchCheck::kDone;
  }
  const int cls = EventClass(e.code);
  if (TradingState == 1 && (NeedsTable(e.code) || cls == kClassPreset || cls == kClassProduct)) {
    DevBeep(100);
    GlobalMsgBox().MessageOk("${N} Trading", "%s", "First choose a table");
    return DispatchCheck::kDone;
  }
  return DispatchCheck::kRun;
}

void RunHandler(InputEvent& e) {
  PreCommandResets(e.code);
  if (!LayAwayCheck(TranIsOpen() ? &CurrentTran() : nullptr, e.code)) return;
  RunCommand(e);
  WarningShow("${N} Trading");
  TradingState = TradingStateAfterCommand();
}

void OffersReloadStep() {
  // Offers or promotions changed: loaded again, and the open sale's deals made anew.
  if (!g_RecomputeOffers.load()) return;
  MixMatchReloadPending();
  if (TranIsOpen()) {
    RunMixMatch(CurrentTran(), 1);
    TradingItemDisplay().RefreshAll();
  }
}

void VoidNextWithoutAsking() { g_VoidWithoutAsking = true; }

bool TradingDispatchInput(InputEvent e) {
  const DispatchCheck check = CheckEvent(e);
  if (check == DispatchCheck::kRun) RunHandler(e);
  return check != DispatchCheck::kEnd;
}

void TradingKeyDispatch() {
  if (ScreenSet().ScreenNo() == 0) ScreenSet().Apply(0, 0);
  ScreenSet().Apply(0, 0);
  for (const char* panel : {"TDTopBar", "NUMERIC", "INFOLINE", "TABLESHOW", "ITEMLIST1", "FUNCBOT"}) ShowPanel(panel);
  TableScreensBar(true);
  RemovePanel("PAYPAN");
  RemovePanel("ITEMLIST2");
  NumPad().Clear();
  DispatchEntryRead();
  DispatchStepsReset();
  // The customer panel names the account's customer, or with the reservation link the booking's guest.
  if (g_Options.accountsEnable || CRD_Control::Active()) ShowPanel("CUSTSHOW");
  g_EntryKept = false;
  if (!ScreenSet().TradingList()) {
    LogPrintf("TradingKeyDispatch: the screen mode has no trading list");
    TradingState = ServerLogon(0);
    return;
  }
  CYQList2::BuildProxyList();
  CYQList2::EnableLastCells(1);
  ShowTradingLists();
  if (g_Options.actTabAuto2 && !tranenv::OffLine()) {
    if (const int active = FindActiveTablesList()) MenuLists().SelectByNo(active);
  }
  // A last table whose bill the registry no longer holds open is not shown again.
  if (const LastTable last = LastTableGet(); last.table) {
    brenlo::registry::yqtrx_def entry{};
    if (!brenlo::registry::Registry().FindTable(last.table, last.split, entry) || entry.Closed()) LastTableForget();
  }
  ModifierSelect(0);
  g_TradingQuantity = 1.0;
  CSL_Control::Instance().Reset();
  ItemReplaceEnd();
  ItemTouchModesOff();
  CDevBioFP::RecordStart();   // a finger on the reader logs its server on while trading
  CustomerShow(true, true);
  TradingItemDisplay().RefreshAll();
  RemoteDisplay().Update(CRemoteDisplay::kServer, static_cast<int>(CurrentServerGet().number));
  Modes().orderOnly = TradingSettingsGet().orderOnlyTill != 0;
  int mode = 2;
  CfgTillGetInt("Mode", &mode);
  if (mode != 3) TradingState = 2;
  TableShowStep(true);
  while ((TradingState == 1 || TradingState == 2) && CheckMasterConnection() == 0 && !KWTouch().closing) {
    DispatchBeforeInput();
    brenlo::exchange::ReloadChanged();   // what the data monitor's scripts changed, between inputs
    OffersReloadStep();
    if (!MenuLists().GetCurrent()) ShowTradingLists();
    // A line being replaced or re-priced stays selected until its list is done with it.
    ItemReplaceShowSelection();
    ListSelectionReset();
    const char* modePrompt = ItemTouchPrompt();
    if (!LoyaltyPrompt())
      ShowStatusPrompt(modePrompt ? modePrompt : TradingState == 1 ? " Enter table number" : " Select key or Exit", 15);
    if (TradingState == 2 && !Modes().productInfo) ScannerEnable();
    InputEvent e;
    // With "ALLOWSPLITFOLLOWON" the table whose split was just paid opens again for its next split.
    const int followOn = !g_Queued.code && g_Options.allowSplitFollowOn ? SplitPayTakeFinished() : 0;
    if (followOn) {
      e = InputEvent{258, followOn, 0, 0};
    } else if (!TakeQueuedInputEvent(e)) {
      UserMessagesBeforeInput();
      // While the journal is on every step of the sale reaches it as it happens.
      if (CJournal::IsEnabled() && TranIsOpen()) CurrentTran().Save(0);
      SportsProbeAllow(true);
      e = GetInputEvent();
      SportsProbeAllow(false);
      KWTouch().userMessagesHeld = false;
    }
    if (KWTouch().closing) break;
    if (e.code == 0) {
      if (DBErrorCheck() || CheckMasterConnection()) break;
      continue;
    }
    if (!TradingDispatchInput(e) || KWTouch().closing) break;
  }
  DispatchExitRelease();
  TableScreensBar(false);
  SaleValuesGet().soldOutMode = false;
  ScannerDisable();
  ShowStatusPrompt(nullptr, 0);
  for (const char* panel : {"SPROMPT", "TABLESHOW", "TDTopBar", "NUMERIC", "REGLINE", "FUNCBOT", "CUSTSHOW", "ITEMLIST1"})
    RemovePanel(panel);
  if (CYQList2* keys = CYQList2::Cached(ScreenSet().TradingFunctionList())) keys->Hide(0);
  SetFunctionKeyList(0);
  MenuLists().BackToTop();
  ScreenSet().Apply(0, 0);
  CheckMasterConnection();
}
