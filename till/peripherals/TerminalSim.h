// The terminal simulated inside the till's process (tests, tillscript, devdrive): the terminal's driver
// is an in-process fake, installed on first use under the driver's name, that answers as the terminal
// does (drawers and their sensor, keylock, card reader).
#pragma once
#include "platform/posio/Posio.h"

brenlo::posio::SimDevice& TerminalSim();

// The terminal a driver program runs with: posiosim's when it serves the installation root's driver
// socket, else the one simulated here (installed now). True for the simulated one.
bool TerminalSimUnlessServed();
