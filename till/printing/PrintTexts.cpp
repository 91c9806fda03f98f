/*
 * Supplies print code with settings, customer names, date strings and the reverse text. A customer
 * text falls through from the typed name to the stored record, and an empty string means there is
 * nothing to print.
 */
#include "till/printing/PrintTexts.h"

#include <string>

#include "till/accounts/Customer.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/TextTables.h"

namespace brenlo::printing {

// The result of IniGetInt is not looked at, so the preset counts only while v is left untouched.
int SettingInt(const char* key, int preset) {
  int v = preset;
  IniGetInt(nullptr, key, &v);
  return v;
}

void ReceiptSectionNotAvailable(const char* section) {
  if (LogOnce(std::string("CReceipt: ") + section)) LogPrintf("CTransaction::CReceipt: %s not available", section);
}

std::string CustomerNameForReceipt(uint32_t customer, int width) {
  if (customer == 0) return std::string();
  // Either setting is enough; the record is read only when one of them is nonzero.
  if (CfgSysInt("CustomersEnable") == 0 && SettingInt("RESDIARY", 0) == 0) return std::string();
  CCustomer1 record;
  if (!record.Equ(static_cast<int>(customer))) return std::string();
  return record.GetDisplayName(width, 0);
}

std::string CustomerTextForReceipt(const std::string& typedName, uint32_t customer, int width) {
  if (SettingInt("CUSTNAMES", 0) == 1 && !typedName.empty()) return typedName;
  return CustomerNameForReceipt(customer, width);
}

std::string ConfigText(const char*, const char* seeded) { return seeded; }

void DateTimeText(std::time_t when, std::string& date, std::string& time) {
  std::tm tm{};
  localtime_r(&when, &tm);
  char d[16], t[16];
  std::strftime(d, sizeof d, "%d/%m/%y", &tm);
  std::strftime(t, sizeof t, "%H:%M:%S", &tm);
  date = d;
  time = t;
}

int PrintReverseText(spooler::SpoolJob* job) {
  for (auto* read : {&TextRead, &SysTextRead}) {
    char line[512];
    int n = 0;
    // The first call names the text and later calls pass nullptr to continue it, until a nonzero
    // result ends the loop. The system table is tried only if the till's gave no line.
    for (int rc = read("REVTXT", line, sizeof line); rc == 0; rc = read(nullptr, line, sizeof line)) {
      spooler::SpoolWrite(job, line);
      ++n;
    }
    if (n > 0) return n;
  }
  return 0;
}

}  // namespace brenlo::printing
