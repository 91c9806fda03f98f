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
  kPeerPrivate = 32, // what is put there holds sales, card or personal data: received for this till's user alone
};

// Whether till `source` may do `access` on diskPath, an on-disk path below the installation root (as
// paths::ResolveBelowRoot gives it). False, with the reason in *why, when the file lies outside the
// folders open to that access, or in another till's own (its outbox on the data master). The source
// is the one of a datagram the site key sealed, from that till's address.
bool PeerMay(PeerAccess access, const std::string& diskPath, int source, std::string* why = nullptr);
// Whether a file put at diskPath is kept for this till's user alone (kPeerPrivate), else for its group
// too (files the site's other programs take).
bool PeerPrivate(const std::string& diskPath, int source);

}  // namespace brenlo::network
