// The Ocius payment software on a PC, reached through exchange files (EftType 6): the till hands it one
// request file "Tttttsss.in" holding a "T" record (this till, the request's sequence 0 to 999) and the
// software answers with "Tttttsss.OUT" holding a result record. By default the till does not wait: the
// payment stays pending on the transaction and the driver's monitor applies the result to the stored
// transaction when it comes; with "EFTOCIUSWAIT" the payment screen waits for it.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "till/eft/ExchangeFiles.h"
#include "till/eft/YQEft.h"

namespace ociusfile {

// The "T" record of a request file: the account code ("%3.3s"), 01 sale or 02 refund, the modifier
// (0x90 for a card check), the amount's absolute value, the cashback in field 12 when not 0, the
// transaction's reference in field 23, nothing after it; a line feed at its end.
std::string RequestRecord(const std::string& accountCode, const EftRecord& r, uint32_t trnno);
// The sequence after `stored`: 0 to 999, 0 after 999.
int NextSequence(int stored);
// "T%04d%03d": the name of a request's files without their extension.
std::string Title(int till, int sequence);
// Reads "T%4d%3d" from a file's name: its till and sequence; false when it does not read so.
bool ParseTitle(const std::string& name, int& till, int& sequence);

void RegisterDriver();

}  // namespace ociusfile

class CYQEftOcius : public CYQEft {
 public:
  CYQEftOcius();
  ~CYQEftOcius() override;
  int Send(int kind) override;
  int Wait(int phase) override;
  int BeginRequest() override;
  int ThreadMon(int parameter) override;
  int Configure() override;
  int StartUp() override;

  // One look at the exchange folder for this till's results: true when a file was handled (or is
  // still being written).
  bool EftCheck();

  int requestNumber = 0;
  std::atomic<int> responseReceived{0};
  std::atomic<int> cancelPending{0};
  std::atomic<int> monitorActive{0};
  std::string cancelTitle;
  int cancelAllowed = 1;

 private:
  std::string File(const std::string& title, const char* extension) const;
  // Writes text as "title.tmp", keeps a copy among the saved exchange files and renames it "title.in".
  bool Dispatch(const std::string& title, const std::string& text, const char* what);
  void SaveCopy(const std::string& path, const std::string& name);
  // A request whose result reported an error is withdrawn: "CANCELBILL" under its name.
  void CancelBill(const std::string& title);
  void PrintReceiptFile();
  // A result for a transaction left pending; false when it is to wait for the next round.
  bool ApplyLodged(const std::string& name, const std::string& text, int sequence);
  bool configured_ = false;
  std::string title_;          // the current request's name
  std::map<std::string, eftfiles::ArrivingFile> watched_;
};
