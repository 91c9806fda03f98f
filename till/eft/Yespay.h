// The Yespay payment program on a PC, reached through files of key and value lines (EftType 2): the
// till lodges a request "INPUTtttNNNNNNNNN.TXT" (this till, the transaction number's nine digits) and
// goes on once the program has taken it; the program answers with "OUTPUTtttNNNNNNNNN.TXT", whose blocks
// the driver's monitor applies to the stored pending transaction. The driver can also ask the program
// about a pending payment (poll, type 40) and delete one (type 41).
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "till/eft/ExchangeFiles.h"
#include "till/eft/YQEft.h"

namespace yespay {

// Request types (key 2).
constexpr int kSale = 0, kCashback = 9, kRefund = 20, kCardCheck = 30, kCancel = 3, kPoll = 40, kDelete = 41;
// Where the card record keeps the request's type (a byte of its driver area).
constexpr size_t kTypeAt = 0;

// "%03d%06d": the till of a transaction number and its low 24 bits.
std::string NumberText(uint32_t trnno);
// The nine digits back into a transaction number; false when they are not nine digits.
bool ParseNumberText(const std::string& text, uint32_t& trnno);
// The table text of key 97: "%d.%d" (a split), "%d" (a table) or "SV%3d" (the bar number).
std::string TableText(int table, int split, int server);
// The type of a sale or refund: 30 a card check, 9 with cash back, else 0 or 20.
int RequestType(const EftRecord& r);
// The request lines.
std::string SaleRequest(uint32_t trnno, const EftRecord& r, const std::string& table);
std::string CancelRequest(uint32_t trnno, const EftRecord& r);
std::string QueryRequest(uint32_t trnno, int type, const std::string& table);

// One block of an output file: what it set in the card record, its transaction number (key 98) and its
// result (key 99), and whether it held anything but its end and "99=" lines.
struct Block {
  uint32_t trnno = 0;
  bool hasNumber = false;
  int result = 0;
  bool hasFields = false;
  int type = -1;     // key 2
};
// Reads the block starting at line `at` into r (the keys of the table; others ignored); `at` moves past
// its end. False when no line is left.
bool ReadBlock(const std::vector<std::string>& lines, size_t& at, EftRecord& r, Block& block);
// The output's text with the card number of key 5 masked to its last four digits (for the kept copies).
std::string MaskedCopy(const std::string& text);
std::string ErrorText(int code);

void RegisterDriver();

}  // namespace yespay

class CYQEftYespay : public CYQEft {
 public:
  CYQEftYespay();
  ~CYQEftYespay() override;
  std::string ErrorText(int code) override;
  int CanQueryPending() override { return 1; }
  int DeleteTransaction(brenlo::registry::yqtrx_def& entry) override;
  int PollTransaction(brenlo::registry::yqtrx_def& entry, int& error) override;
  int Send(int kind) override;
  int Wait(int phase) override;
  int ThreadMon(int parameter) override;
  int Configure() override;
  int StartUp() override;
  int SetReference(uint32_t trnno);

  // One pass over this till's output files: true when a file was handled (or is still being written).
  bool EftCheck();

  std::atomic<uint32_t> reference{0};
  std::atomic<int> startedUp{0};
  std::atomic<int> queryBusy{0};
  // Tests: the poll's and delete's waits in place of 5000 and 10000 ms.
  int takeLimitMs = 5000, pollAnswerMs = 10000, deleteAnswerMs = 5000;

 private:
  std::string Folder() const;
  std::string RequestPath(uint32_t trnno) const;
  std::string ResponsePath(uint32_t trnno) const;
  // Writes a request under its working name, keeps a copy and moves it to its name; false when the
  // file could not be written (logged with `what`).
  bool Dispatch(uint32_t trnno, const std::string& text, const char* what);
  void SaveCopy(const std::string& path, const std::string& name, bool mask);
  int Query(brenlo::registry::yqtrx_def& entry, int type, int& code);
  bool configured_ = false;
  std::map<std::string, eftfiles::ArrivingFile> watched_;
  std::mutex resultLock_;
  std::map<uint32_t, int> results_;   // the last code seen for a transaction a poll or delete waits on
};
