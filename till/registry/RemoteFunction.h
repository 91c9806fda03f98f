// Command 105: another till asks this one to run a function for the server logged on here (the
// log-off of a server who is wanted at another till). The request carries an input event from +2
// (u16 code, s32 value = the server, s32, s32; length 16); it is queued for the trading loop only when
// the server is the one logged on at this till.
#pragma once
#include <cstdint>

namespace brenlo::registry {

// Where the event goes: the queued-event slot of the input multiplexer (filled by the trading area).
using RemoteFunctionQueue = void (*)(uint16_t code, int32_t value, int32_t data, int32_t extra);

// Registers the handler of command 105 on the till's service.
void RemoteFunctionRegister(RemoteFunctionQueue queue);
uint16_t RemoteFunctionHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* length);
// Sends the event to a till and waits for its reply: 0, or the transport's error.
int RemoteFunctionSend(int till, uint16_t code, int32_t server);

}  // namespace brenlo::registry
