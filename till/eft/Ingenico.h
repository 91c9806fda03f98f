// The terminal-library card driver (EftType 20): a Concert card terminal on a serial port of the till,
// reached through the terminal library "libComConcert.so" bound by name at run time, and the
// pay-at-table server through which pay-at-table terminals list, lock and pay the open tables over TCP.
//
// A payment runs on the worker thread "ThreadIngenico1_0" while the payment screen waits; the terminal
// reads the card itself and answers with the result digit and its items (the card number never reaches
// the till). A payment key of payment type 9 lodges the table for the pay-at-table terminals instead.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "till/eft/YQEft.h"

class CYQEftIngPaTthread;

namespace ingenico {

constexpr int kDefaultPort = 18101;
constexpr int kNoLibrary = -1;        // the library or one of its functions is missing
constexpr int kEodException = 999;
constexpr size_t kRecordSize = 32;
constexpr uint16_t kCardRefund = 0x0004;   // the card record's refund flag

using Record = std::array<char, kRecordSize>;
// The request record of a payment (amount negative for a refund) and of the end of day.
Record PaymentRecord(int till, int32_t amount, uint32_t trnno);
Record EndOfDayRecord(int till);

// An item of additional data: a tag letter, two hexadecimal length digits and that many characters.
struct Item {
  char tag = 0;
  std::string value;
};
// The items of `text` from its start, at most `limit` characters of it: the list ends at a zero tag, at
// an item whose length is not 1 to maxLength or runs past the limit.
std::vector<Item> ReadItems(const std::string& text, size_t limit, int maxLength);
// The terminal's answer (its result digit at byte 3, its items from byte 14) into the card record:
// the response code, 'C' the code, 'M' the amount, 'P' the place, 'Y' the gratuity, 'Z' the cashback.
void ApplyAnswer(const char* answer, size_t size, EftRecord& r);
// The amount of a card payment from an item text ("1234"); false when it is not a number.
bool AmountOf(const std::string& value, int32_t& out);

// Frames on the pay-at-table link: STX, the payload, ETX and the exclusive OR of every byte after STX up
// to and including ETX.
std::string Frame(const std::string& payload);
uint8_t CheckByte(const std::string& payload);
enum class Scan { kNothing, kPartial, kFrame, kBad };
// Takes the first frame from `buffer`: kFrame with its payload, kBad with the bytes dropped (wrong check
// byte, or bytes without STX), kPartial while the frame is not complete, kNothing for an empty buffer.
Scan TakeFrame(std::string& buffer, std::string& payload, std::string& dropped);
// The reply to a lock and an outcome: "000", the amount "%08d", the mark for additional-data messages,
// "826" and "CONF_OK"/"CONF_NOK" left-aligned in 10 places.
std::string Confirmation(int32_t amount, bool more, bool ok);
// The first line of every XML reply.
std::string XmlHeader();
// The line in place of the bill of a table that could not be locked.
std::string RefusalLine();
// The exchange log's line (without its line end) of a slot's event at a time.
std::string LogLine(int64_t when, int slot, const std::string& event, const std::string& text,
                    const std::string& bytes);

void RegisterDriver();

}  // namespace ingenico

namespace YQEft {
// Appends a line to the kept exchange log (when "EFTSAVEFILES" is set); any thread.
void EftFileLog(int slot, const std::string& event, const std::string& text, size_t count, const void* bytes);
// Appends the kept lines to "Data\Log\EftFiles\EftCurrent%03d.TXT" of this till, first moving a file
// larger than 1000000 bytes to "EftPrevious%03d.TXT".
void EftFileLogFlush();
// Appends text to "Data\Log\EftFiles\<name>", first moving a file larger than 1000000 bytes to
// previousName (an older one deleted); false when it could not be written.
bool AppendRolledLog(const std::string& name, const std::string& previousName, const std::string& text);
}  // namespace YQEft

class CYQEftIngenico1 : public CYQEft {
 public:
  CYQEftIngenico1();
  ~CYQEftIngenico1() override;
  int Wait(int phase) override;
  int EOD() override;
  void SecondTick() override;
  int PendingPaymentQuery(brenlo::registry::yqtrx_def& entry) override;
  int Configure() override;
  int CardPrompt() override;
  int eftpos_do2(int cardTerminalMethod, int flag) override;
  int AfterPayment(payment3_def& payment) override;
  // The terminal exchange of a payment for `tran`'s record (the worker thread): 0 when the terminal
  // answered, else the library's error.
  virtual int DoTransaction(CTransaction& tran);

  CYQEftIngPaTthread* PayAtTable() { return payAtTable_.get(); }
  bool LibraryBound() const { return start_ != nullptr; }

  int comPort = 0;             // EFTTerminalComPort; 0 no terminal
  int lodged = 0;              // the last request lodged the bill for pay-at-table
  int subtotalOnly = 0, noBill = 0, additionalMessages = 0, listenPort = ingenico::kDefaultPort;

 private:
  void Bind();
  int (*start_)(int, int, int, int, int, int) = nullptr;
  int (*transaction_)(const char*, char*, int) = nullptr;
  int (*stop_)() = nullptr;
  int (*cancel_)() = nullptr;
  bool configured_ = false;
  std::unique_ptr<CYQEftIngPaTthread> payAtTable_;
  std::unique_ptr<std::thread> worker_;
  std::atomic<int> workerDone_{0};
  int workerResult_ = 0;
};
