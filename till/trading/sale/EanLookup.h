// Barcode lookup: a scanned code becomes a product number and, where the code carries one, a price.
// A price template (the SysValues "EAN" row of the code's first two digits) marks the product number's
// digits with "P" and the price's with "C"; in-store codes with an embedded price ("002", "020") are
// found in the barcode table with their price digits blanked; any other code is the product number
// itself, and an unknown one is offered to PLU learn.
#pragma once
#include <cstdint>
#include <string>

// True when a template fits the code: plu and price (pence) read from its "P" and "C" positions.
bool EanTemplateDecode(const std::string& barcode, uint64_t& plu, int32_t& price);
// True with the product number of the code and its price in pence (0: the product's own price).
// An unknown code that PLU learn does not take beeps and says "Barcode not on file"; false.
bool EanLookup(const std::string& barcode, uint64_t& plu, int32_t& price);
