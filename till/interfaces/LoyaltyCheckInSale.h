// What the membership check-in ("LoyType" 4) leaves in a sale and how the till respects it: the entry
// groups of the settings file, the check-in mark and points of the entry items, the functions refused
// while a sale holds check-in data, the member data taken off a sale, and the receipt's entrance and
// exit times.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CTransaction;
namespace brenlo::spooler {
struct SpoolJob;
}

// "${N} Pexon POS Loyalty".
extern const char* const kCheckInTitle;

// An entry group: members up to the age bound (0 none) enter with the paid-entry PLU at its price, or
// free with the free-entry PLU for the points.
struct SL_EntryGroup {
  int32_t ageBound = 0;
  uint64_t paidPlu = 0, freePlu = 0;
  int32_t points = 0;
  int32_t paidPrice = 0;   // the paid-entry product's price 1, pence
};

// The groups of "SL_GROUP1", "SL_GROUP2" ... of the settings file ([KWNET], "age,paid PLU,free PLU,points")
// until the first missing one or 500; the highest bound loses its bound. False with the reason ("Loyalty
// type configured incorrectly", "Invalid definition\n%s", "PLU %llu not configured!", "No entry groups
// could be found!").
bool LoadEntryGroups(std::vector<SL_EntryGroup>& groups, std::string& error);
bool IsEntryPlu(const std::vector<SL_EntryGroup>& groups, uint64_t plu);

// "LoyType" 4, read at each call.
bool IsLoyaltyStamps();
// 0 for a sale not begun or without "LoyType" 4; 1 when a line not voided is a check-in entry; else 0
// with `entriesOnly`, or the loyalty block's accepted flag.
int TranHasCheckIn(const CTransaction& tran, bool entriesOnly);
// Marks the lines of the groups' entry PLUs sold by other means (the groups loaded quietly); 1 when a
// line carries the mark, voided ones too; 0 without groups or marks.
int TranMarkEntryItems(CTransaction& tran);
// The points of the entries not voided; 0 without check-in entries.
int32_t TranCheckInPoints(const CTransaction& tran);
// 0 (with "Operation not permitted (no lay-away)") for an input that would put aside a sale holding
// check-in data: SRVNO, preset server, server switch, new balance, cancel, 0x3C01; else 1.
int CheckInKeyAllowed(const CTransaction* sale, uint16_t code);
// Extended function 91: the member data taken off the sale after a Yes (saved and handed to the
// registry); 0 refused ("You must first remove loyalty items") or No.
int RemoveLoyaltyData(CTransaction& sale);
// The entrance and exit lines of a sale with entries (its last payment's time, "SL_TIME_DELAY",
// "SL_TIME_PERIOD", "SL_TIME_LATEST"): 1 printed or nothing to print, 0 entries but no payment.
int PrintEntryTimes(brenlo::spooler::SpoolJob* job, CTransaction& tran);
