// Settings and texts the print bodies read: per-till settings with their defaults, the configurable
// print texts, and the reverse-transaction text.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "till/spooler/SpoolWriter.h"

namespace brenlo::printing {

// A promotion line's PLU is this base plus the promotion number (1 to 99), compared in all 64 bits.
constexpr uint64_t kPromoPluBase = 100000000000900ull;

// A per-till setting of the default section, or its default.
int SettingInt(const char* key, int preset);
// A configurable print text by its tag; the seeded text until the texts can be configured.
std::string ConfigText(const char* tag, const char* seeded);
// "%d/%m/%y" and "%H:%M:%S" of a time, local.
void DateTimeText(std::time_t when, std::string& date, std::string& time);
// A receipt section whose area this till lacks (customer accounts, deposits, pre-orders, hotel): it is
// left out, and the first time logged "<section> not available".
void ReceiptSectionNotAvailable(const char* section);
// The customer text of a sale: the typed customer name with "CUSTNAMES" 1; otherwise, with customers
// enabled or the reservation link on, the display name of its customer (when it exists) fitted to
// `width`; else empty.
std::string CustomerTextForReceipt(const std::string& typedName, uint32_t customer, int width);
// The display name of a customer fitted to `width` with customers enabled (or the reservation link);
// empty when off, none or not found.
std::string CustomerNameForReceipt(uint32_t customer, int width);
// The lines of the text "REVTXT" of the till's text table (else the system's); the number written.
int PrintReverseText(spooler::SpoolJob* job);

}  // namespace brenlo::printing
