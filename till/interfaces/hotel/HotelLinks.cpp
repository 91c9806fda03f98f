#include "till/interfaces/hotel/HotelLinks.h"

#include <string>

#include "till/base/Log.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/screen/MsgBox.h"

namespace {

int NotAvailable(const char* link, bool& logged) {
  if (!logged) LogPrintf("Hotel: the %s link is not available", link);
  logged = true;
  GlobalMsgBox().MessageOk(hotelstd::kTitle, "%s", (std::string(link) + " link not available").c_str());
  return -1;
}

}  // namespace

int InnsiteChargeRoom(payment3_def&, CTransaction&) {
  static bool logged = false;
  return NotAvailable("Innsite", logged);
}

int MicrosChargeRoom(payment3_def&, CTransaction&) {
  static bool logged = false;
  return NotAvailable("Micros", logged);
}
