// What the subtotal asks of services that are not on this till yet: the customer's e-mail address for
// an e-mailed receipt, and the bill printed at subtotal. Each says once in the log that it is not
// available and does nothing, as with the feature switched off.
#pragma once

class CTransaction;

// Asks the customer's e-mail address for the transaction; 1 when one was taken.
int EmailEntry(CTransaction& tran);
// Prints the bill of the transaction (the subtotal bill of a table); 1 when printed.
int PrintBill(CTransaction& tran);
