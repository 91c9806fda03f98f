// Functions of the management menu's rarer entries. Each returns 1 when it did its work, 0 when it was
// cancelled, refused or its service is not available (logged once).
#pragma once

// "Database update": the master is asked for a copy of the database, polled once a second while it
// prepares it, and the copy is fetched.
int DatabaseUpdate();
// "Fixed File Export": the file chosen (pre-selected, products, barcodes, departments, groups,
// customers) exported for the back office.
int FixedFileExport();
// "Backup": the consolidation's backup with the transaction history, waited for, and its result shown.
int ManagementBackup();
// "Server Cashout": the server's report, his totals zeroed, today's wastage of his deleted and the
// cash-out marked for the back office ("ServerCashedOut", "ServerCashedOutSeqNo").
int ServerCashout();
