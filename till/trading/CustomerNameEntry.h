// The customer name of a table sale while the customer-name list is on ("CUSTNAMES" 1): the till's
// current name, asked when a new table split is opened or a bar bill goes to a table, put into the
// sale and stored on the master. Each does nothing while the list is off.
#pragma once
#include <string>

class CTransaction;

// The title of the customer names' boxes.
inline constexpr char kCustomerNamesTitle[] = "${N} Customer Names";

// "Enter Name or Cancel with Esc" on the information line and up to 21 characters of text into the
// till's current name (emptied first); false when nothing was entered.
bool CNAskName();
// The current name into a table sale when it differs; true when it changed (the sale is marked).
bool CNSetName(CTransaction& t);
// A given name into a table sale when it differs; true when it changed.
bool CNSetNameFrom(CTransaction& t, const std::string& name);
// The current name into a table sale about to begin, when there is one; the sale is marked.
void CNTakeName(CTransaction& t);
// The sale's name emptied and stored.
void CNClearName(CTransaction& t);
// A marked sale's name stored in the master's list (the current name then forgotten); a name that
// could not be stored stays marked for the next save. 0, or the store's error.
int CNSave(CTransaction& t);
// The name asked, and put into the open table sale and stored when there is one.
void CNNameAndSave();
// "Current customer is\n<name>" of the open sale, titled "${N} Customer Names".
void CNShowCurrent();
