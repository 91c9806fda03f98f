// The customer name of a table sale while the customer-name list is on ("CUSTNAMES" 1): asked when a
// new table split is opened, and taken into the sale when it begins, which stores it on the master.
#pragma once
#include <string>

class CTransaction;

// "Enter Name or Cancel with Esc" on the information line and up to 21 characters of text; false when
// the list is off or nothing was entered.
bool CustomerNameAsk(std::string& name);
// The pending name into a table sale about to begin; nothing without one or while the list is off.
void CustomerNameTake(CTransaction& t);
// After the sale began: its name stored in the master's list (the pending name then forgotten).
void CustomerNameSave(CTransaction& t);
