#include "till/trading/Install.h"

#include "till/base/ShellHooks.h"
#include "till/network/NetworkHooks.h"
#include "till/payments/ManagementMenu.h"
#include "till/payments/PaymentHooks.h"
#include "till/registry/RemoteFunction.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/ScreenSaver.h"
#include "till/screen/ScreenServices.h"
#include "till/trading/Authorise.h"
#include "till/trading/KeyList.h"
#include "till/trading/ListInput.h"
#include "till/trading/NoLogin.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/TradingOptions.h"
#include "till/trading/TradingState.h"
#include "till/transaction/TransactionHooks.h"

namespace brenlo::trading {

namespace {

// The lost-master retry of the inter-till requests asks for an authorising server.
int NetRetryAuthorisation(int function) { return GetAuthorisingServer(function, nullptr, 0); }

// A function another till asks for (command 105) waits in the queued-event slot for the trading loop.
void QueueRemoteFunction(uint16_t code, int32_t value, int32_t data, int32_t extra) {
  KWTouch().Queue(InputEvent{code, value, data, extra});
}

}  // namespace

void Install() {
  network::NetHooks().getAuthorisingServer = &NetRetryAuthorisation;
  transaction::TranHooks().liveTransactionLoaded = &TradingStateFromLiveTran;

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
  shell.screenSaverSettingsLoad = &ScreenSaverSettingsLoad;
  shell.closeDown = &CloseDown;

  PaymentHooksGet().doTrading = &DoTrading;
  registry::RemoteFunctionRegister(&QueueRemoteFunction);
}

}  // namespace brenlo::trading
