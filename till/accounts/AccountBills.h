// The printed side of the customer and room accounts: the aggregated account bill, the two balance
// reports and the full copy of the account events for the master backup till.
#pragma once
#include <cstdint>

#include <string>

class CTransaction;
class RoomBillRenderer;
namespace brenlo::spooler {
struct SpoolJob;
}

class CAccounts {
 public:
  // The bill of an account's events above afterID (and not above uptoID, 0 no limit) into an open job:
  // each charge (with withSales, the sale's lines first) and each amount received, then the amount due.
  // False, with "No matching data found", when there is no such event: the caller cancels the job.
  static bool AggregateBill(brenlo::spooler::SpoolJob* job, int32_t type, int32_t account, int32_t afterID,
                            int32_t uptoID, bool withSales);
  // The room's combined bill into `sale`, registered as a new sale of the current server and begun: every
  // item of the stay's charged sales, a "Received on Account" line for each amount received and a
  // "Charged to account" line for each charge whose sale cannot be read. False with the reason in
  // `error`; `payMethod` (may be null) gets the room payment method of the charged sales.
  static bool RoomAggregate(CTransaction& sale, int32_t room, std::string& error, int* payMethod);
  // The receipt body of a combined bill into an open job; false (the caller cancels the job) when the
  // stay has no event or a charged sale cannot be read.
  static bool UIRoomAggregate(brenlo::spooler::SpoolJob* job, RoomBillRenderer& renderer);
  // The full copy of the account events for the master backup till, with its messages unless quiet.
  static bool MasterBackupBackup(bool quiet);
};

// The balance reports on this till's report printer: every customer with a balance other than 0, every
// open room. False only when the report printer cannot be opened.
bool CustomerBalanceReport(bool askDestination);
bool RoomBalanceReport(bool askDestination);
