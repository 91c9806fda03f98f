// The receipt of a second-generation canteen till (printing's receipt kind of canteen application 2).
#pragma once
#include <memory>

#include "till/printing/Receipt.h"

std::unique_ptr<CTransaction::CReceipt> CanteenReceiptMake(CTransaction& sale);
