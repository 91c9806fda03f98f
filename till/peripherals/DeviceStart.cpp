#include "till/peripherals/DeviceStart.h"

#include "devices/DevPanel5/DevPanel5.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/peripherals/Indicators.h"
#include "till/peripherals/Scanner.h"
#include "till/peripherals/iButtonSer.h"

void DevStartReaders() {
  int port = 0;
  CfgTillGetInt("iButtonPort", &port);
  if (port > 0) CiButtonSer::Instance().Start(port);
  CIndicators::Initialize();
}

void DevShutdown() {
  ScannerClose();
  if (!CiButtonSer::Instance().Stop()) LogPrintf("CiButtonSer: the reader did not stop in time");
  CIndicators::Close();
  CloseAllDevices();
}
