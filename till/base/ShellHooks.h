// Work of the other till subsystems that the shell's threads, tick and shutdown run at their times.
// Each subsystem fills its entries when it starts; an entry left empty is skipped, so the shell runs
// with whatever subsystems the program links.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Poller.h"

struct ShellHooks {
  // Background tick of the waiting trading thread.
  void (*tradingPoll)() = nullptr;               // trading layer's poll, once the till has started
  int (*spoolerPendingOp)() = nullptr;           // the spooler's pending operation; nonzero when done
  int (*isRemoteProtocol)() = nullptr;           // back-office files go through the transfer library
  void (*outReachCheck)() = nullptr;
  void (*keyLockPoll)(int) = nullptr;            // serial key-lock reader of platform 6
  void (*remoteDisplayTick)(int ms) = nullptr;   // customer display, every pass (ms since the last)
  void (*registryTick200)() = nullptr;           // transaction registry, every 200 ms
  int (*loyaltyTick)(int ms) = nullptr;          // loyalty request files, every second
  void (*canteenRequestTick)() = nullptr;        // canteen simulator's request files
  // True while the canteen link owns the "LoyReq" folder: a loyalty file host (LoyType 1 or 4) then
  // must not start there ("LOY%03d.RSP" would be taken by both).
  bool (*canteenOwnsLoyReq)() = nullptr;
  bool (*tradesAsCanteen)() = nullptr;          // the till's sales are the canteen's
  void (*screenSaverTick)(int ms) = nullptr;
  void (*printerStatusNotices)() = nullptr;     // printer state changes to the screen
  void (*schedulerUpdate)() = nullptr;           // time plans, every 10 s under the system lock
  void (*screenSaverSettingsLoad)() = nullptr;   // screen-saver settings, every 10 s
  void (*schedulerAfterUpdate)() = nullptr;      // follow-up of the time plans without the system lock
  void (*memoryProbe)() = nullptr;

  // Work housekeeping and the work thread's 10 ms timer.
  void (*spoolerTick)() = nullptr;
  void (*spoolrDo)() = nullptr;
  void (*spoolrLook)() = nullptr;                // every 200 ms
  void (*innsiteTick)(int ms) = nullptr;
  void (*innsitePoll)() = nullptr;
  void (*microsTick)(int ms) = nullptr;
  void (*microsPoll)() = nullptr;
  void (*eftTimer)(int ms) = nullptr;            // card-terminal driver, every 100 ms
  bool (*eftTickDue)() = nullptr;                // true: the driver's timer runs at the next 10 ms tick
  // The driver's sockets and wake-up that the work thread's wait between two ticks watches besides its
  // own; `dueInMs` lowered to when its next step is due (0: at once).
  void (*eftTickWaits)(std::vector<brenlo::net::Poller::Ready>& fds, int& dueInMs) = nullptr;
  void (*eftPeriodic)() = nullptr;               // card-terminal driver, every second
  void (*eftMessage)(long wParam, long lParam) = nullptr;   // work-thread message 1807
  void (*loyaltyPeriodicCheck)(int) = nullptr;   // every 10 minutes; with 1 at shutdown
  void (*cardServerStart)() = nullptr;           // the loyalty server link, with the worker threads
  void (*cardServerStop)() = nullptr;            // its thread, by the stop message
  void (*reservationStart)() = nullptr;          // the reservation service's link, with the worker threads
  void (*reservationStop)() = nullptr;           // its thread, by the stop message
  void (*hotelStart)() = nullptr;                // the standard hotel interface's settings, once
  void (*messageControlTick)(int ms) = nullptr;  // user messages, every 10 ms
  void (*messageControlPollInbox)() = nullptr;   // user messages' inbox, every 5 s on the master
  void (*messageControlExpire)() = nullptr;      // user messages, every 30 s on the master
  void (*canteenTick)(int ms) = nullptr;         // first canteen generation
  void (*canteenNewTick)(int ms) = nullptr;      // newer canteen, on the data master
  void (*tillStatusTick)(int ms) = nullptr;      // every second
  void (*globalStatusSave)() = nullptr;          // master, every second
  void (*xmlFlush)() = nullptr;                  // every second
  void (*indicatorsPoll)() = nullptr;            // WLAN and battery, every second
  void (*noticeBoardAppend)() = nullptr;         // master, every 5 s after the inbox
  // Message 1835 on the application thread: open (0, the opener's record) or close (-1) the board.
  void (*noticeBoardMessage)(void* screenWindow, intptr_t wParam, const std::string& record) = nullptr;
  // Message 1834 on the application thread: a text of the viewer (wparam 0 title, 1 web address, 2 text
  // file, 3 picture file), then open (0, no text) or close (-1) its window.
  void (*viewerMessage)(void* screenWindow, intptr_t wParam, const std::string& text) = nullptr;
  void (*stockLimitMasterJob)() = nullptr;       // master, every 5 s
  void (*registryVerify)() = nullptr;            // master, every 5 s
  void (*accountsMasterJob)() = nullptr;         // data master with accounts, every 5 s
  void (*depositUsesRetry)() = nullptr;          // deposit uses the data master has not taken, every 30 s
  void (*tableStatesPollTimeOuts)() = nullptr;   // every 60 s
  void (*closeNetworkPrinters)() = nullptr;      // end of the work thread

  // Clock thread.
  void (*topBarUpdateIndicators)() = nullptr;    // every pass
  void (*topBarBlankMessage)() = nullptr;        // first pass of four
  void (*topBarRotate)() = nullptr;              // second pass of four
  void (*topBarDateLine)(const char* text) = nullptr;   // "TDTopBar" zone 3, once a second
  void (*printerFailNotify)() = nullptr;         // every second: the spooler's confirmation poll
  void (*netLogDiagnostics)() = nullptr;         // every fourth second with "NETDIAG"
  void (*registryPurgeOld)() = nullptr;          // master, every second

  // Master poll and remote commands.
  int (*statusExchange)() = nullptr;             // slave: exchange with the master; 0 when it worked
  void (*sweepDeltas)() = nullptr;               // slave: stock-limit changes to the master
  void (*dataMasterPoll)() = nullptr;            // master: poll the data master
  void (*refreshListStock)() = nullptr;          // key lists on the screen
  void (*remCmdPoll)() = nullptr;

  // Start and shutdown of the services.
  void (*consolStart)() = nullptr;
  void (*consolStop)() = nullptr;
  void (*dataMonStart)() = nullptr;
  void (*dataMonStartSecond)() = nullptr;
  void (*dataMonStop)() = nullptr;
  // The record of a loaded configuration script in the till variables (`CYQUtil::SetDBLoadInfo`).
  void (*setDBLoadInfo)(const char* source, const char* path, const char* file) = nullptr;
  void (*rtbuStart)() = nullptr;                 // real-time backup threads of the tables that hold money
  void (*rtbuStop)() = nullptr;
  // The till's own windows (Qt): the splash of the start with its status line, made and shown only with
  // a display; and the mouse cursor that option c hides over them.
  void* (*splashOpen)(const char* version, const char* status) = nullptr;
  void (*splashStatus)(void* splash, const char* status) = nullptr;
  void (*splashClose)(void* splash) = nullptr;
  void (*cursorShow)(int show) = nullptr;
  // The banner marquee over the touch screen window (the till's Qt windows): made and started with its
  // text and colour (a Windows colour value); closed with what the first call gave.
  void* (*bannerOpen)(void* screenWindow, const char* text, unsigned colour) = nullptr;
  void (*bannerClose)(void* banner) = nullptr;
  void (*tableGroupingStopMonitor)() = nullptr;
  void (*opdbOpenPool)(const char* connect) = nullptr;
  void (*opdbCloseAll)() = nullptr;
  void (*upgradeTillDatabase)() = nullptr;       // one-time conversions of the operational database
  void (*journalStart)() = nullptr;
  void (*journalShutdown)() = nullptr;           // system event of the shutdown and close
  void (*eftShutdown)() = nullptr;               // card driver's monitor, before the devices
  void (*deviceShutdown)() = nullptr;            // card driver, OPOS device, pole display, libraries
  void (*tillStatusInit)() = nullptr;
  void (*reportsDayInit)() = nullptr;
  void (*closeDown)(const char* reason) = nullptr;   // logs "Closing down: %s", closes devices
  void (*oposDrawerOpen)(int drawer) = nullptr;  // OPOS device of the platform (message 1810)
  // The touch screen has opened (1) or is about to close (0): what draws on it from other threads
  // starts or stops. A till without a screen never calls it.
  void (*screenOpen)(int open) = nullptr;
  // one print job on the journal printer of a till (0: this till)
  void (*journalPrint)(int till, const char* lines) = nullptr;
};

ShellHooks& Hooks();
