// The file-exchange card driver with channels (EftType 4): several tills share one payment program that
// watches the exchange folder. A till claims a free channel in its channel file "POS\Gnnnn.OCC" (one
// "0" or "1" a channel), writes the request "T000cccc.in", reads the result "T000cccc.out" and answers it
// with "T000cccc.cnf" (confirm or cancel); cccc is the channel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "till/eft/YQEft.h"

namespace eftcw {

// What a request line carries beside the card-payment record.
struct Request {
  std::string accountCode;
  int type = 1;               // 01 sale, 05 sale with cashback, 02 refund
  int modifier = 0;
  bool swiped = true;
  std::string track;          // swiped: the track text of the last swipe
  std::string number, expiryYymm, issue, startDate;   // keyed
  int32_t amount = 0;         // hundredths, its sign dropped
  int32_t cashback = 0;
  uint32_t trnno = 0;
  int server = 0;
  std::string serverName;
};

// The request line of 23 fields, ending in a line feed.
std::string RequestLine(const Request& q);
// The confirmation (confirm true) or cancel line.
std::string ConfirmLine(bool confirm, const EftRecord& r);
// Channels per till from "EFTMAXCHAN": 10 to 100, rounded down to tens.
int ChannelsPerTill(int setting);

// What a result line gives beside the record's fields.
struct Result {
  int code = 0;
  bool final = false;
  int fields = 0;       // how many the line had
};
// Reads a result line into r (the last field runs to the line's end); fields missing are empty.
Result ParseResult(const std::string& line, EftRecord& r);

void RegisterDriver();

}  // namespace eftcw

class CYQEftCW : public CYQEft {
 public:
  CYQEftCW();
  ~CYQEftCW() override;
  void EndRequest() override;
  int Send(int kind) override;
  int Wait(int phase) override;
  void SessionReset() override;
  int BeginRequest() override;
  int EOD() override;
  void ReleaseChannel() override;
  void StopMonitor() override;
  int Configure() override;

  std::string channelFolder;   // "POS\" of the exchange folder
  int channelsPerTill = 10;
  int resultCode = 0;          // the last result's code

 private:
  std::string ChannelFile(int till) const;
  std::string ExchangeFile(int ch, const char* extension) const;
  // Marks one slot of a till's channel file; false when it could not be opened.
  int ClaimSlot(int& slot);
  // The result file of the request's channel, read once it has settled; 1 read, 0 not (with status).
  int WaitResult(bool cancelAllowed);
  bool configured_ = false;
};
