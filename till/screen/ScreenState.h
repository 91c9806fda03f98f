// State of the trading screen that every floor from the screen up reads: the trading state and the
// current server. Written by the trading loop, the logon and the trading commands.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

// 0 logged off (logon screen), 1 trading and waiting for a table number, 2 trading, 3 payment,
// 4 leave trading.
extern std::atomic<int> TradingState;

// The server logged on at this till (number 0: nobody), its name and authority level.
struct CurrentServer {
  int number = 0;
  std::string name;
  int auth = 0;
  bool training = false;   // the server's training flag
};
CurrentServer CurrentServerGet();
// The logged-on server's number alone, without the lock and the copy (the checks made before each input).
int CurrentServerNumber();
void CurrentServerSet(const CurrentServer& server);
