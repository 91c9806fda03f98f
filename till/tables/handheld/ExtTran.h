// What the table and sale requests of a device share: opening a registered transaction in the name of
// the device's server and proxies with the refusals each request words its own way, and the item
// entries of the fetches.
#pragma once
#include <memory>

#include "till/tables/handheld/ExtProcess.h"

class CTransaction;
struct item5_def;

namespace brenlo::handheld {

using Request = CYQExtProcess::Request;
using Opened = std::unique_ptr<CTransaction>;

// The codes and texts of a request's open and load errors ("%d" the table, or "%s" its name when the
// request names it, then the registry's error).
struct OpenTexts {
  int openCode;
  const char* openText;
  int loadCode;
  const char* loadText;
};

// The request's server must be the one logged on at the device: else 1104, false.
bool ServerMatches(Request& r, int server);
// Opens (table, split), or the bar transaction of the server in split when table is 0, without creating
// it, for this till: null with the refusal written.
Opened OpenExisting(Request& r, int table, int split, const OpenTexts& texts, bool named = false);
// The device rule (1070) and the server rule (code and text with the table or its name and the
// transaction's server); on a refusal the entry is unlocked.
bool DeviceAndServer(Request& r, CTransaction& t, int code, const char* text, bool named, bool checkDevice = true);
// The device's console proxy as the transaction's trading till and its print proxy for the printers.
void SetProxies(Request& r, CTransaction& t);

// Opening a table for a device (codes 5, 7, 75 to 77 and 90): created when missing (unless
// mustExist), the refusals of an existing one, then the device's server, proxies and holding mark,
// saved and written back.
struct OpenResult {
  Opened t;
  bool created = false;
};
OpenResult OpenOrCreate(Request& r, int table, int splitOrServer, int server, bool serverRule, bool mustExist,
                        bool named);

// The loyalty checks of a payment and of a sale (the scheme's payment methods, its usage limits) are the
// loyalty link's; where it does not make them, the request goes on, logged once.
void LoyaltyNotChecked();

// An item entry: 0-3 number, 4-5 flags, 6-7 quantity (whole part). Code 108 adds flag 0x2000.
void PutEntry(uint8_t* at, const item5_def& it, bool extended);

}  // namespace brenlo::handheld

namespace hh = brenlo::handheld;
