// The room charge of the standard hotel interface at the payment screen: the room from a card or the
// keyboard, the account chosen among the room's files, its details, the credit check, the signature
// voucher and the posting; with the interface off, the vouchers alone.
#include <cstring>
#include <string>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/TextCache.h"
#include "till/base/TillLookups.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/screen/CardReader.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

using brenlo::spooler::SpoolJob;
using brenlo::text::Format;

namespace {

using hotelstd::kTitle;
constexpr const char* kAccountPick = "GENPICK";
constexpr const char* kAccountShow = "HOTELSHOW";
constexpr int kAccountPickRows = 10;
constexpr int kTypedRoomEvent = 297;


void LogOnce(bool& said, const char* what) {
  if (said) return;
  said = true;
  LogPrintf("CHotelStd: %s is not available", what);
}

bool Authorised(int eventCode) {
  auto& hooks = brenlo::interfaces::Hooks();
  static bool said = false;
  if (!hooks.checkAuthorisation) {
    LogOnce(said, "the server authorisation");
    return false;
  }
  return hooks.checkAuthorisation(eventCode) != 0;
}

void ShowGuide(int method) {
  if (auto f = brenlo::interfaces::Hooks().showPayGuide) f(method);
}
void RemoveGuide() {
  if (auto f = brenlo::interfaces::Hooks().removePayGuide) f();
}

}  // namespace

void CHotelStd::PrintRoomVoucher(const payment3_def& payment, int charged, int room, CTransaction& tran,
                                 const HotelRoomAccount* account) {
  auto& hooks = brenlo::interfaces::Hooks();
  SpoolJob* job = hooks.voucherJob ? hooks.voucherJob()
                                   : brenlo::spooler::spoolw_open(GetReceiptPrinterNameStr(g_TillNo).c_str());
  if (!job) {
    LogPrintf("CHotelStd::PrintRoomVoucher: no voucher printer");
    return;
  }
  if (hooks.printBillTo) hooks.printBillTo(job, tran, payment);
  if (charged) {
    SpoolPrintf(job, "\n          CHARGED TO ROOM *%d*\n%s\n", room, std::string(40, '-').c_str());
  } else {
    SpoolWrite(job, "     Please charge the above amount\n           to my account\n");
    if (account) {
      const std::string acc = TextOr("HotelVoucherAcc", " ACC  :");
      const std::string ref = TextOr("HotelVoucherBookingRef", "BOOKING # :");
      SpoolPrintf(job, "%7.7s %d%17.17s %s.%d\n", acc.c_str(), account->Account, ref.c_str(), account->BookingRef,
                  account->FileIndex);
      const int width = static_cast<int>(std::strlen(account->Occupant) + 40) / 2;
      SpoolPrintf(job, "%*s\n", width, account->Occupant);
    } else {
      SpoolPrintf(job, "%14sROOM *%d*\n", "", room);
    }
    SpoolPrintf(job, "\n\n%s\n         CUSTOMER SIGNATURE\n\n", std::string(40, '-').c_str());
  }
  if (hooks.printFeedAndCut) hooks.printFeedAndCut(job);
  else brenlo::spooler::spoolw_close(job, 1);
}

int CHotelStd::PickAccount() {
  CKWTouch& t = KWTouch();
  CellPrintf("GENPICK.TITLE", 0, "%s", "Select account name");
  for (int c = 0; c < 3; ++c) TouchApi().KWTSetCellVisible("GENPICK.BUTS", c, c == 1 ? 1 : 0);
  CellPrintf("GENPICK.BUTS", 1, "%s", "Cancel");
  for (int r = 0; r < kAccountPickRows; ++r) CellPrintf("GENPICK.COL1", r, "%s", r < count_ ? accounts_[r].Occupant : "");
  ShowPanel(kAccountPick);
  int chosen = -2;
  for (;;) {
    const InputEvent e = GetInputEvent();
    if (t.closing && e.code == 0) break;
    if (KWTouch().TouchedOn(kAccountPick, "BUTS")) break;
    if (KWTouch().TouchedOn(kAccountPick, "COL1")) {
      const int row = t.TouchedCellNo();
      if (row >= 0 && row < count_) {
        chosen = row;
        break;
      }
    }
  }
  RemovePanel(kAccountPick);
  return chosen;
}

int CHotelStd::SelectAccount() {
  Enable();
  selected_.Chosen = false;
  count_ = ReadRoomAccounts(room_, kMaxAccounts, accounts_, cardRefUsed_ ? cardRef_ : nullptr);
  if (accessError_) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "Hotel request access error");
    return -1;
  }
  if (count_ == 0) {
    GlobalMsgBox().MessageOk(kTitle, "Room %d not checked in", room_);
    return -1;
  }
  int index = 0;
  if (count_ > 1) {
    index = PickAccount();
    if (index < 0) return -1;
  }
  selected_ = accounts_[index];
  selected_.Chosen = true;
  selectedIndex_ = index;
  return 0;
}

void CHotelStd::ShowAccount() {
  const char* labels[] = {"Account:", "Status:", "Occupant:", "Charge code:", "Booking Ref:"};
  for (int r = 0; r < 5; ++r) CellPrintf("HOTELSHOW.COL1", r, "%s", labels[r]);
  const HotelRoomAccount& a = selected_;
  CellPrintf("HOTELSHOW.COL2", 0, "%d", a.Account);
  CellPrintf("HOTELSHOW.COL2", 1, "%s", a.Occupied ? "Occupied" : "Unoccupied");
  CellPrintf("HOTELSHOW.COL2", 2, "%s #%d", a.Occupant, a.GuestNo);
  CellPrintf("HOTELSHOW.COL2", 3, "(%s) %s", a.ChargeCode, a.ChargeText);
  CellPrintf("HOTELSHOW.COL2", 4, "%s", a.BookingRef);
  CellPrintf("HOTELSHOW.TITLE", 0, "%s", "Account Details");
}

bool CHotelStd::ConfirmAccount() {
  ShowAccount();
  ShowPanel(kAccountShow);
  GetInputEvent();
  const bool done = KWTouch().TouchedOn(kAccountShow, "DONE");
  RemovePanel(kAccountShow);
  return done;
}

int CHotelStd::PostSelected(CTransaction& tran) {
  if (tran.IsTraining()) return 0;
  int error = 0;
  return WritePosting(selected_, tran, error) ? 0 : error;
}

int CHotelStd::ChargeRoom(payment3_def& payment, CTransaction& tran) {
  Enable();
  payment.AccountID = 0;
  if (tran.PaymentCount() > 0) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "Part payments not allowed for post to account payments");
    return -1;
  }
  const int readerSetting = hotelstd::IniSetting("ROOMNOMCR", 0);
  RemoveGuide();
  // The reader's pending card is discarded, its armed state kept, when it already is as the setting asks.
  const bool armed = McrArmed();
  if (armed == (readerSetting != 0)) {
    McrFlush();
    if (!armed) McrDisarm();
  }

  CNumPad& pad = NumPad();
  pad.Clear();
  PromptBox().SetText(kTitle, nullptr, "CANCEL", nullptr, "Swipe card or enter account number");
  pad.acceptButtons = true;
  pad.InputStringScannerOff(6, false);
  PromptBox().Close();
  const InputEvent end = pad.terminating;
  room_ = pad.value;
  const bool cancelled = pad.cancelled;
  pad.Clear();
  cardRefUsed_ = false;
  if (end.code == kCodeBut2 || (cancelled && end.code != kCodeCardSwipe)) return 1;
  if (end.code == kCodeCardSwipe) {
    if (!DecodeCard()) return -1;
    typedEntry_ = false;
  } else {
    if (!Authorised(kTypedRoomEvent)) return -1;
    typedEntry_ = true;
  }

  const int copies = hotelstd::IniSetting("HOTELVOUCHERS", 1);
  const int charged = copies <= 0 ? 0 : copies == 1 ? 1 : 2;
  if (!enabled_) {
    StatusMessageText("Printing voucher please wait...");
    PrintRoomVoucher(payment, 0, room_, tran, nullptr);
    StatusMessageText("");
    ShowGuide(payment.PayMeth);
    if (!GlobalMsgBox().AskYesNo(kTitle, "%s", "  Confirm signature?  ")) return -1;
    for (int i = 0; i < charged; ++i) PrintRoomVoucher(payment, 1, room_, tran, nullptr);
    payment.AccountID = static_cast<uint32_t>(room_);
    return 0;
  }

  if (SelectAccount() != 0 || !ConfirmAccount()) return -1;

  if (int64_t{selected_.Balance} + payment.Tender > selected_.CreditLimit) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "CREDIT LIMIT EXCEEDED");
    return -1;
  }
  StatusMessageText("Printing voucher please wait...");
  PrintRoomVoucher(payment, 0, room_, tran, &selected_);
  StatusMessageText("");
  ShowGuide(payment.PayMeth);
  if (!GlobalMsgBox().AskYesNo(kTitle, "%s", "  Confirm signature?  ")) return -1;
  const int posted = PostSelected(tran);
  if (posted != 0) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "Unable to post payment");
    return posted;
  }
  for (int i = 0; i < charged; ++i) PrintRoomVoucher(payment, 1, room_, tran, &selected_);
  payment.AccountID = static_cast<uint32_t>(room_);
  return 0;
}
