// The till status table and the network-map check in the life of the trading thread: what the start
// and the close of trading tell the master's status table, and the check of this till's map against
// the data master's.
#pragma once

// The start of trading: the posting flag read, the status table loaded and this till marked started
// in it (on the master the handler of the other tills' status messages is registered).
void TillStatusOpen();
// Trading runs (program status 10).
void TillStatusRunning();
// The close: program status 11, every configured till (the master) or this till marked disconnected,
// and the table saved.
void TillStatusClose();
// With "NETMAPCHECK" on a till that is not the data master: its map against the data master's; a
// difference is shown ("${N} System"), an unreachable data master only logged.
void StartupNetMapCheck();
