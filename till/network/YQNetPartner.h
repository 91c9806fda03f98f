// The state the request service keeps per requesting partner (a thread of another till): its cached
// last reply, whether a request of it is in work, and the file it is transferring.
#pragma once
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "till/network/FileServe.h"

namespace brenlo::network {

struct CPartner {
  uint16_t source = 0;
  uint32_t thread = 0;
  std::vector<uint8_t> cachedReply;   // header and payload of the last reply; empty when none
  bool busy = false;
  int idleMs = 0;
  uint8_t sequence = 0;               // of the request in work
  int busyThread = 0;                 // packet-processing thread working on it
  std::mutex lock;

  // File transfer (commands 1-4, 7, 8).
  FILE* file = nullptr;
  bool writing = false;
  uint32_t fileTime = 0;              // modification time to give the received file
  std::string tempName;               // on-disk temporary file of a put
  std::string target;                 // on-disk target of a put
  uint64_t putBytes = 0;              // received so far by the put
  PutSlots* putSlots = nullptr;       // where the open put holds its slot; none for a fetch
  int transferIdleMs = 0;             // since the partner's last request, while a file is open

  // Closes a transfer left open (and gives back its put slot); an unfinished put leaves its temporary
  // file deleted and the target as it was.
  void CloseTransfer();
  ~CPartner() { CloseTransfer(); }
};

}  // namespace brenlo::network
