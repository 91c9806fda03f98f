// A till's copy of the network map as it reads it ("NetmapP%03d.txt" in the installation folder), so
// that a till can compare the map it runs with the data master's.
#pragma once
#include <string>

namespace brenlo::exchange {

// "\Tpro\NetmapP%03d.txt" of a till.
std::string NetMapCopyName(int till);
// Writes this process's map as "n a.b.c.d" lines for the till: 1 written, 0 when it cannot be made.
int NetMapWriteCopy(int till);
// Another till's start: its own copy against the data master's. 1 the same, 0 different (logged
// "NETMAPCHECK - difference detected to %s"), negative: the data master's copy could not be fetched.
int NetMapCheck();

}  // namespace brenlo::exchange
