// The customer-name list on the master: the slots of "DATA\CUSTNAME.DAT", the refusals of what lies
// outside it, the list of open table splits with their names, its order, a damaged list file, and
// command 87 as another till sends it over loopback.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/opdb/tests/opdb_Support.h"
#include "till/registry/tests/RegistryDbTest.h"
#include "till/registry/CustomerNames.h"
#include "till/registry/CustomerTables.h"
#include "till/registry/RegistryHooks.h"
#include "till/registry/RegistryTrx.h"

using namespace brenlo;
using namespace brenlo::registry;

namespace {

class CustomerNamesTest : public registrytest::RegistryDbTest {
 protected:
  void SetUp() override {
    RegistryDbTest::SetUp();
    if (HasFatalFailure()) return;
    CfgSysGetInt("TblMax", &tables_);
    ASSERT_TRUE(root_->Write("Orvant.INI", "[KWNET]\r\nCUSTNAMES=1\r\n"));
    SetTillSettingsPath(root_->Path("Orvant.INI"));
    network::SetMasterTillOverride(1);
    Registry().SetLocalOverride(1);
    Registry().Reset();
    CNReset();
    CNInit(nullptr, 1);
  }
  void TearDown() override {
    CNReset();
    Registry().Reset();
    Registry().SetLocalOverride(-1);
    network::SetMasterTillOverride(0);
    SetTillSettingsPath("");
    OpdbTest::TearDown();
  }
  std::string File() {
    std::vector<uint8_t> bytes;
    file::ReadWholeFile(paths::Map("DATA\\CUSTNAME.DAT"), bytes);
    return std::string(bytes.begin(), bytes.end());
  }
  static yqtrx_def Entry(int table, int split, uint16_t flags, uint32_t number, int server = 5) {
    yqtrx_def e;
    e.TblNo = static_cast<uint16_t>(table);
    e.Split = static_cast<uint16_t>(split);
    e.SrvNo = static_cast<uint16_t>(server);
    e.TrnNo = number;
    e.StateFlags = flags;
    return e;
  }
  int tables_ = 1000;   // the system's tables
};

TEST_F(CustomerNamesTest, NamesGoIntoTheirSlotsAndWhatLiesOutsideIsRefused) {
  ASSERT_TRUE(CNInUse());
  EXPECT_EQ(File().size(), static_cast<size_t>(tables_) * 32 * 21);
  const int last = tables_;
  const struct Case {
    int table, split;
    std::string name;
    int result;
    long offset;   // where the slot lies (-1: refused)
  } cases[] = {
      {2, 1, "Smith", 0, 693},               // (1 + 32) x 21
      {1, 0, "Anna", 0, 0},
      {last, 16, "Last table", 0, (16 + 32L * (last - 1)) * 21},
      {3, 0, "A name of more than twenty", 0, (32 * 2) * 21},
      {4, 0, "%s%n 100%", 0, (32 * 3) * 21},   // a name is data, never a format
      {2, 17, "x", 2, -1},
      {0, 0, "x", 2, -1},
      {last + 1, 0, "x", 2, -1},
      {-1, 0, "x", 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.table) + "." + std::to_string(c.split));
    const std::string before = File();
    EXPECT_EQ(CNStore(c.split, c.name.c_str(), c.table), c.result);
    const std::string after = File();
    ASSERT_EQ(after.size(), before.size());
    if (c.offset < 0) {
      EXPECT_TRUE(after == before);
      continue;
    }
    const std::string kept = c.name.substr(0, 20);
    EXPECT_EQ(after.substr(static_cast<size_t>(c.offset), 21), kept + std::string(21 - kept.size(), '\0'));
    EXPECT_EQ(CNName(c.table, c.split), kept);
  }
  EXPECT_EQ(LogCount("CNStore: illegal values"), 4);
  CNClear(2, 1);
  EXPECT_EQ(CNName(2, 1), "");
  // A short file is not written past its end; a missing one is not made.
  std::string shortFile = File().substr(0, 100);
  ASSERT_TRUE(file::WriteFileAtomic(paths::Map("DATA\\CUSTNAME.DAT"), shortFile.data(), shortFile.size()));
  EXPECT_EQ(CNStore(1, "Smith", 2), 3);
  EXPECT_TRUE(File() == shortFile);
  EXPECT_EQ(LogCount("CNStore: couldn't seek 2 1 Smith"), 1);
  std::remove(paths::Map("DATA\\CUSTNAME.DAT").c_str());
  EXPECT_EQ(CNStore(1, "Smith", 2), 1);
  EXPECT_EQ(LogCount("CNStore: couldn't update 2 1 Smith"), 1);
}

TEST_F(CustomerNamesTest, TheListTakesTheFirstEntryOfASplitUnlessALaterOneIsOpen) {
  const uint16_t closed = regflags::kClosed;
  const struct Case {
    std::vector<yqtrx_def> entries;
    std::vector<uint32_t> listed;
  } cases[] = {
      {{Entry(3, 0, closed, 1), Entry(3, 0, 0, 2)}, {1, 2}},        // closed, then open: the open one too
      {{Entry(3, 0, closed, 1), Entry(3, 0, closed, 2)}, {1}},      // two closed: the first
      {{Entry(3, 0, 0, 1), Entry(3, 1, closed, 2)}, {1, 2}},        // another split
      {{Entry(0, 5, 0, 1), Entry(4, 0, 0, 2)}, {2}},                // a server tab is no table
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> listed;
    for (const yqtrx_def& e : CNListEntries(c.entries)) listed.push_back(e.TrnNo);
    EXPECT_EQ(listed, c.listed);
  }
}

TEST_F(CustomerNamesTest, TheListOfOpenTablesIsSortedByNameAndADamagedFileGivesNone) {
  Registry().Add(Entry(2, 0, 0, 0x01000001, 5), 1);
  Registry().Add(Entry(2, 1, regflags::kBillPrinted, 0x01000002, 6), 1);
  Registry().Add(Entry(7, 0, regflags::kBillPrinted | regflags::kClosed, 0x01000003, 5), 1);
  Registry().Add(Entry(9, 0, 0, 0x01000004, 5), 1);
  ASSERT_EQ(CNStore(0, "smith", 2), 0);
  ASSERT_EQ(CNStore(1, "Brown", 2), 0);
  ASSERT_EQ(CNStore(0, "Smith", 7), 0);
  std::string path;
  ASSERT_EQ(CNGetList(path), 0);
  EXPECT_EQ(path, "C:\\Tpro\\DATA\\CNLIST1.DAT");
  std::vector<std::string> rows;
  for (const CNRecord& r : CNGetSorted(path))
    rows.push_back(r.name + " " + std::to_string(r.table) + "." + std::to_string(r.split) + " " +
                   std::to_string(r.server) + " " + std::to_string(r.state));
  EXPECT_EQ(rows, (std::vector<std::string>{" 9.0 5 0", "Brown 2.1 6 1", "smith 2.0 5 0", "Smith 7.0 5 3"}));
  const std::string damaged(41 * 2 + 5, 'x');
  ASSERT_TRUE(file::WriteFileAtomic(paths::Map(path), damaged.data(), damaged.size()));
  EXPECT_TRUE(CNGetSorted(path).empty());
  EXPECT_EQ(LogCount("is not a whole number of records"), 1);
}

// Till 2 stores a name and asks for its list with command 87; the master answers both.
TEST_F(CustomerNamesTest, Command87StoresANameAndBuildsTheListOfTheAskingTill) {
  const uint16_t port = nettest::FreePort();
  network::CYQNet master, till2;
  ASSERT_EQ(master.Start(nettest::LoopOptions(1, port)), 1);
  ASSERT_EQ(till2.Start(nettest::LoopOptions(2, port)), 1);
  master.RegisterHandler(network::YQCMD_CUSTNAMES, &CNHandler);
  Registry().Add(Entry(3, 0, 0, 0x02000001), 1);
  auto ask = [&](int sub, int table, int split, const std::string& name) {
    uint8_t* request = till2.GetSendBuffer();
    std::memset(request, 0, 106);
    network::PutU16(request, 87);
    network::PutU16(request + 4, static_cast<uint16_t>(sub));
    network::PutU16(request + 6, static_cast<uint16_t>(table));
    network::PutU16(request + 8, static_cast<uint16_t>(split));
    std::memcpy(request + 10, name.data(), std::min<size_t>(name.size(), 20));
    int length = 0, error = 0;
    const uint8_t* reply = till2.SendWaitLen(1, 106, &length, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(length, 106);
    return reply ? std::vector<uint8_t>(reply, reply + length) : std::vector<uint8_t>();
  };
  std::vector<uint8_t> r = ask(1, 3, 0, "Twenty characters!!!and more");   // 20 bytes, no zero
  ASSERT_EQ(r.size(), 106u);
  EXPECT_EQ(network::GetU16(r.data()), 87);
  EXPECT_EQ(network::GetU16(r.data() + 2), 0);
  EXPECT_EQ(CNName(3, 0), "Twenty characters!!!");
  r = ask(1, 3, 20, "x");
  EXPECT_EQ(network::GetU16(r.data()), 0);
  EXPECT_EQ(network::GetU16(r.data() + 2), 2);
  r = ask(2, 0, 0, "");
  EXPECT_EQ(network::GetU16(r.data()), 87);
  EXPECT_EQ(network::GetU16(r.data() + 2), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 6)), "C:\\Tpro\\DATA\\CNLIST2.DAT");
  const std::vector<CNRecord> list = CNGetSorted("C:\\Tpro\\DATA\\CNLIST2.DAT");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Twenty characters!!!");
  EXPECT_EQ(list[0].trnNo, 0x02000001u);
  till2.Stop();
  master.Stop();
}

}  // namespace

// The customer-table list (on here through table status levels): which entries keep their customer,
// the table state told each time, and command 87 served by this list once both lists are on.
namespace {

std::vector<std::string> g_States;

class CustomerTablesTest : public CustomerNamesTest {
 protected:
  void SetUp() override {
    CustomerNamesTest::SetUp();
    if (HasFatalFailure()) return;
    g_States.clear();
    RegHooks().tableStatusLevelsInUse = [] { return true; };
    RegHooks().tableStatesSet = [](int table, int split, int operation, int32_t value) {
      g_States.push_back(std::to_string(table) + "." + std::to_string(split) + " " + std::to_string(operation) + " " +
                         std::to_string(value));
    };
  }
  void TearDown() override {
    CCustomerTableControl::Get().Reset();
    RegHooks() = {};
    CustomerNamesTest::TearDown();
  }
  void Start(bool retain) {
    ASSERT_TRUE(root_->Write("Orvant.INI", std::string("[KWNET]\r\nCUSTNAMES=1\r\n") +
                                               (retain ? "TABLEUNUSEDRETAININFO=1\r\n" : "")));
    CustTableInit(nullptr, 1);
    ASSERT_TRUE(CCustomerTableControl::Get().InUse());
  }
};

TEST_F(CustomerTablesTest, ClosedEntriesKeepTheirCustomerOnlyAtATableAndWithTheSetting) {
  const uint16_t closed = regflags::kClosed;
  const struct Case {
    yqtrx_def entry;
    uint32_t customer;
    bool retain;
    uint32_t kept;   // the customer the map holds after
  } cases[] = {
      {Entry(3, 0, 0, 0x03000001), 41, false, 41},
      {Entry(3, 0, 0, 0x03000002), 0, false, 0},           // 0 clears
      {Entry(3, 1, closed, 0x03000003), 42, false, 0},     // closed: gone
      {Entry(3, 1, closed, 0x03000004), 43, true, 43},     // closed at a table, kept with the setting
      {Entry(0, 5, closed, 0x03000005), 44, true, 0},      // closed without a table: gone even so
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.TrnNo);
    CCustomerTableControl::Get().Reset();
    Start(c.retain);
    CCustomerTableControl::Get().Set(Entry(c.entry.TblNo, c.entry.Split, 0, c.entry.TrnNo), 99);
    g_States.clear();
    EXPECT_TRUE(CustTableSet(c.entry, c.customer));
    EXPECT_EQ(CCustomerTableControl::Get().Customer(c.entry.TrnNo), c.kept);
    const std::vector<std::string> told =
        c.entry.TblNo ? std::vector<std::string>{std::to_string(c.entry.TblNo) + "." + std::to_string(c.entry.Split) +
                                                 " 5 " + std::to_string(c.customer)}
                      : std::vector<std::string>{};
    EXPECT_EQ(g_States, told);
  }
  // Another till than the master keeps nothing.
  network::SetMasterTillOverride(2);
  EXPECT_FALSE(CustTableSet(Entry(4, 0, 0, 0x03000009), 7));
  network::SetMasterTillOverride(1);
  EXPECT_EQ(CCustomerTableControl::Get().Customer(0x03000009), 0u);
}

TEST_F(CustomerTablesTest, BothListsOnTheCustomerTableListServesCommand87) {
  Start(false);
  Registry().Add(Entry(2, 0, 0, 0x04000001), 1);
  Registry().Add(Entry(2, 1, regflags::kBillPrinted, 0x04000002, 6), 1);
  Registry().Add(Entry(5, 0, 0, 0x04000003), 1);   // no customer: not listed
  CustTableSet(Entry(2, 0, 0, 0x04000001), 70);
  CustTableSet(Entry(2, 1, 0, 0x04000002), 71);
  uint8_t request[106] = {}, reply[106];
  network::PutU16(request, 87);
  network::PutU16(request + 4, 2);
  uint16_t length = 0;
  ASSERT_EQ(CCustomerTableControl::Handler(3, request, reply, &length), 0);
  EXPECT_EQ(length, 106);
  EXPECT_EQ(network::GetU16(reply), 87);
  EXPECT_EQ(network::GetU16(reply + 2), 0);
  const std::string path(reinterpret_cast<const char*>(reply + 6));
  EXPECT_EQ(path, "C:\\Tpro\\DATA\\CNLIST3.DAT");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(file::ReadWholeFile(paths::Map(path), bytes));
  ASSERT_EQ(bytes.size(), 48u);   // two 24-byte records
  EXPECT_EQ(network::GetU32(bytes.data() + 4), 70u);
  EXPECT_EQ(network::GetU16(bytes.data() + 24 + 2), 1);
  EXPECT_EQ(network::GetU32(bytes.data() + 24 + 8), 1u);    // bill printed
  EXPECT_EQ(network::GetU32(bytes.data() + 24 + 16), 6u);   // server
  EXPECT_EQ(network::GetU32(bytes.data() + 24 + 20), 0x04000002u);
  // A name sent to this list is not stored: an empty reply.
  network::PutU16(request + 4, 1);
  ASSERT_EQ(CCustomerTableControl::Handler(3, request, reply, &length), 0);
  EXPECT_EQ(network::GetU16(reply), 0);
  // Unknown customers read back as "????", in order of the names.
  std::vector<CTRecord> list;
  ASSERT_TRUE(CCustomerTableControl::Get().GetSortedList(list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "????");
  EXPECT_EQ(list[0].table, 2);
  EXPECT_EQ(list[1].split, 1);
}

}  // namespace
