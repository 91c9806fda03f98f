// The per-sale values that come from the entry: the quantity of the next sale, price bands (the
// whole till's, the open sale's or the next item's), the receipt mode, the shift and VIP. A value
// outside its range is refused with its text and changes nothing.
#pragma once

// The quantity key: the entry (at most 6 characters, at most the till's "QtyMax"; 0 gives 1) becomes
// the next sale's quantity. False when refused (the quantity is then 1).
bool QuantityEntry();
// The set-price-band key: asks for a band 1 to 10 and, accepted, makes it this till's; the master
// sends it to the other tills, another till hands it to the next status exchange.
void GlobalPriceBandSet();
// The open sale takes `band` (0: none; with `reprice` its lines are priced again, 0 meaning the till's
// default band); without one it becomes the next sale's. The next item's band is cleared.
void RefreshOpenTransaction(int band, bool reprice);
// The price-band override key on the entry text: "" clears, "." re-prices at the default, ".N" re-prices
// at N, "N" sets N (refused while "PriceBandAtTranStart" holds and a sale is open).
void PriceBandOverrideCommand(const char* entry);
// Sets (1 to 10) or clears (0) the override of the open or the next sale.
bool PriceBandOverrideSet(int band);
// The next item's band, 1 to 10.
bool NextItemPriceBand(int band);
// The set-price-band key of proxy tills: another entry than "." sets this till's band through the
// management menu's price band; "." is for the master, which asks for a proxy till (its band then set
// there) until cancelled, or with All one band for every proxy till.
void ProxyPriceBandCommand(const char* entry);
// The receipt mode of the open and the next sale: 0 clears, 1 to 6 sets.
bool ReceiptModeSet(int mode);
// "SHIFTMAX" (read once; 0 or below gives 3).
int ShiftMax();
void ShiftMaxForget();
// The shift key: the entry 1 to ShiftMax, confirmed, becomes this till's shift.
bool ShiftEntry();
// The VIP key: on for one sale with 1 typed, else until switched off.
int VipToggle();
// The reverse key: refused while a sale is open.
bool ReverseModeToggle();
// The kitchen keys: suspend (on) holds the open sale's kitchen orders (or the next sale's); release
// reads the entry: ".1" prints the tickets by printer layout, "+a+b" sends the held orders of those
// groups, anything else sends all held orders (or ends the hold).
void KitchenSuspend(bool on);
// The payment screen's force-online key: card payments are authorised on line (or no longer). 1.
int ToggleEftForceOnline();
