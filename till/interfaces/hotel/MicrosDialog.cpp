// The Micros link's room-charge dialog of the payment screen and its vouchers: the account typed, the
// hotel system's matching accounts listed, the signature confirmed, the bill posted and its answer read.
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "db/records/SalesRuleDefs.h"
#include "db/records/SiteRecords.h"
#include "platform/file/File.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/TillLookups.h"
#include "till/interfaces/InterfacesHooks.h"
#include "till/interfaces/hotel/DeptSplit.h"
#include "till/interfaces/hotel/HotelStd.h"
#include "till/interfaces/hotel/LinkDialog.h"
#include "till/interfaces/hotel/Micros.h"
#include "till/opdb/TillRoutines.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/ProductFacts.h"
#include "till/transaction/Transaction.h"

using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolPrintf;
using brenlo::text::Format;
using hotelstd::kTitle;

namespace {

// The CellPrintf calls below spell out these panel names again ("HOTELACC.COL1"), so a renamed
// panel must change in both places.
constexpr const char* kMicrosAcc = "HOTELACC";
constexpr const char* kMicrosPick = "HOTELPICK";

double Money(int64_t pence) { return static_cast<double>(pence) / 100.0; }

// Trailing blanks are trimmed so that a setting of spaces alone counts as empty, which prints no
// voucher.
std::string MicrosPrinter(const char* setting) {
  std::string name;
  CfgTillGetString(setting, name);
  return brenlo::text::TrimRight(name);
}

// The till's own account voucher: the header, the plain items and the totals of the bill.
void MicrosOwnVoucherBody(SpoolJob* job, CTransaction& tran, const payment3_def& payment) {
  const std::string equals(39, '='), dashes(40, '-'), rule = std::string(2, ' ') + std::string(31, '-');
  char date[16], time[16];
  // The voucher bears the time of printing, not that of the sale.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(date, sizeof date, "%d/%m/%Y", &tm);
  std::strftime(time, sizeof time, "%H:%M", &tm);
  SpoolPrintf(job, "%s\n            ACCOUNT VOUCHER\n%s\n", equals.c_str(), equals.c_str());
  // Till 5 with sequence 1234 prints as "005001234".
  const std::string number = Format("%03d%06d", TrnnoTill(tran.head.TrnNo), TrnnoSeq(tran.head.TrnNo));
  SpoolPrintf(job, "%9s             %s %s\n", number.c_str(), date, time);
  CServer server;
  // The name is a fixed-size field that need not end in a zero byte, so strnlen bounds the copy
  // here and for the promotion descriptions below.
  if (server.Equ(tran.head.SrvNo))
    SpoolPrintf(job, "SERVER %d : %s\n", static_cast<int>(tran.head.SrvNo),
                std::string(server.m_Rec.Name, strnlen(server.m_Rec.Name, sizeof server.m_Rec.Name)).c_str());
  else
    SpoolPrintf(job, "Server %d\n", static_cast<int>(tran.head.SrvNo));
  SpoolPrintf(job, "%s\n", dashes.c_str());
  if (auto header = brenlo::interfaces::Hooks().printHeaderTo) header(job, tran);
  brenlo::spooler::SpoolWrite(job, "\n");
  ProductFactsCache products;
  // `due` adds up every line kept, `itemTotal` only those that are not promotion lines. Items of
  // 2000 with a promotion line of -200 print TOTAL 20.00 and TOTAL DUE 18.00.
  int64_t itemTotal = 0, due = 0;
  struct Discount {
    std::string name;
    int64_t amount;
    double percent;
  };
  std::vector<Discount> discounts;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    // CMicros::Totals leaves out the same lines, so TOTAL DUE agrees with the item total of the
    // posting record before deductions and scaling.
    if (IsVoid(it) || (it.ItemFlags & itemflags::kOfferLine) != 0) continue;
    due += it.Amount;
    if (hotelsplit::IsPromoLine(it)) {
      const PromoEntry* promo = PromoTableEntry(hotelsplit::PromoOfPlu(it.PluID));
      // A promotion missing from the table is treated as a money amount and printed as "Discount".
      // For the others a Value of 1000 is shown as 10.00%, while -1.0 marks a discount without a
      // percentage.
      const bool money = !promo || (promo->rec.Type & 3) == PROM_TYPE_AMOUNT;
      discounts.push_back({promo ? brenlo::text::TrimRight(std::string(promo->rec.Description, strnlen(promo->rec.Description, 22)))
                                 : std::string("Discount"),
                           it.Amount, money ? -1.0 : promo->rec.Value / 100.0});
      continue;
    }
    itemTotal += it.Amount;
    // An item with its own promotion prints the promotion's description in place of the product's.
    const PromoEntry* own = it.Promotion ? PromoTableEntry(it.Promotion) : nullptr;
    const bool bold = (it.ItemFlags & (1u << 5)) != 0 || own;
    if (bold) brenlo::spooler::SpoolAttr(job, "bold");
    if (own) {
      const std::string name = brenlo::text::TrimRight(std::string(own->rec.Description, strnlen(own->rec.Description, 22)));
      // DiscRate is in hundredths of a percent: 1000 prints as (10%).
      if (it.DiscRate) SpoolPrintf(job, "%3.7g  %-16s %6.2f (%d%%)\n", it.Quantity, name.c_str(), Money(it.Amount), it.DiscRate / 100);
      else SpoolPrintf(job, "%3.7g  %-16s %6.2f\n", it.Quantity, name.c_str(), Money(it.Amount));
    } else {
      SpoolPrintf(job, "%3.7g  %-16.16s %6.2f\n", it.Quantity, products.Get(it.PluID).description.c_str(), Money(it.Amount));
    }
    if (bold) brenlo::spooler::SpoolAttr(job, "notbold");
  }
  SpoolPrintf(job, "%s\n", rule.c_str());
  brenlo::spooler::SpoolAttr(job, "bold");
  // Without discounts the two totals would be equal, so only TOTAL DUE is printed.
  if (!discounts.empty()) {
    SpoolPrintf(job, "    TOTAL%12s*%6.2f\n", "", Money(itemTotal));
    for (const Discount& d : discounts) {
      SpoolPrintf(job, "    %-16s*%6.2f", d.name.c_str(), Money(d.amount));
      if (d.percent >= 0) SpoolPrintf(job, " (%5.2f%%)", d.percent);
      brenlo::spooler::SpoolWrite(job, "\n");
    }
  }
  SpoolPrintf(job, "    TOTAL DUE%8s*%6.2f\n", "", Money(due));
  // Printed only when the payment covers part of the bill: with 5000 due and a payment of 3000 it
  // shows 30.00.
  if (payment.Amount < due) SpoolPrintf(job, " CHARGE TO ACCOUNT   *%6.2f\n", Money(payment.Amount));
  brenlo::spooler::SpoolAttr(job, "notbold");
  SpoolPrintf(job, "%s\n\n", rule.c_str());
}

// The signature (charged false) or the charged voucher of the chosen answer line.
void MicrosVoucher(int newrct, CTransaction& tran, const payment3_def& payment, const std::string& line, bool charged) {
  auto& hooks = brenlo::interfaces::Hooks();
  SpoolJob* job = nullptr;
  // With newrct 3 both copies go to the receipt printer and printBillTo prints the bill; other
  // values use the till's own layout. In either case a voucherJob hook supplies the job instead of
  // a printer being opened.
  if (newrct == 3) {
    job = hooks.voucherJob ? hooks.voucherJob() : brenlo::spooler::spoolw_open(GetReceiptPrinterNameStr(g_TillNo).c_str());
    if (job && hooks.printBillTo) hooks.printBillTo(job, tran, payment);
  } else {
    // The charged copy on the voucher printer, the signature copy on the receipt printer; "FF" printers
    // print no voucher.
    const std::string printer = charged ? MicrosPrinter("PrVch") : GetReceiptPrinterNameStr(g_TillNo);
    if (printer.empty() || printer.rfind("FF", 0) == 0) return;
    job = hooks.voucherJob ? hooks.voucherJob() : brenlo::spooler::spoolw_open(printer.c_str());
    if (job) MicrosOwnVoucherBody(job, tran, payment);
  }
  // A missing printer is logged and the dialog carries on, since the caller gets no result from
  // here.
  if (!job) {
    LogPrintf("CMicros: no voucher printer");
    return;
  }
  if (charged) {
    SpoolPrintf(job, "CHARGED TO ACCOUNT *%s*\n", line.c_str());
  } else {
    SpoolPrintf(job, "     Please charge the above amount\n%14sto account\n Account: %s\n\n\n%s\n         CUSTOMER SIGNATURE\n", "",
                line.c_str(), std::string(40, '-').c_str());
  }
  if (newrct == 3 && hooks.printFeedAndCut) {
    hooks.printFeedAndCut(job);
    return;
  }
  if (newrct != 3) {
    brenlo::spooler::SpoolWrite(job, "\n\n\n\n\n\n");
    brenlo::spooler::SpoolAttr(job, "cut");
  }
  brenlo::spooler::spoolw_close(job, 1);
}

// `data` is replaced only after a successful read, and the bytes are taken over unchanged because
// the answer is split by position.
bool MicrosReadAnswer(const std::string& path, std::string& data) {
  std::vector<uint8_t> bytes;
  if (!brenlo::file::ReadWholeFile(path, bytes)) return false;
  data.assign(bytes.begin(), bytes.end());
  return true;
}

// A failed wait's box: 2 cancelled by the operator, else no response.
void MicrosWaitFailed(int r) {
  if (r == 2) GlobalMsgBox().MessageOk(kTitle, "%s", "Cancelled by user");
  else GlobalMsgBox().MessageOk(kTitle, "No response from PMS (%d)", r);
}

}  // namespace

// Each pass of the loop is one attempt: enter, enquire, pick, sign, post. An enquiry that cannot
// be sent or gets no answer, a cancelled pick and a refused signature return to the entry with the
// account kept. Once the signature is confirmed every path ends the dialog. Results are -1 for
// cancelled or not chargeable, -71 or 6080 for an unreadable enquiry or posting answer, 99 for an
// unknown account, else the error of PutRequest, WaitResponse or PostingResult.
int CMicros::AccountEntry(payment3_def& payment, CTransaction& tran) {
  Init();
  auto& hooks = brenlo::interfaces::Hooks();
  // A named local, so that it lives until the dialog returns.
  const hotellink::PromptAtTop promptPlace;
  // Tested before any panel is shown, which is why this return does not need `finish`.
  if (!hotellink::WholeBillCharge(tran)) return -1;
  CKWTouch& t = KWTouch();
  std::string account;
  // Exits from the loop go through here, so that no panel, status or prompt text stays on the
  // payment screen; the result passes through unchanged.
  const auto finish = [](int result) {
    RemovePanel(kMicrosAcc);
    StatusMessageText("");
    PromptText("");
    return result;
  };
  for (;;) {
    // The account.
    CellPrintf("HOTELACC.COL1", 0, "%s", "");
    CellPrintf("HOTELACC.COL1", 1, "%s", "Enter Account:");
    CellPrintf("HOTELACC.COL1", 2, "%s", "");
    CellPrintf("HOTELACC.CLOSE", 0, "%s", "Accept");
    CellPrintf("HOTELACC.CANCEL", 0, "%s", "Cancel");
    CellPrintf("HOTELACC.COL2", 1, "%s", account.c_str());
    // The prompt in the prompt box at the top, the dialog over it.
    PromptText("Enter data");
    ShowPanel(kMicrosAcc);
    const InputEvent e = GetInputEvent();
    // A closing program with an empty event counts as Cancel; otherwise the loop would keep asking
    // for input.
    if ((t.closing && e.code == 0) || KWTouch().TouchedOn(kMicrosAcc, "CANCEL")) return finish(-1);
    if (KWTouch().TouchedOn(kMicrosAcc, "COL1") && t.TouchedCellNo() == 1) {
      // Digits already typed on the pad win; only without them does the alphanumeric input open,
      // with the present account as its starting text.
      const std::string typed = hotellink::TakePadEntry(16);
      if (!typed.empty()) {
        account = typed;
      } else {
        // Ten zeroed bytes with at most nine copied keep the text terminated.
        char text[10] = {};
        std::strncpy(text, account.c_str(), 9);
        if (hooks.alphaInput && hooks.alphaInput(text, 9) == 0) account = text;
      }
      continue;
    }
    if (!KWTouch().TouchedOn(kMicrosAcc, "CLOSE")) continue;
    // Trimmed before the test, so an entry of blanks alone is refused as empty.
    account = brenlo::text::TrimBlanks(account);
    if (account.empty()) {
      GlobalMsgBox().MessageOk(kTitle, "%s", "No account entered");
      continue;
    }
    // The enquiry.
    StatusMessageText("Sending request to PMS...");
    if (const int r = PutRequest(micros::Enquiry(account, tran.head.SrvNo), micros::kInteractive); r != 0) {
      GlobalMsgBox().MessageOk(kTitle, "Could not send request (%d)", r);
      continue;
    }
    std::string path, data;
    if (const int r = WaitResponse(path); r != 0) {
      MicrosWaitFailed(r);
      continue;
    }
    // Unlike a failed wait, an unreadable answer file ends the dialog.
    if (!MicrosReadAnswer(path, data)) return finish(-71);
    bool unknown = false;
    const std::vector<std::string> lines = micros::AnswerLines(data, unknown);
    // An answer of two bytes or fewer has no lines and is handled like one whose first line begins
    // with '/'.
    if (unknown || lines.empty()) {
      GlobalMsgBox().MessageOk(kTitle, "%s", "Invalid account number");
      return finish(99);
    }
    RemovePanel(kMicrosAcc);
    CellPrintf("HOTELPICK.TITLE", 0, "%s", "Select account");
    // All eight rows are written, blank ones too, so that no line of an earlier list remains.
    for (int r = 0; r < micros::kMaxLines; ++r)
      CellPrintf("HOTELPICK.COL1", r, "%-16.16s", r < static_cast<int>(lines.size()) ? lines[r].c_str() : "");
    StatusMessageText("");
    PromptText("Select account or Cancel");
    ShowPanel(kMicrosPick);
    int chosen = 0;
    for (;;) {
      const InputEvent pe = GetInputEvent();
      if ((t.closing && pe.code == 0) || KWTouch().TouchedOn(kMicrosPick, "CANCEL")) break;
      if (!KWTouch().TouchedOn(kMicrosPick, "COL1")) continue;
      const int row = t.TouchedCellNo();
      // A touch on a blank row below the last account is ignored.
      if (row < 0 || row >= static_cast<int>(lines.size())) continue;
      // Answering no leaves `chosen` at 0 and the list open for another pick.
      if (GlobalMsgBox().AskYesNo(kTitle, "Charge to Account\n%s?", std::string(brenlo::text::TrimBlanks(lines[row])).c_str())) {
        chosen = row + 1;
        break;
      }
    }
    RemovePanel(kMicrosPick);
    PromptText("");
    // 0 means the list was cancelled; a chosen row is stored from 1, so the first line is 1.
    if (chosen == 0) continue;
    const std::string line = lines[chosen - 1];
    // The signature, then the charge.
    MicrosVoucher(newrct, tran, payment, line, false);
    if (!GlobalMsgBox().AskYesNo(kTitle, "%s", "Confirm signature?")) continue;
    micros::PostingBuffer buffer;
    // 16 is the width of the account field in the posting record.
    buffer.account = account.substr(0, 16);
    buffer.lines = lines;
    buffer.chosen = chosen;
    buffer.payMeth = payment.PayMeth;
    buffer.deductions = payment.Gratuity + payment.Cashback;
    // PostingRecord scales nothing for an amount of 0.
    buffer.amount = 0;   // the whole bill
    MicrosVoucher(newrct, tran, payment, line, true);
    // A training sale prints both vouchers and accepts the payment, but posts nothing to the hotel
    // system.
    if (tran.IsTraining()) return finish(0);
    if (const int r = Post(tran, buffer, micros::kInteractive); r != 0) {
      GlobalMsgBox().AskYesNo(kTitle, "Could not send request (%d)", r);
      return finish(r);
    }
    StatusMessageText("Posting transaction to PMS...awaiting response");
    // The second wait refills `path` with the file of the posting's answer. A time-out (1) or a
    // cancel (2) is returned as it is, so the payment is not accepted.
    if (const int r = WaitResponse(path); r != 0) {
      MicrosWaitFailed(r);
      return finish(r);
    }
    if (!MicrosReadAnswer(path, data)) return finish(6080);
    std::string text;
    // 0 accepts the payment; with any other result `text` holds the reason to show.
    const int result = micros::PostingResult(data, text);
    if (result != 0) GlobalMsgBox().MessageOk(kTitle, "%s", text.c_str());
    return finish(result);
  }
}
