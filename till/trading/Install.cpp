#include "till/eft/EftHooks.h"
#include "till/trading/Install.h"
#include "till/trading/Cheque.h"
#include "till/trading/TradingClock.h"
#include "till/trading/VatShift.h"
#include "till/trading/PreOrderMode.h"
#include "till/trading/TableScreens.h"

#include "db/records/CatalogueRecords.h"
#include "till/base/ShellHooks.h"
#include "till/consolidation/Consol.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/exchange/DataMon.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/base/Globals.h"
#include "till/interfaces/sportsbooking/SportsBooker.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/LoyaltyHost.h"
#include "till/interfaces/LoyaltyRequests.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/interfaces/journal/JournalHooks.h"
#include "till/network/NetworkHooks.h"
#include "till/opdb/TranHistory.h"
#include "till/payments/ManagementMenu.h"
#include "till/payments/Messages.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/peripherals/Indicators.h"
#include "till/registry/MessageControl.h"
#include "till/registry/RemoteFunction.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/ScreenState.h"
#include "till/screen/ScreenSaver.h"
#include "till/screen/ScreenServices.h"
#include "till/trading/Authorise.h"
#include "till/trading/DefaultAnalysis.h"
#include "till/trading/Drawer.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/KeyList.h"
#include "till/trading/KeyListCache.h"
#include "till/trading/ListInput.h"
#include "till/trading/MenuLists.h"
#include "till/trading/NoLogin.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/TradingOptions.h"
#include "till/trading/TradingState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/sale/LoyaltyEntry.h"
#include "till/trading/sale/LoyaltyPoints.h"
#include "till/trading/sale/PayDisplay.h"
#include "till/trading/sale/SellPlu.h"
#include "till/trading/sale/PaymentScreen.h"
#include "till/trading/sale/PromoProducts.h"
#include "till/trading/sale/SaleDialogs.h"
#include "till/trading/sale/StatusManager.h"
#include "till/printing/PrinterChoose.h"
#include "till/printing/PrintingHooks.h"
#include "till/trading/PrintKeys.h"
#include "till/trading/RemoteDisplay.h"
#include "till/trading/PrinterNotices.h"
#include "till/trading/sale/StockCheck.h"
#include "till/transaction/PromoPackage.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/StockCounters.h"
#include "till/trading/tables/SeatOrdering.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"
#include "till/trading/Reservations.h"

namespace brenlo::trading {

namespace {

// The transaction the tender pays: the current one once it is begun.
CTransaction* LiveTransaction() { return CurrentTran().Started() ? &CurrentTran() : nullptr; }

// The history screen opens a past sale as a reverse transaction into the till's transaction, for its table.
CTransaction* HistoryLiveTransaction() { return &CurrentTran(); }
int HistoryCurrentTable() { return CurrentTable().number; }
// The management menu's history screen: days, receipts and reprints, without opening a past sale.
void HistoryBrowse() { CTranHistory().Browse(); }

// A payment taken or changed shows on the pay display.
void PaymentDisplayRefresh(CTransaction& t, int) { TradingPayDisplay().Update(t); }

// The information line, driven by the clock thread while trading.
void TopBarUpdateIndicators() {
  if (g_InTrading) StatusManager().UpdateIndicators();
}
void TopBarBlankMessage() { StatusManager().BlankMessage(); }
void TopBarRotate() { StatusManager().Rotate(); }
void IndicatorExplain(int cell) { StatusManager().Explain(cell); }

// The lost-master retry of the inter-till requests asks for an authorising server.
int NetRetryAuthorisation(int function) { return GetAuthorisingServer(function, nullptr, 0); }

// A management function is checked as a command of that function number (an event of kind 40): the
// logged-on server passes on his own level, else an authorised server is identified.
int AuthoriseFunction(int function) {
  return CheckAuthorisation(InputEvent{0x2800, function, 0, 0}, nullptr, nullptr);
}

// A function another till asks for (command 105) waits in the queued-event slot for the trading loop.
void QueueRemoteFunction(uint16_t code, int32_t value, int32_t data, int32_t extra) {
  KWTouch().Queue(InputEvent{code, value, data, extra});
}

// The status exchange reads the open sale from the master poll thread without a lock: the tab is taken
// only when two reads agree.
uint32_t OpenSaleTrnno() { return CurrentTran().Started() ? CurrentTran().head.TrnNo : 0; }
bool OpenSaleTab(int* server, int* table, int32_t* amount) {
  CTransaction& t = CurrentTran();
  if (!t.Started()) return false;
  const int s1 = t.head.SrvNo, t1 = t.head.TblNo;
  const int32_t a1 = t.GetBalanceDue();
  if (!t.Started() || s1 != t.head.SrvNo || t1 != t.head.TblNo || a1 != t.GetBalanceDue()) return false;
  *server = s1;
  *table = t1;
  *amount = a1;
  return true;
}
// A global price band from the master (or from a slave, on the master) becomes this till's band.
void GlobalPriceBand(int band) {
  CScheduler::SetPriceBand(0, band);
  CScheduler::SetPriceBandOverride(0, band);
}

// The promotion packages and offer switches of the transaction floor work on the trading sale.
CTransaction* PackageSale() { return TranIsOpen() ? &CurrentTran() : nullptr; }
int PackageCreateTran() { return CreateTran() ? 1 : 0; }
int PackageSellPlu(uint64_t plu, float quantity) {
  CProduct product;
  if (!product.Equ(plu)) return 0;
  const double kept = g_TradingQuantity;
  g_TradingQuantity = quantity;
  int consolidated = 0;
  const int result = SellPlu(product, 0, &consolidated, nullptr, 0, 0);
  g_TradingQuantity = kept;
  return result == sellplu::kSold ? 1 : 0;
}
int PackageAuthorisation(uint16_t code) { return CheckAuthorisation(InputEvent{code, 0, 0, 0}, nullptr, nullptr); }

}  // namespace

void Install() {
  TableScreensInstall();
  PreOrderModeInstall();
  ReservationsInstall();
  ::Hooks().refreshListStock = &::RefreshListStock;   // the master poll, once a second
  ::Hooks().messageControlTick = [](int ms) { registry::MessageControl().Indicator(ms); };
  network::NetHooks().getAuthorisingServer = &NetRetryAuthorisation;
  network::NetHooks().openSaleTrnno = &OpenSaleTrnno;
  network::NetHooks().openSaleTab = &OpenSaleTab;
  network::NetHooks().setPriceBand = &GlobalPriceBand;
  network::NetHooks().autoTableNumber = &AutoTableNumber;
  network::NetHooks().tradingActive = [] { return g_InTrading.load(); };
  PaymentHooksGet().day.openTableReport = &OpenTableReport;
  PaymentHooksGet().day.exchangeRateReport = &ExchangeRateReport;
  network::NetHooks().keyListsInvalidate = [] { CYQList2::InvalidateAll(); };
  network::NetHooks().statusMessage = [](int slot, const char* text) {
    if (text)
      StatusManager().SetMessage(slot, text);
    else
      StatusManager().ClearMessage(slot);
  };
  CIndicators::SetStatusSlot([](int slot, const char* text) {   // the low battery's slot 9
    if (text && *text)
      StatusManager().SetMessage(slot, text);
    else
      StatusManager().ClearMessage(slot);
  });
  transaction::TranHooks().liveTransactionLoaded = &TradingStateFromLiveTran;
  transaction::TranHooks().paymentDisplayRefresh = &PaymentDisplayRefresh;
  transaction::TranHooks().stockShortAsk = &StockShortAsk;
  transaction::TranHooks().stockCounterShort = &StockCounterShort;
  transaction::TranHooks().stockCounterAsk = &StockCounterAsk;
  transaction::TranHooks().stockCounterPrompt = &StockCounterPrompt;
  consolidation::HistoryHooksGet() = {&HistoryLiveTransaction, &HistoryCurrentTable};
  transaction::TranHooks().defaultAnalysis = &GetDefaultAnalysis;
  transaction::TranHooks().currentTran = &PackageSale;
  transaction::TranHooks().createTran = &PackageCreateTran;
  transaction::TranHooks().sellPlu = &PackageSellPlu;
  transaction::TranHooks().checkAuthorisation = &PackageAuthorisation;

  ScreenHooks& screen = ScreenHooksGet();
  screen.listTouchToEvent = &ListTouchToEvent;
  screen.listPageCommand = &ListPageCommand;
  screen.listEnableLastCells = &CYQList2::EnableLastCells;
  screen.commandMenuPanel = &CurrentMenuPanel;
  screen.remoteCommandGet = &YQRemCmdGet;
  screen.noLoginMarkWrite = &NoLoginMarkWrite;
  screen.takeAuthorisationKeyFlag = &TakeAuthorisationKeyFlag;

  ShellHooks& shell = Hooks();
  shell.screenSaverTick = &ScreenSaverTick;
  shell.printerStatusNotices = [] { PrinterStatusNotices(); };
  shell.remoteDisplayTick = [](int ms) { RemoteDisplay().Tick(ms); };
  shell.screenSaverSettingsLoad = &ScreenSaverSettingsLoad;
  shell.closeDown = &CloseDown;
  shell.topBarUpdateIndicators = &TopBarUpdateIndicators;
  shell.topBarBlankMessage = &TopBarBlankMessage;
  shell.topBarRotate = &TopBarRotate;
  screen.indicatorExplain = &IndicatorExplain;
  screen.seatStep = &SeatStepTarget;

  PaymentHooks& pay = PaymentHooksGet();
  pay.day.stockLimitsClearAll = &C86Feature::ClearAtStartOfDay;
  pay.day.stockResetDay = [] { StockResetDay(); };
  pay.day.schedulerUpdate = [] { CScheduler::ForTill(0).Update(); };   // start of day and session open
  pay.doTrading = &DoTrading;
  pay.authoriseFunction = &AuthoriseFunction;
  pay.liveTransaction = &LiveTransaction;
  pay.currentServer = [] { return static_cast<int>(CurrentServerGet().number); };
  pay.gratuityEnter = &GratuityEnter;
  pay.getPayVatCreditRate = &GetPayVatCreditRate;
  pay.removePayGuide = &RemovePayGuide;
  pay.brFinalise = &BRFinalise;   // the card server's confirmation before a card sale closes
  pay.typeTender[12] = &GiftCardTender;   // the card server's gift cards
  // The paid sale's loyalty log: with "LoyType" 2 and 4 it was queued as the payment settled the sale,
  // and the host's answer is awaited here (only when the log went: no wait for an answer never asked
  // for); otherwise it is written now.
  pay.loyaltyWaitAfterLog = [](CTransaction& t) {
    if (t.loyaltyLogQueued && LoyaltyLogAwaited(t)) CYQLoyalty2::WaitAfterLog(&t.member);
  };
  pay.loyaltyTranPostLog = [](CTransaction& t) { CYQLoyalty::TranPostLog(&t); };
  // Payment type 6 pays with the loyalty card's points; on a canteen till the canteen's account entry
  // takes its place and hands a till that is not a canteen back to this one, whichever is installed first.
  pay.loyaltyPointsTender = &LoyaltyPointsTender;
  if (!pay.typeTender[6]) pay.typeTender[6] = &LoyaltyPointsTender;
  interfaces::Hooks().analysisDefault = &GetAnalysisDefault;
  interfaces::Hooks().promotionProducts = &PromoProductsBuild;
  interfaces::Hooks().checkAuthorisation = [](int eventCode) {
    InputEvent e;
    e.code = static_cast<uint16_t>(eventCode);
    return CheckAuthorisation(e, nullptr, nullptr);
  };
  interfaces::Hooks().alphaInput = [](char* text, int maxLength) { return AlphaInput(text, maxLength, 0, 0); };
  interfaces::Hooks().showPayGuide = [](int method) {
    PayGuideMethodSet(method);
    PayGuideShow();
  };
  pay.printerChooseClear = [] { CPrinterChoose::Clear(CurrentTran().printerChoice); };
  pay.barReceiptWanted = [] { return TranIsOpen() ? BarReceiptWanted(CurrentTran()) : 0; };
  pay.remoteDisplayUpdate = [](int what, int how) { RemoteDisplay().Update(what, how); };
  EftHooksGet().authorisingServer = [](int index) { return GetAuthorisingServer(index, nullptr, 1) ? 1 : 0; };
  EftHooksGet().payVatCreditRate = &GetPayVatCreditRate;
  EftHooksGet().autoReceipt = [] { return StatusManager().AutoReceipt() ? 1 : 0; };
  EftHooksGet().barReceiptWanted = &BarReceiptWanted;
  pay.menu.tranHistoryBrowse = &HistoryBrowse;
  printing::PrintingHooksGet().payVatCreditsEnabled = &PayVatCreditsEnabled;
  registry::RemoteFunctionRegister(&QueueRemoteFunction);
  PaymentHooksGet().authorise = &NetRetryAuthorisation;
  // The tender, the no-sale, banking, paid in and out and the session open their drawer here.
  PaymentHooksGet().openDrawer = &OpenDrawer;
  PaymentHooksGet().openDrawerAndWait = [](int drawer) { OpenDrawerAndWait(drawer, 1); };

  // The data monitor's reloads reach the key lists and the trading options; its day passes and the
  // full configuration script run from the payments' start and end of day and management menu.
  exchange::ExchangeHooks& exch = exchange::ExchHooks();
  exch.keyListChanged = [](int list) { list < 0 ? CYQList2::InvalidateAll() : CYQList2::InvalidateList(list); };
  exch.keyListsAllChanged = [] { CYQList2::InvalidateAll(); };
  exch.listWarmUpRunning = &ListWarmUpRunning;
  exch.tradingOptionsLoad = &LoadTradingOptions;
  exch.altCurrencyLoad = &AltCurrencyLoad;
  exch.specialPriceProducts = &PromoProductsBuildFromMemory;
  exch.reloadPrompt = [](const char* text) { MPromptF("%s", text); };
  exch.promoPackageProducts = [] { EnsurePackageProducts(); };   // changed packages: their products again
  pay.day.dataMonStartOfDay = &exchange::DataMonStartOfDay;
  pay.day.dataMonEndOfDay = &exchange::DataMonEndOfDay;
  pay.day.soldOutClear = [] { exchange::SoldOutClear(); };
  pay.day.vatShiftStartOfDay = &VatShiftStartOfDay;
  // The booking program's products are the master's to import (the others take its change script).
  pay.day.sportsProductImport = [] { return g_IsMaster ? SportsBooker().ProductImport() : 0; };
  pay.printCheque = [](int32_t pence) { return PrintCheque(pence, TradingNow()); };
  pay.menu.requestLocalDBUpdate = &exchange::RequestLocalDBUpdate;
  pay.menu.checkLocalDBUpdate = &exchange::CheckLocalDBUpdate;
  pay.menu.fetchLocalDBUpdate = &exchange::FetchLocalDBUpdate;
  journal::Hooks().activeKeyList = [](int* number, std::string* name, int* page) {
    CYQList2* list = MenuLists().GetCurrent();
    if (!list) return false;
    *number = list->ListNo();
    *page = list->Page();
    ListDescription(list->ListNo(), *name);
    return true;
  };
}

}  // namespace brenlo::trading
