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
  int lines = 0;         // printed lines it makes (0 for attribute bytes)
  bool nextPage = false; // a slip reader met "next": the slip page ends here
};

// The next line of the job: false at its end. Lines that print nothing are skipped.
bool SpoolReadLine(PrinterEntry& printer, ReadLine& out);
// The text lines from the reading position on, as SpoolReadLine reads them one by one, appended to out
// whole until at least atLeast bytes are (a report's lines in a few copies); the bytes appended, 0 when
// the next line is an attribute line or the job is read.
size_t SpoolReadRun(PrinterEntry& printer, std::string& out, size_t atLeast);
// The TM-295 slip reader: "topfeed" and "skip N" (1 to 100) as ESC 'd' feeds, "next" ends the page,
// text lines right-aligned in 36 columns (line end included).
bool SpoolReadLineSlip(PrinterEntry& printer, ReadLine& out);
// The TM-5000-S slip reader: as the TM-295's without "topfeed", "next", the alignment and the
// character translation.
bool SpoolReadLineSlip2(PrinterEntry& printer, ReadLine& out);
// Whether the rest of the job holds a line that prints (the reading position is kept).
bool SpoolMoreToPrint(PrinterEntry& printer, bool slip2);

}  // namespace brenlo::spooler
