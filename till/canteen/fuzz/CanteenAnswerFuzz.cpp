// An answer file of the outside canteen system (".RSP") as any bytes: read into its users, in the plain
// and the purse mode, each answer looked at.
#include <cstdint>
#include <string>

#include "platform/paths/TempRoot.h"
#include "till/canteen/CanteenUser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static brenlo::paths::TempRoot root;
  root.Write("Data/Canteen/LOY005.RSP", std::string(reinterpret_cast<const char*>(data), size));
  for (bool purses : {false, true}) {
    CCanteenUser::SetPurseMode(purses);
    CCanteenUser::ReadAnswer("C:\\Tpro\\Data\\Canteen\\LOY005");
    for (int i = 0; i < CCanteenUser::AnswerCount(); ++i) {
      const CCanteenUserRec* user = CCanteenUser::GetAnswer(i);
      if (user && user->AvailSpend < 0) CCanteenUser::More();
    }
    CCanteenUser::FreeAnswers();
  }
  return 0;
}
