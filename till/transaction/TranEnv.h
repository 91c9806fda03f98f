// The till's process-wide values as the transaction reads them. This till's number and the program's
// version text come from the shell's globals; the others are kept here until the subsystems that
// own them (sessions and day end, network check, configuration getters) set them at start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "till/transaction/TrnRecords.h"

namespace tranenv {

int ThisTill();
std::string ProgramVersion();

int CurrentShift();                 // 1 until set
void SetCurrentShift(int shift);

uint32_t TradingDate();             // the current trading date; the current time while none is set
void SetTradingDate(uint32_t date);

bool OffLine();                     // the master could not be reached
void SetOffLine(bool offLine);

// Rate of VAT index 0..5 in the configuration (the system row's, loaded with it); 0 outside.
float ConfiguredVatRate(int index);
void SetConfiguredVatRates(const float rates[6]);

bool ServerTabsInUse();
void SetServerTabsInUse(bool on);

uint32_t Now();                     // seconds since 1970

// Authorisation events taken while the live transaction was being worked on, moved into it by its
// next save.
std::vector<AuthEvent_def>& PendingAuthEvents();

}  // namespace tranenv
