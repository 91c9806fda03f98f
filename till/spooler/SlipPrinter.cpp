/*
 * Prints a job slip by slip on two printer models through one state machine. Each public call
 * builds a short-lived Slip around the PrinterEntry and runs a single Step, so whatever must last
 * between calls has to be in the entry. A page goes from asking for a slip, through its lines, to
 * waiting for its removal, and then starts over at kPage or ends the job. Timers are only set and
 * tested here and must run down between calls. The serial functions are reached through one shared
 * table, g_ops.
 */
#include "till/spooler/SlipPrinter.h"

#include <algorithm>
#include <cerrno>

#include "till/base/Globals.h"
#include "till/devsio/DevSio.h"
#include "till/spooler/LineReader.h"
#include "till/spooler/PrtNotify.h"
#include "till/spooler/SerialPrinter.h"

namespace brenlo::spooler {

namespace slipproc {

const SlipSerialOps kDevSio = {DevSioOpenInit, DevSioModout, DevSioModin, DevSioWrite, DevSioReadx};
const SlipSerialOps* g_ops = &kDevSio;

constexpr int kCts = 0x10;
constexpr int kPollMs = 500;
constexpr int kLineTimeoutMs = 5000;
constexpr int kReadyWaitMs = 2000;
constexpr int kCommandReadyMs = 5000;
constexpr int kInsertedWaitMs = 1000;
constexpr int kRemovedWaitMs = 750;
constexpr int kPolls = 10;

// Slip states reported while a slip is printed.
enum { kSlipInserted = 5, kSlipAskInsert = 6, kSlipAskRemove = 7, kSlipPageStart = 9 };

// Procedure states (both models; the TM-5000-S skips the TM-295's own and the other way round).
enum {
  kOpen = 0, kPage, kRevive, kReady5000, kAnswer5000, kPaperCmd, kInsertCmd, kInsertPoll, kInsertAnswer, kInserted,
  kNextLine, kSend, kLineReady, kLineAnswer, kEndPage, kRemovePoll, kRemoveAnswer, kRemoved
};

struct Slip {
  PrinterEntry& p;
  bool tm5000;
  int port;

  bool Cts() const { return (g_ops->modin(port) & kCts) != 0; }
  // True only when the whole length was written. Only the line data in kSend acts on a failure;
  // for commands the result is ignored, and a dead printer shows up by not answering later.
  bool Send(const char* bytes, int n) const { return g_ops->write(port, bytes, n, 1) == n; }
  void AskStatus() const {
    // DLE EOT 5, a byte at a time: the slip status.
    for (char c : {'\x10', '\x04', '\x05'}) Send(&c, 1);
  }
  // One status byte when the printer answered; -1 when nothing came yet.
  int Answer() const {
    char b;
    return g_ops->readx(port, &b, 1) == 1 ? static_cast<unsigned char>(b) : -1;
  }
  // Two bits decide, and they can disagree: 0x12 is present, 0x72 is removed, 0x32 is neither.
  // Such a status keeps both the insert and the remove polls waiting, and ends the page when it
  // comes after a line.
  static bool Present(int status) { return (status & 0x60) == 0; }
  static bool Removed(int status) { return (status & 0x60) == 0x60; }

  void Report(int state, int error = 0) {
    p.state = state;
    prt_notify(p.row.TillNo ? p.row.TillNo : g_TillNo, p.name, p.sendingTill, p.jobNo, state, error, false, p.row.Linpp);
  }
  // Sets the next state and its timer and returns busy, so that a step can end with it. With 0 ms
  // the next call goes straight on.
  int Wait(int next, int ms) {
    p.timer = ms;
    p.procState = next;
    return -1;
  }
  // A failed slip: released, so that the operator can take it out.
  int Fail(int result) {
    Send("\x1bq", 2);
    return Done(result);
  }
  int Done(int result) {
    p.procState = kOpen;
    p.timer = 0;
    p.pending.clear();
    return result;
  }

  int Step();
};

int Slip::Step() {
  switch (p.procState) {
    case kOpen:
      if (!(p.flags & kPrtDeviceOpen)) {
        // Done rather than Fail: there is no open port to send the release command to.
        if (g_ops->openInit(port, 9600, 0, 0) != 0) return Done(kStateOff);
        g_ops->modout(port, 3);
        p.flags |= kPrtDeviceOpen;
      }
      // Set here and not in kPage, since later slips of the job come back to kPage and must keep
      // their count.
      p.slipPage = 1;
      p.procState = kPage;
      return -1;
    case kPage:
      p.slipTries = 0;
      if (tm5000) {
        // Must be read before Report, which overwrites p.state.
        p.slipWasOffline = p.state == kStateOffline;
        Report(kSlipPageStart);
        return Wait(kReady5000, 0);
      }
      if (p.state == kStateOff) {
        // A printer that did not answer before must answer a status request before a slip is asked for.
        Report(kStateOff, 137);
        AskStatus();
        return Wait(kRevive, kPollMs);
      }
      p.procState = kInsertCmd;
      return -1;
    case kRevive:
      if (Answer() >= 0) {
        p.procState = kInsertCmd;
        return -1;
      }
      if (p.timer > 0) return -1;
      // Ten requests go out 500 ms apart, so a silent printer fails after about five seconds.
      if (++p.slipTries >= kPolls) return Fail(kStateOffline);
      AskStatus();
      return Wait(kRevive, kPollMs);
    case kReady5000:
      // The TM-5000-S must show itself ready (and answer, when it was offline) before a slip is asked for.
      if (p.timer > 0) return -1;
      if (!Cts()) {
        if (++p.slipTries >= kPolls) return Fail(kStateOff);
        return Wait(kReady5000, kPollMs);
      }
      // Cleared because kPaperCmd uses slipTries as its step marker: 0 sends the first command, 1
      // the second.
      p.slipTries = 0;
      if (p.slipWasOffline) {
        AskStatus();
        return Wait(kAnswer5000, kPollMs);
      }
      return Wait(kPaperCmd, kCommandReadyMs);
    case kAnswer5000:
      if (Answer() >= 0) return Wait(kPaperCmd, kCommandReadyMs);
      return p.timer > 0 ? -1 : Fail(kStateOffline);
    case kPaperCmd:
      // Slip paper (ESC c 0 4), then the slip sensors (ESC c 4 0), each once the printer is ready.
      if (!Cts()) return p.timer > 0 ? -1 : Fail(kStateOffline);
      if (p.slipTries == 0) {
        // The literal is split because "c" is a hex digit and would otherwise be read as part of
        // the \x escape.
        Send("\x1b" "c0\x04", 4);
        p.slipTries = 1;
        return Wait(kPaperCmd, kCommandReadyMs);
      }
      Send("\x1b" "c40", 4);
      Report(kSlipAskInsert);
      p.slipTries = 0;
      return Wait(kInsertPoll, 0);
    case kInsertCmd:
      Send("\x1b" "c40", 4);
      Send("\x1bq", 2);
      Report(kSlipAskInsert);
      p.slipTries = 0;
      return Wait(kInsertPoll, 0);
    case kInsertPoll:
      if (p.timer > 0) return -1;
      if (!Cts()) {
        // slipTries counts the polls without clear-to-send since the last status answer. As long
        // as the printer answers, the wait for a slip has no limit.
        if (++p.slipTries >= kPolls) return Fail(kStateOffline);
        return Wait(kInsertPoll, kPollMs);
      }
      AskStatus();
      return Wait(kInsertAnswer, kPollMs);
    case kInsertAnswer: {
      const int status = Answer();
      if (status < 0) return p.timer > 0 ? -1 : Fail(kStateOff);
      p.slipTries = 0;
      if (!Present(status)) return Wait(kInsertPoll, kPollMs);
      Report(kSlipInserted);
      return Wait(kInserted, kInsertedWaitMs);
    }
    case kInserted:
      if (p.timer > 0) return -1;
      // Counting starts at 1 and the page ends once slipLines exceeds Linpp: with Linpp 20, twenty
      // single lines bring it to 21. The top margin feed is not counted.
      p.slipLines = 1;
      if (p.row.TopMrg) {
        const char feed[3] = {'\x1b', 'd', static_cast<char>(p.row.TopMrg)};
        Send(feed, 3);
      }
      p.procState = kNextLine;
      return -1;
    case kNextLine: {
      ReadLine line;
      const bool got = tm5000 ? SpoolReadLineSlip2(p, line) : SpoolReadLineSlip(p, line);
      if (!got || line.nextPage) {
        // Without a further line the job is over; a next-page line ends only this slip, and its
        // own bytes are not sent.
        p.slipJobEnd = !got;
        p.procState = kEndPage;
        return -1;
      }
      p.lineBytes = p.pending = line.bytes;
      p.lineFailures = 0;
      p.slipLines += line.lines;
      return Wait(kSend, kLineTimeoutMs);
    }
    case kSend: {
      if (p.pending.empty()) {
        // Tested only after the whole line is out, so a line is never split between slips. Linpp 0
        // means no limit.
        if (p.row.Linpp && p.slipLines > p.row.Linpp) {
          p.slipJobEnd = false;
          p.procState = kEndPage;
          return -1;
        }
        if (tm5000) {
          p.procState = kNextLine;
          return -1;
        }
        return Wait(kLineReady, kReadyWaitMs);
      }
      if (!Cts()) return p.timer > 0 ? -1 : Fail(kStateOffline);
      const int n = static_cast<int>(std::min<size_t>(tm5000 ? 8 : 1, p.pending.size()));
      if (!Send(p.pending.data(), n)) {
        if (++p.lineFailures >= 3) return Fail(kStateError);
        p.pending = p.lineBytes;   // the line again from its start
        return -1;
      }
      p.pending.erase(0, static_cast<size_t>(n));
      p.timer = kLineTimeoutMs;
      return -1;
    }
    case kLineReady:
      // After each line the TM-295 tells whether the slip is still in: a slip taken out ends the page.
      if (!Cts() && p.timer > 0) return -1;
      // Asked even if the printer did not become ready within two seconds; a missing answer then
      // fails the job in kLineAnswer.
      AskStatus();
      return Wait(kLineAnswer, kPollMs);
    case kLineAnswer: {
      const int status = Answer();
      if (status < 0) return p.timer > 0 ? -1 : Fail(kStateOff);
      if (Present(status)) {
        p.procState = kNextLine;
        return -1;
      }
      p.slipJobEnd = false;
      p.procState = kEndPage;
      return -1;
    }
    case kEndPage:
      if (tm5000) {
        Send("\x0c", 1);
        Send("\x1b" "c40", 4);
      }
      Send("\x1bq", 2);
      Report(kSlipAskRemove);
      return Wait(kRemovePoll, 0);
    case kRemovePoll:
      if (p.timer > 0) return -1;
      AskStatus();
      return Wait(kRemoveAnswer, kPollMs);
    case kRemoveAnswer: {
      const int status = Answer();
      if (status >= 0 && Removed(status)) return Wait(kRemoved, kRemovedWaitMs);
      // A slip still in place is asked about again after 500 ms, an unanswered request is repeated
      // at once. Neither counts as a failure, so the job waits for the removal however long it
      // takes.
      if (status >= 0 || p.timer <= 0) return Wait(kRemovePoll, status >= 0 ? kPollMs : 0);
      return -1;
    }
    case kRemoved:
      if (p.timer > 0) return -1;
      // Asking for more lines first avoids demanding an empty slip when the job ended exactly at
      // the bottom of this one.
      if (!p.slipJobEnd && SpoolMoreToPrint(p, tm5000)) {
        ++p.slipPage;
        p.procState = kPage;
        return -1;
      }
      return Done(kStatePrinted);
    default:
      return Done(-91);
  }
}

}  // namespace slipproc

int spoolr_do_slip295(PrinterEntry& printer) {
  slipproc::Slip slip{printer, false, SerialPortOf(printer)};
  return slip.Step();
}

int spoolr_do_slip5000(PrinterEntry& printer) {
  slipproc::Slip slip{printer, true, SerialPortOf(printer)};
  return slip.Step();
}

// The table is kept by pointer, not copied, so it must outlive its use. It applies to both models
// at once.
void SetSlipSerialOps(const SlipSerialOps* ops) { slipproc::g_ops = ops ? ops : &slipproc::kDevSio; }

}  // namespace brenlo::spooler
