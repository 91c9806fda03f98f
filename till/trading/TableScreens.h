// Trading's entry to the table screens: the floor view (code 345) and the table grouping screen
// (code 362), their function-bar cells, and the operations of trading the screens call.
#pragma once

struct InputEvent;

// True when the code was one of the two screens' (and was run).
bool TableScreensCommand(const InputEvent& e);
// The function bar's "Floor View" (cell 2, while a floor file exists) and "Table Groups" (cell 6, while
// grouping is enabled) at the start of trading; cleared at its end.
void TableScreensBar(bool on);
// Fills the table screens' hooks with trading's operations (from trading's Install).
void TableScreensInstall();
