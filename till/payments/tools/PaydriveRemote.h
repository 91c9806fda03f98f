// paydrive's remote-command operations: a poll of "DATA\REMIN" with the queued lines carried out, one
// line carried out, and a till's command status set as the status table keeps it.
#pragma once
#include <string>
#include <vector>

// The help lines of the operations below.
extern const char kRemoteCommandHelp[];

// True when `op` is one of these operations; `rc` then receives paydrive's exit code.
bool RemoteCommandOperation(const std::string& op, const std::vector<std::string>& args, int& rc);
