// Cash drawers of the device layer. Drawers are numbered from 0 (two at most); any other number is
// never driven. A drawer on a printer ("DRAWER" set) is kicked through the printer kick that the
// spooler installs; any other drawer is a simulator whose sensor tests and tillscript move.
#pragma once

// Opens drawer 0 or 1; any other number is ignored. The simulator logs "Drawer %d opened" with the
// drawer's number as the operator knows it (0 is "Drawer 1") and reports it open until closed.
void DevDrawerOpen(int drawer);
// 1 while the drawer is open; always 1 without a sensor; 0 for a number other than 0 or 1.
int DevDrawerIsOpen(int drawer);
// The setting "DRAWERNOSENSOR" [0]: the drawers have no sensor.
int DevDrawerNoSensor();
// Whether the text setting "DRAWER" is present: the drawer hangs on the receipt printer.
bool DevDrawerOnPrinter();
// The printer kick for a drawer on the printer (null: none installed; the open is then only logged).
void DevDrawerSetPrinterKick(void (*kick)(int drawer));

// The simulator: moves a drawer's sensor (numbers other than 0 or 1 are ignored), counts the opens,
// and forgets everything.
void DevDrawerSimSetOpen(int drawer, bool open);
int DevDrawerSimOpenCount(int drawer);
void DevDrawerSimReset();
