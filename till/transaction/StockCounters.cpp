/*
 * Keeps stock counters in a file of fixed 48-byte records, placed by id, with an index file that
 * lists the ids that have been set. A till that does not keep the files sends its reads and
 * movements to the master as network requests, and the handler there runs the same StockRecGet and
 * StockMove on them. StockBookLine turns a sale line into a movement and StockVoidTransaction does
 * so for all tracked lines of a bill. The functions that open the files hold the file lock
 * throughout; StockRecRead and StockRecWrite take none and rely on their caller. A result of 0
 * means done or nothing to do.
 */
#include "till/transaction/StockCounters.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include "db/records/CatalogueDefs.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/RecordFacade.h"
#include "till/base/Settings.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/TrnRecords.h"

namespace le = brenlo::le;
namespace net = brenlo::network;

namespace {

constexpr int kStockRecordBytes = 48;
constexpr int kStockMoveBytes = 14;
constexpr int kStockSubRead = 1, kStockSubMove = 2;

std::atomic<int> g_StockOff{-1};   // "STKOFF", -1 until read

std::string StockDataPath() { return brenlo::paths::Map("DATA\\STOCK.DAT"); }
std::string StockIndexPath() { return brenlo::paths::Map("DATA\\STOCK.IX"); }
std::string StockLockPath() { return brenlo::paths::Map("DATA\\STOCK.LCK"); }

// The master keeps the counters; so does a till of a site without one.
bool StockOnMaster() { return g_IsMaster != 0 || CfgSysNoMaster() != 0; }

// Id 0 is what a zero-filled, unused record holds, so it cannot name a counter.
bool StockIdUsable(int id) { return id >= 1 && id < kStockRecords; }

// A missing or unreadable file is said once per kind, not at every void.
void StockLogOnce(const char* key, const char* what, const std::string& path) {
  if (LogOnce(key)) LogPrintf("Stock counters: %s %s", what, path.c_str());
}

// Movements of two threads of the master (the trading loop and the network's handler) and of the tools
// never interleave on the file: each holds the lock file for its read and write.
class StockFileLock {
 public:
  StockFileLock() {
    // The lock file lies in DATA itself, so the directory has to exist before the lock can be
    // taken.
    brenlo::paths::MakeDirs(brenlo::paths::Map("DATA"));
    lock_.Lock(StockLockPath(), true);
  }

 private:
  brenlo::file::FileLock lock_;
};

}  // namespace

// The same 48 bytes go into the file and over the network, so each field is placed at a fixed
// offset instead of copying the struct, whose padding could differ. The name has room for 20
// bytes, from 2 up to 22, and rest for 14, from 34 to the end.
void StockRecEncode(const stock_def& rec, uint8_t out[48]) {
  le::Put<int16_t>(out, rec.id);
  std::memcpy(out + 2, rec.name, sizeof rec.name);
  le::Put<int16_t>(out + 22, rec.par);
  le::Put<int16_t>(out + 24, rec.current);
  le::Put<int16_t>(out + 26, rec.used);
  le::Put<int16_t>(out + 28, rec.held);
  le::Put<int16_t>(out + 30, rec.resetMode);
  le::Put<uint16_t>(out + 32, rec.flags);
  std::memcpy(out + 34, rec.rest, sizeof rec.rest);
}

stock_def StockRecDecode(const uint8_t in[48]) {
  stock_def rec;
  rec.id = le::Get<int16_t>(in);
  std::memcpy(rec.name, in + 2, sizeof rec.name);
  rec.par = le::Get<int16_t>(in + 22);
  rec.current = le::Get<int16_t>(in + 24);
  rec.used = le::Get<int16_t>(in + 26);
  rec.held = le::Get<int16_t>(in + 28);
  rec.resetMode = le::Get<int16_t>(in + 30);
  rec.flags = le::Get<uint16_t>(in + 32);
  std::memcpy(rec.rest, in + 34, sizeof rec.rest);
  return rec;
}

// The last two fields carry the counter's values back to the asking till; StockMove overwrites
// them once it has read the record.
void StockMoveEncode(const stkmove_def& move, uint8_t out[14]) {
  le::Put<int16_t>(out, move.id);
  le::Put<int16_t>(out + 2, move.quantity);
  le::Put<int16_t>(out + 4, move.code);
  le::Put<uint16_t>(out + 6, move.flags);
  out[8] = move.unused[0];
  out[9] = move.unused[1];
  le::Put<int16_t>(out + 10, move.currentOut);
  le::Put<int16_t>(out + 12, move.heldOut);
}

stkmove_def StockMoveDecode(const uint8_t in[14]) {
  stkmove_def move;
  move.id = le::Get<int16_t>(in);
  move.quantity = le::Get<int16_t>(in + 2);
  move.code = le::Get<int16_t>(in + 4);
  move.flags = le::Get<uint16_t>(in + 6);
  move.unused[0] = in[8];
  move.unused[1] = in[9];
  move.currentOut = le::Get<int16_t>(in + 10);
  move.heldOut = le::Get<int16_t>(in + 12);
  return move;
}

// The setting is read once and then kept until StockSettingsReset. A till that depends on the
// master also reports the counters as disabled while it is offline from it, because it has no file
// of its own to book on.
bool StockEnabled() {
  int off = g_StockOff.load();
  if (off < 0) {
    off = 0;
    IniGetInt(nullptr, "STKOFF", &off);
    g_StockOff = off;
  }
  if (off != 0) return false;
  return StockOnMaster() || net::g_OfflineFromMaster.load() == 0;
}

void StockSettingsReset() { g_StockOff = -1; }

// Takes the wanted id from rec and replaces rec only when the result is 0. Id 5 is read from byte
// 240. An unusable id gives -1, and a record that is not there gives 1.
int StockRecRead(std::FILE* file, stock_def& rec) {
  const int id = rec.id;
  if (!StockIdUsable(id)) return -1;
  uint8_t bytes[kStockRecordBytes];
  if (std::fseek(file, static_cast<long>(id) * kStockRecordBytes, SEEK_SET) != 0 ||
      std::fread(bytes, 1, kStockRecordBytes, file) != kStockRecordBytes)
    return 1;   // short file: the record is not there
  const stock_def read = StockRecDecode(bytes);
  // A position that was never set holds id 0, so comparing the ids tells an unused record from a
  // real one.
  if (read.id != id) return 1;
  rec = read;
  return 0;
}

int StockRecWrite(std::FILE* file, const stock_def& rec) {
  if (!StockIdUsable(rec.id)) return -1;
  uint8_t bytes[kStockRecordBytes];
  StockRecEncode(rec, bytes);
  if (std::fseek(file, static_cast<long>(rec.id) * kStockRecordBytes, SEEK_SET) != 0 ||
      std::fwrite(bytes, 1, kStockRecordBytes, file) != kStockRecordBytes)
    return -2;
  // The write may still sit in the stream's buffer, so a full disk can show up only at the flush;
  // without it a lost movement would be reported as booked.
  return std::fflush(file) == 0 ? 0 : -2;
}

// Reads, checks and writes one record under a single hold of the lock, so that another movement
// cannot change the counter between the check and the write.
int StockMove(stkmove_def& move) {
  StockFileLock hold;
  std::FILE* file = std::fopen(StockDataPath().c_str(), "r+b");
  if (!file) {
    StockLogOnce("Stock counters: data", "no file", StockDataPath());
    return kStockNotOpened;
  }
  stock_def rec;
  rec.id = move.id;
  int result = StockRecRead(file, rec);
  if (result == 0) {
    // These are the values from before the movement. They are filled in even when it is then
    // refused, so that the caller can say how many are left.
    move.currentOut = rec.current;
    move.heldOut = rec.held;
    const int q = move.quantity;
    // Tested before the quantity, so a refund on a counter without refunds counts as done and
    // cannot fail for lack of stock.
    if ((move.flags & kMoveRefund) && !(rec.flags & kStockRefunds)) {
      // 'C' and 'V' draw on the held units, the other codes on the current ones. With current 2,
      // an 'S' of 3 is refused and the record is not written.
      result = 0;   // refunds leave this counter alone
    } else if ((move.code == 'C' || move.code == 'V') ? rec.held < q : rec.current < q) {
      result = kStockNotEnough;
    } else {
      // From current 10, used 0 and held 0, an 'R' of 3 gives current 7 and held 3. A 'V' of 3
      // then gives used 3 and held 0, while a 'C' of 3, handled by the default, goes back to
      // current 10 and held 0. An 'S' of 3 goes straight from current to used. A negative quantity
      // runs the same sums backwards.
      switch (move.code) {
        case 'S': rec.current = static_cast<int16_t>(rec.current - q), rec.used = static_cast<int16_t>(rec.used + q); break;
        case 'R': rec.current = static_cast<int16_t>(rec.current - q), rec.held = static_cast<int16_t>(rec.held + q); break;
        case 'V': rec.used = static_cast<int16_t>(rec.used + q), rec.held = static_cast<int16_t>(rec.held - q); break;
        default: rec.current = static_cast<int16_t>(rec.current + q), rec.held = static_cast<int16_t>(rec.held - q); break;
      }
      result = StockRecWrite(file, rec);
    }
  }
  std::fclose(file);
  return result;
}

int StockRecGet(stock_def& rec) {
  StockFileLock hold;
  std::FILE* file = std::fopen(StockDataPath().c_str(), "rb");
  if (!file) {
    StockLogOnce("Stock counters: data", "no file", StockDataPath());
    return kStockNotOpened;
  }
  const int result = StockRecRead(file, rec);
  std::fclose(file);
  return result;
}

int StockRecSet(stock_def rec) {
  if (!StockIdUsable(rec.id)) return -1;
  StockFileLock hold;
  const std::string data = StockDataPath();
  std::FILE* file = std::fopen(data.c_str(), "r+b");
  // Opening with "w+b" empties a file, so it is tried only after opening an existing one has
  // failed.
  if (!file) file = std::fopen(data.c_str(), "w+b");
  if (!file) return kStockNotOpened;
  // A new file is given all its records, unused (id 0), so that every position reads whole.
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  if (size < static_cast<long>(kStockRecords) * kStockRecordBytes) {
    // Fills up just the missing end, so records already there are kept. A size that could not be
    // read counts as 0.
    std::vector<uint8_t> zeros(static_cast<size_t>(kStockRecords * kStockRecordBytes - (size > 0 ? size : 0)), 0);
    std::fwrite(zeros.data(), 1, zeros.size(), file);
  }
  bool listed = false;
  std::vector<uint8_t> index;
  brenlo::file::ReadWholeFile(StockIndexPath(), index);
  for (size_t at = 0; at + 4 <= index.size(); at += 4)
    if (le::Get<int32_t>(index.data() + at) == rec.id) listed = true;
  rec.flags |= kStockListed;
  int result = StockRecWrite(file, rec);
  std::fclose(file);
  // The id is listed only once its record has been written, and only if the index lacks it, or the
  // daily reset would go over the same counter twice.
  if (result == 0 && !listed) {
    // Drops an incomplete entry at the end before appending: an index of 10 bytes is cut to 8 and
    // grows to 12, with the new id at byte 8.
    index.resize(index.size() / 4 * 4 + 4);
    le::Put<int32_t>(index.data() + index.size() - 4, rec.id);
    if (!brenlo::file::WriteFileAtomic(StockIndexPath(), index.data(), index.size())) result = kStockNotOpened;
  }
  return result;
}

// Checks the whole list before it touches a file, so one unusable or repeated id refuses all of
// it. Both files are then built in memory and written once each, instead of once per record as
// repeated calls of StockRecSet would do.
int StockRecSetAll(const std::vector<stock_def>& recs) {
  std::vector<bool> seen(kStockRecords, false);
  for (const stock_def& rec : recs) {
    if (!StockIdUsable(rec.id) || seen[static_cast<size_t>(rec.id)]) return -1;
    seen[static_cast<size_t>(rec.id)] = true;
  }
  StockFileLock hold;
  std::vector<uint8_t> data;
  brenlo::file::ReadWholeFile(StockDataPath(), data, nullptr, static_cast<size_t>(kStockRecords) * kStockRecordBytes);
  data.resize(static_cast<size_t>(kStockRecords) * kStockRecordBytes, 0);   // every position reads whole
  std::vector<uint8_t> index;
  brenlo::file::ReadWholeFile(StockIndexPath(), index, nullptr, static_cast<size_t>(kStockRecords) * 4);
  index.resize(index.size() / 4 * 4);
  // Remembers which ids the index has, so that each new one is appended just once.
  std::vector<bool> listed(kStockRecords, false);
  for (size_t at = 0; at < index.size(); at += 4) {
    const int32_t id = le::Get<int32_t>(index.data() + at);
    if (StockIdUsable(id)) listed[static_cast<size_t>(id)] = true;
  }
  for (stock_def rec : recs) {
    rec.flags |= kStockListed;
    StockRecEncode(rec, data.data() + static_cast<size_t>(rec.id) * kStockRecordBytes);
    if (listed[static_cast<size_t>(rec.id)]) continue;
    listed[static_cast<size_t>(rec.id)] = true;
    index.resize(index.size() + 4);
    le::Put<int32_t>(index.data() + index.size() - 4, rec.id);
  }
  // The data goes first: if the index then fails, there are records that are not listed yet, but
  // no listed id without its record.
  if (!brenlo::file::WriteFileAtomic(StockDataPath(), data.data(), data.size()) ||
      !brenlo::file::WriteFileAtomic(StockIndexPath(), index.data(), index.size()))
    return kStockNotOpened;
  return 0;
}

// Answers one request on the till that keeps the counters. In both directions the command is at
// byte 0 and the body at byte 6; the request has its kind at 2 and the reply its result at 4. The
// return value is 0 even when the stock operation failed, as that result travels inside the reply.
uint16_t OnStockRequest(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  (void)source;
  std::memset(reply, 0, kStockPayload);
  *replyLength = kStockPayload;
  const int sub = le::Get<uint16_t>(request + 2);
  int result = 0;
  if (sub == kStockSubRead) {
    stock_def rec;
    rec.id = le::Get<int16_t>(request + 6);
    result = StockRecGet(rec);
    if (result == 0) StockRecEncode(rec, reply + 6);
  } else if (sub == kStockSubMove) {
    stkmove_def move = StockMoveDecode(request + 6);
    result = StockMove(move);
    // Sent back after a refusal too, because the asking till needs currentOut for its message
    // about the shortage.
    StockMoveEncode(move, reply + 6);
  } else {
    // The reply is still all zeros here, so the asking till does not find the command in it and
    // reports kStockWrongReply.
    return 0;   // first word 0: not a request this till knows
  }
  le::Put<uint16_t>(reply, net::YQCMD_STOCK);
  le::Put<int16_t>(reply + 4, static_cast<int16_t>(result));
  return 0;
}

void StockRegisterHandler() { net::YQNetRegisterHandler(net::YQCMD_STOCK, &OnStockRequest); }

namespace {

// One command 84 to the master: its result, the network's error, or 3301; replied is true (and out holds
// the reply's 48 bytes) when the master answered command 84.
int AskStockMaster(int sub, const uint8_t* body, size_t bodySize, uint8_t out[48], bool& replied) {
  replied = false;
  net::CYQNet& yqnet = net::TheYQNet();
  // The request is built directly in the network's send buffer, which is cleared first so that
  // nothing from an earlier message goes out with it. The body may be at most 48 bytes.
  uint8_t* request = yqnet.GetSendBuffer();
  std::memset(request, 0, kStockPayload);
  le::Put<uint16_t>(request, net::YQCMD_STOCK);
  le::Put<uint16_t>(request + 2, static_cast<uint16_t>(sub));
  std::memcpy(request + 6, body, bodySize);
  int length = 0, status = 0, error = 0;
  const uint8_t* reply = yqnet.Exchange(net::MasterTill(), kStockPayload, &length, &status, &error);
  // The network's error comes first, then the status, and the reply is looked at only when both
  // are 0. Until replied is set, out is unchanged and must not be decoded.
  if (error != 0) return error;
  if (status != 0) return status;   // 57, 151 or 5: not the master
  if (!reply || length < kStockPayload || le::Get<uint16_t>(reply) != net::YQCMD_STOCK) return kStockWrongReply;
  std::memcpy(out, reply + 6, kStockRecordBytes);
  replied = true;
  return le::Get<int16_t>(reply + 4);
}

}  // namespace

int StockMoveAnywhere(stkmove_def& move) {
  if (StockOnMaster()) return StockMove(move);
  uint8_t body[kStockMoveBytes], out[kStockRecordBytes] = {};
  StockMoveEncode(move, body);
  bool replied = false;
  const int result = AskStockMaster(kStockSubMove, body, sizeof body, out, replied);
  // Only the two counter values are taken over; the caller's id, quantity, code and flags stay as
  // they were. Without a valid reply the move is not changed at all.
  if (replied) {
    const stkmove_def back = StockMoveDecode(out);
    move.currentOut = back.currentOut;
    move.heldOut = back.heldOut;
  }
  return result;
}

int StockRecGetAnywhere(stock_def& rec) {
  if (StockOnMaster()) return StockRecGet(rec);
  uint8_t body[kStockRecordBytes], out[kStockRecordBytes] = {};
  // The handler uses just the id from this body; the rest of the record goes along unused.
  StockRecEncode(rec, body);
  bool replied = false;
  const int result = AskStockMaster(kStockSubRead, body, sizeof body, out, replied);
  // After any failure rec keeps what the caller had in it.
  if (replied && result == 0) rec = StockRecDecode(out);
  return result;
}

// Returns 0 when the line is booked, when there is nothing to book or when the server chooses to
// go on in spite of an error. Any other result means that the line was not booked.
int StockBookLine(const item5_def& line) {
  if (!StockEnabled() || !(line.ItemFlags & itemflags::kStockTracked)) return 0;
  prod_def product{};
  product.PLU = line.PluID;
  // An unknown product, or one without a counter, is not an error: there is nothing to book.
  if (ProdEqu0(&product) != 0 || product.StockID == 0) return 0;
  // Counters hold whole units, so the fraction is cut off: 2.7 counts as 2.
  const int units = static_cast<int>(std::trunc(line.QuantityOriginal));
  if (line.QuantityOriginal == 0) return 0;
  stkmove_def move;
  move.id = product.StockID;
  move.code = 'S';
  move.quantity = static_cast<int16_t>(IsVoid(line) ? units : -units);
  if (line.LineFlags & itemflags::kRefund) move.flags |= kMoveRefund;
  const int result = StockMoveAnywhere(move);
  if (result == 0) return 0;
  const brenlo::transaction::TransactionHooks& hooks = brenlo::transaction::TranHooks();
  // A shortage is told to the server and stands; other failures are put as a question, and a yes
  // turns them into 0. With no hook for the question the failure is returned.
  if (result == kStockNotEnough) {
    if (hooks.stockCounterShort)
      hooks.stockCounterShort(units, move.currentOut);
    else
      brenlo::transaction::TranServiceMissing("StockCounterShort");
    return result;
  }
  if (hooks.stockCounterAsk) return hooks.stockCounterAsk(result) ? 0 : result;
  brenlo::transaction::TranServiceMissing("StockCounterAsk");
  return result;
}

void StockVoidTransaction(CTransaction& tran) {
  if (!StockEnabled()) return;
  // Looks for a tracked line first, so that a bill without one leaves the prompt alone.
  bool any = false;
  for (int i = 0; i < tran.ItemCount(); ++i)
    if (tran.GetItem(i)->ItemFlags & itemflags::kStockTracked) any = true;
  if (!any) return;
  const brenlo::transaction::TransactionHooks& hooks = brenlo::transaction::TranHooks();
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& line = *tran.GetItem(i);
    if (!(line.ItemFlags & itemflags::kStockTracked)) continue;
    prod_def product{};
    product.PLU = line.PluID;
    // Shows the counter being booked; the call with 0 after the loop ends the display.
    if (hooks.stockCounterPrompt && ProdEqu0(&product) == 0) hooks.stockCounterPrompt(product.StockID);
    const int result = StockBookLine(line);
    // A failed line is logged and the loop goes on, so one bad counter does not keep the others
    // from being booked.
    if (result != 0) LogTagPrintf("STL4", result, static_cast<unsigned long long>(line.PluID));
  }
  if (hooks.stockCounterPrompt) hooks.stockCounterPrompt(0);
}

// Sets the counters that are due today back to their par value. It goes through the index, not the
// whole data file, and holds the lock from the first record to the last, so no movement can fall
// in between.
int StockResetDay() {
  if (!StockEnabled()) return 0;
  StockFileLock hold;
  std::FILE* file = std::fopen(StockDataPath().c_str(), "r+b");
  if (!file) {
    StockLogOnce("Stock counters: data", "no file", StockDataPath());
    return kStockResetNoData;
  }
  std::FILE* index = std::fopen(StockIndexPath().c_str(), "rb");
  if (!index) {
    std::fclose(file);
    StockLogOnce("Stock counters: index", "no file", StockIndexPath());
    return kStockResetNoIndex;
  }
  // If the day is not known it is 0, which matches none of the digits '1' to '7'; then only the
  // counters with mode 'E' are reset.
  const int dow = CTillVars().Value("DayOfWeek", 0);
  uint8_t word[4];
  while (std::fread(word, 1, 4, index) == 4) {
    stock_def rec;
    const int32_t id = le::Get<int32_t>(word);
    if (!StockIdUsable(id)) continue;
    rec.id = static_cast<int16_t>(id);
    if (StockRecRead(file, rec) != 0) continue;
    // 'E' is due at every run, a digit only on its own day: '3' minus '0' is 3 and matches day 3.
    // Any other mode is left alone.
    const bool due = rec.resetMode == 'E' || (rec.resetMode >= '1' && rec.resetMode <= '7' && rec.resetMode - '0' == dow);
    if (!due) continue;
    // Logged before the reset, since the old values are overwritten just below.
    LogTagPrintf("STKRST", "E", static_cast<int>(rec.id), static_cast<int>(rec.current), static_cast<int>(rec.used),
                 static_cast<int>(rec.held));
    rec.current = rec.par;
    rec.used = 0;
    rec.held = 0;
    StockRecWrite(file, rec);
  }
  std::fclose(index);
  std::fclose(file);
  return 0;
}
