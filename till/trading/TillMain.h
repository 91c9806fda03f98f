// The body of the till's main worker thread: finishes the start of the till system, waits at the
// management logon for the operator, runs the management menu from which trading is entered, and
// closes the services when the till is to stop.
#pragma once

int TillMain();
// The network check of a till that is not the master: asks to retry while the master does not answer;
// No leaves the till trading off-line.
void CheckNet();
// When the last numeric entry was ended by a class-50 event, posts it again; true when it did.
bool PostQueuedInterrupt();
