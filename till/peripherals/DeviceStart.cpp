#include "till/peripherals/DeviceStart.h"

#include "devices/DevPanel5/DevPanel5.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/peripherals/Indicators.h"
#include "till/peripherals/SCControl.h"
#include "till/peripherals/SCLink.h"
#include "till/peripherals/Scanner.h"
#include "till/peripherals/iButtonSer.h"

void DevStartReaders() {
  int port = 0;
  CfgTillGetInt("iButtonPort", &port);
  if (port > 0) CiButtonSer::Instance().Start(port);
  CIndicators::Initialize();
  // The contactless reader: its library bound once (the till goes on without it), then its thread.
  CDevSCLink::Load();
  CDevSCControl::Start();
}

void DevShutdown() {
  ScannerClose();
  if (!CiButtonSer::Instance().Stop()) LogPrintf("CiButtonSer: the reader did not stop in time");
  CDevSCControl::Stop();
  CIndicators::Close();
  CloseAllDevices();
}
