// The offer and package keys of the trading screen: function 118 switches an offer on or off on all
// tills, function 119 for the current sale, function 142 applies a promotion package to it.
#pragma once
#include <string>

// The entry "first.second" as two numbers; without a full stop the first is 0 and the second the entry.
void OfferKeyNumbers(const std::string& entry, int* first, int* second);
// Function 118: offer `first` (0: every offer) set to state `second` on all tills; 1.
int MixMatchControlGlobal(int first, int second);
// Function 119: offer `first` switched on (state not 0) or off for the current sale, the offers run
// again; nonzero when the sale changed, else its refusal shown under "${N} MM Control".
int MixMatchControlSingle(int first, int second);
// Function 142: the package numbered by the entry applied to the current sale; nonzero when applied,
// else its message shown.
int PromoPackageApply(const std::string& entry);
