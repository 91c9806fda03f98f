// Cash drawers of the device layer. Drawers are numbered 0 and 1 here (1 and 2 at the OPOS device and
// the direct drawer library). A drawer opens by one of four routes: the receipt printer's kick
// ("DRAWER" set), the direct drawer library of platform 9, the OPOS device object, or the terminal
// library's drawer (the terminal's driver: its in-process fake or posiosim on this machine).
#pragma once
#include <string>

// Opens a drawer; 0 (on platform 9: 0 when the library opened it, 1 when not). The terminal route logs
// "Drawer %d opened" with the drawer's number as the operator knows it (0 is "Drawer 1").
int DevDrawerOpen(int drawer);
// Nonzero while the drawer stands open; 1 without asking when "DRAWERNOSENSOR" is set.
int DevDrawerIsOpen(int drawer);
// The setting "DRAWERNOSENSOR" [0]: the drawers have no sensor.
int DevDrawerNoSensor();
// Whether the settings file has "DRAWER": the drawer hangs on a printer.
bool DevDrawerOnPrinter();
// "DRAWER" parsed: the printer's logical name, then the on and off times (100 and 200 when not
// given), separated by commas, spaces, tabs or line feeds; false when the key is missing.
bool DevDrawerSetting(std::string& printer, int& onMs, int& offMs);

// The print spooler's drawer command (printer logical name, drawer, on time, off time), filled by the
// spooler's Install; null: a drawer on a printer is only logged.
using DevDrawerPrinterCommand = int (*)(const char* printer, int drawer, int onMs, int offMs);
void DevDrawerSetPrinterCommand(DevDrawerPrinterCommand command);

// The direct drawer library of platform 9 ("DrawerQarnSeries", "<root>/EXE/DrawerQarnSeries.so"),
// drawers counted from 1. Loaded on first use, once; a failed load is logged once and not retried.
class CDrawerDirect {
 public:
  static int Load();
  static int Open(int drawer);
  static int IsOpen(int drawer);
  static void Reset();   // not tried yet (tests and tools)
};

// The terminal simulated in this process (tests, tillscript): the terminal's driver becomes an
// in-process fake whose drawers these move and count. Any of them installs the fake when needed;
// Reset also forgets every open and count.
void DevDrawerSimSetOpen(int drawer, bool open);
int DevDrawerSimOpenCount(int drawer);
// 1 while the simulated drawer itself stands open (the terminal's one sensor reports either drawer).
int DevDrawerSimIsOpen(int drawer);
void DevDrawerSimReset();
