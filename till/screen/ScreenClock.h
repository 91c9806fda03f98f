// The millisecond clock and the sleep of the input layer: the decoders' time-outs and the waits'
// pauses. Both are replaceable, so that tests run the 1500 ms rules on a clock of their own.
#pragma once
#include <cstdint>

int64_t InputClockMs();
void InputSleepMs(int ms);
// Null restores the steady clock and the real sleep.
void InputClockSet(int64_t (*clock)(), void (*sleep)(int ms));

// The pause of a wait for input between two polls of its sources: as InputSleepMs, but with the real
// sleep it ends as soon as InputWake was called after `wakes` was read (InputWakes() before the poll,
// so that a wake between the poll and the pause is not lost).
uint64_t InputWakes();
void InputIdlePauseMs(int ms, uint64_t wakes);
// Input is waiting for the till (an event posted or queued by another thread, a touch a driver made):
// ends the current idle pause, or the next one that began before this call.
void InputWake();
