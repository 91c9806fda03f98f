/*
 * Builds a complete settings object from the till's settings file and the master rules, then
 * copies it over the shared one under a lock. The getter loads on first use and afterwards hands
 * out a reference to that shared object, so a later load shows through it.
 */
#include "till/transaction/TranSettings.h"

#include <atomic>
#include <mutex>

#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/transaction/MasterRules.h"

namespace {
std::mutex g_lock;
TranSettings g_settings;
std::atomic<bool> g_loaded{false};

int Read(const char* key, int preset) {
  int v = preset;
  IniGetInt(nullptr, key, &v);
  return v;
}
}  // namespace

void TranSettingsLoad() {
  TranSettings s;
  s.price0UseDefault = Read("PRICE_0_USEDEFAULT", 0) != 0;
  s.subtotDiscountLimit = Read("SUBTOTDISCOUNTLIMIT", 0) != 0;
  s.promoMode = Read("PROMOMODE", 0);
  s.promoRules2017 = MasterRulesInt("PROMORULES2017", 0);
  s.promoRules2018 = MasterRulesInt("PROMORULES2018", 0);
  // Same key as above with another preset, so promoRules2018 must be read first: without the key
  // and with 2018 at 1, the plain limit is off and this one on.
  s.subtotDiscountLimit4 = Read("SUBTOTDISCOUNTLIMIT", s.promoRules2018 != 0 ? 1 : 0) != 0;
  int disc = 0, surch = 0;
  // -1 stands for an absent key. A present 0 switches both off, and the two separate keys are then
  // not read.
  const int byItem = Read("PROMOCALCBYITEM", -1);
  if (byItem != -1) {
    disc = surch = byItem;
  } else {
    disc = Read("PROMOCALCBYITEMDISCOUNT", 0);
    surch = Read("PROMOCALCBYITEMSURCHARGE", 0);
  }
  if (disc || surch) LogPrintf("CTransaction::DiscCalcul using special promo calc %d:%d", disc, surch);
  // Any non-zero value sets its bit: discounts 5 and surcharges 0 give 1, both set give 3.
  s.discCalculMode = (disc ? 1 : 0) | (surch ? 2 : 0);
  s.tableStatusPre2018 = Read("TABLESTATUSADJUSTMODEPRE2018", 0) != 0;
  s.overTenderOldMode = Read("OVERTENDEROLDMODE", 0) != 0;
  s.saveOnAuth = Read("SAVEONAUTH", 1) != 0;
  s.tradingDateAtFinal = Read("TRADINGDATEMODE", 0) == 1;
  s.loyReceiptCopy = Read("LOYRCTCOPY", 0) != 0;
  s.wifiCodes = Read("WIFICODE_MGR_ENABLE", 0) != 0;
  s.historyOff = Read("THOFFTEST", 0) == 1;
  s.xmlTransferLevel = Read("XMLTRANSFERLEVEL", 0);
  s.discountOnMMAlways = Read("ALLOW_DISCOUNT_ON_MM_ALWAYS", 1) != 0;
  std::lock_guard<std::mutex> hold(g_lock);
  g_settings = s;
  g_loaded = true;
}

const TranSettings& TranSettingsGet() {
  if (!g_loaded) TranSettingsLoad();
  return g_settings;
}
