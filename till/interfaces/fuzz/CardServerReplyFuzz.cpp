// A reply of the loyalty and gift-card server as any bytes: read as an enquiry, a payment's start and a
// confirmation (a reply whose amounts are not amounts is refused whole), and masked for the exchange log.
#include <cstdint>
#include <string>

#include "platform/paths/TempRoot.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/interfaces/cardserver/BRLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brenlo::paths::TempRoot root;   // the refusals' log lines
  const char* text = reinterpret_cast<const char*>(data);
  const int length = static_cast<int>(size);
  CBR_Control enquiry, payment, confirmation;
  enquiry.RspEnqcrd(text, length);
  payment.RspStrPmt(text, length);
  confirmation.RspCnfTxn(text, length);
  BRLogMasked(std::string(text, size));
  return 0;
}
