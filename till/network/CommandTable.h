// The inter-till command codes of the whole till, one list, with the subsystem that owns each. A
// request's payload begins with its code (u16). Codes 1 to 119 may carry a registered handler; 768
// and 769 are built in; everything else is answered with status 57.
#pragma once
#include <cstdint>

namespace brenlo::network {

enum YQCmd : uint16_t {
  YQCMD_OPENREAD = 1,        // 10, built in: send a file when newer than the requester's copy
  YQCMD_OPENREAD_F = 2,      // 10, built in: send a file in any case
  YQCMD_OPENWRITE = 3,       // 10, built in: receive a file when newer than the target
  YQCMD_OPENWRITE_F = 4,     // 10, built in: receive a file in any case
  YQCMD_RENAME = 5,          // 10, built in
  YQCMD_NEXTBLOCK = 7,       // 10, built in: next block of a file being sent
  YQCMD_PUTBLOCK = 8,        // 10, built in: block of a file being received
  YQCMD_REMOVE = 9,          // 10, built in
  YQCMD_EXISTS = 10,         // 10, built in
  YQCMD_STATUS = 11,         // 10, built in: status exchange of a slave with the master
  YQCMD_DATETIME = 20,       // 10, built in
  YQCMD_PRTNOTIFY = 40,      // 8, every till: printer notification
  YQCMD_REGISTRY = 41,       // 10, master: transaction registry operations
  YQCMD_PRTSTATUS = 42,      // 8, every till
  YQCMD_MSGFETCH = 43,       // 10, master: fetch a user message
  YQCMD_MSG_CONFIRM = 44,    // 10, master: confirm a user message
  YQCMD_TABLESPLITS = 45,    // 10, master: open splits of a table
  YQCMD_PARAMGET = 46,       // 10, built in, answered only by the master (151 elsewhere)
  YQCMD_SRVLOGON = 51,       // 10, master (other tills answer 5)
  YQCMD_SRVLOGOFF = 52,      // 10, master (other tills answer 5)
  YQCMD_DIRLIST = 66,        // 10, built in
  YQCMD_TRANSUMMARY = 69,    // 10, master
  YQCMD_TABLELOOKUP = 72,    // 10, master
  YQCMD_TRANSUMMARY2 = 73,   // 10, master
  YQCMD_CARDFIND = 74,       // 10, every till (used towards the master)
  YQCMD_CARDADD = 75,
  YQCMD_CARDDELETE = 76,
  YQCMD_CARDOFTABLE = 77,
  YQCMD_PMSNOTIFY = 78,      // 23, the requesting till: results of the hotel link
  YQCMD_STOCK = 84,          // 4, master
  YQCMD_PREORDER = 85,       // 21, every till
  YQCMD_SPOOLLOOK = 86,      // 8, every till
  YQCMD_CUSTNAMES = 87,      // 10, where a customer list is enabled
  YQCMD_COMPNAME = 88,       // 10, every till
  YQCMD_DBSCRIPT = 89,       // 10, every till (used towards the master)
  YQCMD_TABLESTATES = 90,    // 21, master (57 elsewhere)
  YQCMD_GLOBALSTATUS = 92,   // 16, every till (others answer 5)
  YQCMD_STOCK86 = 94,        // 4, answered only by the master (others answer 5)
  YQCMD_PRTSTATE = 95,       // 8, every till
  YQCMD_TILLSTATUS = 96,     // 10, every till; only the master fills the reply
  YQCMD_ATTENDANCE = 97,     // 22, data master
  YQCMD_DEPOSITS = 98,       // 22, data master
  YQCMD_SRVRWHERE = 99,      // 10, master
  YQCMD_OLDESTFILE = 100,    // 10, built in
  YQCMD_MANUALMM = 101,      // 4, master
  YQCMD_DAYSEQNO = 102,      // 10, master: next day sequence number
  YQCMD_LOYALTY = 103,       // 23, master
  YQCMD_ACCEVENTS = 104,     // 22, data master (others answer 151)
  YQCMD_REMOTEFUNC = 105,    // 10, every till
  YQCMD_MISC106 = 106,       // 10, every till (used towards the master)
  YQCMD_SETTRNNO = 107,      // 10, built in
  YQCMD_NAME = 108,          // 10, built in
  YQCMD_SQLINFO = 109,       // 10, built in
  YQCMD_EFTPAT = 110,        // 18, the bill-manager till: pending pay-at-table payments
  YQCMD_RDTABLES = 111,      // 23, master
  YQCMD_RDOPEN = 112,        // 23, master: transactions of a booking
  YQCMD_WIFI = 113,          // 3, master
  YQCMD_ECHO_SLOW = 768,     // 10, built in: echo after 500 ms
  YQCMD_ECHO = 769,          // 10, built in: echo
};

inline constexpr int kHandlerCodes = 120;   // codes 0 to 119 may carry a handler

// Statuses by which a till says it is not the master: 57 (no handler there), 5 (a handler that lost
// the role, or commands 51, 52, 92, 94) and 151 (commands 46, 104). Callers treat all three alike.
inline bool IsNotMasterStatus(int status) { return status == 57 || status == 5 || status == 151; }
// The same for an error of `CYQNet::SendWait` (the status shifted left by 8 bits).
inline bool IsNotMasterError(int error) { return (error & 0xFF) == 0 && IsNotMasterStatus(error >> 8); }

}  // namespace brenlo::network
