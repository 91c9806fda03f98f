// DevChipCard's exports: one process-wide state over the PC/SC service (devices/DevChipCard/PcscApi.h).
#include "devices/DevChipCard/DevChipCard.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "devices/DevChipCard/PcscApi.h"
#include "devices/DevChipCard/SCErrors.h"
#include "platform/text/Text.h"

// C linkage keeps the plain names for binding at run time, and default visibility exports them
// even when the library is built with hidden symbols.
#define DEVSC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr size_t kMaxReaders = 5;
constexpr size_t kMaxReaderName = 255;
constexpr int kNoReader = 50000;
constexpr int kNoProtocol = -1;
constexpr int kBadResponse = -2;
constexpr int kUidTooLong = -3;
constexpr uint32_t kStateWaitMs = 30;
constexpr size_t kAnswerRoom = 300;

// The list, the selected name, the card handle and the last error outlive single calls. hasContext
// says whether there is a context to release; initialised also needs a reader to have been chosen.
struct ChipState {
  intptr_t context = 0;
  bool hasContext = false;
  bool initialised = false;
  std::vector<std::string> readers;
  std::string reader;   // the selected one's name ("" none)
  intptr_t card = 0;
  uint32_t protocol = 0;
  int code = 0;
  std::string text;
};

ChipState& Chip() {
  static ChipState state;
  return state;
}

// Records a service result and returns 0, so that an export can fail with "return Failed(r)". The
// code is kept as a signed int: 0x80100017 reads back as -2146435049.
int Failed(uint32_t result) {
  Chip().code = static_cast<int>(result);
  Chip().text = devsc::ErrorText(result);
  return 0;
}

// The same for the library's own failures, whose codes (50000, -1, -2, -3) lie apart from the
// service's 0x8010xxxx values.
int Own(int code, const std::string& text) {
  Chip().code = code;
  Chip().text = text;
  return 0;
}

// The result of the release is dropped, so the error that led here stays the one reported. The
// reader list and the selected name are left alone.
void ForgetContext() {
  ChipState& s = Chip();
  if (s.hasContext) devsc::Api().Release(s.context);
  s.hasContext = false;
  s.initialised = false;
}

// The selected reader's state; false with the error set when the service fails.
bool ReaderStateOf(devsc::ReaderState& state) {
  const uint32_t r = devsc::Api().GetStatus(Chip().context, Chip().reader, kStateWaitMs, state);
  if (r != 0) Failed(r);
  return r == 0;
}

// The row's position is the result: DevSC_getClessCardType returns the index plus one, so rows
// must not be reordered.
const uint8_t kClessAtrs[3][20] = {
    {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00, 0x03, 0x06, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x6A},
    {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00, 0x03, 0x06, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x69},
    {0x3B, 0x8F, 0x80, 0x01, 0x80, 0x4F, 0x0C, 0xA0, 0x00, 0x00, 0x03, 0x06, 0x03, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x68},
};

}  // namespace

// A repeated call only empties the error text and leaves the code, the context and the selection
// as they are. A failure after the context is established releases it again.
DEVSC_EXPORT int DevSC_Init(const char* pattern) {
  ChipState& s = Chip();
  s.text.clear();
  if (s.initialised) return 1;
  ForgetContext();
  uint32_t r = devsc::Api().Establish(s.context);
  if (r != 0) return Failed(r);
  s.hasContext = true;
  std::vector<std::string> all;
  r = devsc::Api().ListReaders(s.context, all);
  if (r != 0) {
    ForgetContext();
    return Failed(r);
  }
  if (all.size() > kMaxReaders) all.resize(kMaxReaders);
  // Stored before the choice is made, so DevSC_GetReaderCount also counts the readers when none of
  // them matched.
  s.readers = all;
  int selected = -1;
  // The loop does not stop at a match, so a later one replaces an earlier one: with three matching
  // readers, index 2 is selected.
  for (size_t k = 0; k < all.size(); ++k)
    if (!pattern ? k == 0 : all[k].find(pattern) != std::string::npos) selected = static_cast<int>(k);
  if (selected < 0) {
    s.reader.clear();
    ForgetContext();   // the next call starts again with a new context
    return Own(kNoReader, "Reader not found");
  }
  s.reader = all[static_cast<size_t>(selected)].substr(0, kMaxReaderName);
  s.initialised = true;
  return 1;
}

DEVSC_EXPORT int DevSC_GetReaderCount() { return static_cast<int>(Chip().readers.size()); }

// A bad index returns 0 without recording an error and keeps the earlier selection.
DEVSC_EXPORT int DevSC_SelectReader(int index) {
  ChipState& s = Chip();
  if (index < 0 || index >= static_cast<int>(s.readers.size())) return 0;
  s.reader = s.readers[static_cast<size_t>(index)].substr(0, kMaxReaderName);
  return 1;
}

DEVSC_EXPORT int DevSC_IsCardPresent() {
  Chip().code = 0;
  if (Chip().reader.empty()) return 0;
  devsc::ReaderState state;
  return ReaderStateOf(state) && state.present ? 1 : 0;
}

// Not the plain opposite of DevSC_IsCardPresent: when the state query fails, both return 0 and the
// code tells why.
DEVSC_EXPORT int DevSC_IsCardRemoved() {
  Chip().code = 0;
  if (Chip().reader.empty()) return 1;
  devsc::ReaderState state;
  return ReaderStateOf(state) && state.empty ? 1 : 0;
}

DEVSC_EXPORT int DevSC_Connect() {
  ChipState& s = Chip();
  if (s.reader.empty()) return Own(kNoReader, "No reader");
  uint32_t protocol = 0;
  const uint32_t r = devsc::Api().Connect(s.context, s.reader, s.card, protocol);
  if (r != 0) return Failed(r);
  s.protocol = protocol;
  if (protocol != devsc::kProtocolT0 && protocol != devsc::kProtocolT1)
    return Own(kNoProtocol, "DevSC::Connect: ERROR: Active protocol unnegotiated or unknown");
  return 1;
}

// The handle is forgotten whether or not the service accepted the disconnect.
DEVSC_EXPORT int DevSC_Disconnect() {
  ChipState& s = Chip();
  const uint32_t r = devsc::Api().Disconnect(s.card);
  s.card = 0;
  return r == 0 ? 1 : Failed(r);
}

DEVSC_EXPORT int DevSC_GetUID(uint8_t* uid, unsigned* length) {
  ChipState& s = Chip();
  static const std::vector<uint8_t> kGetUid = {0xFF, 0xCA, 0x00, 0x00, 0x00};
  std::vector<uint8_t> answer;
  const uint32_t r = devsc::Api().Transmit(s.card, s.protocol, kGetUid, answer, kAnswerRoom);
  if (r != 0) return Failed(r);
  // The size is checked first, since size() - 2 would wrap around on a shorter answer. The last
  // two bytes are the status word, and 90 00 means success.
  if (answer.size() < 2 || answer[answer.size() - 2] != 0x90 || answer.back() != 0x00)
    return Own(kBadResponse, "Invalid response");
  // The UID is what precedes the status word: 0A 1B 2C 3D 90 00 has six bytes and gives a UID of
  // four.
  const unsigned n = static_cast<unsigned>(answer.size() - 2);
  const unsigned room = length ? *length : 0;
  if (!uid || n > room)
    return Own(kUidTooLong, brenlo::text::Format("Invalid length %d/%d", static_cast<int>(room), static_cast<int>(n)));
  std::memcpy(uid, answer.data(), n);
  *length = n;
  return 1;
}

// With a null atr nothing is copied and *length receives the full size, so a caller can ask for
// the size first.
DEVSC_EXPORT int DevSC_GetAtrString(uint8_t* atr, int* length) {
  std::vector<uint8_t> bytes;
  const uint32_t r = devsc::Api().GetAtr(Chip().card, bytes);
  if (r != 0) return Failed(r);
  if (length) {
    size_t n = bytes.size();
    if (atr) {
      // A negative capacity counts as 0; cast directly to size_t it would become a huge one.
      n = std::min(n, static_cast<size_t>(std::max(*length, 0)));
      std::memcpy(atr, bytes.data(), n);
    }
    *length = static_cast<int>(n);
  }
  return 1;
}

// Compares 20 bytes without knowing the length, so the caller must pass a buffer of at least that
// size.
DEVSC_EXPORT int DevSC_getClessCardType(const uint8_t* atr) {
  if (!atr) return 0;
  for (int type = 0; type < 3; ++type)
    if (std::memcmp(atr, kClessAtrs[type], sizeof kClessAtrs[type]) == 0) return type + 1;
  return 0;
}

DEVSC_EXPORT int DevSC_GetError(std::string& text) {
  text = Chip().text;
  return Chip().code;
}

// The context counts as gone even when its release fails, so the next DevSC_Init establishes a new
// one.
DEVSC_EXPORT int DevSC_Close() {
  ChipState& s = Chip();
  uint32_t r = 0;
  if (s.hasContext) r = devsc::Api().Release(s.context);
  s.hasContext = false;
  s.initialised = false;
  s.context = 0;
  return r == 0 ? 1 : Failed(r);
}

// Defaulted here and not in the header, so that the library itself holds these members' symbols.
CDevSCBase::CDevSCBase() = default;
CDevSCBase::~CDevSCBase() = default;
CDevSCBase& CDevSCBase::operator=(const CDevSCBase&) = default;
