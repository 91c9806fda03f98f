// The trading day and this till's session: the start-of-day time of the system in row 0 of
// TillStates (DTSOD2; a started day has more than 9 characters there) with the day number in its
// SessionID, and this till's own state row. The master reads row 0; a slave keeps what the master
// last told it in the status exchange.
#pragma once
#include <cstdint>
#include <string>

// The master's day as this till knows it.
struct MasterDay {
  int started = 0;        // 1 while the trading day is started
  int dayNo = 0;          // row 0's SessionID
  std::string date;       // row 0's DTSOD2
};
// Reads row 0 (on the master, at start and after start of day).
MasterDay MasterDayRead();
// The copy kept for the status exchange and the end-of-day check.
MasterDay& MasterDayKnown();

// True while the trading day has been started (row 0 read afresh). Aliases of older callers.
bool IsDayStarted();
inline bool DayOpen() { return IsDayStarted(); }
inline bool TradingDayStarted() { return IsDayStarted(); }
// The master's day as last known, and this till's own row.
bool MasterDayStarted();
bool LocalDayStarted();
// True when this till's session is open and the master ended the day meanwhile: the master's day is
// not started, or its date (first 8 characters) differs from the one this till's row took at session
// open.
bool MasterEodPerformed();
// The trading date: local midnight of the day's start date; now when no day is started.
uint32_t TradingDateGet();
inline uint32_t TradingDateGet32() { return TradingDateGet(); }
// "Start of day": writes the start time into row 0's DTSOD2 and this till's row; 0 when done.
int StartOfDay();
// The first value of this till's state row (1 while its session is open).
int TillStateGet();

// This till's session object.
class CVirtualTill {
 public:
  explicit CVirtualTill(int till) : till_(till) {}
  virtual ~CVirtualTill() = default;
  int OpenSession();          // state row 1 with the day's DTSOD2; 0 when done
  int CloseSession();
  int FloatPendingEntry();    // not available yet: logs, 0

 private:
  int till_;
};

// A new drawer sequence for each drawer of the till whose sequence is marked pending ("DrawerSeqNoPend")
// or has none yet ("DrawerSeqNo"): the number goes up by one, the mark is cleared and the servers'
// access counts of the drawer are zeroed.
void DrawerSeqNext(int till);
// The second currency into the till's currency settings.
void AltCurrencyLoad();
