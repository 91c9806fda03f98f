// The two bridge programs of the reservation service on this computer: the GUI program on "localhost"
// port 6565 (the booking list and a booking's details over the till screen) and the middleware program
// on port 6566 (XML requests to the service). Each request goes on a fresh connection; every message of
// a program ends with the byte 0x04. All sockets live on the worker thread "RD_Thread"; other threads
// hand requests over and poll the state of the current bridge of each kind through the functions below,
// which read it under the bridge's own lock (the worker thread may replace the object at any time).
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// Bridge states.
enum : int { kRDBuilt = 0, kRDFailed = 1, kRDConnected = 2, kRDSent = 3, kRDPart = 4, kRDComplete = 10 };
// GUI states of the GUI bridge; kRDNoBridge when there is no current bridge of the kind.
enum : int {
  kGuiBuilt = 0,
  kGuiConnecting = 10,
  kGuiConnected = 11,
  kGuiSent = 20,
  kGuiNoop = 21,
  kGuiOpen = 30,
  kGuiResult = 1000,
  kGuiError = -1,
  kRDNoBridge = -100
};
inline constexpr int kRDGuiPort = 6565;
inline constexpr int kRDMwPort = 6566;

// What the caller of the GUI bridge reads: the bridge state, the GUI state, the program's window
// handle, the result text of a "sending<<*" message and the error text.
struct RDGuiView {
  int state = kRDNoBridge;
  int guiState = kRDNoBridge;
  uint32_t window = 0;
  std::string result;
  std::string error;
  std::string reply;   // the message that completed the exchange (state 10)
};

class CRD_Thread {
 public:
  // Starts the worker thread (the link is on from then); false when it could not start.
  static bool Start();
  // Ends the thread; its bridges go with it.
  static void Stop();
  static bool Running();
  // The common hand-over: releases the system lock when this thread holds it, posts the operation to
  // the worker thread and waits until it has run. 0 when the thread does not run.
  static int PostRequest(int message, int operation, const char* text, int length);
  // An XML request whose answer nobody waits for: queued while a middleware exchange exists, sent one
  // at a time in order, each after the previous one ended.
  static int RequestRDQ(const char* text, int length);
  // Deletes the GUI bridge, then (on the master) the middleware bridge; hides the transfer indicator.
  static void CloseBridges();
  // Middleware requests still queued (tests).
  static int QueuedCount();
};

// A command to the GUI program; 0 (and the busy log line) while the current GUI bridge is busy, except
// for "close_windows", which is never refused.
int CRDGUI_APIBridge_Request(const char* text, int length);
// An XML request to the middleware program, whose reply the caller waits for; 0 while busy.
int theMWbridge_Request(const char* text, int length);

// A caller that waits for its own exchange holds the queue from the hand-over until it has read the
// reply (the queue goes on when released); busy while an exchange is under way.
void RDMwHold(bool held);
bool RDMwBusy();

RDGuiView RDGuiRead();
// The middleware bridge's state (kRDNoBridge without one) and, while it is 10, its reply.
int RDMwState();
bool RDMwReply(std::string& reply);

// The exchange logs are written once switched on (the control's set-up does); the log folder of the
// day of a kind ("GUI" or "MW") below "Data\Log\RD".
void RDLogsOn(bool on);
std::string RDLogFolder(const char* kind);
// The host tried for both programs ("localhost"; tests may name another) and their ports (6565 and
// 6566; tests take free ones, so that they run side by side).
void RDSetHost(const std::string& host);
void RDSetPorts(int gui, int mw);
// The link's clock (the log folders' day, a booking's time when it has none): the system's, or a
// driver's fixed time.
void RDSetClock(time_t (*now)());
time_t RDNow();
// The screen's width for centring the GUI program's window (the display's when known).
void RDSetScreenWidth(int width);

// What a socket error is called in the log lines: the standard names of the socket layer's codes, none
// for 0 and "Whatever" for any other.
const char* RDSocketErrorName(int code);
// The checks of a GUI result message ("sending<<*", a decimal count, the payload): true with the
// payload, else false with the error text.
bool RDGuiResultExtract(const std::string& message, std::string& result, std::string& error);
// The program's window handle from its "ok" message: the hexadecimal number from the fourth byte on,
// its four bytes in reverse order.
uint32_t RDGuiWindowHandle(const std::string& message);
