// The terminal library of a Concert card terminal on a serial port, as the terminal-library card driver
// binds it by name at run time ("libComConcert.so"). Every function returns 0 on success, else an error
// number the driver reports as a communications error. One exchange runs at a time.
#pragma once
#include <cstddef>

// The request record the driver hands over and the answer buffer it passes (the library writes at most
// this many bytes of the terminal's answer, the rest zero).
inline constexpr size_t kConcertRequestSize = 32;
inline constexpr size_t kConcertAnswerSize = 128;

extern "C" {
// Opens the terminal's serial port with its line settings (baud, data bits, parity, stop-bit code, flags).
int ConcertStart(int port, int baud, int dataBits, int parity, int stopBits, int flags);
// Sends the 32-byte request and waits up to timeoutMs for the terminal's answer into answer
// (kConcertAnswerSize bytes). Non-zero when the terminal did not answer or the wait was cancelled.
int ConcertTransaction(const char* request, char* answer, int timeoutMs);
// Closes the port.
int ConcertStop();
// Ends a ConcertTransaction in progress on another thread (it returns non-zero).
int ConcertCancel();
}

// Function types of the four names, for the binding.
using ConcertStartFn = int (*)(int, int, int, int, int, int);
using ConcertTransactionFn = int (*)(const char*, char*, int);
using ConcertStopFn = int (*)();
using ConcertCancelFn = int (*)();
