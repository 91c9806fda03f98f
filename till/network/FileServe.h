// The serving side of the built-in file commands (1 to 5, 7 to 10, 66, 100): every path a request
// names is confined below the installation root; a refused path fails as its command fails.
#pragma once
#include <cstdint>

#include "till/network/Packet.h"

namespace brenlo::network {

struct CPartner;

uint16_t ServeOpenRead(uint16_t code, const uint8_t* request, uint8_t* reply, uint16_t* length, CPartner& partner);
uint16_t ServeNextBlock(uint8_t* reply, uint16_t* length, CPartner& partner);
uint16_t ServeOpenWrite(uint16_t code, int source, const uint8_t* request, uint8_t* reply, uint16_t* length,
                        CPartner& partner);
uint16_t ServePutBlock(const uint8_t* request, int requestLength, CPartner& partner);
uint16_t ServeRename(const uint8_t* request, CPartner& partner);
uint16_t ServeRemove(const uint8_t* request, CPartner& partner);
uint16_t ServeExists(const uint8_t* request);
uint16_t ServeDirList(int source, uint32_t thread, const uint8_t* request, uint8_t* reply, uint16_t* length);
uint16_t ServeOldest(const uint8_t* request, uint8_t* reply, uint16_t* length);

inline constexpr int kPathField = 250;
inline constexpr int kBlockMax = 1412;        // data bytes of a block
inline constexpr int kFirstBlockMax = 1408;   // the first block of a fetch also carries the time

}  // namespace brenlo::network
