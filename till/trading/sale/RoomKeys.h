// The trading screen's room keys of the till's own room accounts: View/Pay Room Account (392) and
// Transfer Room (407).
#pragma once
#include <cstdint>

// A room key: refused with "Accounts not enabled" or "Pexon POS Hotel not enabled" unless both are on,
// and at an order-only till; otherwise the room typed before the key (else the current room) is paid or
// transferred. A room's bill taken in as the current sale goes on to SUBTOTAL.
void RoomKeyCommand(uint16_t code);
// The room's bill viewed on its statement and, when chosen there, taken in as the current sale to be
// paid (room 0 is asked for); 1 when taken in.
int RoomAccountView(int room);
