// Postings of money received on account to customer and room accounts.
#pragma once
#include <cstdint>

// Posts a charge event (type 4, minus the amount) with the reference to the customer account; true
// when posted.
bool CustomerPostCharge(uint32_t customerAccount, int32_t amount, uint32_t reference);
// The same to the room account while the room is open (its last event has state 1); false when the
// room is not open.
bool RoomPostCharge(uint32_t room, int32_t amount, uint32_t reference);
