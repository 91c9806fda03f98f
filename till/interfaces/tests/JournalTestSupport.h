// Fixture of the journal tests: a sale test's site with the journal's own state reset around each
// test, its clock fixed, and the transaction save reporting to it.
#pragma once
#include <string>

#include "till/interfaces/journal/Journal.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace journaltest {

inline std::time_t& FixedNow() {
  static std::time_t now = 0;
  return now;
}

// Local time as seconds since 1970.
inline std::time_t Local(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

class JournalTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    CJournal::Reset();
    FixedNow() = Local(2020, 3, 1, 10, 0, 0);
    CJournal::SetClock([] { return FixedNow(); });
    auto& h = brenlo::transaction::TranHooks();
    h.journalEnabled = &CJournal::IsEnabled;
    h.journalRecord = &CJournal::DoTransaction;
  }
  void TearDown() override {
    CJournal::Reset();
    CJournal::SetClock(nullptr);
    SaleTest::TearDown();
  }
  // The journal on without its thread; Flush runs one writer cycle.
  void On(const std::string& settings = "") {
    WriteSettings("JOURNALNEW=1\r\n" + settings);
    CJournal::StartInline();
  }
  void Flush() { CJournal::CycleInline(true); }
  std::string Daily(const char* name = "20200301_003.xml") const { return root_->Read(std::string("DATA/Journal/") + name); }
  // The text of the file with CR LF read as LF.
  std::string DailyLf(const char* name = "20200301_003.xml") const {
    std::string text = Daily(name), out;
    for (size_t i = 0; i < text.size(); ++i)
      if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
  }
};

// The lines of `text` from the first that equals `from` (tabs kept) up to the next that equals
// `to`, both included; "" when `from` is not there.
inline std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t a = text.find(from);
  if (a == std::string::npos) return "";
  const size_t b = text.find(to, a + from.size());
  return text.substr(a, b == std::string::npos ? std::string::npos : b + to.size() - a);
}

}  // namespace journaltest
