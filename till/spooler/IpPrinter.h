// Network printers: receipt and kitchen printers that take raw ESC/POS bytes on TCP port 9100. One
// connection per printer address, shared by every printer entry with that address, polled by the
// spooler on the work thread (non-blocking; no call waits).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Poller.h"
#include "till/spooler/PrinterList.h"

namespace brenlo::spooler {

// The print procedure of a network printer, one step per call (a step sends every line the socket takes,
// up to the end-of-job status): -1 busy, 0 printed (or nothing to do),
// else the failure as a printer state (3 turned off or not connected: the job stays for later).
int spoolr_do_ip(PrinterEntry& printer);
// The socket the printer's job waits on between steps, added to fds with what the step waits for: its
// answers (readable; a closed connection reads so too) and, while it connects or its lines do not fit
// the socket, room to send (writable). Nothing when no job of the printer is under way on it.
void IpPrinterWaits(const PrinterEntry& printer, std::vector<net::Poller::Ready>& fds);
// Closes and forgets every network printer connection (end of the work thread).
void IPPrintersClose();
// The port network printers listen on: 9100; tests point it at a listener of their own.
void SetIpPrinterPort(uint16_t port);
// The name of a Windows Sockets error number, "Whatever" for one not named.
const char* IpErrorName(int code);

}  // namespace brenlo::spooler
