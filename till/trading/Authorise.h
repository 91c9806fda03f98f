// Authorisation by another server: a server who may use a function is asked for on the numeric pad
// (or identified by his key, card, finger or smart card) and, unless a device identified him, his
// password.
#pragma once

struct srvr_def;

// A server who may use function funcIndex + 1 (callers pass the function number minus one: 42 for
// SYSTEM, 39 for MANAGER). 1 when one was identified (his record copied to record when given).
// allowEmpty 0 repeats the question until something is entered or the entry is cancelled.
int GetAuthorisingServer(int funcIndex, srvr_def* record, int allowEmpty);
// Set while an authorising server's key is asked for (the key lock's one-shot flag).
bool TakeAuthorisationKeyFlag();
