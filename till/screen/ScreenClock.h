// The millisecond clock and the sleep of the input layer: the decoders' time-outs and the waits'
// pauses. Both are replaceable, so that tests run the 1500 ms rules on a clock of their own.
#pragma once
#include <cstdint>

int64_t InputClockMs();
void InputSleepMs(int ms);
// Null restores the steady clock and the real sleep.
void InputClockSet(int64_t (*clock)(), void (*sleep)(int ms));
