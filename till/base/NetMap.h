// The till network map "NetMap.TXT" (installation root): one line per till, "number address", fields
// separated by blanks, tabs or commas. It gives this till its number and the other tills' addresses.
#pragma once
#include <string>

// Loads the map: 0, or 501 when the file cannot be opened. With a till number from the command line
// no file is read and that till's entry is "127.0.0.1".
int IPLoad();
// This till's number: 1 to 255, 0 when this computer's addresses are not in the map, 501 when the
// map file is missing.
int GetTillNumber();
// The address text of a till 0 to 255, or null when its entry is empty or the number out of range.
const char* NetMapEntry(int till);
// A till's computer name: with the setting "NET_IP_TO_NAME" the name another till reported (asked
// once through the request below), else its address text; null when the till has no entry.
const char* GetTillPCName(int till);
// The name request to another till (the network's command 108); true with the name when it answered.
using TillNameRequest = bool (*)(int till, std::string& name);
void SetTillNameRequest(TillNameRequest request);

// The network-map thread's object: restores remembered network drives. This system keeps none, so
// there is never anything to restore.
class CNetMap {
 public:
  int Reconnect() { return 1; }   // 1: nothing to do
};
