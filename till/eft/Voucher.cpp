// The card sales voucher (store copy to sign, customer copy, void copies), the result texts, the
// masked card number and the card-terminal log "DATA\LOG\EFT.LOG".
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "db/records/SiteRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/CheckedFormat.h"
#include "platform/text/Text.h"
#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/TextTables.h"
#include "till/base/TillLookups.h"
#include "till/eft/YQEft.h"
#include "till/printing/PrintTexts.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

namespace {

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolPrintf;
using brenlo::text::Format;

constexpr const char* kRule = "=======================================";
constexpr const char* kDashes = "----------------------------------------";

// Shared by SetVoucherPrinter and PrintVoucher; while it is empty, PrintVoucher takes the till's
// receipt printer.
std::string& VoucherPrinter() {
  static std::string p;
  return p;
}

// PrintVoucher looks at this once to open its job and again to end it, so it must not change while
// a voucher is being printed.
void (*g_capture)(const std::string&) = nullptr;

bool ServerExists(int number) {
  CServer server;
  return number > 0 && server.Equ(number);
}

std::string TrnText(const CTransaction* t) { return t ? CTransaction::FormatTrnNo(t->head.TrnNo) : std::string(); }

// A "CCPreAuth" line as a format: only its "%d" and "%s" are filled, through the checked formatter; a
// line with any other conversion prints as it stands (and is logged once).
std::string PreAuthLine(const std::string& line, int tableNumber, int openTable, const std::string& card) {
  // The positions decide which arguments are passed and in what order: "%s at %d" takes the card
  // and tableNumber, "%d: %s" takes openTable and the card, and a line with "%d" alone takes
  // tableNumber.
  const size_t d = line.find("%d"), s = line.find("%s");
  std::string out;
  bool ok = true;
  if (d == std::string::npos && s == std::string::npos) return line;
  if (s == std::string::npos)
    ok = brenlo::text::FormatChecked(line, {tableNumber}, out);
  else if (d == std::string::npos)
    ok = brenlo::text::FormatChecked(line, {card}, out);
  else if (d < s)
    ok = brenlo::text::FormatChecked(line, {openTable, card}, out);
  else
    ok = brenlo::text::FormatChecked(line, {card, tableNumber}, out);
  if (!ok) {
    if (LogOnce("CCPreAuth: conversions"))
      LogPrintf("CCPreAuth: a line with other conversions is printed as it stands");
    return line;
  }
  return out;
}

}  // namespace

namespace YQEft {

std::string ServerName(int number) {
  CServer server;
  if (!server.Equ(number)) return "";
  // The name is a fixed-size field that may be full with no terminator, so its length is bounded
  // by the field's size.
  return brenlo::text::TrimRight(std::string(server.m_Rec.Name, strnlen(server.m_Rec.Name, sizeof server.m_Rec.Name)));
}


void SetVoucherPrinter(const std::string& reference) { VoucherPrinter() = reference; }
void SetVoucherCapture(void (*capture)(const std::string& text)) { g_capture = capture; }

// Trailing blanks go first, since the last four characters stay readable and padding would
// otherwise take their place. Sixteen digits come out as twelve asterisks and four digits; four
// characters or fewer are returned as they are.
std::string MaskCardNumber(const std::string& number) {
  std::string s = number.substr(0, 40);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.size() <= 4) return s;
  // Written as i + 4 because the size is unsigned and a subtraction could wrap round.
  for (size_t i = 0; i + 4 < s.size(); ++i) s[i] = '*';
  return s;
}

std::string ResultText(CYQEft* driver, int kind) {
  const EftRecord& r = Record();
  switch (kind) {
    case 0:
    case 1:
    case 2: {
      // The terminal's own response comes first; the driver's message stands in when there is
      // none, and without a driver the text is empty.
      const std::string t = FixedGet(r.responseText);
      return !t.empty() ? t : (driver ? driver->message : std::string());
    }
    case 3: return "cancelled by operator";
    case 4: return Format("Reversed: %s", driver ? driver->message.c_str() : "");
    default: return "";
  }
}

// The caller closes the returned file; null means that the log could not be opened.
std::FILE* EftLogOpen() {
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\LOG"));
  const std::string path = brenlo::paths::Map("DATA\\LOG\\EFT.LOG");
  if (path.empty()) return nullptr;
  // Must be asked before fopen, because mode "ab" creates the file and the heading would then
  // never be written.
  const bool existed = brenlo::paths::FileExists(path);
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return nullptr;
  if (!existed) {
    for (const char* l : {"       EFT LOG", "       ========", "Type Date     Time     Transaction", "Sequence  Server",
                          "Card no.        Exp. Issue Auth", "          Amount", "        Cashback",
                          "======================================="})
      std::fprintf(f, "%s\n", l);
  }
  return f;
}

// Writes nothing for kind 0 or for a manual payment, and returns quietly if the log cannot be
// opened, so logging does not stop the payment.
void EftLogWrite(CYQEft* driver, int kind, CTransaction* tran) {
  if (kind == 0) return;
  if (EftManualPayment()) return;
  std::FILE* f = EftLogOpen();
  if (!f) return;
  const EftRecord& r = Record();
  std::string date, time;
  brenlo::printing::DateTimeText(static_cast<std::time_t>(Now()), date, time);
  // A recorded entry mode wins; without one the letter is S for a swiped card and M for any other.
  char letter = r.entryMode ? static_cast<char>(r.entryMode) : ((r.flags & eftflags::kSwiped) ? 'S' : 'M');
  std::fprintf(f, " %c   %s %s %s\n", letter, date.c_str(), time.c_str(), TrnText(tran).c_str());
  std::fprintf(f, "%06ld", static_cast<long>(r.sequence));
  // A server number without a record leaves this part out, while the line feed below still ends
  // the line. Names are cut to 15 characters.
  if (tran && ServerExists(tran->head.SrvNo))
    std::fprintf(f, "     %3d %-.15s", static_cast<int>(tran->head.SrvNo), YQEft::ServerName(tran->head.SrvNo).c_str());
  std::fprintf(f, "\n");
  const std::string card = MaskCardNumber(FixedGet(r.cardNumber));
  std::fprintf(f, "%-s %4s %4s %s\n", card.c_str(), FixedGet(r.expiry).c_str(), FixedGet(r.issueNumber).c_str(),
               FixedGet(r.authCode).c_str());
  // Amounts are in hundredths and keep their sign: -1250 with no tip is written as "REFUND
  // *-12.50".
  const int32_t t = r.amount + r.terminalTip;
  const int32_t g = r.payment.Gratuity;
  std::fprintf(f, "%s*%6.2f (GRATUITY=%.2f)\n", t < 0 ? "REFUND   " : "         ", t / 100.0, g / 100.0);
  std::fprintf(f, "CASHBACK *%6.2f\n", r.cashback / 100.0);
  std::fprintf(f, "%s\n", ResultText(driver, kind).c_str());
  std::fprintf(f, "--------------------------------------\n");
  std::fclose(f);
}

// Returns 0 when the voucher was handed on and 1 when no job could be opened. The kind selects the
// closing text: 0 asks for a signature, 1 to 4 ask to keep the copy, and 2 to 4 also mark it void.
int PrintVoucher(CYQEft* driver, int kind, int log, int customerCopy) {
  const EftRecord& r = Record();
  CTransaction* tran = Transaction();
  const bool cardCheck = r.flags & eftflags::kCardCheck;
  const bool manual = EftManualPayment();
  const int32_t T = r.amount + r.terminalTip;
  const int32_t G = r.payment.Gratuity;
  // T includes the tip added at the terminal, so the gratuity is taken off again: T 2300 and G 300
  // give goods of 20.00. Absolute values make a refund of -2300 and -300 show the same figure.
  const double goods = (std::abs(T) - std::abs(G)) / 100.0;
  // Cashback is added on top: T 2300 with cashback 1000 gives 33.00.
  const double total = (std::abs(T) + r.cashback) / 100.0;
  // Both copies print the masked number: a spool job is a file, and no file keeps the full one.
  const std::string card = MaskCardNumber(CardNumber());
  const std::string result = ResultText(driver, kind);
  // The audit entry and the log are written before the job is opened, so they remain when the
  // printer cannot be reached. PrintVoucherCopies sets `log` for one copy at most, which keeps a
  // payment from being recorded twice.
  if (log) {
    AuditSystem(80, (r.flags & eftflags::kSwiped) ? "CRD" : "KEY", card.c_str(),
                tran ? static_cast<int>(tran->head.SrvNo) : 0, TrnText(tran).c_str(), total,
                FixedGet(r.expiry).c_str(), result.c_str());
    EftLogWrite(driver, kind, tran);
  }
  const std::string printer = !VoucherPrinter().empty() ? VoucherPrinter() : GetReceiptPrinterNameStr(g_TillNo);
  SpoolJob* job = g_capture ? brenlo::spooler::SpoolTextJob() : brenlo::spooler::spoolw_open(printer.c_str());
  if (!job) return 1;
  std::string date, time;
  brenlo::printing::DateTimeText(static_cast<std::time_t>(Now()), date, time);
  SpoolPrintf(job, "%s\n          CARD SALES VOUCHER\n%s\n%s\n", kRule,
              customerCopy ? "            CUSTOMER COPY" : "              STORE COPY", kRule);
  if (cardCheck) {
    SpoolAttr(job, "bold");
    SpoolPrintf(job, " ********** SECURITY CHECK **********\n");
    SpoolAttr(job, "notbold");
    SpoolPrintf(job, "%22s%s %s\n", "", time.c_str(), date.c_str());
  } else {
    // Sequence 0 counts as none and is left blank; 42 prints as "/000042".
    const std::string seq = r.sequence ? Format("/%06ld", static_cast<long>(r.sequence)) : std::string();
    SpoolPrintf(job, "TXN: %9s%7s %s %s\n", TrnText(tran).c_str(), seq.c_str(), time.c_str(), date.c_str());
  }
  if (!manual) {
    const int server = tran ? tran->head.SrvNo : 0;   // the server taking the payment
    SpoolPrintf(job, "TID : %.8s Srvr: %3d %s\n", FixedGet(r.terminalId).c_str(), server, YQEft::ServerName(server).c_str());
  }
  if (EftRefundMode()) brenlo::printing::PrintReverseText(job);
  SpoolPrintf(job, "%s\n", kDashes);
  for (int i = 1; i <= 5; ++i) {
    // A fresh string each time round, so a name from the line before cannot be carried over.
    std::string line;
    CfgSysGetString(Format("Name%d", i).c_str(), line);
    SpoolPrintf(job, "%s\n", line.c_str());
  }
  if (manual) {
    SpoolPrintf(job, "CARD TYPE : ** MANUAL **\n\n");
  } else {
    SpoolPrintf(job, "\nCARD TYPE : %s\n", FixedGet(r.cardType).c_str());
    const char* how = nullptr;
    // An entry mode not listed here leaves `how` null and the ICC line out.
    switch (r.entryMode) {
      case 'C': how = "Card not present"; break;
      case 'K': how = "Keyed"; break;
      case 'P': how = "PIN verified"; break;
      case 'S': how = "Swiped"; break;
      default: break;
    }
    if (how) SpoolPrintf(job, "\nICC : %s\n", how);
  }
  SpoolPrintf(job, "NO :    %s%s\n", card.c_str(),
              (r.flags & eftflags::kSwiped) ? "" : " KEYED");
  const int type = driver ? driver->eftType : 0;
  // The driver's type decides where the card details come from: types 1, 3, 4 and 5 build them
  // from single fields, type 2 prints a ready line, and the rest, or no driver, print none.
  if (type == 1 || type == 3 || type == 4 || type == 5) {
    const std::string issue = FixedGet(r.issueNumber), start = FixedGet(r.startDate), exp = FixedGet(r.expiry);
    if (!issue.empty()) SpoolPrintf(job, "ISSUE : %s\n\n", issue.c_str());
    // The start date is kept month first, so "0324" prints as "03/24". The length test keeps the
    // pointer from passing the end of a short text.
    if (!start.empty()) SpoolPrintf(job, "START DATE  : %2.2s/%s\n", start.c_str(), start.size() > 2 ? start.c_str() + 2 : "");
    // The expiry is kept the other way round, year first: "2703" prints as "03/27".
    SpoolPrintf(job, "EXPIRY DATE : %s/%2.2s\n\n", exp.size() > 2 ? exp.c_str() + 2 : "", exp.c_str());
  } else if (type == 2) {
    SpoolPrintf(job, "%s\n", FixedGet(r.receiptLine).c_str());
  }
  SpoolPrintf(job, "MERCH ID : %s\n\n", FixedGet(r.merchantId).c_str());
  const bool failed = kind >= 2 && kind <= 4;
  if (failed) SpoolAttr(job, "bold");
  SpoolPrintf(job, "AUTH CODE : %s\n", FixedGet(r.authCode).c_str());
  if (type == 1)
    SpoolPrintf(job, "\n");
  else
    SpoolPrintf(job, "%s\n\n", FixedGet(r.responseText).c_str());
  if (failed) SpoolAttr(job, "notbold");
  // An amount of zero counts as a sale, here and in the debit or credit wording below.
  SpoolPrintf(job, "%s\n%s\n", T >= 0 ? "               S A L E" : "              R E F U N D", kDashes);
  SpoolPrintf(job, "Goods    :          *%6.2f\n", goods);
  if (Eft().cashbackEnable && (r.flags & eftflags::kCashbackOffer) && !cardCheck)
    SpoolPrintf(job, "Cashback :          *%6.2f\n", r.cashback / 100.0);
  int gratuitySetting = 0;
  GetCfgInt("EftGratuity", gratuitySetting);
  // On the copy for signature, with no gratuity taken and the setting on, both lines end at the
  // asterisk without an amount.
  if (kind == 0 && G == 0 && gratuitySetting) {
    SpoolPrintf(job, "Gratuity :          *\nTOTAL    :          *\n");
  } else {
    if (G != 0) SpoolPrintf(job, "Gratuity :          *%6.2f\n", G / 100.0);
    SpoolPrintf(job, "TOTAL    :          *%6.2f\n", total);
  }
  SpoolPrintf(job, "%s\n", kDashes);
  if (cardCheck) {
    char line[256];
    // The first read names the section and the later ones pass null to go on from there; any
    // result other than 0 ends the loop.
    int rc = TextTableRead("DATA\\Orvold.TXT", "CCPreAuth", line, sizeof line);
    const int openTable = tran ? tran->head.TblNo : 0;
    while (rc == 0) {
      std::string l = line;
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
      // The line is cut to 80 characters before it is filled in, so a conversion beyond that is
      // lost and the printed line may be longer than 80.
      SpoolPrintf(job, "%s\n", PreAuthLine(l.substr(0, 80), r.tableNumber, openTable, card).c_str());
      rc = TextTableRead("DATA\\Orvold.TXT", nullptr, line, sizeof line);
    }
  }
  // The driver's own lines come after the amounts and before the closing text, for all kinds.
  if (driver) driver->PrintVoucherExtra(job, 1);
  if (kind >= 1 && kind <= 4) {
    SpoolPrintf(job, "PLEASE RETAIN THIS COPY FOR YOUR RECORDS\n\n");
    if (failed) {
      SpoolAttr(job, "bold");
      SpoolPrintf(job, "   %s\n", kind == 2 ? FixedGet(r.responseText).c_str() : "");
      SpoolAttr(job, "tall");
      SpoolPrintf(job, " ****** VOID TRANSACTION *****\n\n");
      // Both attributes are switched off again, otherwise the rest of the voucher would print tall
      // and bold.
      SpoolAttr(job, "nottall");
      SpoolAttr(job, "notbold");
    }
  } else if (kind == 0) {
    if (!cardCheck)
      SpoolPrintf(job, "       PLEASE %s MY CARD ACCOUNT\n     BY THE TOTAL AMOUNT SHOWN ABOVE\n\n\n",
                  T >= 0 ? "DEBIT" : "CREDIT");
    SpoolPrintf(job, "%s\n", kDashes);
    if (!(r.flags & eftflags::kNoSignature)) SpoolPrintf(job, "         CARDHOLDER SIGNATURE\n\n");
  }
  SpoolPrintf(job, "\n\n\n\n\n\n\n\n\n");
  SpoolAttr(job, "cut");
  // With a capture set, the text is taken from the job first and the job is then cancelled instead
  // of being closed for printing.
  if (g_capture) {
    g_capture(brenlo::spooler::SpoolJobText(job));
    brenlo::spooler::spoolw_cancel(job);
  } else {
    brenlo::spooler::spoolw_close(job, 1);
  }
  return 0;
}

// Kind 0 gives one store copy, not logged, and kind 1 one customer copy. Kinds 2 to 4 give a store
// copy, which is the logged one, and then a customer copy.
int PrintVoucherCopies(CYQEft* driver, int kind) {
  const bool cardCheck = Record().flags & eftflags::kCardCheck;
  switch (kind) {
    case 0: return PrintVoucher(driver, 0, 0, 0);
    // A card check is not logged, as no payment was taken.
    case 1: return PrintVoucher(driver, 1, cardCheck ? 0 : 1, 1);
    case 2:
    case 3:
    case 4:
      // A card check that did not succeed prints no void copies, and 0 is returned.
      if (cardCheck) return 0;
      PrintVoucher(driver, kind, 1, 0);
      return PrintVoucher(driver, kind, 0, 1);
    default: return 0;
  }
}

}  // namespace YQEft
