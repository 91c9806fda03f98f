// Pending warnings: older trading code raises a warning by its number (with up to two numbers to show)
// and the trading loop shows them one at a time, in a fixed order, with the texts "Err<number>" of the
// system text table.
#pragma once

// Raises warning `number` (one of the numbers of the table) with its arguments.
void WarningRaise(int number, int a = 0, int b = 0);
// The two training texts, a free text shown as it stands, and a silent warning.
void WarningRaiseTraining(bool trainingTransaction);
void WarningRaiseText(const char* text);
void WarningRaiseSilent();
// Shows the first pending warning under title ("${N} warning" when null) and clears it; true when
// one was shown.
bool WarningShow(const char* title);
void WarningsClear();
