// The platform start-up of the terminal's OPOS devices and its pole display, run by the application's
// peripheral start (and by the drivers, so that they run the same code): platform 4 the bridge
// library's device object with every device opened; platforms 5 to 11 and 13 the till's own hosts
// behind the router, each device opened by its platform's name; platform 9 the pole display. Also the
// two application messages that finish and end it.
#pragma once
#include <functional>
#include <string>

// The device names of a platform's OPOS devices (empty names on a platform without them); the card
// reader of platforms 11 and 13 comes from the settings ("Dunlin_MSR_NAME", "Godwit_MSR_NAME").
struct OposNames {
  std::string msr, drawer1, drawer2, display;
};
OposNames OposNamesFor(int platform);

// Starts the platform's devices; scrType is this till's customer display (2 a two-line display).
// displayReady(enabled) is called, on the display thread, once that thread's display start-up is over
// (the application posts message 1806 with it); null: the router takes the display at once. 1 when the
// worker threads may start now, 0 when they wait for the display thread's report.
int OposStartPlatform(int platform, int scrType, std::function<void(int enabled)> displayReady = nullptr);

// Message 1806: on platforms 5 to 11 and 13 the router's display becomes the display thread's host when
// enabled is non-zero, else none.
void OposDisplayReady(int enabled);
// Waits at most timeoutMs for the display thread's report; true when it came (or none is expected).
bool OposDisplayReadyWait(int timeoutMs);

// Shutdown: the device object's Finish, then it is deleted; on platform 9 the pole display's stop.
void OposShutdown();

// The bit set of the platform-4 open (0 display, 1 card reader, 2 keylock, 4 and 5 the drawers).
int OposOpenAll(void* parent);

// Waits until the hosts have carried out the commands posted to them (drivers between steps).
void OposSettle();
// The hosts' window of the card reader and drawers and the display thread's (tests; null without).
class COPOSDialog;
class COPOSDialog2;
COPOSDialog* OposReaderHost();
COPOSDialog2* OposDisplayHost();
