// The texts of PC/SC result codes as DevSC_GetError gives them.
#pragma once
#include <cstdint>
#include <string>

namespace devsc {

// "SCard OK", the errors 0x80100001 to 0x8010002E and the warnings 0x80100065 to 0x8010006E, 0x7B;
// "invalid error code" for any other.
std::string ErrorText(uint32_t code);

}  // namespace devsc
