// Product rows as CSV lines for back-office systems.
#pragma once
#include <cstdint>

// Writes the product (0: all products) into file as CSV lines, with every price band when fullBands is
// set; 1 written, 0 not.
int ExportProductCSV(const char* file, uint64_t plu, int fullBands);
