// The trading day and this till's session as trading reads them, in their least form until the
// payments' own day and session handling is built: the start-of-day time of the system in row 0 of
// TillStates (DTSOD2, a started day has more than 9 characters there) and this till's state row.
#pragma once

// True while the trading day has been started.
bool TradingDayStarted();
// True when the master performed end of day while this till's session is open. Not available yet:
// always false.
bool MasterEodPerformed();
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

// A new drawer sequence of the till; not available yet: logs once.
void DrawerSeqNext(int till);
// The second currency into the till's currency settings.
void AltCurrencyLoad();
