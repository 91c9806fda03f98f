// The trading options of this till's configuration row and settings file, read at start and again
// when the configuration changes; the one-off customer-setting migration; the remote-access start;
// and the close-down of the till's services.
#pragma once
#include <cstdint>
#include <string>

struct TradingOptions {
  int pluShift = 0, serverTimeout = 0, reasonMask = 0, pluText = 0, priceAheadEnable = 0, voidChild = 0;
  int keyOutLogoff = 0, beepEnable = 1, beepPitch = 1000, prcDflt = 0, cashLimitDrawer = 0;
  int price0UseDefault = 0, testMode = 0, vatShift = 3, netMapCheck = 1, fpOption = 1;
  int ftpTimer1 = 5, ftpTimer2 = 1, ftpPort = 0, ftpInitMaxTry = 3;
};
TradingOptions& TradingOptionsGet();

void LoadTradingOptions();
// "VATSHIFT": 1 to 3 kept, anything else 0.
void LoadVatShiftSetting();
void MigrateCustomerSettings();
// Remote access through the outbound transfer library; true when started.
bool InitFtp();
// The library's status callback: bit 0 shows the information line's ".XFER" cell 1, bit 1 hides cell 2;
// a status word is kept for the connection indicator.
void TransferIndicatorSet(int32_t state);
// The FTP password: [REMOTE] PASSWORD of the till's settings file, else the system setting
// "RemotePassword"; false when neither holds one.
bool FtpPassword(std::string& password);
// The till's services closed in order, with the reason logged.
void CloseDown(const char* reason);
void CloseDownQuiet(const char* reason);
int CustomersEnabled();
