// Transaction numbers: every till numbers its own transactions from the till variable `TrnnoNext` and
// puts its till number in the top 8 bits; sequences run 1 to 999999 and start again at 1. The
// master also hands out the day sequence number (command 102).
#pragma once
#include <cstdint>

namespace brenlo::registry {

inline constexpr uint32_t kTrnnoSeqMax = 999999;

// The next number of this till, given once the one after it is stored; 0 when none can be given (the
// store failed; or the counter did not go forward, which ends the till).
uint32_t TrnnoGet();
uint32_t TrnnoPeek();
// The raw `TrnnoNext` value of this till (0 when missing).
uint32_t TrnnoRead();
bool TrnnoSet(uint32_t value);
// Sets any till's next sequence: this till directly, another through command 107.
bool TrnnoSetNext(int till, uint32_t value, int* error);
// The next transaction number of a till as the master knows it: its own on the master; 0 for other tills
// (the till status table does not hold theirs yet) and on a till that is not the master.
uint32_t TrnnoNextOf(int till);
// Forgets the numbers issued in this run (a new run of the till, for tests).
void TrnnoResetRun();

// The next day sequence number; 0 when none can be had.
uint32_t DaySeqNoNext();
void DaySeqNoReset();
// Handler of command 102 on the master.
uint16_t DaySeqNoHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* length);
// Forgets the cached day sequence (the setting and the stored value are read again).
void DaySeqNoForget();

}  // namespace brenlo::registry
