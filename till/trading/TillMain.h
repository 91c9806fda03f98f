// The body of the till's main worker thread: finishes the start of the till system, waits at the
// logon for the operator, and closes the services when the till is to stop.
#pragma once

int TillMain();
