/*
 * Turns a PC/SC result code into a fixed English text. Two codes are tested singly; the two
 * consecutive ranges serve as offsets into a table each, so a text's position in its table decides
 * which code it belongs to. A code outside them, including those in the gap between the ranges,
 * gets one common text.
 */
#include "devices/DevChipCard/SCErrors.h"

#include <iterator>

namespace devsc {

namespace {
// 0x80100001 onwards, in order.
const char* const kErrors[] = {
    "SCard internal error", "SCard cancelled", "SCard invalid handle", "SCard invalid parameter",
    "SCard invalid target", "SCard no memory", "SCard waited too long", "SCard insufficient buffer",
    "SCard unknown reader", "SCard timeout", "SCard sharing violation", "SCard no smartcard",
    "SCard unknown card", "SCard cant dispose", "SCard proto mismatch", "SCard not ready",
    "SCard invalid value", "SCard system cancelled", "SCard communications error", "SCard unknown error",
    "SCard invalid atr", "SCard not transacted", "SCard reader unavailable", "SCard p shutdown",
    "SCard pci too small", "SCard reader unsupported", "SCard duplicate reader", "SCard card unsupported",
    "SCard no service", "SCard service stopped", "SCard unexpected", "SCard icc installation",
    "SCard icc createorder", "SCard unsupported feature", "SCard dir not found", "SCard file not  ound",
    "SCard no dir", "SCard no file", "SCard no access", "SCard write too many",
    "SCard bad seek", "SCard invalid chv", "SCard unknown res mng", "SCard no such certificate",
    "SCard certificate unavailable", "SCard no readers available"};
// 0x80100065 onwards, in order.
const char* const kWarnings[] = {
    "SCard warning unsupported card", "SCard warning unresponsive card", "SCard warning unpowered card",
    "SCard warning reset card",       "SCard warning removed card",      "SCard warning security violation",
    "SCard warning wrong chv",        "SCard warning chv blocked",       "SCard warning eof",
    "SCard warning cancelled by user"};
// ErrorText indexes by the code alone, so a table shorter than its range would be read past its
// end. The sizes cannot reveal two texts that were swapped.
static_assert(std::size(kErrors) == 0x2E, "0x80100001 to 0x8010002E");
static_assert(std::size(kWarnings) == 0x0A, "0x80100065 to 0x8010006E");
}  // namespace

std::string ErrorText(uint32_t code) {
  if (code == 0) return "SCard OK";
  if (code == 0x7B) return "SCard inaccessible boot device";
  // 0x80100017 gives index 0x16, that is 22, "SCard reader unavailable".
  if (code >= 0x80100001u && code <= 0x8010002Eu) return kErrors[code - 0x80100001u];
  // 0x80100069 gives index 4, "SCard warning removed card".
  if (code >= 0x80100065u && code <= 0x8010006Eu) return kWarnings[code - 0x80100065u];
  return "invalid error code";
}

}  // namespace devsc
