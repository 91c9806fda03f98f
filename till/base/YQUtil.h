// Utilities of the till that every area calls: the text tags, the data-master choice and the record of
// a database load.
#pragma once
#include <cstdint>
#include <string>

// "${N}" and "${n}" become the product name.
std::string ExpandTextTags(const std::string& text);
// DataMasterTill of the system row when above 0, else the master till.
int GetDataMasterTill();
// Stores the source, path and time of a loaded script in SysValues.
void RecordDBLoad(const char* source, const char* path);
// "-" for a negative amount, then "%d.%02d" of the whole and hundredth parts (CYQUtil::FormatAmount).
std::string FormatAmount(int32_t pence);
