// Function numbers of input-event codes and the authorisation check before a command runs: a server
// whose level is below the function's is asked to have an authorised server identified, with that
// server's password unless a device identified him.
#pragma once
#include <cstdint>

struct InputEvent;

// The function number of an event, -1 for none.
int FunctionNoFromCode(const InputEvent& event);
// The payment method's FuncNo, 17..32; 17 when the method is missing or its FuncNo is outside.
int PayMethFunctionNo(int pymNo);
// Nonzero when the server's Auth is at least the function's; 0 when either row is missing.
int ServerFunctionLevelOk(int srvNo, int funcNo);
// 1 when the command may run. otherServerUsed (may be null) receives 1 when an authorised server had
// to be identified; server (may be null) the logged-on server, overwritten by the authorising one.
int CheckAuthorisation(const InputEvent& event, int* otherServerUsed, int* server);

// Set when the last check met a code with no function number (the dispatcher reads it).
extern bool g_UnknownFunction;
// The authority level set with function 144 ("Set Authorization"); 0 none.
extern int g_AuthorisationLevel;
// The server who authorised the last command (0 none).
extern int g_AuthorisingServer;

// Authorisation events (server, code) waiting to be added to the open transaction.
struct AuthorisationEvent {
  int server = 0;
  uint16_t code = 0;
};
void AuthorisationEventAdd(int server, uint16_t code);
int AuthorisationEventsTake(AuthorisationEvent* out, int max);
void AuthorisationEventsClear();
