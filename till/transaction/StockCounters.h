// The stock counters of the master till: "DATA\STOCK.DAT" holds up to 999 counters (a par level, a
// current level, units used and units held), one 48-byte record per stock id at its id's position;
// "DATA\STOCK.IX" lists the ids in use for the end of day's reset. Products name their counter by
// V$StockID. Only voids and the end of day move the counters; the master applies every movement, other
// tills send theirs with command 84. The till never creates the files: whoever prepares a site writes
// the records (trntool stock-set); a missing file gives the results below and one log line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class CTransaction;
struct item5_def;

// One counter, as it lies in STOCK.DAT (little-endian, read and written field by field).
struct stock_def {
  int16_t id = 0;         // equals the record's position when in use
  char name[20] = {};     // NUL-terminated; kept as read
  int16_t par = 0;        // the level a reset sets
  int16_t current = 0;
  int16_t used = 0;       // units taken (movements S and V)
  int16_t held = 0;       // units held aside (movements R, C and V)
  int16_t resetMode = 0;  // 'E' every end of day, '1'..'7' that trading day of week (1 Monday), else never
  uint16_t flags = 0;     // kStockListed, kStockRefunds
  uint8_t rest[14] = {};  // kept as read
};
static_assert(sizeof(stock_def) == 48);
static_assert(offsetof(stock_def, name) == 2 && offsetof(stock_def, par) == 22 && offsetof(stock_def, current) == 24 &&
              offsetof(stock_def, used) == 26 && offsetof(stock_def, held) == 28 &&
              offsetof(stock_def, resetMode) == 30 && offsetof(stock_def, flags) == 32 &&
              offsetof(stock_def, rest) == 34);

constexpr uint16_t kStockListed = 1u << 0;    // listed in STOCK.IX
constexpr uint16_t kStockRefunds = 1u << 1;   // refund lines move the counter

// One movement of a counter; the master fills the two out fields with the record as it read it.
struct stkmove_def {
  int16_t id = 0;
  int16_t quantity = 0;   // signed
  int16_t code = 0;       // 'S', 'R', 'C', 'V' or another
  uint16_t flags = 0;     // kMoveRefund
  uint8_t unused[2] = {};
  int16_t currentOut = 0;
  int16_t heldOut = 0;
};
static_assert(sizeof(stkmove_def) == 14);
static_assert(offsetof(stkmove_def, code) == 4 && offsetof(stkmove_def, flags) == 6 &&
              offsetof(stkmove_def, currentOut) == 10 && offsetof(stkmove_def, heldOut) == 12);

constexpr uint16_t kMoveRefund = 1u << 0;

constexpr int kStockRecords = 1000;            // record 0 is never used
constexpr int kStockNotEnough = 9000;
constexpr int kStockNotOpened = -2;
constexpr int kStockResetNoData = 1069;
constexpr int kStockResetNoIndex = 1070;
constexpr int kStockWrongReply = 3301;
constexpr int kStockPayload = 54;              // command 84, both ways

// The 48 bytes of a record and back.
void StockRecEncode(const stock_def& rec, uint8_t out[48]);
stock_def StockRecDecode(const uint8_t in[48]);
void StockMoveEncode(const stkmove_def& move, uint8_t out[14]);
stkmove_def StockMoveDecode(const uint8_t in[14]);

// "STKOFF" of the till's settings file is 0 (read once) and the till is the master or on-line.
bool StockEnabled();
// Forgets the setting read (tests).
void StockSettingsReset();

// Reads record rec.id of an open STOCK.DAT: -1 when the id is not 1..999; 1 when the record there
// carries another id (not in use, short or damaged); 0 read.
int StockRecRead(std::FILE* file, stock_def& rec);
// Writes the record at its id's position: -1 when the id is not 1..999; 0 written.
int StockRecWrite(std::FILE* file, const stock_def& rec);

// On the master: applies a movement to STOCK.DAT (under the file's lock) and fills its out fields. 0
// done, 9000 not enough, -2 file not opened, or StockRecRead's result.
int StockMove(stkmove_def& move);
// On the master: reads one record (id set); -2 when the file cannot be opened, else StockRecRead's.
int StockRecGet(stock_def& rec);
// Writes a record and lists its id in STOCK.IX when it is not listed yet (made when missing): how a
// site's counters are prepared. 0, -1 for a bad id, -2 when the files cannot be written.
int StockRecSet(stock_def rec);

// Writes the records (ids 1..999, each once) into STOCK.DAT and lists their ids in STOCK.IX, both
// written whole under temporary names and renamed, under the file's lock: a site's counters set up in
// one step, all or none. 0, -1 for a bad or repeated id, -2 when the files cannot be written.
int StockRecSetAll(const std::vector<stock_def>& recs);

// Command 84 on the master.
uint16_t OnStockRequest(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
// Registers OnStockRequest for command 84; the master calls it when its trading starts.
void StockRegisterHandler();
// A movement on the master directly, elsewhere by command 84: the result as StockMove's, the network's
// error, or 3301 for a reply that is not command 84's.
int StockMoveAnywhere(stkmove_def& move);
// A record read on the master directly, elsewhere by command 84.
int StockRecGetAnywhere(stock_def& rec);

// Books the movement of one line before its void state changes: a live line gives its quantity back, a
// void line takes it. 0 done or nothing to do; else the error, after telling the operator (9000: "STK1")
// or asking whether to carry on ("STK2": yes gives 0).
int StockBookLine(const item5_def& line);
// After a whole transaction was voided and posted: books each stock line, logging refusals ("STL4").
void StockVoidTransaction(CTransaction& tran);
// The end of day's reset: 0, 1069 or 1070.
int StockResetDay();
