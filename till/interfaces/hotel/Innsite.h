// The Innsite link: one owning till of the site holds the serial line to the Innsite hotel system;
// every till hands it requests as files in the owning till's "DATA\INNSITE" ("%03d%04d%04X" of the
// requesting till, the request and the file number; ".IN0" while written, then ".IN1" for a request
// its till waits for, ".IN2" for a posting). The owning till sends them one at a time from its
// housekeeping tick and writes each answer to "%03d%04d.RSP"; command 78 tells the requesting till.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "till/interfaces/hotel/InnsiteFrame.h"
#include "till/interfaces/hotel/LinkLine.h"
#include "till/interfaces/hotel/PMSCommon.h"

class CTransaction;
struct payment3_def;

namespace innsite {

constexpr const char* kFolder = "DATA\\INNSITE";
constexpr int kInteractive = 1, kPosting = 2;
// ISNotify statuses.
constexpr int kAnswered = 0, kTxFailed = 1, kNoAnswer = 2;
constexpr int kNotYet = -1;   // Collect: no answer yet
constexpr int kRxTimeoutMs = 10000, kTxTimeoutMs = 20000, kMaxSends = 4;
constexpr int kNotifyPayload = 14;
// Message modes.
constexpr int kEnquiry = 1, kChargePosting = 5, kPaymentPosting = 10;
constexpr size_t kMaxMessage = 499;

// A request file's name read back: till (3 digits), request (4 digits), file number (4 hex digits),
// then ".IN" and its kind digit. False for any other name.
struct RequestName {
  int till = 0, request = 0, fileNo = 0;
  char kind = 0;
};
bool ParseRequestName(const std::string& name, RequestName& out);

// The account the dialog builds and the enquiry answers list.
struct Account {
  std::string code;       // at most 9
  std::string name;       // at most 29
  std::string type;       // "Room", "House account", "Group", "Company"
  std::string reference;  // 6 characters
  std::string card;       // a swiped card's track, at most 41
};

// An answer of the hotel system: the code (first character of field 18), the text (field 19) and,
// for an enquiry, up to eight accounts.
struct Answer {
  char code = ' ';
  std::string text;
  std::vector<Account> accounts;
};
Answer ParseAnswer(const std::string& data, bool charge);
// The result of an answer code: 0 accepted, 100 "Credit denied", 101 the text, 102 "Too many matching
// names", 103 "Unknown response from PMS (%02x)", 104 "ON DUMP" (the caller asks); `text` set.
int AnswerResult(const Answer& a, std::string& text);

}  // namespace innsite

class CInnsite : public CPMSCommon, public hotellink::LinkLine {
 public:
  static CInnsite& Instance();

  // Reads the settings and opens the line on the owning till, once.
  void Init();
  void Tick(int elapsedMs) override;
  void Poll() override;
  // The end of an interactive request, told to the till that made it.
  void ISNotify(int till, int status, int request);
  // Stores a message as a request file (innsite::kInteractive or kPosting); 0 or the copy's error.
  int PutRequest(const std::string& text, int kind, int request);
  // Waits for request 0 of this till: 0 with the response file's path, 1 timed out, 2 cancelled.
  int WaitResponse(std::string& path);
  // The collection of request `request`'s answer: 0 with the path, innsite::kNotYet, its failure
  // status (kTxFailed, kNoAnswer), or -6 when it is not in the table.
  int Collect(int request, std::string& path);
  // The room-charge dialog; 0 accepts the payment.
  int AccountEntry(payment3_def& payment, CTransaction& tran);
  // Posts the payments of a completed sale that are not room payments.
  int PostIPP(CTransaction& tran);

  // The messages of modes 1 and 5 (enquiry, charge posting) and 10 (one payment); empty when the
  // sale has no department to post.
  std::string AccountMessage(int mode, const CTransaction& tran, const innsite::Account& account);
  std::string PaymentMessage(const CTransaction& tran, const payment3_def& payment);

  // Back to the state of program start (tests and tools).
  void Reset();

  // The settings, read by Init, beside the line's.
  int newrct = 3;
  std::string shift = "0";

 private:
  CInnsite();
  bool Forward() override;
  void Feed(char byte) override;
  int RxState() const override { return rx_.State(); }
  void RxTimedOut() override;
  void TxFailed() override;
  void NoAnswer() override;
  void Received();
  void Idle();
  std::string Header(int mode, const CTransaction& tran);
  int NextFileNo();
  int NextSeqNo();

  int headerCounter_ = 0;
  int reqNo_ = 0;
  int lastRxSeq_ = -1;
  innsite::Receiver rx_;
};

// Command 78 on the requesting till: the end of its request (u16 78, s32 status, s32 request, 4 spare).
uint16_t InnsiteNotifyHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);

// The housekeeping tick's slots and the completion's posting (filled by Install).
void InnsiteTick(int ms);
void InnsitePoll();
void InnsitePost(CTransaction& tran);
