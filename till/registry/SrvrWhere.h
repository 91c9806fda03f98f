// `CSrvrWhere`: where each server is logged on (a till or an external device), who has claimed him,
// and the balance of his open tab; the log-on and log-off of a server at this till, the drawer of a
// server and the tills a server may use. The records are kept here on the master and on a till working
// off-line; the requests of a slave to the master (commands 51, 52 and 99) are not built yet: a slave
// logs that once, finds no location and logs on as a till off-line does.
#pragma once
#include <cstdint>

class CTransaction;

class CSrvrWhere {
 public:
  // Sets the server's tab balance only (a transaction total posted against him; 0 clears the tab).
  static void SetValue(int server, int32_t value);
  static int32_t GetTab(int server);
  // For an open transaction without a table, its balance due as its server's tab; 0 when none is open.
  static int SetServerTab(CTransaction& t);
  // 1 when the server has a record: the till (or device) he is logged on at (0 off), whether that is
  // an external device, and his tab.
  static int Locate(int server, int* till, int* external, int32_t* value);
  // Logs the server on at a till (0: off).
  static void SetLogOn(int server, int till, int external);
  // Claims the server for a till (0 releases); 0 when another till holds the claim.
  static int Claim(int server, int till);
  static int ClaimedBy(int server);
  // The server logged on at a till, 0 none.
  static int ServerAtTill(int till);
  // Forgets every record (tests).
  static void Reset();
};

// The decision of a log-on on the master: 2 bad number, 3 claimed, 1 logged on elsewhere, else 0 and
// the server is logged on at the till.
int ServerLogOnAt(int server, int till);
// Logs a server on at this till (another one logged on here is logged off first): 0, or the refusal.
int ServerLogOn(int server);
// Logs the server of this till off: 0.
int ServerLogOff();
// The server logged on at this till through ServerLogOn, 0 none.
int ServerLoggedOnHere();
// 0 when the server is not permitted at the till ("ServerTills%05d" has an entry for it), else 1.
int ServerTillAllowed(int server, int till);
// The server's drawer: his "DrawerAssign" till variable (fromConfiguration 0), else his configuration
// record's drawer (1), else 0.
int DrawerOf(int server, int* fromConfiguration);
