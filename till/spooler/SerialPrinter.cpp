/*
 * Sends one job over a serial port as a state machine, stepped by its caller until the result is
 * no longer -1. Position, timer, flow-control mark and unsent bytes live in the PrinterEntry, so a
 * wait is spread over many calls. A job passes an optional ENQ exchange, loops between kNextLine
 * and kSend, and leaves through Finish, which readies the entry for the next job. The code only
 * sets and tests p.timer and relies on it running down between calls. The port stays open across
 * jobs until SerialPrinterClose.
 */
#include "till/spooler/SerialPrinter.h"

#include <cctype>
#include <strings.h>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/devsio/DevSio.h"
#include "till/spooler/LineReader.h"
#include "till/spooler/PrtNotify.h"

namespace brenlo::spooler {

namespace {

constexpr char kDc1 = 0x11, kDc3 = 0x13;
constexpr int kLineTimeoutMs = 5000;
constexpr int kEnqWaitMs = 1000;
constexpr int kReadyPauseMs = 500;
constexpr size_t kPiece = 8;

// Procedure states.
enum { kStart = 0, kEnqAnswer, kWaitXon, kNextLine, kSend, kPause, kEndAnswer };

const std::string* Attr(const PrinterEntry& p, const char* key) {
  if (!p.attrs) return nullptr;
  auto it = p.attrs->find(key);
  return it == p.attrs->end() ? nullptr : &it->second;
}

// The setting with the till number wins over the one without: on till 5, printer "BON" looks up
// BAUD_5BON, then BAUD_BON. A value of 0 or less counts as not set.
int BaudOf(const PrinterEntry& p, int port) {
  int baud = 0;
  if (IniGetInt(nullptr, text::Format("BAUD_%d%s", g_TillNo, p.name.c_str()).c_str(), &baud) == 0 && baud > 0) return baud;
  if (IniGetInt(nullptr, text::Format("BAUD_%s", p.name.c_str()).c_str(), &baud) == 0 && baud > 0) return baud;
  return port == 7 ? 38400 : 9600;
}

// Reads what the printer sent: the flow-control bytes set or clear the XON mark; true when any byte came.
bool ReadInput(PrinterEntry& p, int port) {
  char buf[64];
  bool any = false;
  for (int n; (n = DevSioReadx(port, buf, sizeof buf)) > 0;) {
    any = true;
    for (int i = 0; i < n; ++i) {
      if (buf[i] == kDc1) p.xoff = false;
      else if (buf[i] == kDc3) p.xoff = true;
    }
  }
  return any;
}

// With FloType 1 the answer comes from p.xoff, which keeps its value between calls and jobs, so
// the waiting input must be read first to bring it up to date.
bool Ready(PrinterEntry& p, int port) {
  if (p.row.FloType == 1) {
    ReadInput(p, port);
    return !p.xoff;
  }
  return (DevSioModin(port) & (port == 7 ? 0x20 : 0x10)) != 0;
}

int Finish(PrinterEntry& p, int result) {
  p.procState = kStart;
  p.timer = 0;
  p.pending.clear();
  return result;
}

}  // namespace

int SerialPortOf(const PrinterEntry& p) {
  if (p.row.Chan > 0) return p.row.Chan;
  int n = 0;
  for (char c : p.port)
    if (std::isdigit(static_cast<unsigned char>(c))) n = n * 10 + (c - '0');
  return n;
}

int spoolr_do_serial(PrinterEntry& p) {
  const int port = SerialPortOf(p);
  if (!(p.flags & kPrtDeviceOpen)) {
    if (DevSioOpenInit(port, BaudOf(p, port), 0, 0) != 0) return Finish(p, kStateOff);
    DevSioModout(port, port == 7 ? 1 : 3);
    p.flags |= kPrtDeviceOpen;
  }
  const std::string* enq = Attr(p, "ENQ");
  switch (p.procState) {
    case kStart:
      p.lineFailures = 0;
      p.waitedReady = false;
      if (p.row.FloType == 1 && enq) {
        // Waiting bytes are read away first, or an old one would pass for the answer to the ENQ.
        ReadInput(p, port);
        DevSioWrite(port, enq->data(), static_cast<int>(enq->size()), 1);
        p.timer = kEnqWaitMs;
        p.procState = kEnqAnswer;
        return -1;
      }
      p.procState = p.row.FloType == 1 && p.state == kStateOffline ? kWaitXon : kNextLine;
      return -1;
    case kEnqAnswer: {
      char b;
      if (DevSioReadx(port, &b, 1) > 0) {
        // Any byte counts as an answer. A DC3 still moves on to the lines, but kSend then holds
        // them back until a DC1 comes or its five seconds run out.
        if (b == kDc3) p.xoff = true;
        p.procState = kNextLine;
        return -1;
      }
      return p.timer > 0 ? -1 : Finish(p, kStateOffline);
    }
    case kWaitXon: {
      // An offline printer with flow control but no "enq": its DC1 says it is back.
      char buf[64];
      for (int n; (n = DevSioReadx(port, buf, sizeof buf)) > 0;)
        for (int i = 0; i < n; ++i) {
          if (buf[i] == kDc1) {
            p.xoff = false;
            p.procState = kNextLine;
          } else if (buf[i] == kDc3) {
            p.xoff = true;
          }
        }
      // No timer is tested here: the job stays busy until a DC1 arrives.
      return -1;
    }
    case kNextLine: {
      if (const std::string* init = Attr(p, "LINEINIT"); init && strncasecmp(p.row.Type, "TM-U950", 7) == 0)
        DevSioWrite(port, init->data(), static_cast<int>(init->size()), 1);
      ReadLine line;
      if (!SpoolReadLine(p, line)) {
        if (!enq) return Finish(p, 0);
        DevSioWrite(port, enq->data(), static_cast<int>(enq->size()), 1);
        const std::string* tmo = Attr(p, "ENQTMO");
        // The low five bits of the first ENQTMO byte are the seconds to wait, 31 at most: a byte
        // 0x05 gives 5000 ms. Without the attribute it is 2000 ms.
        p.timer = (tmo && !tmo->empty() ? (static_cast<unsigned char>((*tmo)[0]) & 0x1F) : 2) * 1000;
        p.procState = kEndAnswer;
        return -1;
      }
      // pending shrinks as pieces go out, while lineBytes keeps the whole line for a repeat after
      // a failed write.
      p.lineBytes = p.pending = line.bytes;
      p.timer = kLineTimeoutMs;
      p.procState = kSend;
      return -1;
    }
    case kSend: {
      if (p.pending.empty()) {
        p.procState = kNextLine;
        return -1;
      }
      if (!Ready(p, port)) {
        p.waitedReady = true;
        return p.timer > 0 ? -1 : Finish(p, kStateOffline);
      }
      if (p.waitedReady) {   // the printer was busy: give it a moment before the next piece
        p.waitedReady = false;
        p.timer = kReadyPauseMs;
        p.procState = kPause;
        return -1;
      }
      // One piece goes out per call, with readiness tested before it: a 20-byte line takes pieces
      // of 8, 8 and 4.
      const int n = static_cast<int>(std::min(kPiece, p.pending.size()));
      if (DevSioWrite(port, p.pending.data(), n, 1) != n) {
        if (++p.lineFailures >= 3) return Finish(p, kStateError);
        p.pending = p.lineBytes;   // the line again from its start
        return -1;
      }
      p.pending.erase(0, static_cast<size_t>(n));
      p.timer = kLineTimeoutMs;
      // Reported after the first piece that gets through, and not again while the state stays the
      // same. This also clears an earlier failure state.
      if (p.state != kStatePrinted) {
        p.state = kStatePrinted;
        prt_notify(p.row.TillNo ? p.row.TillNo : g_TillNo, p.name, p.sendingTill, 0, kStatePrinted, 0, false, p.row.Linpp);
      }
      return -1;
    }
    case kPause:
      if (p.timer > 0) return -1;
      // The line timeout starts afresh, because kSend tests readiness again before it writes.
      p.timer = kLineTimeoutMs;
      p.procState = kSend;
      return -1;
    case kEndAnswer: {
      char b;
      if (DevSioReadx(port, &b, 1) > 0) return Finish(p, 0);
      return p.timer > 0 ? -1 : Finish(p, kStateOffline);
    }
    default:
      return -91;
  }
}

void SerialPrinterClose(PrinterEntry& p) {
  if (!(p.flags & kPrtDeviceOpen)) return;
  const int port = SerialPortOf(p);
  // The output lines are dropped while the port is still open. Clearing the flag afterwards makes
  // the next job open the port again.
  DevSioModout(port, 0);
  DevSioClose(port);
  p.flags &= static_cast<uint16_t>(~kPrtDeviceOpen);
}

}  // namespace brenlo::spooler
