// Error correction: CORRECT takes the last sale back at once, before anything of it went to a kitchen
// printer. A sale that opened a new line removes it (with its tied and mix-and-match lines); a sale
// merged into the previous line puts that line back as it was, from the copy the sale kept; a line
// replaced or re-priced from its key list (marked as the last sale) is put back from the copy the
// replacement kept, and the lines it inserted go. Each correction is audited and logged with "E".
#pragma once

class CTransaction;
struct item5_def;

// The last-sale state: 0 nothing to correct, -1 the last sale added a new line (or an item promotion
// was applied), 1 it was merged into the previous line.
int LastSaleState();
void LastSaleSet(int state);
// The product sale keeps a copy of the last item (and the number of lines) before it adds or merges.
void LastSaleKeep(const CTransaction& t);
const item5_def& LastSaleSaved();
// Clears the last-sale mark of every item of the current transaction.
void LastSaleMarksClear();
// Set when CORRECT (or the transaction void) found no open transaction; the caller reads and clears.
bool NothingToCorrectTake();
void NothingToCorrectSet();
// Set when a finished selection moved on to a further key list: CORRECT then steps back one list.
void GoBackAfterCorrectSet(bool on);
// -1 after an item or subtotal promotion was applied, else 0.
int LastPromotion();
void LastPromotionSet(int value);

// Audit entry 13 for the last item of the current transaction.
void AuditLastItem();
// Audit entry 11 ("VOID" or "UNVOID", "-RFD" for a refund) for an item of the current transaction.
void AuditVoidItem(const item5_def& item);
// Takes back the last sale by its state (0 does nothing); the state becomes 0.
void ErrorCorrect(int lastSale);
// The CORRECT key: the mix-and-match result.
int CorrectCommand();
