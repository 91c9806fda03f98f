// The driver object: which driver EftType and the settings keys choose, which row the settings come
// from, the start-up with its purge of saved files, and the base operations.
#include <atomic>
#include <ctime>
#include <thread>

#include "platform/file/FileMeta.h"
#include "till/base/NetSettings.h"
#include "till/base/SysLock.h"
#include "till/eft/tests/EftTestSupport.h"

namespace {

using namespace efttest;

// A type of its own lets dynamic_cast tell a driver made by a registered factory from the plain
// CYQEft.
class Marked : public CYQEft {
 public:
  explicit Marked(int t) : made(t) {}
  int made;
};

CYQEft* MakeMarked(int type) { return new Marked(type); }

class DriverTest : public EftTest {};

// EFTTYPEOVERRIDE goes before EFTGS=1, which means type 8, and that goes before the till's
// EftType: with EftType 0, EFTGS=1 and an override of 6 the driver is of type 6. A type other than
// 0 without a registered factory still gets a plain driver, but with an error box.
TEST_F(DriverTest, TypeChoiceBySettingsAndKeys) {
  YQEft::RegisterDriver(8, &MakeMarked);
  YQEft::RegisterDriver(6, &MakeMarked);
  struct Case {
    int eftType;
    const char* keys;
    int type;          // eftType of the driver made
    bool registered;   // a registered driver (else the plain one)
    bool errorBox;
  } cases[] = {
      {0, "", 0, false, false},
      {1, "", 1, false, true},
      {5, "", 5, false, true},
      {6, "", 6, true, false},
      {0, "EFTGS=1\r\n", 8, true, false},
      {6, "EFTGS=1\r\n", 8, true, false},
      {0, "EFTGS=1\r\nEFTTYPEOVERRIDE=6\r\n", 6, true, false},
      {8, "EFTTYPEOVERRIDE=5\r\n", 5, false, true},
  };
  for (const Case& c : cases) {
    // A driver once made is kept, so it has to go before the next case's settings can count.
    YQEft::EftReset();
    ui_.messages.clear();
    WriteSettings(c.keys);
    Sql(brenlo::text::Format("UPDATE CfgTills SET EftType=%d WHERE TillNo=3", c.eftType));
    // Several cases end in the same type and the log goes on through all of them, so the count
    // before the call is the base.
    const int logged = LogCount(brenlo::text::Format("EFTType=%d", c.type));
    YQEft::EftSetType();
    ASSERT_NE(nullptr, Eft().driver);
    EXPECT_EQ(c.type, Eft().driver->eftType) << c.eftType << " " << c.keys;
    EXPECT_EQ(c.registered, dynamic_cast<Marked*>(Eft().driver) != nullptr) << c.eftType << " " << c.keys;
    EXPECT_EQ(c.errorBox ? 1u : 0u, ui_.messages.size()) << c.eftType << " " << c.keys;
    if (c.errorBox) {
      EXPECT_EQ("EFT Configuration error", ui_.messages[0]);
    }
    EXPECT_EQ(logged + 1, LogCount(brenlo::text::Format("EFTType=%d", c.type)));
    EXPECT_EQ(1, Eft().driver->started);
    // Once made, the driver stays.
    CYQEft* d = Eft().driver;
    YQEft::EftSetType();
    EXPECT_EQ(d, Eft().driver);
  }
}

// Only -1 in the till's row hands the settings over to the system row; 0 is a type like any other
// and stays with the till. The cashback limit is set in whole units and held in hundredths: 50
// becomes 5000.
TEST_F(DriverTest, SettingsFromTheSystemRowOnlyWhenTheTillsTypeIsMinusOne) {
  Sql("UPDATE CfgSys SET EftAccount=7, EftCashBackEnable=1, EftCashBackMax=50 WHERE Numb=1");
  Sql("UPDATE CfgTills SET EftAccount=4, EftCashBackEnable=0, EftCashBackMax=20 WHERE TillNo=3");
  struct Case {
    int tillType;
    int useSystem, account, cashbackEnable;
    int32_t cashbackMax;
  } cases[] = {{-1, 1, 7, 1, 5000}, {0, 0, 4, 0, 2000}, {3, 0, 4, 0, 2000}};
  for (const Case& c : cases) {
    YQEft::EftReset();
    Sql(brenlo::text::Format("UPDATE CfgTills SET EftType=%d WHERE TillNo=3", c.tillType));
    Sql(brenlo::text::Format("UPDATE CfgSys SET EftType=0 WHERE Numb=1"));
    EXPECT_EQ(c.useSystem, YQEft::EftUseSystemCfg()) << c.tillType;
    int account = 0;
    YQEft::GetCfgInt("EftAccount", account);
    EXPECT_EQ(c.account, account) << c.tillType;
    // A column that does not exist leaves the caller's value alone, so a default set before the
    // call survives. ReadCfgInt also reports it by returning 0.
    int untouched = 99;
    YQEft::GetCfgInt("NoSuchColumn", untouched);
    EXPECT_EQ(99, untouched);
    EXPECT_EQ(0, YQEft::ReadCfgInt("NoSuchColumn", untouched));
    YQEft::EftSetType();
    EXPECT_EQ(c.cashbackEnable, Eft().cashbackEnable) << c.tillType;
    EXPECT_EQ(c.cashbackMax, Eft().cashbackMax) << c.tillType;
  }
}

TEST_F(DriverTest, StartUpWithAndWithoutTheExchangeFolder) {
  Sql("UPDATE CfgTills SET EftNoChk=1, EftAccount=5, EftAccountAN='M77' WHERE TillNo=3");
  // The table stays in the exchange folder for both halves of the test; only the start-up with
  // EftReq set copies it to DATA.
  root_->Write("EXCH/IINTable.txt", "1;2;16;0;0;x;x;x;TEST\r\n");
  // Without EftReq: no exchange path, no thread, no copy, the account settings keep their defaults.
  Sql("UPDATE CfgTills SET EftReq='' WHERE TillNo=3");
  YQEft::EftSetType();
  CYQEft* d = Eft().driver;
  EXPECT_TRUE(d->exchangePath.empty());
  EXPECT_EQ(nullptr, d->monitorThread.get());
  EXPECT_EQ(0, d->noCheck);
  // The till's row says 5, but without an exchange path the account settings are not read and the
  // default of 1 stays.
  EXPECT_EQ(1, d->eftAccount);
  EXPECT_EQ("", root_->Read("DATA/IINTable.txt"));
  EXPECT_EQ(0, d->Configure()) << "the start-up runs once";

  YQEft::EftReset();
  Sql("UPDATE CfgTills SET EftReq='C:\\Tpro\\EXCH' WHERE TillNo=3");
  YQEft::EftSetType();
  // The pointer from the first half went with the reset and must be fetched again.
  d = Eft().driver;
  // A missing backslash at the end is added, and fileNamePos is the length with it: the place
  // where a file name is put behind the folder.
  EXPECT_EQ("C:\\Tpro\\EXCH\\", d->exchangePath);
  EXPECT_EQ(d->exchangePath.size(), d->fileNamePos);
  EXPECT_EQ(1, d->noCheck);
  EXPECT_EQ(5, d->eftAccount);
  EXPECT_EQ("M77", d->accountCode);
  EXPECT_EQ("1;2;16;0;0;x;x;x;TEST\r\n", root_->Read("DATA/IINTable.txt"));
  ASSERT_NE(nullptr, d->monitorThread.get());
  // Stopping also empties the exchange path, so nothing that needs the path can follow on this
  // driver.
  d->StopMonitor();
  EXPECT_EQ(nullptr, d->monitorThread.get());
  EXPECT_TRUE(d->exchangePath.empty());
}

TEST_F(DriverTest, TimeoutDefaultsTo120Seconds) {
  struct Case {
    int setting, ms;
  } cases[] = {{0, 120000}, {30000, 30000}};
  for (const Case& c : cases) {
    YQEft::EftReset();
    // The limit is taken over when the driver is made, so it is set between the reset and
    // EftSetType.
    g_NetSettings.eftTimeoutMs = c.setting;
    YQEft::EftSetType();
    EXPECT_EQ(c.ms, Eft().timeoutMs);
  }
  // The settings are global; the tests that follow expect the default again.
  g_NetSettings.eftTimeoutMs = 0;
}

// The age is counted in whole days and only more than 35 of them delete a file: 35 days and one
// hour is still 35 and stays, 36 goes. Only files ending in TXT, in either case, are purged, so
// the DAT file of 40 days stays.
TEST_F(DriverTest, SavedFilesPurgedAfter35WholeDays) {
  YQEft::EftSetType();
  const std::string folder = Eft().savedFilesFolder;
  ASSERT_FALSE(folder.empty());
  // The purge takes the time as a parameter, so a fixed one makes the ages independent of the
  // clock.
  const int64_t now = 1800000000;
  struct Case {
    const char* name;
    int64_t age;
    bool kept;
  } cases[] = {
      {"A35.TXT", 35 * 86400, true},           {"A35H.TXT", 35 * 86400 + 3600, true},
      {"A36.TXT", 36 * 86400, false},          {"A40.txt", 40 * 86400, false},
      {"A40.DAT", 40 * 86400, true},           {"NEW.TXT", 0, true},
  };
  for (const Case& c : cases) {
    root_->Write(std::string("Data/Log/EftFiles/") + c.name, "x");
    // Writing the file stamps it with the present time, so the age can only be set afterwards.
    brenlo::file::FileSetTimes(folder + "/" + c.name, static_cast<uint32_t>(now - c.age));
  }
  // The start-up purges as well, so its message must not be taken for that of the call below.
  ui_.seen.clear();
  YQEft::DeleteOldFiles(now);
  for (const Case& c : cases)
    EXPECT_EQ(c.kept, brenlo::paths::FileExists(folder + "/" + c.name)) << c.name;
  EXPECT_TRUE(Saw("show: Deleting old EFT files..."));
}

// A driver that overrides nothing answers harmlessly: it is ready, sends and waits give 0, and
// nothing is pending.
TEST_F(DriverTest, BaseOperationsAndHelpers) {
  CYQEft d;
  brenlo::registry::yqtrx_def e;
  // Starts at 5 to show that PollTransaction itself sets it to 0.
  int error = 5;
  EXPECT_EQ("???", d.ErrorText(3));
  EXPECT_EQ(0, d.CanQueryPending());
  EXPECT_EQ(1, d.IsReady());
  EXPECT_EQ(0, d.PollTransaction(e, error));
  EXPECT_EQ(0, error);
  EXPECT_EQ(0, d.Send(eftsend::kSale));
  EXPECT_EQ(0, d.Wait(0));
  payment3_def p;
  EXPECT_EQ(1, d.OtherTender(p));
  EXPECT_EQ(1, d.StopPayments());
  EXPECT_EQ(1, d.StartUp());
  EXPECT_EQ(1, d.WaitAtTerminal());
  d.waitAtTerminal = 0;
  EXPECT_EQ(0, d.WaitAtTerminal());
  EXPECT_EQ("12.34", YQEft::MoneyText(1234));
  // The sign is dropped, so a caller that needs it has to add it.
  EXPECT_EQ("12.34", YQEft::MoneyText(-1234));
  EXPECT_EQ("0.05", YQEft::MoneyText(5));

  // Methods 4 and 6 count as card payments and 2 does not; the search at the end gives 4, the
  // first of the two. Method 30 is never set up.
  PayMeth(4, false, false, 9);
  PayMeth(6, false, false, 9);
  PayMeth(2, false, false, 2);
  // The object `d` above is only a local one; what counts is the driver in Eft(), which is not
  // made yet.
  EXPECT_EQ(0, YQEft::IsEftPayMeth(4)) << "no driver yet";
  YQEft::EftSetType();
  EXPECT_EQ(1, YQEft::IsEftPayMeth(4));
  EXPECT_EQ(0, YQEft::IsEftPayMeth(2));
  EXPECT_EQ(0, YQEft::IsEftPayMeth(30));
  EXPECT_EQ(4, YQEft::FindEftPayMeth());
}

// A monitor that ends when told to: StopMonitor waits for its end (no fixed pause) and joins it.
class Watching : public CYQEft {
 public:
  // Runs on the monitor thread. The signal wakes the test that waits for `running`; then the
  // thread stays until stopMonitor is set, so StopMonitor has a live thread to end.
  int ThreadMon(int) override {
    running = 1;
    YQEft::Signal();
    YQEft::WaitFor(-1, 1000, [this] { return stopMonitor.load() != 0; });
    return 0;
  }
  std::atomic<int> running{0};
};

TEST_F(DriverTest, WaitsEndOnTheirEventOrAtTheirLimit) {
  Sql("UPDATE CfgTills SET EftReq='C:\\Tpro\\EXCH' WHERE TillNo=3");
  // Putting the object in place by hand skips the choice by type, so it is Configure that starts
  // this class's own monitor.
  auto* d = new Watching;
  Eft().driver = d;
  d->Configure();
  ASSERT_NE(nullptr, d->monitorThread.get());
  // Makes sure that ThreadMon has begun; otherwise the stop could come before there is a wait to
  // end.
  ASSERT_TRUE(YQEft::WaitFor(60000, 1000, [d] { return d->running.load() != 0; }));
  d->StopMonitor();
  EXPECT_EQ(nullptr, d->monitorThread.get()) << "the monitor ended and was joined";

  // An event that is signalled from another thread ends the wait before its step.
  std::atomic<int> flag{0};
  std::thread setter([&flag] {
    // The flag is set before the signal: a waiter woken first would still find 0 and wait on.
    flag = 1;
    YQEft::Signal();
  });
  // The step is as long as the limit, so a regular look at the flag cannot hide a missing signal.
  EXPECT_TRUE(YQEft::WaitFor(60000, 60000, [&flag] { return flag.load() != 0; }));
  setter.join();
  // A wait that nothing ends returns false at its limit; one whose stop asks ends at once.
  EXPECT_FALSE(YQEft::WaitFor(30, 10, [] { return false; }));
  // The second function is the stop. It gives false like the limit does, so a caller that must
  // tell them apart has to check the reason itself.
  EXPECT_FALSE(YQEft::WaitFor(60000, 10, [] { return false; }, [] { return true; }));
  // The system lock is given up while the wait runs and held again after it.
  SysReserve();
  std::atomic<int> other{0};
  std::thread taker([&other] {
    // Blocks while the test's thread holds the lock. If WaitFor kept it, `other` would stay 0 and
    // the wait would end false after 60 seconds.
    SysReserve();
    other = 1;
    SysRelease();
    YQEft::Signal();
  });
  EXPECT_TRUE(YQEft::WaitFor(60000, 100, [&other] { return other.load() != 0; }));
  taker.join();
  // A result of 1 shows that this thread owns the lock again, and gives it up for the tests that
  // follow.
  EXPECT_EQ(1, SysReleaseIfOwner());
}

// An empty line gives 0 just as the end of the file does, so a loop that stops at the first 0 ends
// at a blank line. A last line without a line feed is still returned with 1.
TEST_F(DriverTest, ReadLineDropsCarriageReturns) {
  root_->Write("DATA/LINES.TXT", "first\r\nsecond\n\nlast");
  // Binary mode keeps the carriage returns in the data, so it is ReadLine and not the C library
  // that drops them.
  std::FILE* f = std::fopen(root_->Path("DATA/LINES.TXT").c_str(), "rb");
  ASSERT_NE(nullptr, f);
  std::string line;
  EXPECT_EQ(1, YQEft::ReadLine(f, line));
  EXPECT_EQ("first", line);
  EXPECT_EQ(1, YQEft::ReadLine(f, line));
  EXPECT_EQ("second", line);
  EXPECT_EQ(0, YQEft::ReadLine(f, line));
  EXPECT_EQ(1, YQEft::ReadLine(f, line));
  EXPECT_EQ("last", line);
  EXPECT_EQ(0, YQEft::ReadLine(f, line));
  std::fclose(f);
}

}  // namespace
