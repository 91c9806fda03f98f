// Registering a card to a canteen user and removing the registration: the outside system is told
// "MF=<card>,ID=<user>" (card 0 removes it) and answers with the user.
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenTradingNew.h"
#include "till/canteen/CanteenUser.h"
#include "till/screen/MsgBox.h"

namespace {

constexpr const char kTitle[] = "${N} Canteen";

bool IsPerson(const CCanteenUserRec& user) { return user.Valid && !user.NoName && !user.OfflineDummy; }

int Fail(const char* text) {
  GlobalMsgBox().MessageOk(kTitle, "%s", text);
  return 0;
}

}  // namespace

int CCanteenTradingNew::RegisterCard(uint32_t card) {
  const CCanteenUserRec* chosen = CCanteenControl::ManualUserEntry("Card Registration", false, false, false, true);
  if (!chosen) return 0;
  const CCanteenUserRec user = *chosen;
  if (!IsPerson(user)) return Fail("Registration failed 1");
  if (user.RegisteredCard != 0 &&
      !GlobalMsgBox().AskYesNo(kTitle, "This user is already registered to card %u\nChange card?", user.RegisteredCard))
    return 0;
  if (!CCanteenUser::RequestCardRegister(card, user.CardId)) return Fail("Registration failed 2");
  CCanteenControl::WaitResponse(0, false, "Waiting for response...");
  const CCanteenUserRec* answer = CCanteenUser::GetAnswer(0);
  if (!answer) return Fail("Registration failed 3");
  CCanteenControl::CurrentUser().CopyFrom(*answer);
  if (IsPerson(CCanteenControl::CurrentUser())) return 1;
  GlobalMsgBox().MessageOk(kTitle, "Registration failed 4\n%s", CCanteenUser::LastErrorText().c_str());
  return 0;
}

int CCanteenTradingNew::Deregister() {
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  if (!IsPerson(user) || user.Error) return Fail("No valid card has been used");
  if (!CCanteenUser::RequestCardRegister(0, user.CardId)) return Fail("Deregistration failed 2");
  CCanteenControl::WaitResponse(0, false, "Waiting for response...");
  CCanteenUser::Reset();
  user = CCanteenUserRec();
  return 1;
}
