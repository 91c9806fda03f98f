// The bill-reference card driver (EftType 8, or the till's key "EFTGS"): the till lodges a bill with a
// payment system that takes the card on its own terminals. The request "tttXnnnnnnnnn.YRQ" (this till,
// the request number) lies in the exchange folder until the payment system takes it; its result
// "tttXnnnnnnnnn.YRS" is read by the till waiting at the payment screen, or later by the driver's
// monitor, which adds the payment to the lodged transaction and closes it when that settles it.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "till/eft/ExchangeFiles.h"
#include "till/eft/YQEft.h"

// An owner-tracked lock without a recursion count: a thread that already owns it locks it again as a
// no-op, and only the owner unlocks it.
class CKWLock1 {
 public:
  // 1 when the caller owned it already (nothing done); else 0 once it is the caller's.
  int Lock();
  // 1 when the caller owned it and it is now free; 0 when the caller was not the owner.
  int Unlock();
  bool OwnedByCaller() const { return owner_.load() == std::this_thread::get_id(); }
  int Acquisitions() const { return count_; }

 private:
  std::atomic<std::thread::id> owner_{};
  std::mutex section_;
  int count_ = 0;
};

// Holds a CKWLock1 for its scope; unlocks when it ends only when it was the one that locked.
class CKWLocker1 {
 public:
  explicit CKWLocker1(CKWLock1& lock) : lock_(lock), locked_(lock.Lock() == 0) {}
  ~CKWLocker1() {
    if (locked_) lock_.Unlock();
  }
  CKWLocker1(const CKWLocker1&) = delete;
  CKWLocker1& operator=(const CKWLocker1&) = delete;
  // Gives the lock up before the scope ends (a wait that the monitor must be able to end).
  void Release() {
    if (locked_) lock_.Unlock();
    locked_ = false;
  }

 private:
  CKWLock1& lock_;
  bool locked_;
};

namespace eftgs {

// The request number of a transaction: its till x 1000000 + its sequence modulo 1000000.
uint32_t RequestNumber(uint32_t trnno);
// The transaction id a request number names (till x 2^24 + sequence).
uint32_t TransactionOf(uint32_t requestNumber);
// "%03dX%09d.EXT" of this till's request for a transaction.
std::string ExchangeName(int till, uint32_t trnno, const char* extension);
// Reads a result file's name "%3dX%3d%6d.YRS": the till it is for and the transaction; false when it
// does not read so.
bool ParseName(const std::string& name, int& till, uint32_t& trnno);
// The bill reference: m x the till + sequence mod m, m = 10^digits; 0 when digits is outside 1..6.
int BillReference(int digits, uint32_t trnno);

// What a request carries.
struct Request {
  int kind = eftsend::kSale;
  uint32_t trnno = 0;
  int billRef = 0;
  int till = 0, table = 0, split = 0, server = 0;
  int32_t amount = 0;        // hundredths; sale, refund and another tender
  std::string authCode;      // kind 11
};
// The request's items, each ended by 0x1C, on one line without a line feed; "" for a kind that sends
// nothing.
std::string RequestItems(const Request& q);

// A result file read into a card record.
struct Result {
  bool read = false;         // false: "not read" (left for the next check), why tells the reason
  std::string why;
  int items = 0;
  uint32_t trnno = 0;        // the transaction its "TRN" names
  char resultCase = 0;       // "CSE": 'E' error, 'O' nothing to do, 'V' the result of a void
  std::string errorText;     // "ERM", at most 100 characters
  int approved = 0;          // read and its response code 0
};
// Reads the result text into r (flag 0x80 cleared first, set for response code 2; the embedded
// payment's tendered amount becomes its amount). A result without "TRN" and "RSP" is not read: it
// would otherwise count as approved with no payment in it.
Result ParseResult(const std::string& text, EftRecord& r);

void RegisterDriver();

}  // namespace eftgs

class CYQEftGS : public CYQEft {
 public:
  CYQEftGS();
  ~CYQEftGS() override;
  int Send(int kind) override;
  int Wait(int phase) override;
  int BeginRequest() override;
  int OtherTender(payment3_def& payment) override;
  int StopPayments() override;
  int BillReference(CTransaction& tran) override;
  int ThreadMon(int parameter) override;
  int Configure() override;

  // One look at the exchange folder for this till's results; true when a file was handled.
  bool EftCheck();

  CKWLock1 requestLock;
  std::atomic<int> resultRead{0};
  std::atomic<int> voidPending{0};
  int32_t otherTenderAmount = 0;
  char resultCase = 0;
  std::string errorText;
  int itemCount = 0;
  int exchangeTill = 0;
  std::string requestFile;     // the request handed over last (its path on this till)

 private:
  std::string ExchangeFile(uint32_t trnno, const char* extension) const;
  // Reads a result file into r; the result, with read false for a file that cannot be read yet.
  eftgs::Result ReadResult(const std::string& path, EftRecord& r);
  bool RequestStillThere() const;
  // Opens the lodged transaction of a result and checks it may take it; false when the file is done with.
  bool OpenLodged(const std::string& title, uint32_t trnno, CTransaction& t);
  bool configured_ = false;
  // A result read for the transaction it names (the monitor's steps after the read).
  void HandleResult(const std::string& name, const std::string& path, uint32_t trnno, const eftgs::Result& res,
                    const EftRecord& scratch);
  std::map<std::string, eftfiles::ArrivingFile> watched_;   // this till's result files, until they settle
  std::set<std::string> loggedNotRead_;
};
