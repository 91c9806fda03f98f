// The receipt of a second-generation canteen till (printing's receipt kind of canteen application 2).
#pragma once
#include <memory>

#include "till/printing/Receipt.h"

std::unique_ptr<CTransaction::CReceipt> CanteenReceiptMake(CTransaction& sale);
// The receipt of a first-generation canteen till: the identified user, his admin number and available
// balance in place of the server line ("LOYNOPRINT" leaves only an empty line).
std::unique_ptr<CTransaction::CReceipt> CanteenFirstReceiptMake(CTransaction& sale);
