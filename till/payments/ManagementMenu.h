// The management menu in its least form until the payments' own menu is built: trading, start of
// day, open session and close till, chosen on the picker. Returns whether a server is still logged
// on (0: back to the management logon).
#pragma once

int ManagementMenu(int loggedOn);
// Remote commands waiting for this till: none until the remote commands are built.
struct InputEvent;
bool YQRemCmdGet(InputEvent& event);
