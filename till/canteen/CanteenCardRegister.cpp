// Registering a card to a canteen user and removing the registration: the outside system is told
// "MF=<card>,ID=<user>" (card 0 removes it) and answers with the user.
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenTradingNew.h"
#include "till/canteen/CanteenUser.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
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
  // A copy, so the card id sent below does not depend on what the question and the wait do to the
  // record pointed to.
  const CCanteenUserRec user = *chosen;
  if (!IsPerson(user)) return Fail("Registration failed 1");
  if (user.RegisteredCard != 0 &&
      !GlobalMsgBox().AskYesNo(kTitle, "This user is already registered to card %u\nChange card?", user.RegisteredCard))
    return 0;
  if (!CCanteenUser::RequestCardRegister(card, user.CardId)) return Fail("Registration failed 2");
  // Success is judged from the answer record below, not from the wait's result. Passing false
  // keeps a failure here from offering off-line operation.
  CCanteenControl::WaitResponse(0, false, "Waiting for response...");
  const CCanteenUserRec* answer = CCanteenUser::GetAnswer(0);
  if (!answer) return Fail("Registration failed 3");
  CCanteenControl::CurrentUser().CopyFrom(*answer);
  if (IsPerson(CCanteenControl::CurrentUser())) return 1;
  GlobalMsgBox().MessageOk(kTitle, "Registration failed 4\n%s", CCanteenUser::LastErrorText().c_str());
  return 0;
}

// The reference is to the shared current user, so assigning an empty record at the end logs that
// user out of the canteen for all callers. The card id is sent before that.
int CCanteenTradingNew::Deregister() {
  CCanteenUserRec& user = CCanteenControl::CurrentUser();
  if (!IsPerson(user) || user.Error) return Fail("No valid card has been used");
  if (!CCanteenUser::RequestCardRegister(0, user.CardId)) return Fail("Deregistration failed 2");
  CCanteenControl::WaitResponse(0, false, "Waiting for response...");
  CCanteenUser::Reset();
  user = CCanteenUserRec();
  return 1;
}

// Loops from one card to the next. Gives 1 when the operator closes the prompt or the screen is
// closing, 0 when no card number was read or the off-line offer is no longer armed. The lookup
// passes offerOffline as false, which leaves the offer armed, so a failed lookup leads back to the
// swipe prompt.
int CCanteenTradingNew::CardRegistration() {
  while (CCanteenControl::OfflineOfferArmed()) {
    CMsgBox& box = PromptBox();
    box.Set(kTitle, nullptr, "Close", nullptr, "%s", "Swipe card");
    InputEvent e{};
    // Other events are swallowed; closing ends the wait even without a matching code.
    do {
      e = WaitInputEvent();
    } while (!KWTouch().closing && e.code != kCodeSmartCardUnknown && e.code != kCodeCancel && e.code != kCodeBut1);
    box.Close();
    CCanteenControl::CurrentUser() = CCanteenUserRec();
    if (e.code != kCodeSmartCardUnknown) {
      CCanteenUser::Reset();
      return 1;
    }
    const uint32_t card = ReadCardNumber();
    if (card == 0) return 0;
    const CCanteenUserRec* user = CCanteenControl::FetchUser(card, "checking card...", false, 0);
    // A record with error 102, or no record and no request error, leads to registration. The
    // lookup's leftovers are cleared first, so RegisterCard starts from an empty current user.
    if ((user && user->Error == 102) || (!user && CCanteenUser::LastError() == 0)) {
      CCanteenUser::Reset();
      CCanteenControl::CurrentUser() = CCanteenUserRec();
      RegisterCard(card);
      continue;
    }
    if (user && user->Error == 0)
      GlobalMsgBox().MessageOk(kTitle, "Card %u is registered to\n%s %s", card, user->Name2.c_str(), user->Name1.c_str());
    // The first number is the record's error, the second the request's: a record with error 7 and
    // no request error shows "Error 7.0".
    if ((user && user->Error) || CCanteenUser::LastError())
      GlobalMsgBox().MessageOk(kTitle, "Error %d.%d (card %u)", user ? user->Error : 0, CCanteenUser::LastError(), card);
  }
  GlobalMsgBox().MessageOk("${N} Canteen Registration", "%s", "not permitted off-line");
  return 0;
}
