// Alternative product texts on kitchen tickets (a second language): the alternative text file is
// indexed once at start (each product keeps where its line starts, V$ATpos); a ticket line is then read
// again and printed as text, or as downloaded 16 x 16 dot characters of "DATA\ALTCHAR.DAT".
#pragma once
#include <cstdint>
#include <string>

#include "till/spooler/SpoolWriter.h"

namespace brenlo::printing {

// Indexes the file (this till's AltText on); with mode 2 converts the character source.
void AltTextLoad();
// 0 printed; -1 no alternative text; -30 feature off; -2 file unreadable; -11 no line at that position;
// -13 the line is another product's; -20 the character file cannot be read.
int AltTextPrint(spooler::SpoolJob* job, int position, uint64_t plu);
void AltTextReset();

}  // namespace brenlo::printing
