/*
 * Turns the bytes a printer sends into status flags, and the flags into the one result a print job
 * acts on. Parse tells the kinds of message apart by fixed bits of their first byte, and Check
 * ranks the flags when several are set.
 */
#include "till/spooler/EpsonStatus.h"

namespace brenlo::spooler {

bool EpsonStatus::Parse(const std::string& bytes) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t b = at(i);
    if (b == 0x3B) {
      if (i + 2 < bytes.size() && at(i + 1) == 0x30 && at(i + 2) == 0x00) {
        Reset(kNoConnection);
        return false;
      }
      return true;   // not a message this side knows: the rest is dropped
    }
    Set(kNoConnection, false);
    if ((b & 0x90) == 0) {   // paper sensor message
      const bool end = (b & 0x0C) == 0x0C;
      Set(kPaperEnd, end);
      Set(kPaperNearEnd, end);
      i += 1;
    } else if ((b & 0x93) == 0x12) {   // the answer to DLE EOT n
      // The answer does not say which request it belongs to, so the oldest one waiting decides:
      // 0x16 means cover open after request 2, but kError2 after request 3. An answer nobody asked
      // for changes none of the flags below.
      const int n = requests_.empty() ? 0 : requests_.front();
      if (!requests_.empty()) requests_.pop_front();
      switch (n) {
        case 1: Set(kOffline, b & 0x08); break;
        case 2:
          Set(kCoverOpen, b & 0x04);
          Set(kError, b & 0x40);
          break;
        case 3:
          Set(kError2, b & 0x04);
          Set(kError3, b & 0x20);
          break;
        case 4:
          Set(kPaperNearEnd, (b & 0x03) == 0x03);
          Set(kPaperEnd, (b & 0x60) == 0x60);
          break;
        default: break;
      }
      i += 1;
    } else if ((b & 0x93) == 0x10 && i + 4 <= bytes.size()) {   // automatic status back, four bytes
      Set(kOffline, b & 0x08);
      Set(kCoverOpen, b & 0x20);
      Set(kError2, at(i + 1) & 0x04);
      Set(kError3, at(i + 1) & 0x20);
      Set(kPaperNearEnd, (at(i + 2) & 0x03) == 0x03);
      Set(kPaperEnd, (at(i + 2) & 0x0C) == 0x0C);
      i += 4;
    } else {
      return true;
    }
  }
  return true;
}

int EpsonStatus::Check(bool paperless) const {
  // The order decides: a printer both offline and open gives 3, not 10.
  if (flags_ & (kNoConnection | kOffline)) return 3;
  if ((flags_ & kPaperEnd) && !paperless) return 2;
  if (flags_ & kCoverOpen) return 10;
  if (flags_ & (kError | kError2 | kError3)) return 4;
  return 0;
}

}  // namespace brenlo::spooler
