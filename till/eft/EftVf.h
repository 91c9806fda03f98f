// The serial card terminal driver (EftType 7): a terminal on one serial port of the till reads the card
// and handles the cardholder; the till sends it the amount in one frame and receives the result. The
// exchange (ENQ, ACK, the request, the response between STX and ETX, ACK, EOT) is driven step by step by
// Tick, from the background tick of whatever wait is running, while the payment screen waits in Wait(1).
#pragma once
#include <cstdint>
#include <string>

#include "till/eft/YQEft.h"

namespace eftvf {

constexpr char kEnq = 0x05, kAck = 0x06, kStx = 0x02, kEtx = 0x03, kEot = 0x04, kFs = 0x1C;

// `status` bits beside the base's (0 no response, 1 cancelled, 2 approved).
constexpr int kUnexpectedEot = 8, kEotMissing = 16;

// The request frame: a sale "01", a refund (negative amount) "03" with the amount's absolute value, a
// sale with cashback "02" with the cashback after the amount; amounts in hundredths.
std::string RequestFrame(int32_t amount, int32_t cashback);

// A response text (between STX and ETX): result FS gratuity FS message.
struct Response {
  bool valid = false;   // false without two field separators
  int result = -1;
  int32_t gratuity = 0;
  std::string text;     // at most 32 characters
};
Response ParseResponse(const std::string& text);

void RegisterDriver();

}  // namespace eftvf

class CYQEftVF01 : public CYQEft {
 public:
  CYQEftVF01();
  int Send(int kind) override;
  int Wait(int phase) override;
  int BeginRequest() override;
  int Tick(int ms) override;
  int Configure() override;

  // Under the base's lock.
  int port = 0;                 // CfgSys "EftPort"; 0 none
  uint16_t state = 0;           // 0 idle, 1 send ENQ, 2 ACK awaited, 3 send the request (at once, on the
                                // ACK), 4 its ACK awaited, 5 STX awaited, 6 receiving, 7 EOT awaited
  int done = 0;
  int elapsed = 0;              // ms in the current state
  uint16_t repeats = 0;
  uint16_t receiveLength = 0;
  char receiveBuffer[100] = {};
  int ctsCheck = 0;             // never set: ENQ goes without looking at clear-to-send

 private:
  void OpenPort();
  void Write(const std::string& bytes);
  // One byte received in the current state.
  void Take(char byte);
  // No byte in a state that waits for an ACK: the time-out and the repeats.
  void NoAck(int ms, const char* repeating, const char* noResponse, uint16_t again);
  void UnexpectedEot();
  void Received();
  bool configured_ = false;
  std::string request_;         // the frame of the exchange in progress
};
