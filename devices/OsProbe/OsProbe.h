// OsProbe: the running system's version as its kernel reports it, whatever the calling program
// declares about itself. No program of the system loads it.
#pragma once

extern "C" {
// 1 with the major and minor version written; 0 when the system's version cannot be had, the outputs
// then untouched.
int GetOSVersion2(int* major, int* minor);
}

namespace brenlo::osprobe {
// Where the version comes from (the kernel by default; tests put their own): true with the numbers.
using Resolver = bool (*)(int& major, int& minor);
void SetResolver(Resolver resolver);   // null: the kernel again
}  // namespace brenlo::osprobe
