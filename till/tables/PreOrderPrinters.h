// The printers of pre-ordering: a floor's slip and copy printers are kitchen printers of this till.
#pragma once
#include <string>

namespace brenlo::tables {

// The reference of this till's kitchen printer 1 to 9; "" outside that range or when it is not set.
std::string PreOrderPrinterRef(int kitchenPrinter);
// Clears the hold of the floor's slip printer and of its copy printer.
void PreOrderReleaseSlips(int floor);

}  // namespace brenlo::tables
