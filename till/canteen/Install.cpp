/*
 * Connects the canteen link to the rest of the till through function pointers, so that the lower
 * layers can call it without including its headers. Install only fills the hooks; Start, reached
 * through one of them, loads the modes, sets up the request folder and then starts the generation
 * that the mode names. Stop resets the exchange. Hooks that depend on the mode read it on each
 * call, so they may be installed before Start has loaded it.
 */
#include "till/canteen/Install.h"

#include <string>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/ShellHooks.h"
#include "till/canteen/CanteenAllergies.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenPayment.h"
#include "till/canteen/CanteenReceipt.h"
#include "till/canteen/CanteenTrading.h"
#include "till/canteen/CanteenTradingNew.h"
#include "till/canteen/CanteenUser.h"
#include "till/dialogs/DialogHooks.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/payments/PaymentHooks.h"
#include "till/printing/bodies/Bodies.h"
#include "till/trading/TradingHooks.h"

namespace brenlo::canteen {

namespace {

// A canteen till's request folder is the canteen's.
bool OwnsLoyReq() { return CanteenModes().kind != 0 && !CCanteenUser::Folder().empty(); }

bool ManualUserEntry(const char* title, bool alwaysConfirm, bool offerOffline, bool acceptUnnamedById, bool sixDigits,
                     DialogHooks::CanteenEntryUser* out) {
  const CCanteenUserRec* user =
      CCanteenControl::ManualUserEntry(title, alwaysConfirm, offerOffline, acceptUnnamedById, sixDigits);
  // No user means false, with out left untouched. A caller that passes null for out learns only
  // whether a user was found.
  if (!user) return false;
  if (out) {
    out->id = user->Id;
    out->surname = user->Name1;
    out->firstName = user->Name2;
    out->type = user->Type;
    out->unnamed = user->NoName != 0;
    out->bioClass = user->BioClass();
  }
  return true;
}

}  // namespace

void Start() {
  // Must come first: OwnsLoyReq and the choice of generation below both read the mode.
  CanteenModesLoad();
  std::string folder;
  // With the setting missing or blank, Setup is not called, but the generation's own start below
  // still runs.
  if (CfgSysGetString("LoyReq", folder) && !brenlo::text::TrimBlanks(folder).empty()) {
    int timeout = 10;
    // Set again so that a failed read ends with 10 seconds, whatever it left in timeout.
    if (!CfgSysGetInt("LoyTMO", &timeout)) timeout = 10;
    CCanteenUser::Setup(std::string(brenlo::text::TrimBlanks(folder)).c_str(), timeout);
    const int loyType = CfgSysInt("LoyType");
    // Has to follow Setup, since OwnsLoyReq is true only once a folder is set. This branch just
    // writes the log line.
    if (OwnsLoyReq() && (loyType == 1 || loyType == 4))
      LogPrintf("Canteen: the loyalty host (LoyType %d) is refused: its folder %s is the canteen's request folder",
                loyType, CCanteenUser::Folder().c_str());
  }
  // Each generation has its start of its own: the first empties the registry's list (its sales are not
  // taken up again), the second keeps the sales the registry took back and opens its sale 1 again.
  if (CanteenModes().kind == 1) CCanteenControl::Startup();
  // The mode is either 1 or 2, so at most one of the two starts runs; any other value runs
  // neither.
  if (CanteenModes().kind == 2) CCanteenTradingNew::StartupSetup();
}

void Stop() { CCanteenUser::Reset(); }

// Stores pointers and runs no canteen work itself.
void Install() {
  Hooks().canteenRequestTick = &CanteenSimulatorPoll;
  Hooks().canteenOwnsLoyReq = &OwnsLoyReq;
  Hooks().tradesAsCanteen = [] { return CanteenModes().kind != 0; };
  TradingHooksGet().canteenStart = &Start;
  TradingHooksGet().canteenStop = &Stop;
  DialogHooksGet().canteenManualUserEntry = &ManualUserEntry;
  PaymentHooksGet().canteenPaymentStamp = &CanteenPaymentStamp;
  TradingHooksGet().canteenAllergenCheck = &CanteenCheckAllergiesPLU;
  TradingHooksGet().canteenPriceEntry = &CanteenPriceEntry;
  TradingHooksGet().canteenTrading = &CCanteenTrading::Run;
  TradingHooksGet().canteenTradingNew = [] { CCanteenTradingNew::DoTrading(); };
  Hooks().canteenTick = &CCanteenTrading::OfflineIndicator;
  Hooks().canteenNewTick = &CCanteenTradingNew::TimerTick;
  brenlo::exchange::ExchHooks().biometricsChanged = &CCanteenTradingNew::FingerprintsChanged;
  PaymentHooksGet().typeTender[6] = &CanteenAccountTender;
  brenlo::printing::ReceiptMakerSet(1, &CanteenFirstReceiptMake);
  brenlo::printing::ReceiptMakerSet(2, &CanteenReceiptMake);
}

}  // namespace brenlo::canteen
