// The PC/SC calls DevChipCard makes, behind an interface so that its tests play a service of their own.
// Results are the service's (0 success, else an SCARD_ code).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace devsc {

inline constexpr uint32_t kProtocolT0 = 1;
inline constexpr uint32_t kProtocolT1 = 2;

struct ReaderState {
  bool present = false;   // a card is on the reader
  bool empty = false;     // the reader holds no card
};

class PcscApi {
 public:
  virtual ~PcscApi() = default;
  virtual uint32_t Establish(intptr_t& context) = 0;   // system scope
  virtual uint32_t Release(intptr_t context) = 0;
  virtual uint32_t ListReaders(intptr_t context, std::vector<std::string>& readers) = 0;
  virtual uint32_t GetStatus(intptr_t context, const std::string& reader, uint32_t timeoutMs, ReaderState& state) = 0;
  // Shared mode, T=0 or T=1 accepted; protocol the one negotiated (0: none).
  virtual uint32_t Connect(intptr_t context, const std::string& reader, intptr_t& card, uint32_t& protocol) = 0;
  virtual uint32_t Disconnect(intptr_t card) = 0;   // the card powered down
  virtual uint32_t Transmit(intptr_t card, uint32_t protocol, const std::vector<uint8_t>& command,
                            std::vector<uint8_t>& answer, size_t room) = 0;
  virtual uint32_t GetAtr(intptr_t card, std::vector<uint8_t>& atr) = 0;
};

// pcsc-lite's, the library's own unless a test sets another (null: pcsc-lite's again).
PcscApi& Api();
void SetApi(PcscApi* api);

}  // namespace devsc
