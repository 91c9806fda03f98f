// PcscApi over pcsc-lite, the library's own.
#include <reader.h>
#include <winscard.h>

#include <cstring>

#include "devices/DevChipCard/PcscApi.h"

namespace devsc {

namespace {

// On 64-bit Linux pcsc-lite's LONG is 64 bits wide. The cast keeps the low 32 bits, which hold the
// whole SCARD_ code, so codes compare equal to constants such as 0x80100017.
uint32_t Result(LONG r) { return static_cast<uint32_t>(r); }

class PcscLite : public PcscApi {
 public:
  uint32_t Establish(intptr_t& context) override {
    SCARDCONTEXT c = 0;
    const LONG r = SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &c);
    context = static_cast<intptr_t>(c);
    return Result(r);
  }
  uint32_t Release(intptr_t context) override { return Result(SCardReleaseContext(static_cast<SCARDCONTEXT>(context))); }

  // Asks twice: the first call, without a buffer, gives the length needed and the second fills the
  // list. If the list outgrows that length in between, the second call fails and its code is
  // returned.
  uint32_t ListReaders(intptr_t context, std::vector<std::string>& readers) override {
    readers.clear();
    DWORD length = 0;
    LONG r = SCardListReaders(static_cast<SCARDCONTEXT>(context), nullptr, nullptr, &length);
    if (r != SCARD_S_SUCCESS) return Result(r);
    // One byte more than asked for, all zero, so the walk below finds an end even when the list is
    // empty.
    std::vector<char> list(length + 1, '\0');
    r = SCardListReaders(static_cast<SCARDCONTEXT>(context), nullptr, list.data(), &length);
    if (r != SCARD_S_SUCCESS) return Result(r);
    // The names stand one after another, each ended by a zero, with an empty name closing the
    // list.
    for (const char* name = list.data(); *name; name += std::strlen(name) + 1) readers.emplace_back(name);
    return 0;
  }

  uint32_t GetStatus(intptr_t context, const std::string& reader, uint32_t timeoutMs, ReaderState& state) override {
    SCARD_READERSTATE rs{};
    rs.szReader = reader.c_str();
    // Claiming to know nothing of the state makes the service answer at once with the current one,
    // instead of waiting for a change.
    rs.dwCurrentState = SCARD_STATE_UNAWARE;
    const LONG r = SCardGetStatusChange(static_cast<SCARDCONTEXT>(context), timeoutMs, &rs, 1);
    if (r != SCARD_S_SUCCESS) return Result(r);
    // Two separate flags, since the service may report neither, for instance for a reader it
    // cannot reach.
    state.present = (rs.dwEventState & SCARD_STATE_PRESENT) != 0;
    state.empty = (rs.dwEventState & SCARD_STATE_EMPTY) != 0;
    return 0;
  }

  // On failure the handle and the protocol given back stay 0 unless the service set them. A
  // protocol other than T=0 or T=1 is also reported as 0, which DevSC_Connect refuses.
  uint32_t Connect(intptr_t context, const std::string& reader, intptr_t& card, uint32_t& protocol) override {
    SCARDHANDLE h = 0;
    DWORD active = 0;
    const LONG r = SCardConnect(static_cast<SCARDCONTEXT>(context), reader.c_str(), SCARD_SHARE_SHARED,
                                SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &h, &active);
    card = static_cast<intptr_t>(h);
    protocol = active == SCARD_PROTOCOL_T0 ? kProtocolT0 : active == SCARD_PROTOCOL_T1 ? kProtocolT1 : 0;
    return Result(r);
  }

  uint32_t Disconnect(intptr_t card) override {
    return Result(SCardDisconnect(static_cast<SCARDHANDLE>(card), SCARD_UNPOWER_CARD));
  }

  uint32_t Transmit(intptr_t card, uint32_t protocol, const std::vector<uint8_t>& command, std::vector<uint8_t>& answer,
                    size_t room) override {
    const SCARD_IO_REQUEST* pci = protocol == kProtocolT0 ? SCARD_PCI_T0 : protocol == kProtocolT1 ? SCARD_PCI_T1 : SCARD_PCI_RAW;
    // The buffer is opened to its full room for the service to write into, then cut to the length
    // it reports. After a failure it is empty, so no stale bytes pass for an answer.
    answer.assign(room, 0);
    DWORD length = static_cast<DWORD>(room);
    const LONG r = SCardTransmit(static_cast<SCARDHANDLE>(card), pci, command.data(), static_cast<DWORD>(command.size()),
                                 nullptr, answer.data(), &length);
    answer.resize(r == SCARD_S_SUCCESS ? length : 0);
    return Result(r);
  }

  // Asks for the length first and then for the bytes. Only a failure of the first call leads to
  // the card's status instead.
  uint32_t GetAtr(intptr_t card, std::vector<uint8_t>& atr) override {
    DWORD length = 0;
    LONG r = SCardGetAttrib(static_cast<SCARDHANDLE>(card), SCARD_ATTR_ATR_STRING, nullptr, &length);
    if (r != SCARD_S_SUCCESS) return AtrByStatus(card, atr, r);
    atr.assign(length, 0);
    r = SCardGetAttrib(static_cast<SCARDHANDLE>(card), SCARD_ATTR_ATR_STRING, atr.data(), &length);
    atr.resize(r == SCARD_S_SUCCESS ? length : 0);
    return Result(r);
  }

 private:
  // A reader driver without the ATR attribute (the virtual reader's): the ATR of the card's status.
  static uint32_t AtrByStatus(intptr_t card, std::vector<uint8_t>& atr, LONG attributeResult) {
    char name[MAX_READERNAME];
    DWORD nameLength = sizeof name, state = 0, protocol = 0, length = MAX_ATR_SIZE;
    atr.assign(MAX_ATR_SIZE, 0);
    const LONG r = SCardStatus(static_cast<SCARDHANDLE>(card), name, &nameLength, &state, &protocol, atr.data(), &length);
    atr.resize(r == SCARD_S_SUCCESS ? length : 0);
    // If the status fails too, the caller gets the attribute call's error, the first one met.
    return r == SCARD_S_SUCCESS ? 0 : Result(attributeResult);
  }
};

// Not owned: whoever sets a service must keep it alive until it is replaced.
PcscApi* g_Api = nullptr;

}  // namespace

PcscApi& Api() {
  // Built on the first call, so nothing depends on the order in which the library's statics are
  // initialised.
  static PcscLite lite;
  return g_Api ? *g_Api : lite;
}

void SetApi(PcscApi* api) { g_Api = api; }

}  // namespace devsc
