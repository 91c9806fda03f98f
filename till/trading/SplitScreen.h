// The split screen: the bill of the current table in the first item list, the split being filled in a
// second one beside it ("ITEMLIST2"), the heading "SPLITHDR" and the buttons of "SPLITCONTROL" (ten
// splits, line or quantity mode, covers, CANCEL and DONE). The moves themselves are the split run's
// (till/transaction/SplitRun.h); this screen draws them and turns touches into them. Function 38 opens it.
#pragma once

// Runs a whole split run on the current transaction, which the caller has saved. True when DONE
// completed it; false when it was cancelled or could not start (the current transaction is then
// reloaded from its file, or untouched).
bool SplitScreen();

// Function 38 ("SPLIT") with the numeric entry: 0 or nothing opens the split screen after its checks.
// True when a split was made; stayOpen (may be null) then tells whether the till stays on the split
// shown last ("NSPLIT_OPEN").
bool TransactionSplitCommand(bool* stayOpen);
