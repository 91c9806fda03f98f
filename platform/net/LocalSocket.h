// Local (Unix domain) sockets between one user's programs: where they live, and who is at the other end.
#pragma once
#include <string>

namespace brenlo::net {

// This user's private folder for local sockets: XDG_RUNTIME_DIR when it is a folder of this user's that
// nobody else may enter, else "<TMPDIR or /tmp>/brenlo-<uid>", made with mode 0700 when missing. ""
// (with the reason in *error) when neither is this user's alone: another user made the name first.
std::string UserSocketFolder(std::string* error = nullptr);

// Whether the process at the other end of the connected local socket fd runs as this process's user
// (its credentials from when it connected or listened).
bool PeerIsSameUser(int fd);

// Connects to the local socket at path, writes data whole, then reads what the other end answers until
// it closes (at most waitMs; 0: no wait) into *reply, and closes: false (with the reason in *error) when
// nobody listens there, the write fails or the other end has not closed in time.
bool LocalSocketExchange(const std::string& path, const std::string& data, int waitMs, std::string* reply = nullptr,
                         std::string* error = nullptr);

}  // namespace brenlo::net
