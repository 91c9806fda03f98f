// DevPoleDisp: the two-line pole display of 20 characters a line on a serial port (9600 baud, 8N1), as
// the platform-9 terminals carry it. One port per process; every function answers 1 for success and 0
// for failure (a write the port refused, no open port, a missing text). Not for concurrent callers: the
// till's display thread calls it.
#pragma once

#define DEVPOLEDISP_API extern "C" __attribute__((visibility("default")))

// Opens port 1 to 9 (the serial device of "COM<port>", "COMPORT<n>" or /dev/ttyS<n-1>) for this
// process only and sets its line; 0 for another port, one that does not open or take the settings.
DEVPOLEDISP_API int CDPOpen(int port);
DEVPOLEDISP_API int CDPClose();
// Low byte 0: nothing; 1: the start of line 1 (ESC "[H"); any other: line 2 (ESC "[K" ESC "[L").
DEVPOLEDISP_API int CursorMove(int type);
// 70 and 100 send ESC "*" and "3" or "4"; any other level sends nothing.
DEVPOLEDISP_API int Brightness(int level);
// Form feed: the display blanked.
DEVPOLEDISP_API int ClearText();
// 20 characters at the cursor: the text's first 20, padded with blanks.
DEVPOLEDISP_API int DisplayText(const char* text);
// The cursor moved as CursorMove(line), then 20 characters: column - 1 blanks (a column above 20
// counts as 1) and the text, cut or padded.
DEVPOLEDISP_API int DisplayTextAt(int line, int column, const char* text);
// The cursor moved as CursorMove(line), then the text's first 20 characters padded with blanks.
DEVPOLEDISP_API int CdpWrite(int line, const char* text);
