// The device layer's remaining entries: the PC flag and the old numeric display of the terminal.
#pragma once

// 1 unless the till was started with the command-line flag "PC" (the payment screen then waits a
// second after drawing its display).
int DevNotPcMode();
void DevSetPcMode(bool pc);   // the start-up's reading of the flag

// The terminal's old numeric display, which the till still calls at shutdown and when it shows an
// amount: there is no such display; the calls take their arguments and do nothing.
void DevNoOp();
void DevNumDispOpen(int port);
void DevNumDispClose();
void DevNumDispClear();
void DevNumDispAmount(long long pence);
void DevNumDispText(const char* text);
