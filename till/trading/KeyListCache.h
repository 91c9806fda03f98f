// The key lists that get page panels of their own (drawn once, then only shown) within the budget of
// touch buttons of the process, and the warm-up thread that creates those panels in the background at
// start so that the first display of a list is already fast.
#pragma once

// At till start: fills the cached set and starts the warm-up.
void InitKeyLists();
// Fills the cached set by the method "KWGUICACHENEW" selects (1: the button budget, 0: the fixed
// limit of the command line's "mx=").
void PrioritizeLists();
bool IsListCached(int listNo);
void StartListWarmUp();
// The warm-up on the calling thread: the page panels of every cached list, the shared panel of the
// others.
void WarmUpListPanels();
// Stops the warm-up at its next list, and waits for it.
void StopListWarmUp();
// Whether the warm-up still runs (the data monitor waits for it).
bool ListWarmUpRunning();
// The command line's list object limit (option "mx=", 0..16000; 4000 without it).
void ListObjectLimitSet(int limit);
// The budget of buttons of the process before the margin (tests set a small one; 0 the default).
void KeyListBudgetSet(int budget);
