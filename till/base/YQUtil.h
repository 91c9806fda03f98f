// Utilities of the till that every area calls: the text tags, the data-master choice and the record of
// a database load.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Each "${tag}" becomes the tag's configurable text ("???" when unknown; "bar1" in any case reads
// "BARinGeneral"); "${N}" and "${n}" the product name. Inserted texts are not expanded again; a "${"
// without a later "}" ends the expansion.
std::string ExpandTextTags(const std::string& text);
// Groups of three bytes as four characters with "=" padding; the alphabet ends "/" for 62 and "+" for
// 63, the reverse of the common order, as the card terminals that take the bill's logo read it.
std::string Base64Encode(const uint8_t* bytes, size_t length);
// DataMasterTill of the system row when above 0, else the master till.
int GetDataMasterTill();
// The record of a loaded configuration script (the data exchange's SetDBLoadInfo, through the shell's
// hooks; nothing without it).
void RecordDBLoad(const char* source, const char* path);
// "-" for a negative amount, then "%d.%02d" of the whole and hundredth parts (CYQUtil::FormatAmount).
std::string FormatAmount(int32_t pence);
