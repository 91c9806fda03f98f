// The trading day as every floor reads it: the start-of-day time of the system in row 0 of TillStates
// (DTSOD2, "%Y%m%d%H%M%S"; a started day has more than 9 characters there, the end of day writes
// "00000000") with the day number in its SessionID, and this till's own state row. The master reads
// row 0; a slave keeps what the master last told it in the status exchange.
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
// The trading date: local midnight of the day's start date (its first 8 characters, yyyymmdd); now
// when no day is started.
uint32_t TradingDateGet();
inline uint32_t TradingDateGet32() { return TradingDateGet(); }
// Local midnight of a "yyyymmdd..." text; 0 when it does not begin with a valid date.
uint32_t DayStampMidnight(const std::string& stamp);
// The first value of this till's state row (1 while its session is open).
int TillStateGet();

// The trading calendar, kept in till variables so that a trading day that runs past midnight keeps the
// day it started on. Weekday: today from the clock of the session times, 1 Monday to 7 Sunday.
int Weekday();
// `day` above 0 stores it; below 0 stores Weekday(); 0 returns the value kept ("DayOfWeek"; today's
// weekday, stored, when none is kept yet).
int TradingDayOfWeek(int day);
inline int GetTradingDayOfWeek() { return TradingDayOfWeek(0); }
// "WeekCount": its value, 1 (stored) when unset.
int GetWeekCount();
void WeekCountSet(int n);
