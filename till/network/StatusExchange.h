// Command 11, the status exchange of a slave with the master. The slave sends the numbers of up to
// nine of its transaction files (going on where the last exchange stopped), its next transaction
// number, its open server tab, a price band set on it and its stock-limit position; the master answers
// with its start time, its trading-day fields, the status of each number, a restore request, a price
// band for the slave, its counters and the stock-limit changes newer than the slave's position (172
// bytes and 16 for each change). The slave deletes the files the master no longer needs. A slave runs
// it every 2 seconds from the master poll.
#pragma once
#include <atomic>
#include <cstdint>

namespace brenlo::network {

inline constexpr int kStatusLength = 172;
namespace status11 {
inline constexpr int kRestoreMark = 76, kNumbers = 80, kNumberCount = 10, kNumberSize = 6;
inline constexpr int kStartTime = 2, kDayState = 6, kDayNumber = 10, kDateText = 12, kDateTextSize = 64;
inline constexpr int kMessages = 140, kDataMonitor = 142, kRemoteCounter = 146, kManualMM = 148, kPriceBand = 150;
inline constexpr int kStockPosition = 154, kDeltaCount = 158, kServer = 160, kTable = 162, kTabValue = 164;
inline constexpr int kNextTrnno = 168;
// The reply's stock-limit changes (over the request's server and table fields): 16 bytes each.
inline constexpr int kStockChanges = 160, kStockChangeSize = 16, kStockChangesMax = 1260;
}  // namespace status11

// One exchange with the master: 0, or the send error.
int YQNetStatusExchange();
// The master's side (built-in command 11): fills the reply, returns its length.
int StatusExchangeServe(int slave, const uint8_t* request, uint8_t* reply);
// Master: an echo to the data master with 3 retries (when it is another till than this one and the
// master); the first failure shows "OFFLINE" in status slot 5, the first success after clears it.
// 0, or the send error.
int YQNetDataMasterPoll();
// The same towards a given data master (the setting "DataMasterTill" read by the caller).
int DataMasterPollOnce(int dataMaster);
// The master's start time (seconds since 1970) as the last exchange brought it; 0 before one.
uint32_t MasterStartTime();
// The number of user messages waiting for this till, as the last exchange brought it.
extern std::atomic<int> g_MessagesWaiting;

// The till has started: from now on the exchange reports its transaction files and acts on the
// master's statuses (not while it starts: its registry and sale are not ready).
void StatusExchangeSetStarted(bool started);
// A global price band set on this till, handed to the master by the next exchange.
void StatusExchangePriceBandSet(int band);
// Up to `maximum` numbers of this till's transaction files, going on after the last name taken and
// starting again from the first once the end was reached; the open sale and numbers this till's
// registry holds in payment or lodged are left out.
int StatusExchangeListTrn(uint32_t* numbers, int maximum);
// The master's status of one of this till's numbers: above 0 but 3 deletes the local file; -1
// (unknown) deletes it only when its transaction is more than 30 days old; the open sale and a file
// that does not load are kept. Each deletion is logged.
void TrnStatusApply(uint32_t number, int status, uint32_t openSale);
// Starts the file search from the first file again and drops the restore mark (tests, a new start).
void StatusExchangeRestart();

}  // namespace brenlo::network
