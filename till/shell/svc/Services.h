// The small services of other till subsystems that the shell needs before those subsystems exist in
// full: the batch-file runner and alternative-currency settings of the payments, the text tags, the
// data-master choice and the record of a database load of the data exchange.
#pragma once
#include <string>

// Runs a batch file of the till ("POST.BAT": the script "POST.sh" beside it) and waits for it; its
// exit code, 0 when the batch file is not there.
int RunBatchFile(const char* name, const char* argument);
// "AltCurrencyEnable" (this till's row), "AltCurrencyMode" and "AltForexNo" (system row).
void LoadAltCurrencySettings();
extern int g_AltCurrencyEnable, g_AltCurrencyMode, g_AltForexNo;

// "${N}" and "${n}" become the product name.
std::string ExpandTextTags(const std::string& text);
// DataMasterTill of the system row when above 0, else the master till.
int GetDataMasterTill();
// Stores the source, path and time of a loaded script in SysValues.
void RecordDBLoad(const char* source, const char* path);
