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
// Whether a job would start on the printer at once: its connection is made and idle.
bool IpPrinterStartsAtOnce(const PrinterEntry& printer);
// The step of the printer's job that needs no wait, for a thread other than the work thread (under the
// list's lock): the start of the job on a connection made, or its lines once the printer has answered,
// as far as the socket takes them; it waits for the printer's answer to the job's start up to
// startWaitMs only (looking for it 20 us first, then asleep), and for nothing else. False when the step
// is the work thread's (a connection to make, the end-of-job status); else result as spoolr_do_ip gives it.
// asked: the job's start status was asked by IpPrinterAskStart just before, under the same hold of the lock.
bool IpPrinterStepAtOnce(PrinterEntry& printer, int& result, int startWaitMs, bool asked = false);
// The bytes sent so far on the printer's connection (status requests and lines); 0 before it has one.
uint64_t IpPrinterBytesSent(const PrinterEntry& printer);
// On a connection made and idle (IpPrinterStartsAtOnce), asks the status a job's start waits for, so that
// the printer answers while the job is taken (the request is the one the idle printer's poll makes: when
// no job follows, its answer is read as that poll's). False when nothing was asked, or when the
// connection was found closed after the request (the work thread makes it again).
bool IpPrinterAskStart(PrinterEntry& printer);
// The socket the printer's job waits on between steps, added to fds with what the step waits for: its
// answers (readable; a closed connection reads so too) and, while it connects or its lines do not fit
// the socket, room to send (writable). Nothing when no job of the printer is under way on it.
void IpPrinterWaits(const PrinterEntry& printer, std::vector<net::Poller::Ready>& fds);
// Closes and forgets every network printer connection (end of the work thread).
void IPPrintersClose();
// The port network printers listen on: 9100; tests point it at a listener of their own.
void SetIpPrinterPort(uint16_t port);
// What a socket error number means ("connection refused"), as brenlo::net::SocketErrorText.
const char* IpErrorName(int code);

}  // namespace brenlo::spooler
