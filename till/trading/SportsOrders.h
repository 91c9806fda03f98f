// The trading loop's side of the sports booking program: the idle probe for its orders is allowed only
// while the loop waits for input on a sale that the program did not send.
#pragma once

// waiting: the loop is about to wait for its next input (true), or an input arrived (false).
void SportsProbeAllow(bool waiting);
