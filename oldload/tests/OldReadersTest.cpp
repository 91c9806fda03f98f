// The loader's readers of the old servers, tables, groups and departments (with the departments'
// extras from the old per-till settings file, CR LF and LF), on files written by oldfix.py.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "oldload/Relicload.h"
#include "oldload/tests/OldFix.h"
#include "platform/paths/TempRoot.h"

namespace ol = brenlo::oldload;

namespace {

using oldload_test::Fix;

unsigned U16(const unsigned char* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

class OldReadersTest : public oldload_test::OldFolderTest {
 protected:
  void TearDown() override {
    ol::DLsrvr_close();
    ol::DLtabl_close();
    ol::DLgrp_close();
    ol::DLdept_close();
    OldFolderTest::TearDown();
  }
  struct Dept {
    unsigned number, group, tickets, flags;
    std::string name;
    bool operator==(const Dept&) const = default;
  };
  std::vector<Dept> Depts() {
    std::vector<Dept> out;
    alignas(8) unsigned char r[ol::kOldRecordSize];
    for (int rc = ol::DLdept_first(r); rc == 0; rc = ol::DLdept_next(r)) {
      const dept_def* d = ol::GetOrv3Dept(r);
      out.push_back({d->DptNo, d->GrpNo, d->Tickets, d->Flags, std::string(d->Name, strnlen(d->Name, 22))});
    }
    return out;
  }
};

TEST_P(OldReadersTest, DepartmentExtrasComeFromTheKwnetSectionOfTheOldSettingsFile) {
  Fix({"dept", base_, "20:1:Drinks", "15:2:Fish", "30:1:Gone:ZZ", "10:3:Chips"});
  Settings({"DEPTTICKET9=20",                  // before the section: ignored
            "[KWNET]", "DEPTTICKET2=15", "deptqtydp=15", "DeptAccnt=15", "DEPTTICKET4=10", "DEPTTICKET5=10",
            "DEPTQTYDP=99",                    // no department 99: ignored
            "DEPTTICKET7=30",                  // a deleted department: ignored
            "OTHER=10", "no value line",
            "[OTHER]", "DEPTTICKET8=20"});     // after the next section: ignored
  ASSERT_EQ(ol::DLdept_open(), 0);
  EXPECT_EQ(Depts(), (std::vector<Dept>{{10, 3, 5, 0, "Chips"}, {15, 2, 2, 3, "Fish"}, {20, 1, 0, 0, "Drinks"}}));
  // By number: the record and its extras.
  alignas(8) unsigned char r[ol::kOldRecordSize] = {};
  r[2] = 15;
  ASSERT_EQ(ol::DLdept_get(r), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r) + 6), "Fish");
  EXPECT_EQ(ol::DLDeptSupp[0], 2);
  EXPECT_EQ(U16(ol::DLDeptSupp + 1), 3u);
  r[2] = 16;
  EXPECT_EQ(ol::DLdept_get(r), -1);
  // Converter output is one static record.
  EXPECT_EQ(ol::GetOrv3Dept(r), ol::GetOrv3Dept(r));
}

TEST_P(OldReadersTest, SettingsFileBelowTheBaseWhenDriveCHasNoneAndOneWhenNeither) {
  Fix({"dept", base_, "15:2:Fish"});
  ASSERT_EQ(ol::DLdept_open(), 1);   // no settings file anywhere: the table is open all the same
  ol::DLdept_close();
  Settings({"[KWNET]", "DEPTQTYDP=15"}, true);
  ASSERT_EQ(ol::DLdept_open(), 0);
  EXPECT_EQ(Depts(), (std::vector<Dept>{{15, 2, 0, 1, "Fish"}}));
  ol::DLdept_close();
  // The one on drive C: comes first.
  Settings({"[KWNET]", "DEPTACCNT=15"});
  ASSERT_EQ(ol::DLdept_open(), 0);
  EXPECT_EQ(Depts(), (std::vector<Dept>{{15, 2, 0, 2, "Fish"}}));
}

TEST_P(OldReadersTest, NoLiveDepartmentMeansNoExtrasAndAnEmptyWalk) {
  Fix({"dept", base_, "15:2:Fish:ZZ"});
  ASSERT_EQ(ol::DLdept_open(), 0);   // no settings file needed
  alignas(8) unsigned char r[ol::kOldRecordSize];
  EXPECT_EQ(ol::DLdept_first(r), -10);
}

INSTANTIATE_TEST_SUITE_P(LineEnds, OldReadersTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "CrLf" : "Lf"; });

class OldTablesReadTest : public OldReadersTest {};

TEST_F(OldTablesReadTest, ServersTablesAndGroupsWalkInNumberOrderSkippingDeleted) {
  Fix({"srvr", base_, "7:Ann", "3:Bob", "5:Cy:ZZ"});
  Fix({"grp", base_, "2:Food", "1:Drink"});
  alignas(8) unsigned char r[ol::kOldRecordSize];
  struct Walk {
    int (*open)();
    int (*first)(void*);
    int (*next)(void*);
    int nameAt;
    std::vector<std::string> expected;
  } walks[] = {{ol::DLsrvr_open, ol::DLsrvr_first, ol::DLsrvr_next, 4, {"3 Bob", "7 Ann"}},
               {ol::DLgrp_open, ol::DLgrp_first, ol::DLgrp_next, 4, {"1 Drink", "2 Food"}},
               {ol::DLtabl_open, ol::DLtabl_first, ol::DLtabl_next, 6, {}}};   // no file: made empty
  for (const Walk& w : walks) {
    ASSERT_EQ(w.open(), 0);
    std::vector<std::string> seen;
    int rc = w.first(r);
    for (; rc == 0; rc = w.next(r)) seen.push_back(std::to_string(U16(r + 2)) + " " + reinterpret_cast<char*>(r + w.nameAt));
    EXPECT_EQ(rc, -10);
    EXPECT_EQ(seen, w.expected);
  }
  EXPECT_EQ(dir_.Read("old/DATA/TABLE.DAT"), "");
  // The server buffer holds a whole server record; the server converter takes its first 36 bytes.
  ASSERT_EQ(ol::DLsrvr_first(ol::pDLServer), 0);
  EXPECT_EQ(ol::GetOrv3Server()->SrvNo, 3);
  EXPECT_STREQ(ol::GetOrv3Server()->Name, "Bob");
}

TEST(RelicloadBase, JoinsWithOneBackslashAndTheDefaultComesBack) {
  brenlo::paths::TempRoot dir;
  ol::RelicloadBaseDir(nullptr);
  EXPECT_STREQ(ol::RelicloadBase(), "C:\\Orvapp");
  EXPECT_EQ(ol::fopen1("DATA\\X.DAT", "rb"), nullptr);   // drive C: is nowhere
  ol::RelicloadMapDrive('C', dir.Path("c").c_str());
  dir.Write("c/ORVAPP/data/x.dat", "x");
  FILE* f = ol::fopen1("DATA\\X.DAT", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'x');
  std::fclose(f);
  for (const std::string& base : {dir.Path("b"), dir.Path("b") + "\\"}) {
    dir.Write("b/Data/Y.DAT", "y");
    ol::RelicloadBaseDir(base.c_str());
    f = ol::fopen1("data\\y.dat", "rb");
    ASSERT_NE(f, nullptr) << base;
    std::fclose(f);
  }
  ol::RelicloadBaseDir(nullptr);
  EXPECT_STREQ(ol::RelicloadBase(), "C:\\Orvapp");
  ol::RelicloadMapDrive('C', nullptr);
  unsigned char buffer[4];
  EXPECT_EQ(ol::DLPtrToLong(buffer), reinterpret_cast<intptr_t>(buffer));
}

}  // namespace
