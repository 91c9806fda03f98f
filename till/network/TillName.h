// Command 88: the computer name of a till. Every till answers it with its own name (+2 u16 0 and the
// name from +4, length name + 5; or +2 u16 1 and length 4 when the name cannot be read).
#pragma once
#include <cstdint>

namespace brenlo::network {

class CYQNet;

uint16_t TillComputerNameHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* length);
// This till's own name, or another till's through command 88: 0 with the name in the buffer (at most
// size characters and the terminating zero), else the send error, 2 when the till could not read its
// name, 1 when this till's name cannot be read.
int TillComputerName(int till, char* buffer, int size);
// The same through a given service of this till (tests run several on one computer).
int TillComputerName(CYQNet& net, int thisTill, int till, char* buffer, int size);

}  // namespace brenlo::network
