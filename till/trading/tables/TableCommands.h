// The key dispatcher's entry to the table service.
#pragma once

struct InputEvent;

// Releases a table (TableReleaseCommand); when released the till asks for a table again.
bool TableRelease(int table);
// True when the code was one of the table-service keys (and was run).
bool TableServiceCommand(const InputEvent& e);
