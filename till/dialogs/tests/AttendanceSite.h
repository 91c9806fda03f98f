// A site for the attendance dialogs: this till 3 the data master, the lock free and the store's clock
// fixed (the till's local time in March 2026, Tuesday the 3rd at 10:00 unless a test moves it).
#pragma once
#include <ctime>

#include "till/accounts/AttendanceService.h"
#include "till/dialogs/tests/SiteFixture.h"
#include "till/opdb/LocalTime.h"

namespace dialogstest {

inline SYSTEMTIME AttMarch(int day, int hour, int minute) {
  return brenlo::opdb::LocalSystemTime(brenlo::opdb::LocalTimeMake(2026, 3, day, hour, minute));
}

inline std::time_t& AttNow() {
  static std::time_t now = 0;
  return now;
}

class AttendanceSiteTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    if (HasFatalFailure()) return;
    SysSetting("DataMasterTill", 3);
    AttendanceReset();
    AttNow() = brenlo::opdb::LocalTimeMake(2026, 3, 3, 10, 0);
    AttendanceClockSet([] { return AttNow(); });
  }
  void TearDown() override {
    AttendanceClockSet(nullptr);
    AttendanceReset();
    SiteTest::TearDown();
  }
};

}  // namespace dialogstest
