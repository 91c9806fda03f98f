// The link to the loyalty and gift-card server: plain TCP, one XML request per connection, the reply
// read up to its "</response>". The sockets live on the thread "ThreadBR" (only while "LoyType" is 3);
// any other thread hands a request over, gets a link id, polls the link's state, takes the reply and
// closes the link. Requests and replies can be kept as numbered exchange logs; a request that must not
// be lost goes to the "BLUER" printer's queue, which delivers it later through the same link.
#pragma once
#include <cstddef>
#include <string>

// Link states (BRLinkState): made, connect under way; failed; connected and sending or sent; part of the
// reply read; reply complete; no such link.
enum : int { kBRMade = 0, kBRFailed = 1, kBRConnected = 2, kBRPartReply = 3, kBRComplete = 10, kBRUnknown = -1 };
// A reply longer than this without its "</response>" fails the link (state 1), its connection dropped.
inline constexpr size_t kBRReplyCap = 64 * 1024;

// Reads "LoyType", "BlueRunnerIp", "BR_PORT" and the exchange counter "BR_Link_Seqno", and makes the log
// folder. Nonzero when "LoyType" is 3 and the server's address could be read.
int BRLinkInit();
// Hands the request to the link thread and waits until its link exists (the system lock is given up
// meanwhile). The link id, or 0 when no link was made or the link thread does not run.
int BRLinkSend(const char* text, int length);
int BRLinkState(int id);
// The reply text (up to and including "</response>") and its length while the state is 10, else null.
// The text stays valid until the link is closed.
const char* BRLinkReply(int id, int* length);
// Has the link thread destroy the link; 1 when the id was known.
int BRLinkClose(int id);
// Writes the request as one job of the printer "00BLUER"; 1 when the job could be opened.
int BRSpoolRequest(const std::string& text);
// What a socket error means ("connection refused", "" for 0), as brenlo::net::SocketErrorText;
// returns the code.
int BRSocketErrorName(int code, std::string& name);

// The caller's exchange: send, poll every 100 ms for at most the reply time, take the reply, close.
struct BRExchange {
  enum Outcome { kNotSent, kNoReply, kReplied } outcome = kNotSent;
  std::string reply;
  int lastState = kBRUnknown;
  int remainingMs = 0;
};
BRExchange BRLinkExchange(const std::string& request);
// What the exchange waits with between polls: the input wait of the trading screen (the screen keeps
// running; what the operator touches meanwhile is dropped), or, in a program without a screen's input
// (null), a plain sleep.
void BRLinkSetPollWait(void (*wait)(int ms));

// The link as the till starts it with its worker threads: settings read, the card operations set up and,
// when "LoyType" is 3, the thread started; the "BLUER" printer delivers through it from then on.
void BRCardServerStart();
// The thread "ThreadBR": started with the worker threads when "LoyType" is 3, ended by the stop.
bool BRLinkStart();
void BRLinkStop();
bool BRLinkRunning();

// Whether the last connection could be made (callers skip the server while it is clear).
bool BRLinkConnected();
void BRLinkSetConnected(bool connected);
// Exchange logs are written from the first card operation on (off at start).
void BRLinkLogOn();
// A new start of the link's switches (tests): logs off, connected, 30 s reply time.
void BRLinkReset();
// Reply time in milliseconds (30000 unless "BR_TIMEOUT" says otherwise).
int BRLinkTimeoutMs();
void BRLinkSetTimeoutMs(int ms);
// Exchange logs: "BRTX%03d_%04d.XML" and "BRRX%03d_%04d.XML" in the log folder.
std::string BRLinkLogPath(bool reply, int number);
// The log's copy of a request or reply: the digits of card numbers ("swipe", "rmno", "cardno", "hSW")
// masked but for their last four characters.
std::string BRLogMasked(const std::string& text);
