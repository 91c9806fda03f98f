// Changing an item already sold, from the key list it came from. A touched line of a dummy product
// sold from a key list puts the key lists into modifier-follow state: the products taken next replace
// that line and follow it. A touched follow-on line or condiment component puts them into re-price
// state: the next product taken becomes that line, priced afresh. Either way the touch is turned into
// a touch of the item's source list, so that the list opens.
#pragma once

class CProduct;
class CTransaction;
struct InputEvent;
struct item5_def;

// 1 when the touched item line (class 22, third value the line from 1) was turned into a touch of the
// item's source list (class 12, first value the list); 0 drops the touch.
int ItemReplaceSelect(InputEvent& event);

struct ItemReplaceState {
  int followLine = 0;     // modifier-follow: the followed line (from 1), 0 off
  int followPosted = 0;   // products placed since: the next one goes this far after the line
  int repriceLine = 0;    // re-price: the chosen line (from 1), 0 off
};
ItemReplaceState& ItemReplace();
// Both states off.
void ItemReplaceEnd();
// Whether a state is on with its line still in the open transaction; a state whose line has gone
// (the sale was closed or voided meanwhile) ends here, and the product is sold as usual.
bool ItemReplaceActive();
// Ends the modifier-follow state (ListSelectionReset, once the list chosen from is done); the item list
// selects lines again.
void ModifierFollowEnd();
// The item display keeps the line of a state selected (the follow state's first), and lets go of it
// once the state has ended.
void ItemReplaceShowSelection();
// The line as it was before the last replacement or re-price (240 bytes), for error correction.
const item5_def& ItemReplaceCopy();

// Modifier-follow: the product at the sale quantity replaces the followed item (the first one) or is
// inserted after it, one place further each time. The index of the new item; -1 (state ended) when the
// followed line is gone.
int ItemReplaceFollow(CTransaction& t, CProduct& product, double quantity);
// Re-price: the chosen item takes the product's number, department and group, print group and type,
// and its price for the item's band; the state ends. The item's index; -1 when the line is gone.
int ItemReprice(CTransaction& t, CProduct& product);
