// The trading loop's split state: a split of a table bill on the payment screen, or just paid, so that
// with "ALLOWSPLITFOLLOWON" the table opens again for its next split.
#pragma once

enum SplitPayState : int { kSplitNone = 0, kSplitPaying = 1, kSplitFinished = 2 };

int SplitPayStateGet();
// The state and the table of the split (kept while the state is not kSplitNone).
void SplitPayStateSet(int state, int table);
int SplitPayTable();
// A finished split's table, the state then kSplitNone; 0 when no split just finished.
int SplitPayTakeFinished();
