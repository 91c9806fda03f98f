// Which database file each open connection of the process stands on, and how often each file has been
// dropped: DROP DATABASE refuses a database that another connection uses (as SQL Server does), and a
// connection's cached handle on a dropped file is reopened on the new file at its next USE.
#pragma once
#include <cstdint>
#include <string>

namespace brenlo::sql {

class ConnectionImpl;

// Records the current database file of a connection ("" when it has none or closes).
void NoteCurrentDatabase(const ConnectionImpl* connection, const std::string& path);
// True when a connection other than the given one has the file as its current database.
bool DatabaseInUseByOther(const ConnectionImpl* connection, const std::string& path);
// The number of times the file has been dropped in this process.
uint64_t DropGeneration(const std::string& path);
void NoteDropped(const std::string& path);

}  // namespace brenlo::sql
