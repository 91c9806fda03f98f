// Default services and the clock.
#include "manager/shell/core/Services.h"

#include <cmath>
#include <cstdarg>

#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

// Without a window every box goes to the log and takes its default button.
class LogPrompter : public Prompter {
 public:
  int Box(const std::string& text, unsigned style) override {
    LogPrintf("Box: %s", text.c_str());
    // The low four bits hold the button set and the icon bits lie above them: 0x24, yes/no with
    // the question icon, masks to 4 and answers IDYES.
    unsigned buttons = style & 0xF;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
  }
};

Choosers g_noChoosers;
// The setters below store a bare pointer and take no ownership, so an installed service must stay
// alive until another one, or null, replaces it.
Choosers* g_choosers = &g_noChoosers;
LogPrompter g_logPrompter;
UiPump g_noPump;
Prompter* g_prompter = &g_logPrompter;
UiPump* g_pump = &g_noPump;
bool g_fixed = false;
std::tm g_fixedNow{};

std::string DefaultDate(const std::tm& t) {
  return brenlo::text::Format("%02d/%02d/%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
}
std::string DefaultTime(const std::tm& t) { return brenlo::text::Format("%02d:%02d", t.tm_hour, t.tm_min); }
DateFormatter g_date = DefaultDate;
DateFormatter g_time = DefaultTime;

}  // namespace

// The output argument is left untouched, so callers must go by the false result.
bool Choosers::ChooseFolder(const std::string& title, const std::string&, std::string&) {
  LogPrintf("Chooser: %s (no chooser: cancelled)", title.c_str());
  return false;
}

bool Choosers::ChooseFile(const std::string& title, const std::string&, std::string&) {
  LogPrintf("Chooser: %s (no chooser: cancelled)", title.c_str());
  return false;
}

bool Choosers::ChooseColour(int32_t&) {
  LogPrintf("Chooser: colour (no chooser: cancelled)");
  return false;
}

Choosers& Chooser() { return *g_choosers; }
void SetChoosers(Choosers* choosers) { g_choosers = choosers ? choosers : &g_noChoosers; }

Prompter& Prompt() { return *g_prompter; }
void SetPrompter(Prompter* prompter) { g_prompter = prompter ? prompter : &g_logPrompter; }
UiPump& Pump() { return *g_pump; }
void SetUiPump(UiPump* pump) { g_pump = pump ? pump : &g_noPump; }

std::tm Now() {
  if (g_fixed) return g_fixedNow;
  std::time_t t = std::time(nullptr);
  std::tm out{};
  // Fills the local struct instead of the static buffer that localtime shares between callers.
  localtime_r(&t, &out);
  return out;
}

void SetFixedNow(const std::tm* fixed) {
  g_fixed = fixed != nullptr;
  // The time is copied, so the caller's struct may go away afterwards.
  if (fixed) g_fixedNow = *fixed;
}

void SetShortFormats(DateFormatter date, DateFormatter time) {
  // Each null falls back on its own, so one form can be replaced while the other returns to its
  // default.
  g_date = date ? date : DefaultDate;
  g_time = time ? time : DefaultTime;
}
std::string ShortDate(const std::tm& t) { return g_date(t); }
std::string ShortTime(const std::tm& t) { return g_time(t); }

namespace {
std::vector<std::string> DefaultWeekdays() { return {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}; }
WeekdayNamer g_weekdays = DefaultWeekdays;
}  // namespace

void SetWeekdayNames(WeekdayNamer namer) { g_weekdays = namer ? namer : DefaultWeekdays; }
std::vector<std::string> WeekdayNames() { return g_weekdays(); }

std::string CurrencyText(double amount) {
  // Rounding to whole pence before splitting lets the carry reach the units: 1.999 becomes 200
  // pence and prints as 2.00, not 1.100.
  const long long pence = std::llround(std::fabs(amount) * 100);
  std::string units = std::to_string(pence / 100);
  // Working from the right keeps the remaining positions valid: "1234567" gets a comma at 4, then
  // at 1, giving "1,234,567". Stopping at 0 keeps "123" free of a leading comma.
  for (int i = static_cast<int>(units.size()) - 3; i > 0; i -= 3) units.insert(static_cast<size_t>(i), 1, ',');
  // The sign depends on the rounded pence, so -0.004 prints as zero without a minus.
  std::string out = pence != 0 && amount < 0 ? "-" : "";
  out += '\xA3';
  out += units;
  out += '.';
  out += static_cast<char>('0' + pence % 100 / 10);
  out += static_cast<char>('0' + pence % 10);
  return out;
}

}  // namespace brenlo::manager
