// DevChipCard: the contactless card reader library's C interface over the PC/SC smart-card service.
// Results: 1 success, 0 failure (the code and text for DevSC_GetError), unless said otherwise. One
// process-wide state; the till calls it from its one smart-card thread.
#pragma once
#include <cstdint>
#include <string>

extern "C" {
// Chooses the last of the first five readers whose name holds pattern (null: the first reader); 50000
// "Reader not found" without one. 1 at once when already initialised.
int DevSC_Init(const char* pattern);
int DevSC_GetReaderCount();
int DevSC_SelectReader(int index);
int DevSC_IsCardPresent();   // a 30 ms state query; 0 without a reader
int DevSC_IsCardRemoved();   // 1 without a reader
int DevSC_Connect();         // shared, T=0 or T=1
int DevSC_Disconnect();
// The card's UID (FF CA 00 00 00): *length is the capacity in, the UID's length out.
int DevSC_GetUID(uint8_t* uid, unsigned* length);
// The card's answer to reset: at most *length bytes copied into atr (when given), *length set.
int DevSC_GetAtrString(uint8_t* atr, int* length);
// 1, 2 or 3 for the three contactless storage cards' ATRs (their first 20 bytes), else 0.
int DevSC_getClessCardType(const uint8_t* atr);
int DevSC_GetError(std::string& text);   // the last code; its text
int DevSC_Close();
}

// Exported as the library always has, with nothing in it.
class __attribute__((visibility("default"))) CDevSCBase {
 public:
  CDevSCBase();
  ~CDevSCBase();
  CDevSCBase& operator=(const CDevSCBase&);
};
