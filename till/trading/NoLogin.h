// "NOLOGIN.RUN": the server logged on when the till stopped while idle at the logon, so that the next
// start goes on with him. The file lies in the shared data folder, where anyone could drop one: it is
// honoured only when this till wrote it at its own stop (a token with the time kept in its
// operational database) and recently; otherwise it is deleted, logged and the logon is shown.
#pragma once

// Writes the current server ("%d\n") and the token; 0 on success, 1 when the file cannot be created.
int NoLoginMarkWrite();
// True when the file named a known server and was written by this till recently; the server is then
// logged on. The file is deleted in any case.
bool ReadNoLoginFile();
