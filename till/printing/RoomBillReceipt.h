// The receipt of a room's combined bill (a sale with the room-bill mark): the room's events printed by
// the accounts, the lines and sections by the receipt renderer.
#pragma once
#include <string>

class CTransaction;

namespace brenlo::printing {

// 1 when the combined bill's receipt was printed on `printer`, 0 when not (nothing left in the spooler).
int PrintRoomBill(CTransaction& bill, const std::string& printer);

}  // namespace brenlo::printing
