// The owning till's side of a serial hotel link (Innsite, Micros): the line's state and timers, driven
// by the housekeeping tick. A request's frame is sent, sent again on NAK or when the transmit timer
// runs out until the link's number of sends is spent, then waits for its answer; the link reads its own
// frames and says what a request's end means.
#pragma once
#include <mutex>
#include <string>

namespace hotellink {

class LinkLine {
 public:
  virtual ~LinkLine() = default;
  LinkLine(const LinkLine&) = delete;
  LinkLine& operator=(const LinkLine&) = delete;

  bool OwningTill() const;
  int LineState() const { return lineState_; }

  // The settings, read by the link's Init.
  int enabled = 0, owner = 0, port = 0, timeoutS = 0;

 protected:
  LinkLine(const char* prefix, int txTimeoutMs, int maxSends);

  // The forward timer (1 s after a file was handed over, else 60 s) on the other tills; then on the
  // owning till with its line open the bytes received, the receive, transmit and answer timers.
  void TickLine(int elapsedMs);
  // A request's frame sent for the first time; line state 1.
  void SendFrame(const std::string& frame);
  void Resend();
  // The hotel system's ACK or NAK of the frame sent (ignored unless one is waiting for it).
  void LineByte(char byte);
  void WriteByte(char byte);
  // Starts the receive timer when a frame's first byte was read.
  void ReceiveStarted(int timeoutMs) { rxMs_ = timeoutMs; }
  void LineIdle();
  void ResetLine();

  // On another till: hands a request file to the owning till; true when one was.
  virtual bool Forward() = 0;
  virtual void Feed(char byte) = 0;
  virtual int RxState() const = 0;
  // The receive timer ran out with a frame half read.
  virtual void RxTimedOut() = 0;
  virtual void TxFailed() = 0;
  // The answer timer ran out after the acknowledgement.
  virtual void NoAnswer() = 0;
  virtual void Acknowledged() {}
  virtual void Sent(const std::string& /*frame*/) {}

  std::recursive_mutex lock_;
  const char* prefix_;
  bool initDone_ = false, open_ = false;
  int lineState_ = 0;         // 0 idle, 1 sent and not acknowledged, 2 acknowledged, waiting
  int reqTill_ = 0;           // the requesting till of an interactive request; 0 a posting
  std::string reqPath_;

 private:
  int txTimeoutMs_, maxSends_;
  int forwardMs_ = 0, forwardIntervalMs_ = 0;
  std::string txFrame_;
  int txMs_ = 0, sends_ = 0, answerMs_ = 0, rxMs_ = 0;
};

}  // namespace hotellink
