/*
 * Starts three shared settings at 0, then loads one from the till's and two from the system's
 * configuration.
 */
#include "till/base/AltCurrency.h"

#include "till/base/Config.h"

int g_AltCurrencyEnable = 0, g_AltCurrencyMode = 0, g_AltForexNo = 0;

void LoadAltCurrencySettings() {
  CfgTillGetInt("AltCurrencyEnable", &g_AltCurrencyEnable);
  CfgSysGetInt("AltCurrencyMode", &g_AltCurrencyMode);
  CfgSysGetInt("AltForexNo", &g_AltForexNo);
}
