// The alternative-currency settings that the payments and the currency characters read.
#pragma once

// "AltCurrencyEnable" (this till's row), "AltCurrencyMode" and "AltForexNo" (system row).
void LoadAltCurrencySettings();
extern int g_AltCurrencyEnable, g_AltCurrencyMode, g_AltForexNo;
