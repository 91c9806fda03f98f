/*
 * Starts and stops the one hand-held transport with trading. The start does nothing on a till that
 * is not the master; otherwise it exports the devices' files, sets the port and any test devices,
 * and then opens the service. The end stops it if it runs.
 */
#include "till/tables/handheld/HandHeld.h"

#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "platform/paths/Paths.h"
#include "till/base/Settings.h"
#include "till/tables/handheld/ExtExport.h"
#include "till/tables/handheld/ExtTransport.h"

namespace brenlo::handheld {

void SetDevicePort(int port) { ExtTransport().SetDevicePort(port); }

int TradingStarted() {
  if (!g_IsMaster) return 0;
  // Comes before the Running check, so a repeated call exports again.
  CYQExtExport::ExportAtStart();
  CYQExtTransport& transport = ExtTransport();
  if (transport.Running()) return 1;
  int port = CYQExtTransport::kPort;
  IniGetInt("KWNET", "HHPORT", &port);
  transport.SetListenPort(port);
  int testFile = 0;
  IniGetInt("KWNET", "HHTESTFILE", &testFile);
  if (testFile) transport.ReadTestFile(brenlo::paths::Map("YExtTest.txt"));
  const int started = transport.Start();
  if (started == 1) {
    LogPrintf("hand-held service on port %d (devices answered on port %d)", transport.ListenPort(),
              transport.DevicePort());
    return 1;
  }
  // With 0 the reason is in LastError; -2030 and -2031 are themselves the thread errors.
  if (started == 0) LogPrintf("hand-held service on port %d not started: socket error %d", port, transport.LastError());
  else LogPrintf("hand-held service on port %d not started: thread error %d", port, started);
  return 0;
}

void TradingEnded() {
  CYQExtTransport& transport = ExtTransport();
  if (!transport.Running()) return;
  transport.Stop();
  LogPrintf("hand-held service stopped");
}

}  // namespace brenlo::handheld
