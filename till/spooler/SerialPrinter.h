// Serial printers (link 1): the job's lines go to the printer's serial port in pieces of at most 8
// bytes, each when the printer is ready (XON/XOFF flow control with `FloType` 1, else its ready line);
// with a model that defines "enq" the printer must answer it before and after the job.
#pragma once

#include "till/spooler/PrinterList.h"

namespace brenlo::spooler {

// The print procedure, one step per call: -1 busy, 0 printed, else the failure as a printer state
// (1 no answer in time, 3 the port cannot be opened, 4 a line could not be sent after three tries).
int spoolr_do_serial(PrinterEntry& printer);
// The serial channel of a printer: its Chan, else the digits of its Port ("COM3" is 3).
int SerialPortOf(const PrinterEntry& printer);
// Closes the port of a serial printer (the list is freed).
void SerialPrinterClose(PrinterEntry& printer);

}  // namespace brenlo::spooler
