// The loyalty lists that the back office sends: the hot list of deactivated cards (the till variables
// "LOYHOT.<number>" with index 0) and the staff credits of the day (rows of usage type 10 in LoyUsage,
// kept on the master).
#pragma once

// Applies a hot-list file: "+<number>" takes a card off, any other line puts it on; blank lines and
// lines beginning "#" or "*" are skipped; leading zeros of a number are dropped. 0 when the file cannot
// be opened, else 1.
int LoyaltyHotListImport(const char* fileName);
// The data monitor's name for the same.
int LoyaltyHotListLoad(const char* path);
// Whether the card number (blanks and leading zeros dropped) is on the hot list.
bool LoyaltyHotListed(const char* number);

// The staff credit file of the day ("card,amount" lines; "#" or "*" comments): every credit row is
// replaced by the file's. Once after each reset: a second import logs and changes nothing (1). 0 when
// the file cannot be opened.
int CreditImport(const char* fileName);
// Deletes every credit row and allows the next import; 1 when the rows were deleted.
int LoyaltyCreditReset();
// Whether the credits of the day were imported (till variable "LoyaltyCreditImported").
bool CreditImported();
// The staff-credit end file of the day: "\LOYSTAFFEND.CSV" in the folder (made when missing), one
// "card,initial credit,credit used" line a credit row in card order, amounts as money without the
// currency sign; written under a temporary name and renamed when whole. 1 written; 0 for no credit rows
// or a file that cannot be written. LoyaltyStaffEndExport is the data export's name for it.
int CreditExport(const char* folder);
int LoyaltyStaffEndExport(const char* folder);
