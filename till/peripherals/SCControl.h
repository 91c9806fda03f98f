// The till's contactless card reader (CDevSCControl): one process-wide reader thread polls the reader
// through the library binding CDevSCLink every 250 ms, reads the UID and the ATR of each card put on it
// and keeps the UID for the till's other parts. The reader type, this till's "SmartCardReaderType",
// chooses the readers: -1 every reader in turn, 1 "Prox-DU" (else "Prox-SU"), 2 "ACR1251 1S CL Reader
// PICC"; any other type starts no polling. All library calls happen on the reader thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CDevSCControl {
 public:
  // Starts the reader thread once with this till's reader type (or the one given): 1, also when it
  // was started already. The thread ends at once for a type that uses no reader.
  static int Start();
  static int Start(int readerType);
  // Ends the thread, waiting up to 3000 ms: 1 when it ended (or none ran), 0 when it is still busy (it
  // is left to end on its own, its state kept alive). Start afterwards makes a new thread.
  static int Stop();
  // The UID of the last card read: the buffer zeroed for its capacity `length`, the UID copied into it
  // (last byte first when `reverse` is not 0; at most the capacity), `length` set to the UID's
  // length (0 before any card); 1. The UID stays until the next card is read.
  static int GetUID(uint8_t* buffer, int& length, int reverse);
  // 1 once for each card read while the thread runs (the report is then taken), else 0.
  static int TakeNewCard();
  // Whether a card read waits to be taken, leaving it there.
  static bool NewCardWaiting();
  // `code` cleared, then 0x3D00 (card presented) while the card-event mode is 1: whether it was set.
  static int CardEvent(uint16_t& code);
  // 1 while a part of the till wants a new card reported as "card presented" (0x3D00) whatever card it
  // is; set and put back by CInputFlagGuard.
  static std::atomic<int>& CardEventMode();

  static bool Running();   // the thread polls a reader
  static long Polls();     // the polls the reader threads made so far
  static int ReaderType();   // the type the thread was started with
  // The last failure of a card read (0 none) and its text.
  static int LastError(std::string* text = nullptr);

  // A card as if the reader had read it (an empty UID: none read yet), without a new-card report:
  // for tests and drivers of the parts that read the UID.
  static void SimPresentUID(const std::vector<uint8_t>& uid);
  // The time between two polls (250 ms unless a test asks for less).
  static void SetPollInterval(int ms);
  // The reader names of a reader type, in the order tried (none for -1 and the types without reader).
  static std::vector<std::string> ReaderNames(int readerType);
};

// Sets an input flag for the life of an operation and puts its earlier value back at the end.
class CInputFlagGuard {
 public:
  CInputFlagGuard(std::atomic<int>& flag, int value) : flag_(flag), before_(flag.exchange(value)) {}
  ~CInputFlagGuard() { flag_ = before_; }
  CInputFlagGuard(const CInputFlagGuard&) = delete;
  CInputFlagGuard& operator=(const CInputFlagGuard&) = delete;

 private:
  std::atomic<int>& flag_;
  int before_;
};
