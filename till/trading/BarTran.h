// Bar transactions: outside table service every server trades on a bar transaction of his own (table
// 0, his number in place of the split) that follows him from till to till; server changes, the void
// of an empty bar transaction at log-off, payments left pending at another till, servers forced off
// at other tills, and the per-server entry state.
#pragma once
#include <cstdint>

class CGateSet;
namespace brenlo::registry {
struct yqtrx_def;
}

// The trading state to go on with: 1 table service (wait for a table), 2 otherwise; 0 when the bar
// transaction could not be opened (the server is then logged off).
int BarTranOpen();
// Logs the current server off here and, when server is not 0, logs him on and opens his bar
// transaction.
bool ServerChange(int server);
// With "AUTOBARTRANVOID": closes an open bar transaction whose items are all voided.
bool AutoBarTranVoid();
void EntryStateReset();
// True when the entry may be opened here (a payment left pending at another till is forced only
// when the operator says so and the card terminal allows it).
bool PaymentPendingCheck(const brenlo::registry::yqtrx_def& entry);
void ServerForceLogOff(int server);
// True when the server is (now) logged off at the other till.
bool ServerLogOffWait(int server);
// Sends the kitchen orders of the current transaction (includeSuspended 1: also the suspended ones).
int KitchenSendNow(int includeSuspended);
// The till's gates for the next transaction, refilled from the scheduler at every entry reset.
CGateSet& PendingGates();
// "WARNDEPT" as last read, and the department warned about last (the product sale reads both).
extern int g_WarnDept;
extern int g_LastWarnedDept;
