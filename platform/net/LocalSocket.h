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

}  // namespace brenlo::net
