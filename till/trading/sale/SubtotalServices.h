// What the subtotal asks besides its own steps: the customer's e-mail address for an e-mailed receipt,
// and the bill printed at subtotal.
#pragma once
#include <string>

class CTransaction;

// Whether a text can be an e-mail address: not empty, no "." at either end, only letters, digits, ".",
// "@" and !#$%&'*+-/=?^_`{|}~, exactly one "@" and no "..".
bool EmailValid(const std::string& text);
// Asks the customer's e-mail address (at most 53 characters) until a valid one is typed or the entry is
// cancelled; a valid one is kept in the transaction (never in the log). 1 when one was taken.
int EmailEntry(CTransaction& tran);
// Prints the bill of the transaction (the subtotal bill of a table); 1 when printed.
int PrintBill(CTransaction& tran);
