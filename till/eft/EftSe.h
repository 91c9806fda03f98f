// The request-file card driver (EftType 3): the till reads the card and writes one "*"-separated
// request line per step into "REQnnn.TXT" of the exchange folder; the payment program answers with one
// line in "RSPnnn.TXT" of the response folder ("EFTRSP", else the exchange folder). nnn is this till.
#pragma once
#include <cstdint>
#include <string>

#include "till/eft/ExchangeFiles.h"
#include "till/eft/YQEft.h"

namespace eftse {

// What a request carries beside the card-payment record.
struct Request {
  std::string terminalId;    // "T%03d" of the till
  int32_t sequence = 0;
  char typeChar = '0';       // '5' refund; sale '3' cashback, '1' gratuity prompt, else '0'
  bool readByReader = false; // the card was swiped (else keyed)
  std::string cardData;      // the track text (at most 40 characters)
  int32_t amount = 0;        // hundredths: the record's amount with the terminal's tip
  int32_t cashback = 0;
  std::string authCode;
  uint32_t trnno = 0;
  int server = 0;
  std::string serverName;
  bool authCodeKeyed = false;   // the record's flag 0x80
};

// The request line of a Send kind ("" for a kind that sends nothing). The card data goes as it stands
// when `masked` is false; the copy the till keeps gets it masked to its last four digits.
std::string RequestLine(int kind, const Request& q, bool masked = false);
// The check character of a swiped track: ';' XOR each character XOR '?', masked to 7 bits.
char CheckCharacter(const std::string& track);
// The transaction-type character of a record.
char TypeCharacter(const EftRecord& r, bool refund);

// What a response line gives beside the record's fields.
struct Response {
  char code = 0;         // field 25's first character
  int error = 0;         // field 30: "A5" 1005, "t2" 1012, else its number
  std::string text19, text20;
};
// Parses a response line into r. -100 field 3 not 20, -101 another terminal, -102 another sequence
// (none of these touches r); with takeSequence the line's sequence becomes r's. 0 when taken.
int ParseResponse(const std::string& line, const std::string& terminalId, bool takeSequence, EftRecord& r,
                  Response& out);
// The text the operator sees for a response (the system texts "EFTSEErr%d" and "EFTSE%c" first).
std::string ResultText(const Response& response, const EftRecord& r, bool referralSwitch);
// A card number masked to its last four digits with "X" (the files split their fields at "*").
std::string MaskedForFile(const std::string& number);
// The next request sequence from "EFTSEQ.TXT" at `path` (1 when missing or not above 0); the file is
// written with the one after it (1 after 999999).
int32_t NextSequence(const std::string& path);

void RegisterDriver();

}  // namespace eftse

class CYQEftse : public CYQEft {
 public:
  CYQEftse();
  ~CYQEftse() override;
  int Send(int kind) override;
  int ReadResponse(int kind) override;
  int Wait(int phase) override;
  void SessionReset() override;
  int BeginRequest() override;
  void StopMonitor() override;
  int Configure() override;
  void EndRequest() override;

  std::string responseFolder;
  int referralSwitch = 0;
  eftse::Response lastResponse;

 private:
  int WaitResponse();
  int ReadResponseFile(bool saved, bool takeSequence);
  std::string RequestPath(const char* extension) const;
  std::string ResponsePath() const;
  eftse::Request request_;
  bool configured_ = false;
};
