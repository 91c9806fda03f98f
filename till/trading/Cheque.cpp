/*
 * Turns an amount in pence into capital words, breaks them over two lines and prints the cheque
 * through the spooler. PrintCheque drives the rest: it asks the operator, reads the payee, has
 * AmountInWords build the text and SplitWords40 cut it, then spools the page and asks about the
 * signature. Payee and amount are checked before the cheque is asked for, so a bad one stops the
 * work with nothing printed.
 */
#include "till/trading/Cheque.h"

#include <vector>

#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/TextCache.h"
#include "till/payments/Messages.h"
#include "till/screen/CellUtil.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenServices.h"
#include "till/spooler/SpoolWriter.h"

using brenlo::text::Format;

namespace {

const char* const kUnits[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
const char* const kTeens[] = {"TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                              "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
// The first two entries are never used: amounts from 10 to 19 take their word from kTeens.
const char* const kTens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The currency's word for one and for more, from the tagged text's two lines, at most 9 characters each.
void CurrencyWords(std::string& one, std::string& many) {
  const bool euro = CfgSysInt("AltCurrencyMode") == 3;
  const std::string text = GetText(euro ? "EUROS" : "POUNDS").value_or(euro ? "EURO\nEUROS" : "POUND\nPOUNDS");
  const size_t line = text.find('\n');
  // Cut to 9 characters first; a carriage return still at the end is then removed below. A text of
  // one line serves for both words.
  one = text.substr(0, line).substr(0, 9);
  many = line == std::string::npos ? one : text.substr(line + 1).substr(0, 9);
  if (!many.empty() && many.back() == '\r') many.pop_back();
  if (!one.empty() && one.back() == '\r') one.pop_back();
}

}  // namespace

bool AmountInWords(std::string& text, int32_t pence) {
  if (pence < 0 || pence > 999999) return false;
  std::string one, many;
  CurrencyWords(one, many);
  std::string out = "*";
  int32_t rest = pence;
  const int pennies = pence % 100;
  // Separates the currency word from the pence digits. With no pence it is empty, as " ONLY"
  // brings its own blank.
  const char* space = pennies ? " " : "";
  bool ended = false;   // the thousands' own end: no "ONLY"
  if (rest >= 100000) {
    out += Format("%s %s ", kUnits[rest / 100000], "THOUSAND");
    rest %= 100000;
    // What is left decides the joint. 100000 ends as "*ONE THOUSAND POUNDS*"; 100050 gives "*ONE
    // THOUSAND POUNDS 50*"; 105000 gives "*ONE THOUSAND & FIFTY POUNDS ONLY*". From 10000 up the
    // hundreds follow without "&".
    if (rest == 0) {
      out += many;
      ended = true;
    } else if (rest < 100) {
      out += many + space;
    } else if (rest < 10000) {
      out += "& ";
    }
  }
  if (!ended && rest >= 10000) {
    out += Format("%s %s ", kUnits[rest / 10000], "HUNDRED");
    rest %= 10000;
    if (rest < 100) out += many + space;
    else out += "& ";
  }
  if (!ended && rest >= 2000) {
    out += std::string(kTens[rest / 1000]) + " ";
    rest %= 1000;
    if (rest < 100) out += many + space;
  }
  if (!ended && rest >= 1000) {
    // 1500 gives index 15 - 10 = 5, "FIFTEEN". Only the pence remain after it, so the units step
    // below is skipped.
    out += std::string(kTeens[rest / 100 - 10]) + " " + many + space;
    rest %= 100;
  }
  if (!ended && rest >= 100) {
    // The singular depends on the whole amount, not on the last digit: 150 gives "ONE POUND 50",
    // but 2100 gives "TWENTY ONE POUNDS ONLY".
    out += Format("%s %s", kUnits[rest / 100], pence < 200 ? one.c_str() : many.c_str()) + space;
    rest %= 100;
  }
  if (!ended && rest > 0) {
    // A length of 1 means only the opening asterisk is there, so the amount is below one unit: 5
    // becomes "*ZERO POUNDS 05*".
    if (out.size() == 1) out += Format("%s %s ", kUnits[0], many.c_str());
    out += Format("%02d", rest);
  } else if (!ended) {
    if (out.size() == 1) out += Format("%s %s", kUnits[0], many.c_str());
    out += " ONLY";
  }
  text = out + "*";
  return true;
}

void SplitWords40(std::string& text, std::string& rest) {
  rest.clear();
  if (text.size() <= 40) return;
  size_t at = 39;
  if (text[at] != ' ') {
    at = std::string::npos;
    // The search starts at 38, so a cut first line, with its asterisk, has at most 40 characters.
    // The closing asterisk of the whole text goes with the rest, which leaves both lines framed.
    for (size_t i = 38; i >= 10; --i)
      if (text[i] == ' ' || text[i] == '\t') {
        at = i;
        break;
      }
    if (at == std::string::npos) return;
  }
  rest.assign(1, '*');
  rest.append(text, at + 1, std::string::npos);
  text.resize(at);
  text.push_back('*');
}

int PrintCheque(int32_t pence, std::time_t now) {
  std::string printer;
  CfgTillGetString("PrChq", printer);
  printer = brenlo::text::TrimRight(printer);
  // A printer name starting with "FF" counts as no cheque printer, and the tender goes on.
  if (printer.empty() || printer.rfind("FF", 0) == 0) return 0;
  if (MessageAskAtLine(3, "  Print Cheque? ") != 13) return 0;
  std::vector<uint8_t> data;
  int error = 0;
  if (!brenlo::file::ReadWholeFile(brenlo::paths::Map("DATA\\CHQNAME.TXT"), data, &error, 4096)) {
    MMessWait(" Cheque printing error: Unable to locate file CHQNAME.TXT ");
    return -1;
  }
  std::string payee(data.begin(), data.end());
  // Only the first line of the file is the payee; a file that starts with a line break is refused
  // as empty.
  payee = payee.substr(0, payee.find_first_of("\r\n"));
  if (payee.empty()) {
    MMessWait(" Cheque printing error: Unable to read file CHQNAME.TXT ");
    return -1;
  }
  payee = payee.substr(0, 40);
  std::string words, second;
  if (!AmountInWords(words, pence)) {
    MMessWait("  Number too big for cheque printing  ");
    return -1;
  }
  SplitWords40(words, second);
  MMessWait("  Place cheque in slip printer  ");
  brenlo::spooler::SpoolJob* job = brenlo::spooler::spoolw_open(printer.c_str());
  if (!job) {
    MMessWait(" Unable to open cheque print file ");
    return 0;
  }
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_mon counts from 0, which matches kMonths, and tm_year counts from 1900.
  const std::string date = Format("%02d-%s-%d", tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900);
  // The payee is the file's text: printed as data, never as a format.
  brenlo::spooler::SpoolPrintf(job, "\n\n%65s%s\n", "", date.c_str());
  brenlo::spooler::SpoolAttr(job, "font9x9");
  brenlo::spooler::SpoolPrintf(job, "\n\n%s\n\n", payee.c_str());
  brenlo::spooler::SpoolPrintf(job, "%-53s*%.2f*\n", words.c_str(), pence / 100.0);
  // Printed even when there is no second line, so the page has the same number of lines either
  // way.
  brenlo::spooler::SpoolPrintf(job, "\n%s\n", second.c_str());
  brenlo::spooler::SpoolAttr(job, "font7x9");
  brenlo::spooler::SpoolAttr(job, "eject");
  brenlo::spooler::spoolw_close(job, 1);
  ShowStatusPromptWarn(" Printing cheque please wait......");
  InputSleepMs(3500);
  ShowStatusPrompt("", 15);
  return MessageAskAtLine(0, " Remove cheque from printer. Is signature correct? ") == 13 ? 0 : -1;
}
