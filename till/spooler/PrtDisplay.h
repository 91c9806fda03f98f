// The customer display behind a printer: a two-line, 20-column display wired to a serial receipt
// printer (TM-U950) or on a serial port of its own (Wren-PT8, NCR-2X20, OCD-100).
#pragma once

namespace brenlo::spooler {

// Writes a text at row (1 or 2) and column (1 to 20) of every display printer, clearing the display
// first when asked; with scroll the text is shown whole from the display's start. The number of
// displays written.
int PrtDisplayText(int clear, int row, int column, int scroll, const char* text);
// Forgets the display printers (the list was rebuilt).
void PrtDisplayReset();

}  // namespace brenlo::spooler
