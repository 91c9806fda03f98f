#include "till/interfaces/hotel/HotelLinks.h"

#include <string>

#include "till/base/Log.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/screen/MsgBox.h"

namespace {

int NotAvailable(const char* link) {
  if (::LogOnce(std::string("Hotel.") + link)) LogPrintf("Hotel: the %s link is not available", link);
  GlobalMsgBox().MessageOk(hotelstd::kTitle, "%s", (std::string(link) + " link not available").c_str());
  return -1;
}

}  // namespace

int MicrosChargeRoom(payment3_def&, CTransaction&) {
  return NotAvailable("Micros");
}
