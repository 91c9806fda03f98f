// The small inter-till handlers every till registers: the card-to-table file (commands 74 to 77), a
// slave's request for a fresh database script (command 89) and four small queries of the master
// (command 106).
#pragma once
#include <cstdint>

namespace brenlo::network {

// Commands 74 to 77: the card-to-table file of the master (the 14-byte record follows the code). 74
// finds by the card number (+0 74 and the record as found, length 16), 75 stores and 76 deletes (+0
// the code when done, length 2), 77 finds the record of the table at +14 (+0 77, +4, +8, +12 its
// three u32, length 16). +0 is 0 when nothing was found or done; the status is 0.
uint16_t CardTabHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
// Command 89: +2 u16 sub-operation (0 ask for a script, 1 is it still being prepared); reply +2 s16
// result of `DBUpdateRequest` (-99 on a till without a data monitor), length 4.
uint16_t DBScriptHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
// Command 106: +2 u16 sub-operation, +4 u32 argument; reply +2 u16, +4 u32 (the argument), +8 u32,
// length 12, status 0: 1 reload the key lists (+2 0), 2 a till's grand-totals reset request (+8), 3
// the area of a table (+8), 4 the live report for a till (+2 1 when made), 5 the automatic table
// number (+8); any other sub-operation +2 0.
uint16_t Misc106Handler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);

}  // namespace brenlo::network
