// The printer of another till for a receipt or bill: the till is picked once per transaction on the
// "PRINTERCHOOSE" panel from the tills the "PRINTERCHOOSE" setting lists, and travels in the printer
// reference handed to the spooler ("%02X%s": till 12 and "RECEIPT" give "0CRECEIPT"). And the printer
// a text setting names ("RECEIPT%d" per payment method).
#pragma once
#include <string>
#include <vector>

#include "till/transaction/Transaction.h"

class CPrinterChoose {
 public:
  using Block = CTransaction::PrinterChoice;

  // Empties the chosen printer and the asked mark of a block.
  static void Clear(Block& block);
  // Offers the choice once for a block and sets its chosen printer: a preselected till wins (and is
  // used up); without a list of tills nothing is offered.
  static CPrinterChoose Load(Block& block, const std::string& printerName);

  Block* block = nullptr;
  int till = 0;
};

// The print-till list of "PRINTERCHOOSE": up to 10 numbers (and no more than `rows`) separated by blanks
// or commas; numbers outside 1 to 255 are left out with a log line.
std::vector<int> PrinterChooseTills(const std::string& setting, int rows);
// Forgets the list read at first use (tests; the settings changed).
void PrinterChooseReset();
// The panel: TRUE with `till` set when a till was chosen; FALSE at once with an empty list, or when
// "Use default" is touched.
bool PrinterTillChoose(int& till);

// The printer a text setting names: "N,NAME" gives till N (999 meaning 255) and NAME, a text without a
// comma this till and the whole text; the reference is "%02X" and the name. A missing setting, or one
// with a till outside 1 to 255 or a name of more than 8 characters, leaves `reference` as it was (the
// latter two with a log line). 1 when the setting named a printer.
int PrinterFromSetting(std::string& reference, const char* setting);
