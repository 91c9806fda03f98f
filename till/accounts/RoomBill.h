// A room's combined bill: one sale holding every charged sale of the room's current stay and every
// amount received on it, which is then paid at the till like any bill; and its printout, the receipt of
// a sale marked as a room bill.
#pragma once
#include <cstdint>
#include <string>

class CTransaction;
namespace brenlo::spooler {
struct SpoolJob;
}

// What the printout of a combined bill asks of the receipt renderer (the printing area makes one over
// the combined bill).
class RoomBillRenderer {
 public:
  virtual ~RoomBillRenderer() = default;
  // The combined bill being printed.
  virtual CTransaction& Bill() = 0;
  // The bill's VAT lists emptied, then the receipt's opening lines and header.
  virtual void Head(brenlo::spooler::SpoolJob* job) = 0;
  // A charged sale's item lines at 40 characters; its VAT per rate joins the bill's VAT lists.
  virtual void SaleLines(brenlo::spooler::SpoolJob* job, CTransaction& sale) = 0;
  // The bill's totals and VAT breakdown recomputed; the total due.
  virtual int32_t Totals() = 0;
  // The tender and VAT sections and the footer at 40 characters.
  virtual void Tail(brenlo::spooler::SpoolJob* job) = 0;
};

// The stay's first event (its "opened" event) as the combined bill's header keeps it.
int32_t RoomBillStayEvent(const CTransaction& bill);
void RoomBillStayEventSet(CTransaction& bill, int32_t eventID);

// The room's combined bill made the current sale: refused with "A transaction is currently open\nLogon
// again" while `current` is begun; else built, marked as a room bill, saved and handed to the registry.
// Any failure is shown. The second form takes the trading screen's current sale.
bool RoomBillOpen(CTransaction& current, int32_t room);
bool RoomBillOpen(int32_t room);

// A paid combined bill: each payment, less its cashback, surplus and gratuity, posted as money received on
// the bill's room (which closes the room once nothing is owed). The number of payments posted; a post that
// fails is logged.
int RoomBillPaymentsPost(CTransaction& bill);

// The receipt of a combined bill on a printer (logical name): the room's events through the renderer,
// then the feed and cut. False, with nothing left in the spooler, when it could not be printed.
bool RoomBillPrint(const std::string& printer, RoomBillRenderer& renderer);
