// The master's view of the tills of the site: which are connected (any packet from a till is a sign of
// life; 15 seconds without one and it counts as gone), with three small per-till values that travel in
// the status exchange: the next transaction number a till reported, a global price band waiting for
// it, and its request for a local database update. Other tills ask the master with command 96.
#pragma once
#include <cstdint>

namespace brenlo::network {

inline constexpr int kTillAliveMs = 15000;

// Master only, till 1-255: a packet came from the till (logs "Till %d status connected" once).
void TillMarkConnected(int till);
// Master only: ms gone since the last call (the background tick, about once a second); a till whose
// time runs out is logged "Till %d status disconnected (t=%d)" once.
void TillStatusAge(int ms);
// 1 connected, 0 not; -1 outside 1-255 or when the master could not be asked. The master reads its
// table; a till working off-line knows only itself; any other till asks the master (command 96).
int TillStatusGet(int till);
// Registers the handler of command 96 (once).
void TillStatusRegister();
uint16_t TillStatusHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);

// The update-requested flag and the pending global price band of a till; 0 outside 1-255.
int TillFlagGet(int till);
void TillFlagSet(int till, int value);
int TillPriceBandGet(int till);
void TillPriceBandSet(int till, int band);
// Master only: every connected till of the site but the originator and the master gets the band
// pending.
void TillPriceBandBroadcast(int band, int originator);

class CTillStatus {
 public:
  // Master only: the next transaction number a till reported; one of another till is logged and dropped.
  static void SetNextTrnno(int till, uint32_t number);
  // Forgets every record (tests, a new site).
  static void Reset();
};
// Master only: the next transaction number of a till (the master's own from its counter); 0 elsewhere.
uint32_t TillNextTrnno(int till);

}  // namespace brenlo::network
