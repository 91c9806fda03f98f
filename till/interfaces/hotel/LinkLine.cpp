/*
 * Runs the timers and the send cycle of a serial link, leaving the frames themselves to the
 * derived class. SendFrame moves the line to state 1, an ACK in LineByte to state 2, and LineIdle
 * back to 0. TickLine holds lock_ while it calls the virtual methods, so they may take it again
 * only because it is recursive.
 */
#include "till/interfaces/hotel/LinkLine.h"

#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/devsio/DevSio.h"

namespace hotellink {

namespace {
constexpr char kLineAck = 0x06, kLineNak = 0x15;
}  // namespace

LinkLine::LinkLine(const char* prefix, int txTimeoutMs, int maxSends)
    : prefix_(prefix), txTimeoutMs_(txTimeoutMs), maxSends_(maxSends) {}

bool LinkLine::OwningTill() const { return owner != 0 && owner == static_cast<int>(g_TillNo); }

void LinkLine::TickLine(int elapsedMs) {
  if (!enabled || owner == 0) return;
  forwardMs_ += elapsedMs;
  // The interval starts at 0, so the first tick with time elapsed tries to forward at once.
  if (forwardMs_ > forwardIntervalMs_) {
    forwardMs_ = 0;
    forwardIntervalMs_ = !OwningTill() && Forward() ? 1000 : 60000;
  }
  if (!OwningTill() || !open_) return;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  char buffer[256];
  for (int n; (n = DevSioReadx(port, buffer, sizeof buffer)) > 0;)
    for (int i = 0; i < n; ++i) Feed(buffer[i]);
  if (RxState() != 0 && (rxMs_ -= elapsedMs) <= 0) RxTimedOut();
  if (lineState_ == 1 && (txMs_ -= elapsedMs) <= 0) Resend();
  if (lineState_ == 2 && (answerMs_ -= elapsedMs) <= 0) {
    LogPrintf("%s no response", prefix_);
    NoAnswer();
  }
}

void LinkLine::SendFrame(const std::string& frame) {
  lineState_ = 1;
  txFrame_ = frame;
  sends_ = 0;
  Resend();
}

void LinkLine::Resend() {
  // The first send counts too: with a limit of 3, a frame goes out three times and the next call
  // fails it. NAKs and time-outs share the count.
  if (sends_ >= maxSends_) {
    TxFailed();
    return;
  }
  ++sends_;
  DevSioWrite(port, txFrame_.data(), static_cast<int>(txFrame_.size()), static_cast<int>(txFrame_.size()) * 30 / 1000 + 20);
  Sent(txFrame_);
  txMs_ = txTimeoutMs_;
}

void LinkLine::LineByte(char byte) {
  // Also keeps a repeated ACK from restarting the answer timer.
  if (lineState_ != 1) return;
  if (byte == kLineNak) {
    Resend();
  } else if (byte == kLineAck) {
    lineState_ = 2;
    answerMs_ = timeoutS * 1000;
    Acknowledged();
  }
}

void LinkLine::WriteByte(char byte) { DevSioWrite(port, &byte, 1, 20); }

void LinkLine::LineIdle() {
  // Clears the request's till and path as well, so callers copy what they still need first.
  lineState_ = 0;
  reqTill_ = 0;
  reqPath_.clear();
}

void LinkLine::ResetLine() {
  if (open_) DevSioClose(port);
  initDone_ = open_ = false;
  enabled = owner = port = 0;
  forwardMs_ = forwardIntervalMs_ = 0;
  LineIdle();
}

}  // namespace hotellink
