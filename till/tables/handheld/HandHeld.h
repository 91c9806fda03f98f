// The hand-held ordering service of the master till: started with trading, ended with it. The devices
// send to UDP port 2003 of the master ("HHPORT" of the settings file, section KWNET, moves it) and are
// answered on port 2003 of their address, or on the port of the command line's "xph".
#pragma once

namespace brenlo::handheld {

// The devices' port from the command line ("xph"); 0 keeps 2003.
void SetDevicePort(int port);
// On the master: the devices' files when "DB1EXPORTASCSVALWAYS" asks for them, and the service's start, logged once as "hand-held service on port %d" or as its failure
// with the socket error. 1 running, 0 not started (not the master, or the failure).
int TradingStarted();
// The end of trading: the service stopped (logged when it ran).
void TradingEnded();

}  // namespace brenlo::handheld
