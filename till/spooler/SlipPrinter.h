// Slip printers on a serial channel (models "TM-295" and "TM-5000-S"): each slip is asked for, printed
// while it stays inserted, released and waited for until it is taken out; a job with more lines than a
// slip holds (or a "next" line) goes on the next slip. The printer answers DLE EOT 5 with its slip
// status and shows that it is ready on its clear-to-send line.
#pragma once

#include "till/spooler/PrinterList.h"

namespace brenlo::spooler {

// The print procedures, one step per call: -1 busy, 0 printed, else the failure as a printer state
// (1 no answer or not ready in time, 3 no status answer, 4 a line could not be sent after three tries).
int spoolr_do_slip295(PrinterEntry& printer);
int spoolr_do_slip5000(PrinterEntry& printer);

// The serial functions the slip procedures use; the till's serial ports unless replaced (a test puts a
// simulated printer here, since a pseudo-terminal has no clear-to-send line).
struct SlipSerialOps {
  int (*openInit)(int port, int baud, int mode, int lineControl);   // 0 opened
  int (*modout)(int port, int bits);
  int (*modin)(int port);                                          // 0x10 clear to send
  int (*write)(int port, const char* data, int length, int timeout);
  int (*readx)(int port, char* buffer, int length);
};
// Null restores the till's serial ports.
void SetSlipSerialOps(const SlipSerialOps* ops);

}  // namespace brenlo::spooler
