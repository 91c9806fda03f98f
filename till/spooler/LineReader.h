// Reads a printer's current job line by line into the bytes its printer takes: text lines with a line
// feed (the pound and euro signs of the stored character set in the printer's code page), attribute
// lines as the bytes of the printer's model, and the spooler's own keywords (skip, topfeed, hex, asis).
#pragma once
#include <string>

#include "till/spooler/PrinterList.h"

namespace brenlo::spooler {

struct ReadLine {
  std::string bytes;     // what to send; may be empty for a line that prints nothing
  bool hex = false;      // the bytes came from a "hex" attribute
};

// The next line of the job: false at its end. Lines that print nothing are skipped.
bool SpoolReadLine(PrinterEntry& printer, ReadLine& out);

}  // namespace brenlo::spooler
