#include "till/payments/Install.h"

#include "till/base/ShellHooks.h"
#include "till/base/Globals.h"
#include "till/exchange/CashRsp.h"
#include "till/payments/PaymentHooks.h"
#include "till/network/NetworkHooks.h"
#include "till/network/Packet.h"
#include "till/network/StatusExchange.h"
#include "till/payments/Payments.h"
#include "till/payments/remote/RemoteCommands.h"
#include "till/screen/ScreenHooks.h"
#include "till/transaction/GlobalStatus.h"

namespace brenlo::payments {

namespace {

// A slave takes the master's day fields and its remote-command counter from the status exchange.
void TakeExchangeReply(const uint8_t* reply, int length) {
  TakeStatusReply(reply, length);
  if (length >= network::status11::kRemoteCounter + 2)
    RemoteCommandCounterTake(network::GetU16(reply + network::status11::kRemoteCounter));
}

}  // namespace

void Install() {
  Hooks().reportsDayInit = &ReportsDayInit;
  Hooks().remCmdPoll = &RemCmdPoll;
  PaymentHooks& pay = PaymentHooksGet();
  pay.cashRspPostNoSale = [](int server, int reason, const char* text) {
    return static_cast<int>(CashRspPostNoSale(server, reason, text) != 0);
  };
  pay.day.cashRspEndOfDay = [] { CashRspEndOfDay(); };
  ScreenHooks& screen = ScreenHooksGet();
  screen.remoteCommandWaiting = &YQRemCmdWaiting;
  screen.commandPending = [] { return CGlobalStatus::GetCommandStatus(g_TillNo) == 1; };
  screen.commandRefuse = [](int status, const char* text) {
    CGlobalStatus::SetCommandStatus(g_TillNo, status, 0, text ? text : "");
  };
  network::NetworkHooks& net = network::NetHooks();
  net.remoteCommandCounter = &RemoteCommandCounter;
  net.takeStatusReply = &TakeExchangeReply;
  net.fillStatusReply = [](uint8_t* reply) { FillStatusReply(reply, kStatusReplyDayEnd); };
}

}  // namespace brenlo::payments
