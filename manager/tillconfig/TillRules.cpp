// The till settings window's rules without a window.
#include "manager/tillconfig/TillRules.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

// The leading number of a text as the old basic's Val read it: blanks skipped, a sign, digits and
// one decimal point; 0 when there are none.
double TillLeadingDecimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) point = true;
    else if (!std::isdigit(static_cast<unsigned char>(c))) break;
    number += c;
  }
  double value = 0;
  if (!brenlo::text::ParseDouble(number, value)) return 0;
  return value;
}

}  // namespace

std::string LayoutSample(int code, bool food, bool drink, bool forBill) {
  // "\xA3" is the pound sign; the literal is split so that no digit joins the escape.
  std::vector<std::string> f, d;
  if (food) f = {"2 Rump steaks   \xA3" "25.00"};
  else f = {"1 Rump steaks   \xA3" "12.50", "1 Rump steaks   \xA3" "12.50"};
  if (drink) d = {"5 Pints Adnams  \xA3" "12.50"};
  else d = {"3 Pints Adnams  \xA3 7.50", "2 Pints Adnams  \xA3 5.00"};
  const std::vector<std::string> totals = {"TOTAL FOOD:  \xA3" "25.00", "TOTAL DRINK: \xA3" "12.50"};
  const std::string grand = forBill && code == 1 ? "TOTAL:      \xA3" "37.50" : "TOTAL:       \xA3" "37.50";
  std::vector<std::string> lines;
  const auto add = [&lines](const std::vector<std::string>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
  const bool grouped = code == 3 || code == 5;
  switch (code) {
    case 1: break;
    case 2: add(totals); break;
    case 3: case 4: case 5: case 6:
      if (grouped) lines.push_back("MAINS");
      add(f);
      if (grouped) lines.push_back("DRINKS");
      add(d);
      lines.push_back("");
      if (code <= 4) add(totals);
      break;
    default: return {};
  }
  lines.push_back(grand);
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  return text;
}

bool MessageValid(const std::string& text) {
  size_t start = 0;
  for (int line = 1;; ++line) {
    if (line > kMessageLines) return false;
    const size_t end = text.find("\r\n", start);
    const size_t length = (end == std::string::npos ? text.size() : end) - start;
    if (length > static_cast<size_t>(kMessageLineLength)) return false;
    if (end == std::string::npos) return true;
    start = end + 2;
  }
}

std::array<std::string, kMessageLines> SplitMessage(const std::string& text) {
  std::array<std::string, kMessageLines> lines;
  size_t start = 0;
  for (int i = 0; i < kMessageLines; ++i) {
    const size_t end = text.find("\r\n", start);
    lines[static_cast<size_t>(i)] = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

std::string JoinMessage(const std::array<std::string, kMessageLines>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  return text;
}

std::string PrinterReference(int till, const std::string& replaced) {
  std::string reference = till < 0 || till > kHighestPrinterTill ? std::string("FF") : brenlo::text::Format("%02X", till);
  if (replaced.size() > 2) reference += replaced.substr(2);
  return reference;
}

bool PrinterTill(const std::string& reference, int& till) {
  if (reference.size() < 2) return false;
  int n = 0;
  for (size_t i = 0; i < 2; ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(reference[i])));
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    n = n * 16 + digit;
  }
  till = n;
  return true;
}

long TypedNumber(const std::string& text) {
  const double v = TillLeadingDecimal(text);
  if (v > 1e9) return 1000000000L;
  if (v < -1e9) return -1000000000L;
  return static_cast<long>(v);
}

bool AudLogTag(const std::string& tag, std::string& column, int& value) {
  const size_t eq = tag.find('=');
  if (eq == std::string::npos) return false;
  column = tag.substr(0, eq);
  value = static_cast<int>(TypedNumber(tag.substr(eq + 1)));
  return true;
}

bool StepGratuity(const std::string& text, float step, std::string& stepped) {
  const float result = static_cast<float>(TillLeadingDecimal(text)) + step;
  if (!(result >= 0.0f && result <= 100.0f)) return false;
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, result);
  if (error != std::errc()) return false;
  stepped.assign(buffer, end);
  return true;
}

EftView EftViewOf(int type) {
  const auto in = [type](std::initializer_list<int> codes) {
    for (int c : codes)
      if (c == type) return true;
    return false;
  };
  EftView v;
  v.ociusII = type == 9;
  v.commidea = !in({9, 10, -1, 0});
  v.accountFields = in({4, 5, 6});
  v.port = type == 7;
  v.folder = !in({7, 0, -1, 9, 10});
  v.cashback = !in({2, 6, 9, 10, -1, 0});
  v.gratuityAfterShow = v.folder;
  return v;
}

std::string DefaultEftFolder(int type) {
  switch (type) {
    case 2: return "C:\\YESPAY\\DATA ";
    case 3: return "G:\\SOLVESE";
    case 4: case 5: case 6: return "G:\\SOFTEFT\\DATA";
    default: return {};
  }
}

}  // namespace brenlo::manager
