// The copy of the current transaction taken when the payment screen starts, and the undoing of the
// payments taken since, which restores the transaction from that copy.
#pragma once

// Saves the current transaction and loads the copy from its file; the load result.
bool LoadPaymentCopy();
void FreePaymentCopy();
bool PaymentCopyLoaded();
// Restores the current transaction as the copy holds it (nothing when no payment was taken).
void UndoPayment();
