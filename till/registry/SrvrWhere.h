// `CSrvrWhere`: where each server is logged on (a till or an external device), who has claimed him,
// and the balance of his open tab. The master keeps the records and a list of their changes; a slave
// asks the master (command 99) and keeps a copy refreshed from that list. The log-on and log-off of a
// server at this till go through the master (commands 51 and 52), so that one server cannot be logged
// on at two tills; the drawer of a server and the tills a server may use sit with them.
#pragma once
#include <cstdint>
#include <vector>

class CTransaction;

class CSrvrWhere {
 public:
  // One change as the master hands it out (command 99 sub-operation 0: 12 bytes each).
  struct CSrvrChange {
    int32_t till = 0;
    uint16_t flags = 0;
    int32_t value = 0;
    uint16_t server = 0;
  };
  static constexpr int kChangesMax = 117;

  // Sets the server's tab balance only (99 sub-operation 1 on a slave, which keeps it in its copy too).
  static void SetValue(int server, int32_t value);
  static int32_t GetTab(int server);
  // For an open transaction without a table, its balance due as its server's tab; 0 when none is open.
  static int SetServerTab(CTransaction& t);
  // 1 when the server has a record: the till (or device) he is logged on at (0 off), whether that is
  // an external device, and his tab. A slave asks the master (99 sub-operation 2); 0 when it cannot.
  static int Locate(int server, int* till, int* external, int32_t* value);
  // This till's own records only: 0 for a server number of 0 or less, else 1 (outputs 0 without a record).
  static int LocateEx(int server, int* till, int* external, int* claimedBy, int32_t* value);
  // Logs the server on at a till (0: off), leaving his tab (99 sub-operation 1 on a slave).
  static int SetLogOn(int server, int till, int external);
  // Claims the server for a till (0 releases); 0 when refused (99 sub-operation 3 on a slave).
  static int Claim(int server, int till);
  static int ClaimedBy(int server);
  // The server logged on at a till, 0 none (this till's records).
  static int ServerAtTill(int till);
  // Slave: takes the master's changes since the last counter seen into the copy; 1 when nothing came or
  // after merging.
  static int Refresh();

  // Master: the change of a record (99 sub-operation 1); 0 for a server number of 0 or less, else 1.
  static int Set(int server, bool logOnOff, int till, bool external, bool setValue, int32_t value);
  // Master: the changes newer than `since`, oldest first, at most `maximum`; `since` becomes the counter
  // of the last one walked. The number written.
  static int GetChanges(int32_t* since, std::vector<CSrvrChange>& out, int maximum);
  static int32_t ChangeCounter();
  // Master: command 99 (other tills answer 151).
  static uint16_t Handler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
  // Forgets every record and the change list (tests, a new master).
  static void Reset();
};

// The decision of a log-on on the master: 2 bad number, 3 claimed, 1 logged on elsewhere, else 0 and
// the server is logged on at the till.
int ServerLogOnAt(int server, int till);
// Logs a server on at this till (another one logged on here is logged off first): 0, the master's
// refusal times 256 (256 logged on elsewhere, 768 claimed), or the request's error.
int ServerLogOn(int server);
// Logs the server of this till off (on the master): 0 or the request's error.
int ServerLogOff();
// The server logged on at this till through ServerLogOn, 0 none; a tool may set it (0 forgets).
int ServerLoggedOnHere();
void ServerLoggedOnHereSet(int server);
// Commands 51 and 52 on the master (other tills answer 5); registered on every till.
uint16_t ServerLogOnHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
uint16_t ServerLogOffHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
// The back-office record of a log-on or log-off when posting is on; 1 when written.
int ServerLogOnOffEvent(int server, int till);
// 0 when the server is not permitted at the till ("ServerTills%05d" has an entry for it), else 1.
int ServerTillAllowed(int server, int till);
// The server's drawer: his "DrawerAssign" till variable (fromConfiguration 0), else his configuration
// record's drawer (1), else 0.
int DrawerOf(int server, int* fromConfiguration);
// Drawer 0 deletes the server's "DrawerAssign" variable, 1 or 2 stores it, anything else is ignored.
void DrawerAssignSet(int server, int drawer);
void DrawerAssignClearAll();
// Deletes the "ServerTills%05d" entries of servers that no longer exist (the till's start).
void ServerTillsPurge();
