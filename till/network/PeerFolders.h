// The folders another till's file commands reach on this till. Every inter-till caller of fetch,
// put, rename, remove, exists and the listings names a file in one of them (transaction files, the consolidation queue,
// spool folders, the message inbox, remote-command files, the distribution folder, exports and
// lists made for one request); nothing else below the root (programs and scripts, databases,
// settings, logs, the platform values) is open to a peer. The one list is in PeerFolders.cpp.
#pragma once
#include <string>

namespace brenlo::network {

enum PeerAccess : unsigned {
  kPeerRead = 1,     // fetched (commands 1, 2)
  kPeerWrite = 2,    // put (3, 4)
  kPeerRename = 4,   // renamed within its folder (5)
  kPeerRemove = 8,   // removed (9)
  kPeerLook = 16,    // asked whether it exists (10), listed or its oldest asked for (66, 100)
};

// Whether a peer may do `access` on diskPath, an on-disk path below the installation root (as
// paths::ResolveBelowRoot gives it). False, with the reason in *why, when the file lies outside the
// folders open to that access.
bool PeerMay(PeerAccess access, const std::string& diskPath, std::string* why = nullptr);

}  // namespace brenlo::network
