// The sold-out flag of a product, set through a change script in this till's update folder that the
// data monitor of the master runs like any script of the manager.
#pragma once
#include <cstdint>

// Asks to mark `plu` sold out (soldOut 1) or not (0). 0 when the user said No or the script was
// written; 1 when confirmed and no data monitor runs, so that the caller sets the flag itself; 2 when
// the script could not be written.
int SoldOutExec(uint64_t plu, int soldOut);
