// The Micros link: one owning till of the site holds the serial line to the Micros hotel system; every
// till hands it requests as files in the owning till's "DATA\MICROS" ("%03d%04X" of the requesting till
// and the file number; ".IN0" while written, then ".IN1" for a request its till waits for, ".IN2" for a
// posting). The owning till sends them one at a time from its housekeeping tick and writes the answer
// of an interactive request to "%03d.RSP"; command 78 tells the requesting till.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "till/interfaces/hotel/LinkLine.h"
#include "till/interfaces/hotel/MicrosFrame.h"

class CTransaction;
struct payment3_def;

namespace micros {

constexpr const char* kFolder = "DATA\\MICROS";
constexpr int kInteractive = 1, kPosting = 2;
// Answer slot statuses.
constexpr int kAnswered = 0, kTxFailed = -1, kNoAnswer = -2;
constexpr int kRxTimeoutMs = 10000, kTxTimeoutMs = 5000, kMaxSends = 3;
constexpr int kNotifyPayload = 4;
constexpr int kLineWidth = 16, kMaxLines = 8;

// A request file's name read back: till (3 digits), file number (4 hex digits), ".IN" and its kind digit.
struct RequestName {
  int till = 0, fileNo = 0;
  char kind = 0;
};
bool ParseRequestName(const std::string& name, RequestName& out);

// What the dialog or the other-payment posting hands to the posting record.
struct PostingBuffer {
  std::string account;                  // as entered, at most 16 characters
  std::vector<std::string> lines;       // the enquiry answer's lines, 16 characters each
  int chosen = 0;                       // 1 to 8, 0 for none
  std::string answerRecord;             // the posting answer's first record
  int32_t deductions = 0;               // pence
  int32_t amount = 0;                   // pence; 0 the whole bill
  int payMeth = 0;
};

// The requests' texts.
std::string Enquiry(const std::string& account, int server);
// An amount field: pence / 100 as "% 10.2f", "0000000000" when it does not fit.
std::string Amount(int64_t pence);
// A number right-justified in `width`, 0 when it does not fit.
std::string Number(long long value, int width);

// The money of a posting record.
struct PostingTotals {
  int64_t items = 0;                    // item total
  int64_t groups[9] = {};               // department groups 1 to 8 (0 unused)
  int64_t vat[4] = {};                  // VAT indexes 0 to 3
  int64_t discounts = 0, service = 0;
};
// Scales every amount of a part payment of `amount` (see CMicros::Post), each rounded half away from
// zero, the largest of each kind taking the difference.
void ScalePart(PostingTotals& totals, int32_t amount, int32_t deductions);

// The enquiry answer's lines (empty when none; `unknown` when the first begins with '/').
std::vector<std::string> AnswerLines(const std::string& data, bool& unknown);
// The result of a posting answer: 0 posted, 110 too short, 111 not " 2", 112 record short, 113 not
// unique, 200 refused; `text` the box to show.
int PostingResult(const std::string& data, std::string& text);

}  // namespace micros

class CMicros : public hotellink::LinkLine {
 public:
  static CMicros& Instance();

  // Reads the settings and opens the line on the owning till, once.
  void Init();
  void Tick(int elapsedMs);
  void Poll();
  // The end of an interactive request of `till`: its answer slot here, else command 78 to it.
  void Notify(int till, int status);
  // Stores a request file (micros::kInteractive or kPosting): 0, 123 when the local copy fails, or
  // the error of the copy to the owning till.
  int PutRequest(const std::string& text, int kind);
  // Waits for this till's answer: its status (0 with the response file's path), 1 timed out, 2 cancelled.
  int WaitResponse(std::string& path);
  // The room-charge dialog; 0 accepts the payment.
  int AccountEntry(payment3_def& payment, CTransaction& tran);
  // Posts every payment of a completed sale that is not a room payment.
  int PostOtherPayments(CTransaction& tran);

  // The posting record of the sale with the buffer (199 characters).
  std::string PostingRecord(const CTransaction& tran, const micros::PostingBuffer& buffer);
  // The money of the sale's record before a part payment's scaling.
  micros::PostingTotals Totals(const CTransaction& tran, int32_t deductions);
  // The record stored as a request of `kind`; 0 or PutRequest's error.
  int Post(const CTransaction& tran, const micros::PostingBuffer& buffer, int kind);

  // The answer slot, as command 78 sets it.
  void SetAnswer(int status);
  bool AnswerReady(int& status);

  // Back to the state of program start (tests and tools).
  void Reset();

  // The settings, read by Init, beside the line's.
  int groupCheck = 0, tax = 0;
  int log = 0, otherPayPost = 1, newrct = 3;
  std::string id;

 private:
  CMicros();
  bool Forward() override;
  void Feed(char byte) override;
  int RxState() const override { return rx_.State(); }
  void RxTimedOut() override;
  void TxFailed() override;
  void NoAnswer() override;
  void Acknowledged() override;
  void Sent(const std::string& frame) override;
  void Received();
  void LogBytes(const char* direction, const std::string& bytes);
  void LogReceived();
  int NextFileNo();

  std::mutex slotLock_;
  bool ready_ = false;
  int status_ = 0;
  bool failed_ = false;       // "tx failed" logged, until a message gets through
  std::string rxLog_;
  micros::Receiver rx_;
};

// Command 78 on the requesting till: the end of its request (u16 78, s16 status).
uint16_t MicrosNotifyHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);

// The housekeeping tick's slots and the completion's posting (filled by Install).
void MicrosTick(int ms);
void MicrosPoll();
void MicrosPost(CTransaction& tran);
