// The Innsite link's messages and answers, the room-charge dialog of the payment screen and the
// posting of a completed sale's other payments.
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/TillLookups.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/hotel/DeptSplit.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/interfaces/hotel/Innsite.h"
#include "till/interfaces/hotel/LinkDialog.h"
#include "till/opdb/TillRoutines.h"
#include "till/screen/CardReader.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

using brenlo::spooler::SpoolJob;
using brenlo::text::Format;
using hotelstd::kTitle;

namespace innsite {

namespace {

std::vector<std::string> SplitFields(const std::string& data) {
  std::vector<std::string> fields(1);
  for (char c : data) {
    if (c == kFs) fields.emplace_back();
    else fields.back().push_back(c);
  }
  return fields;
}

}  // namespace

Answer ParseAnswer(const std::string& data, bool charge) {
  const std::vector<std::string> f = SplitFields(data);
  Answer a;
  if (f.size() > 17 && !f[17].empty()) a.code = f[17][0];
  if (f.size() > 18) a.text = f[18].substr(0, charge ? 21 : 30);
  for (size_t at = 19; at + 1 < f.size() && a.accounts.size() < 8; at += 4) {
    if (f[at].empty()) continue;
    Account acc;
    acc.code = f[at].substr(0, 9);
    acc.name = f[at + 1].substr(0, 29);
    if (at + 2 < f.size()) acc.reference = f[at + 2].substr(0, 6);
    a.accounts.push_back(acc);
  }
  return a;
}

int AnswerResult(const Answer& a, std::string& text) {
  switch (a.code) {
    case ' ':
    case '\0':
      text.clear();
      return 0;
    case 'D':
      text = "Credit denied";
      return 100;
    case 'E':
      if (brenlo::text::ToUpper(brenlo::text::TrimBlanks(a.text)) == "ON DUMP") {
        text = "Posting to 'On Dump' Account\nAccept?";
        return 104;
      }
      text = a.text;
      return 101;
    case 'M':
      text = "Too many matching names";
      return 102;
    default:
      text = Format("Unknown response from PMS (%02x)", static_cast<unsigned char>(a.code));
      return 103;
  }
}

}  // namespace innsite

namespace {

constexpr const char* kAcc = "HOTELACC";
constexpr const char* kPick = "HOTELPICK";
constexpr int kPickRows = 8;
const char* const kTypes[] = {"Room", "House account", "Group", "Company"};

std::string InnsiteJoin(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out.push_back(innsite::kFs);
    out += fields[i];
  }
  return out;
}

// Adds the department pairs while the message stays within its limit; false when one did not fit.
bool InnsiteAddPairs(std::string& message, const std::vector<hotelsplit::Department>& depts, const std::vector<int64_t>& amounts) {
  for (size_t i = 0; i < depts.size(); ++i) {
    const std::string pair = Format("%c%d%c%lld", innsite::kFs, depts[i].number, innsite::kFs,
                                    static_cast<long long>(amounts[i]));
    if (message.size() + pair.size() > innsite::kMaxMessage) return false;
    message += pair;
  }
  return true;
}

int32_t Deductions(const payment3_def& p) { return p.Gratuity + p.Cashback; }

bool IsRoomPayment(const payment3_def& p) { return p.pymtype == 4 || p.pymtype == 5; }

void PrintInnsiteVoucher(CTransaction& tran, const payment3_def& payment, const innsite::Account& a, bool charged) {
  auto& hooks = brenlo::interfaces::Hooks();
  SpoolJob* job = hooks.voucherJob ? hooks.voucherJob()
                                   : brenlo::spooler::spoolw_open(GetReceiptPrinterNameStr(g_TillNo).c_str());
  if (!job) {
    LogPrintf("CInnsite: no voucher printer");
    return;
  }
  if (hooks.printBillTo) hooks.printBillTo(job, tran, payment);
  if (charged) {
    SpoolPrintf(job, "CHARGED TO %s ACCOUNT *%s*\n", a.type.c_str(), a.code.c_str());
  } else {
    const int width = static_cast<int>(28 + a.type.size()) / 2;
    SpoolPrintf(job, "     Please charge the above amount\n%*s to %s account\n Account: %s\n%10s%s\n\n\n%s\n"
                "         CUSTOMER SIGNATURE\n",
                width, a.type.c_str(), "", a.code.c_str(), "", a.name.c_str(), std::string(40, '-').c_str());
  }
  if (hooks.printFeedAndCut) hooks.printFeedAndCut(job);
  else brenlo::spooler::spoolw_close(job, 1);
}

}  // namespace

std::string CInnsite::Header(int mode, const CTransaction& tran) {
  headerCounter_ = (headerCounter_ + 1) % 10000;
  const int terminal = tran.GetTillNo() ? tran.GetTillNo() : static_cast<int>(g_TillNo);
  return InnsiteJoin({"0", std::to_string(headerCounter_), std::to_string(terminal), std::to_string(terminal),
               std::to_string(mode), std::to_string(tran.head.SrvNo), shift, std::to_string(tran.head.TblNo), "", ""});
}

std::string CInnsite::AccountMessage(int mode, const CTransaction& tran, const innsite::Account& a) {
  const std::vector<hotelsplit::Department> depts = hotelsplit::Split(tran);
  if (mode == innsite::kChargePosting && depts.empty()) return std::string();
  std::vector<std::string> f = {a.type.substr(0, 1), a.code.substr(0, 8), a.name.substr(0, 8), a.reference.substr(0, 6),
                                std::to_string(TrnnoSeq(tran.head.TrnNo)), std::to_string(tran.head.TrnNo % 10000), "",
                                std::to_string(tran.head.ncovers), "0", a.card};
  f.resize(f.size() + 9);
  std::string m = Header(mode, tran) + innsite::kFs + InnsiteJoin(f);
  std::vector<int64_t> totals;
  for (const auto& d : depts) totals.push_back(d.total);
  if (!InnsiteAddPairs(m, depts, totals)) LogPrintf("IPMP: too many depts");
  return m;
}

std::string CInnsite::PaymentMessage(const CTransaction& tran, const payment3_def& payment) {
  const std::vector<hotelsplit::Department> depts = hotelsplit::Split(tran);
  if (depts.empty()) return std::string();
  std::vector<std::string> f = {"P", std::to_string(payment.PayMeth + 1)};
  f.resize(f.size() + 17);
  std::string m = Header(innsite::kPaymentPosting, tran) + innsite::kFs + InnsiteJoin(f);
  if (!InnsiteAddPairs(m, depts, hotelsplit::Shares(depts, payment.Amount - Deductions(payment)))) LogPrintf("IPP: too many depts");
  return m;
}

int CInnsite::PostIPP(CTransaction& tran) {
  Init();
  if (tran.IsTraining() || !enabled || owner == 0) return 0;
  if (tran.PaymentCount() == 0) return 78;
  if (hotelsplit::Split(tran).empty()) return 0;
  for (int i = 0; i < tran.PaymentCount(); ++i) {
    const payment3_def& p = *tran.GetPayment(i);
    if (IsRoomPayment(p)) continue;
    const std::string m = PaymentMessage(tran, p);
    if (!m.empty()) PutRequest(m, innsite::kPosting, tran.head.Split);
  }
  return 0;
}

int CInnsite::AccountEntry(payment3_def& payment, CTransaction& tran) {
  Init();
  auto& hooks = brenlo::interfaces::Hooks();
  const hotellink::PromptAtTop promptPlace;
  if (!hotellink::WholeBillCharge(tran)) return -1;
  innsite::Account a;
  int type = 0;
  a.type = kTypes[0];
  const char* const rows[] = {"Account Type:", "Enter Code:", "Enter Name:"};
  for (int r = 0; r < 3; ++r) CellPrintf("HOTELACC.COL1", r, "%s", rows[r]);
  CellPrintf("HOTELACC.CLOSE", 0, "%s", "Accept");
  CellPrintf("HOTELACC.CANCEL", 0, "%s", "Cancel");
  CKWTouch& t = KWTouch();
  CMcrArmGuard reader(true);
  int result = -1;
  for (bool open = true; open;) {
    CellPrintf("HOTELACC.COL2", 0, "%s", a.type.c_str());
    CellPrintf("HOTELACC.COL2", 1, "%s", a.code.c_str());
    CellPrintf("HOTELACC.COL2", 2, "%s", a.name.c_str());
    // The prompt in the prompt box at the top, the dialog over it.
    PromptText("Enter data or swipe card");
    ShowPanel(kAcc);
    const InputEvent e = GetInputEvent();
    if (t.closing && e.code == 0) break;
    if (KWTouch().TouchedOn(kAcc, "CANCEL")) break;
    if (KWTouch().TouchedOn(kAcc, "COL1")) {
      const int row = t.TouchedCellNo();
      std::string typed;
      if (row == 0) {
        type = (type + 1) % 4;
        a.type = kTypes[type];
      } else if (row == 1 && !(typed = hotellink::TakePadEntry(9)).empty()) {
        a.code = typed;
      } else if (row == 1 || row == 2) {
        char text[10] = {};
        std::strncpy(text, (row == 1 ? a.code : a.name).c_str(), 9);
        if (hooks.alphaInput && hooks.alphaInput(text, 9) == 0) (row == 1 ? a.code : a.name) = text;
      }
      continue;
    }
    const bool swiped = e.code == kCodeCardSwipe;
    if (!swiped && !KWTouch().TouchedOn(kAcc, "CLOSE")) continue;
    if (swiped) {
      a.code.clear();
      a.name.clear();
      a.card.assign(g_CardBuffer, strnlen(g_CardBuffer, 41));
    }
    RemovePanel(kAcc);
    // The enquiry.
    const std::string enquiry = AccountMessage(innsite::kEnquiry, tran, a);
    StatusMessageText("Sending request to PMS...");
    if (const int r = PutRequest(enquiry, innsite::kInteractive, 0); r != 0) {
      GlobalMsgBox().MessageOk(kTitle, "Could not send request (%d)", r);
      continue;
    }
    std::string path;
    if (const int r = WaitResponse(path); r != 0) {
      GlobalMsgBox().MessageOk(kTitle, "No response from PMS (%d)", r);
      continue;
    }
    std::string data;
    std::vector<uint8_t> bytes;
    if (!brenlo::file::ReadWholeFile(path, bytes)) continue;
    data.assign(bytes.begin(), bytes.end());
    const innsite::Answer answer = innsite::ParseAnswer(data, false);
    std::string text;
    if (const int r = innsite::AnswerResult(answer, text); r != 0) {
      if (r != 104) GlobalMsgBox().MessageOk(kTitle, "%s", text.c_str());
      if (r != 104 || !GlobalMsgBox().AskYesNo(kTitle, "%s", text.c_str())) continue;
    }
    if (answer.accounts.empty()) {
      GlobalMsgBox().MessageOk(kTitle, "%s", "No data available");
      continue;
    }
    // The accounts to choose from.
    CellPrintf("HOTELPICK.TITLE", 0, "%s", "Select account");
    for (int r = 0; r < kPickRows; ++r) {
      if (r < static_cast<int>(answer.accounts.size()))
        CellPrintf("HOTELPICK.COL1", r, "%-10s %s", answer.accounts[r].code.c_str(), answer.accounts[r].name.c_str());
      else
        CellPrintf("HOTELPICK.COL1", r, "%s", "");
    }
    StatusMessageText("");
    PromptText("Select account or Cancel");
    ShowPanel(kPick);
    int chosen = -1;
    for (;;) {
      const InputEvent pe = GetInputEvent();
      if ((t.closing && pe.code == 0) || KWTouch().TouchedOn(kPick, "CANCEL")) break;
      if (!KWTouch().TouchedOn(kPick, "COL1")) continue;
      const int row = t.TouchedCellNo();
      if (row < 0 || row >= static_cast<int>(answer.accounts.size())) continue;
      const innsite::Account& c = answer.accounts[row];
      if (GlobalMsgBox().AskYesNo(kTitle, "Charge to account %s ?\nName %s", c.code.c_str(), c.name.c_str())) {
        chosen = row;
        break;
      }
    }
    RemovePanel(kPick);
    PromptText("");
    if (chosen < 0) continue;
    a.code = answer.accounts[chosen].code;
    a.name = answer.accounts[chosen].name;
    a.reference = answer.accounts[chosen].reference;
    // The signature, then the charge.
    PrintInnsiteVoucher(tran, payment, a, false);
    if (!GlobalMsgBox().AskYesNo(kTitle, "%s", "Confirm signature?")) continue;
    PrintInnsiteVoucher(tran, payment, a, true);
    if (tran.IsTraining()) {
      result = 0;
      break;
    }
    const std::string posting = AccountMessage(innsite::kChargePosting, tran, a);
    if (posting.empty()) {
      result = 0;
      break;
    }
    StatusMessageText("Posting transaction to PMS...");
    if (const int r = PutRequest(posting, innsite::kInteractive, 0); r != 0) {
      GlobalMsgBox().MessageOk(kTitle, "Could not send request (%d)", r);
      result = r;
      break;
    }
    StatusMessageText("Posting transaction to PMS...awaiting response");
    if (const int r = WaitResponse(path); r != 0) {
      GlobalMsgBox().MessageOk(kTitle, "No response from PMS (%d)", r);
      result = r;
      break;
    }
    bytes.clear();
    brenlo::file::ReadWholeFile(path, bytes);
    data.assign(bytes.begin(), bytes.end());
    const innsite::Answer posted = innsite::ParseAnswer(data, true);
    result = innsite::AnswerResult(posted, text);
    if (result == 104) result = GlobalMsgBox().AskYesNo(kTitle, "%s", text.c_str()) ? 0 : 104;
    else if (result != 0) GlobalMsgBox().MessageOk(kTitle, "%s", text.c_str());
    open = false;
  }
  RemovePanel(kAcc);
  StatusMessageText("");
  PromptText("");
  return result;
}
