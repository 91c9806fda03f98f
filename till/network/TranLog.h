// The transaction log: one tagged log line when a table transaction closes ("TRN_CLS") or is seen
// open ("TRN_OPN"), while bit 0 of the setting "TRANLOG" is set. It reads the packed transaction file
// header (195 bytes), whose registry entry starts at offset 2.
#pragma once
#include <cstdint>

namespace brenlo::network {

void TranLogLine(const uint8_t* header);

}  // namespace brenlo::network
