// Command 11, the status exchange of a slave with the master, in the form the day end and the
// remote commands need: the slave sends its next transaction number and the numbers of its files;
// the master answers with its start time, its trading-day fields, the status of each number, its
// remote-command counter and the changes of the per-product stock limits newer than the slave's position
// (172 bytes and 16 for each change). A slave runs it every 2 seconds from the master poll.
#pragma once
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
// The master's start time (seconds since 1970) as the last exchange brought it; 0 before one.
uint32_t MasterStartTime();

}  // namespace brenlo::network
