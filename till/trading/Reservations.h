// The reservation service at the trading screen: its start with trading, the "Reservations" key and what
// the link needs of trading.
#pragma once

// At the start of trading, while the link is on: the restaurant configuration loaded and the GUI
// program greeted; without it "Could not start local GUI\nContinue?". False when trading is left.
bool ReservationTradingStart();
// The key (function 405) with its entry "action.options" (a plain number is the action).
void ReservationKey(const char* entry);
// The floor view's status level of a table whose bill is booked with the service (the link on): the
// meal status asked for and sent with the bill open for it. False when the table is none of those, or
// another bill is open here: the view sets the level itself.
bool ReservationFloorStatus(int table, int split, int level);
// The link's hooks of trading and the registry.
void ReservationsInstall();
