// Wastage: a sale of items thrown away, rung up while the Wastage key (354) holds the till in its
// wastage mode, ended by the same key or the "Wastage End" key it puts on the function bar, or
// cancelled by the cancel key.
#pragma once

// True while wastage is on (the mode the gates and the sale read).
bool WastageOn();
// 354: wastage on (refused while a sale is open or a table current); with wastage on and a sale open
// the end question ("Accept" closes it as a wastage sale, "Cancel" asks to cancel it), with no sale
// wastage off. 1546: the cancel question of an open wastage sale. Any other code does nothing.
void WastageCommand(int code);
// Wastage off without a word, the function bar's cell given back (a new server's trading).
void WastageOff();
