#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "platform/clock/SystemClock.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/network/CommandTable.h"
#include "till/network/FileServe.h"
#include "till/network/MasterState.h"
#include "till/network/NetworkHooks.h"
#include "till/network/YQNetPartner.h"
#include "NetTestSupport.h"

using namespace nettest;

namespace {

std::string Bytes(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + static_cast<size_t>(seed)) & 0xFF);
  return s;
}

class FileTransferTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    ASSERT_EQ(till1_.Start(TillOptions(1)), 1);
    ASSERT_EQ(till2_.Start(TillOptions(2)), 1);
  }
  uint32_t MTime(const std::string& relative) {
    uint32_t t = 0;
    file::FileModTime(root_.Path(relative), t);
    return t;
  }
  CYQNet till1_, till2_;
};

TEST_F(FileTransferTest, FetchAndPutCarryBytesAndTimesInBlocks) {
  for (size_t size : {size_t(0), size_t(1407), size_t(1408), size_t(2824), size_t(5000)}) {
    SCOPED_TRACE(size);
    const std::string data = Bytes(size, static_cast<int>(size));
    ASSERT_TRUE(root_.Write("DATA/TRN8/SRC.TRN", data));
    file::FileSetTimes(root_.Path("DATA/TRN8/SRC.TRN"), 1600000000);
    root_.Write("DATA/FETCHED.BIN", "old");
    EXPECT_EQ(till2_.NetFetch(1, "\\DATA\\TRN8\\SRC.TRN", "DATA\\FETCHED.BIN", "F"), 0);
    EXPECT_EQ(root_.Read("DATA/FETCHED.BIN"), data);
    EXPECT_EQ(MTime("DATA/FETCHED.BIN"), 1600000000u);
    EXPECT_EQ(till2_.NetPut(1, "DATA\\TRN8\\SRC.TRN", "C:\\Tpro\\DATA\\TRN8\\PUT.TRN", "F"), 0);
    EXPECT_EQ(root_.Read("DATA/TRN8/PUT.TRN"), data);
    EXPECT_EQ(MTime("DATA/TRN8/PUT.TRN"), 1600000000u);
  }
}

TEST_F(FileTransferTest, NewerOnlyCommandsTransferNothingForAnEqualCopy) {
  root_.Write("DATA/TRN8/A.TRN", "abc");
  file::FileSetTimes(root_.Path("DATA/TRN8/A.TRN"), 1600000000);
  root_.Write("DATA/TRN8/B.TRN", "xyz");
  file::FileSetTimes(root_.Path("DATA/TRN8/B.TRN"), 1600000000);
  EXPECT_EQ(till2_.NetFetch(1, "\\DATA\\TRN8\\A.TRN", "DATA\\TRN8\\B.TRN", ""), kFileNothingDone);
  EXPECT_EQ(till2_.NetPut(1, "DATA\\TRN8\\A.TRN", "\\DATA\\TRN8\\B.TRN", ""), 0);
  EXPECT_EQ(root_.Read("DATA/TRN8/B.TRN"), "xyz");
}

TEST_F(FileTransferTest, PutBrokenAfterOneBlockLeavesTheOldTarget) {
  root_.Write("DATA/TRN8/TARGET.TRN", "the old bill");
  RawTill till9(9, port_);
  std::vector<uint8_t> open(12 + 256, 0);
  EncodeHeader({kMagicRequest, 9, 77, 1, 0, 256, 0}, open.data());
  PutU16(open.data() + 12, YQCMD_OPENWRITE_F);
  PutText(open.data() + 14, 250, "\\DATA\\TRN8\\TARGET.TRN");
  ASSERT_TRUE(till9.Send(open, 1, port_));
  std::vector<uint8_t> reply = till9.Receive(3000);
  ASSERT_GE(reply.size(), 14u);
  EXPECT_EQ(GetU16(reply.data() + 12), 7);
  std::vector<uint8_t> block(12 + 4 + 1412, 'x');
  EncodeHeader({kMagicRequest, 9, 77, 1, 1, 4 + 1412, 0}, block.data());
  PutU16(block.data() + 12, YQCMD_PUTBLOCK);
  PutU16(block.data() + 14, 1412);
  ASSERT_TRUE(till9.Send(block, 1, port_));
  reply = till9.Receive(3000);
  ASSERT_EQ(reply.size(), 12u);
  EXPECT_EQ(reply[11], 0);
  // The requester gives up here: the target is still the old one.
  EXPECT_EQ(root_.Read("DATA/TRN8/TARGET.TRN"), "the old bill");
  // A block that says it carries more than arrived is refused with 57 and ends the transfer.
  ASSERT_TRUE(till9.Send(open, 1, port_));   // sequence 0 again: answered from the cache
  till9.Receive(3000);
  EncodeHeader({kMagicRequest, 9, 77, 1, 2, 4 + 10, 0}, block.data());
  PutU16(block.data() + 14, 1000);
  block.resize(12 + 14);
  ASSERT_TRUE(till9.Send(block, 1, port_));
  reply = till9.Receive(3000);
  ASSERT_EQ(reply.size(), 12u);
  EXPECT_EQ(reply[11], 57);
  EXPECT_EQ(root_.Read("DATA/TRN8/TARGET.TRN"), "the old bill");
}

TEST_F(FileTransferTest, PathsOutsideTheRootAreRefused) {
  root_.Write("DistSQL/Till002/IN.TXT", "in");
  for (const char* path : {"\\..\\x", "DATA\\..\\..\\x", "\\\\TILL2\\Tpro\\DATA\\IN.TXT", "/etc/passwd"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(till2_.NetFetch(1, path, "DATA\\OUT.TXT", "F"), 55 << 8);
    EXPECT_EQ(till2_.FileExists(1, path), 0xFF00);
  }
  EXPECT_FALSE(paths::FileExists(root_.Path("DATA/OUT.TXT")));
  EXPECT_TRUE(LogShows("YQNetExec: open read refused"));
  // A drive letter is stripped: the path is taken below the root.
  EXPECT_EQ(till2_.FileExists(1, "D:\\DistSQL\\Till002\\IN.TXT"), 0);
  EXPECT_EQ(till2_.FileExists(1, "C:\\Tpro\\DistSQL\\Till002\\IN.TXT"), 0);
}

// What another till asks for lands only in the folders the protocol's callers use: never among the
// programs and scripts, the databases, the platform values, the settings or the logs.
TEST_F(FileTransferTest, PeersReachOnlyTheFoldersOfTheProtocol) {
  root_.Write("DATA/PAYLOAD.BIN", "STOP\r\n");
  root_.Write("EXE/POST.sh", "echo mine\n");
  root_.Write("Registry.ini", "[Platform]\nSQLPassword=secret\n");
  root_.Write("SQLDATA/BRENLODB81.db", "servers and passwords");
  root_.Write("DATA/LOG/CURRENT.TXT", "log");
  root_.Write("DATA/Till001/KWNET.INI", "settings");
  root_.Write("DATA/QLocal/00000001.TR1", "queued");
  for (const char* target : {"\\EXE\\POST.sh", "C:\\Tpro\\EXE\\SOD1.sh", "\\DATA\\REMIN\\TILL001.TXT",
                             "\\Registry.ini", "\\SQLDATA\\BRENLODB81.db", "\\DATA\\Till001\\KWNET.INI",
                             "\\DATA\\TRN8\\X.BAT"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(till2_.NetPut(1, "DATA\\PAYLOAD.BIN", target, "F"), 55 << 8);
    EXPECT_EQ(till2_.RemoveFile(1, target), 0xFF00);
  }
  EXPECT_TRUE(LogShows("YQNetExec: open write refused not open to other tills for writing: " + root_.Path("EXE/POST.sh")));
  EXPECT_TRUE(LogShows("YQNetExec: remove refused not open to other tills for removal: " + root_.Path("EXE/POST.sh")));
  EXPECT_EQ(root_.Read("EXE/POST.sh"), "echo mine\n");
  EXPECT_FALSE(paths::FileExists(root_.Path("EXE/SOD1.sh")));
  EXPECT_FALSE(paths::FileExists(root_.Path("DATA/REMIN/TILL001.TXT")));
  EXPECT_EQ(root_.Read("Registry.ini"), "[Platform]\nSQLPassword=secret\n");

  for (const char* secret : {"\\Registry.ini", "C:\\Tpro\\SQLDATA\\BRENLODB81.db", "\\DATA\\LOG\\CURRENT.TXT",
                             "\\DATA\\Till001\\KWNET.INI", "\\EXE\\POST.sh", "\\DATA\\QLocal\\00000001.TR1"}) {
    SCOPED_TRACE(secret);
    EXPECT_EQ(till2_.NetFetch(1, secret, "DATA\\GOT.BIN", "F"), 55 << 8);
  }
  EXPECT_TRUE(LogShows("YQNetExec: open read refused not open to other tills for reading: " + root_.Path("Registry.ini")));
  EXPECT_FALSE(paths::FileExists(root_.Path("DATA/GOT.BIN")));

  // A rename neither brings a file into such a folder nor takes one out of it, nor leaves its folder.
  EXPECT_EQ(till2_.NetRename(1, "\\DATA\\QLocal\\00000001.TR1", "\\EXE\\POST.sh"), 0xFF00);
  EXPECT_EQ(till2_.NetRename(1, "\\Registry.ini", "\\DATA\\QLocal\\REG.TXT"), 0xFF00);
  EXPECT_EQ(till2_.NetRename(1, "\\DATA\\QLocal\\00000001.TR1", "\\DATA\\Messages\\M.TXT"), 0xFF00);
  EXPECT_TRUE(LogShows("YQNetExec: rename refused not open to other tills for renaming: " + root_.Path("EXE/POST.sh")));
  EXPECT_EQ(root_.Read("EXE/POST.sh"), "echo mine\n");
  EXPECT_EQ(root_.Read("DATA/QLocal/00000001.TR1"), "queued");

  // The callers' own folders work as before.
  // Sales, card data and print jobs are kept for this till's user alone, what other programs take for
  // its group too.
  struct Put {
    const char *target, *landed;
    unsigned mode;
  } puts[] = {
      {"C:\\Tpro\\DATA\\QLocal\\00000002.TR1", "DATA/QLocal/00000002.TR1", 0600},
      {"\\SPOOL\\001\\RECEIPT\\020001.SP0", "SPOOL/001/RECEIPT/020001.SP0", 0600},
      {"\\DATA\\Messages\\MSG1.TMP", "DATA/Messages/MSG1.TMP", 0660},
      {"C:\\Tpro\\DATA\\TRNRestore\\02000001.TRN", "DATA/TRNRestore/02000001.TRN", 0600},
      {"D:\\EXPORT\\INTRADING\\PROD2.TMP", "EXPORT/INTRADING/PROD2.TMP", 0660},
  };
  for (const char* folder : {"DATA/QLocal", "SPOOL/001/RECEIPT", "DATA/Messages", "DATA/TRNRestore", "EXPORT/INTRADING"})
    paths::MakeDirs(root_.Path(folder));
  for (const Put& p : puts) {
    EXPECT_EQ(till2_.NetPut(1, "DATA\\PAYLOAD.BIN", p.target, "F"), 0) << p.target;
    EXPECT_EQ(root_.Read(p.landed), "STOP\r\n") << p.landed;
    struct stat st {};
    ASSERT_EQ(::stat(root_.Path(p.landed).c_str(), &st), 0) << p.landed;
    EXPECT_EQ(st.st_mode & 0777, p.mode) << p.landed;
  }
  EXPECT_EQ(till2_.NetRename(1, "\\SPOOL\\001\\RECEIPT\\020001.SP0", "\\SPOOL\\001\\RECEIPT\\020001.SP1"), 0);
  EXPECT_EQ(root_.Read("SPOOL/001/RECEIPT/020001.SP1"), "STOP\r\n");
  root_.Write("DATA/REMIN/TILL002.TXT", "OPEN\r\n");
  EXPECT_EQ(till2_.NetFetch(1, "C:\\Tpro\\DATA\\REMIN\\TILL002.TXT", "Temp\\REMCMD002.TXT", "F"), 0);
  EXPECT_EQ(till2_.RemoveFile(1, "C:\\Tpro\\DATA\\REMIN\\TILL002.TXT"), 0);
  EXPECT_EQ(root_.Read("Temp/REMCMD002.TXT"), "OPEN\r\n");
}

// A symbolic link inside the root leads nowhere for a peer: no fetch, put, rename or removal through it.
TEST_F(FileTransferTest, ALinkInsideTheRootIsRefusedForEveryCommand) {
  const std::string outside = root_.Path("../") + "outside-" + std::to_string(::getpid());
  paths::MakeDirs(outside);
  std::ofstream(outside + "/secret.TRN") << "outside";
  paths::MakeDirs(root_.Path("DATA"));
  paths::MakeDirs(root_.Path("DistSQL/Till002"));
  ASSERT_EQ(::symlink(outside.c_str(), root_.Path("DATA/TRN8").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "/secret.TRN").c_str(), root_.Path("DistSQL/Till002/L1.LST").c_str()), 0);
  root_.Write("DATA/PAYLOAD.BIN", "planted");
  EXPECT_EQ(till2_.NetFetch(1, "\\DATA\\TRN8\\secret.TRN", "DATA\\GOT.TRN", "F"), 55 << 8);
  EXPECT_EQ(till2_.NetFetch(1, "\\DistSQL\\Till002\\L1.LST", "DATA\\GOT.TRN", "F"), 55 << 8);
  EXPECT_EQ(till2_.NetPut(1, "DATA\\PAYLOAD.BIN", "\\DATA\\TRN8\\new.TRN", "F"), 55 << 8);
  EXPECT_EQ(till2_.NetRename(1, "\\DistSQL\\Till002\\L1.LST", "\\DistSQL\\Till002\\L1.LS1"), 0xFF00);
  EXPECT_EQ(till2_.RemoveFile(1, "\\DATA\\TRN8\\secret.TRN"), 0xFF00);
  EXPECT_EQ(till2_.FileExists(1, "\\DATA\\TRN8\\secret.TRN"), 0xFF00);
  EXPECT_TRUE(LogShows("YQNetExec: open read refused symbolic link on the way"));
  EXPECT_TRUE(LogShows("YQNetExec: rename refused symbolic link on the way"));
  EXPECT_FALSE(paths::FileExists(root_.Path("DATA/GOT.TRN")));
  EXPECT_FALSE(paths::FileExists(outside + "/new.TRN"));
  EXPECT_TRUE(paths::FileExists(outside + "/secret.TRN"));
  // The folder a put is received in first is no way out either.
  paths::MakeDirs(root_.Path("DATA/QLocal"));
  std::filesystem::remove_all(root_.Path("Temp"));
  ASSERT_EQ(::symlink(outside.c_str(), root_.Path("Temp").c_str()), 0);
  EXPECT_EQ(till2_.NetPut(1, "DATA\\PAYLOAD.BIN", "\\DATA\\QLocal\\00000003.TR1", "F"), 100 << 8);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), std::filesystem::directory_iterator()), 1);
  std::error_code ec;
  std::filesystem::remove_all(outside, ec);
}

TEST_F(FileTransferTest, RenameRemoveExistsOldestAndDirectoryList) {
  struct Rename {
    const char *oldPath, *newPath;
    int result;
    const char* now;
  } renames[] = {
      {"\\DistSQL\\Till002\\A.TXT", "B.TXT", 0, "DistSQL/Till002/B.TXT"},
      {"\\DistSQL\\Till002\\B.TXT", "\\DistSQL\\Till002\\SUB\\C.TXT", 0xFF00, nullptr},   // another folder
      {"\\DistSQL\\Till002\\B.TXT", "\\DistSQL\\Till002\\C.TXT", 0, "DistSQL/Till002/C.TXT"},
      {"A.TXT", "D.TXT", -1, nullptr},                           // refused before sending
      {"\\DistSQL\\Till002\\C.TXT", "\\..\\C.TXT", 0xFF00, nullptr},
  };
  root_.Write("DistSQL/Till002/A.TXT", "a");
  root_.Write("DistSQL/Till002/SUB/X", "");
  for (const Rename& r : renames) {
    EXPECT_EQ(till2_.NetRename(1, r.oldPath, r.newPath), r.result) << r.oldPath << " " << r.newPath;
    if (r.now) { EXPECT_EQ(root_.Read(r.now), "a") << r.now; }
  }
  EXPECT_EQ(till2_.FileExists(1, "\\DistSQL\\Till002\\C.TXT"), 0);
  EXPECT_EQ(till2_.RemoveFile(1, "\\DistSQL\\Till002\\C.TXT"), 0);
  EXPECT_EQ(till2_.FileExists(1, "\\DistSQL\\Till002\\C.TXT"), 0xFF00);
  EXPECT_EQ(till2_.RemoveFile(1, "\\DistSQL\\Till002\\C.TXT"), 0xFF00);

  root_.Write("DistSQL/Till002/Q/X1.TRN", "1");
  root_.Write("DistSQL/Till002/Q/X2.TRN", "2");
  root_.Write("DistSQL/Till002/Q/X3.TXT", "3");
  file::FileSetTimes(root_.Path("DistSQL/Till002/Q/X1.TRN"), 1600000200);
  file::FileSetTimes(root_.Path("DistSQL/Till002/Q/X2.TRN"), 1600000100);
  std::string oldest;
  EXPECT_EQ(till2_.OldestFile(1, "\\DistSQL\\Till002\\Q\\*.trn", oldest), 0);
  EXPECT_EQ(oldest, "\\DistSQL\\Till002\\Q\\X2.TRN");
  EXPECT_EQ(till2_.OldestFile(1, "\\DistSQL\\Till002\\Q\\*.none", oldest), 1);

  EXPECT_EQ(till2_.DirList(1, "\\DistSQL\\Till002\\Q\\*.TRN", "DATA\\LIST.TXT"), 0);
  const std::string list = root_.Read("DATA/LIST.TXT");
  EXPECT_NE(list.find("X1.TRN\r\n"), std::string::npos);
  EXPECT_NE(list.find("X2.TRN\r\n"), std::string::npos);
  EXPECT_EQ(list.find("X3"), std::string::npos);
  // The list file on the serving till is gone; no match fetches nothing.
  EXPECT_EQ(till2_.DirList(1, "\\DistSQL\\Till002\\Q\\*.none", "DATA\\LIST2.TXT"), 0);
  EXPECT_FALSE(paths::FileExists(root_.Path("DATA/LIST2.TXT")));
}

// Whether a file exists, a folder's names and its oldest file are asked of the folder table as every
// other file command is: a peer learns nothing of the settings, databases or logs.
TEST_F(FileTransferTest, ExistsListAndOldestReachOnlyTheFoldersOfTheProtocol) {
  root_.Write("Registry.ini", "[Platform]\n");
  root_.Write("DATA/Till001/KWNET.INI", "settings");
  root_.Write("SQLDATA/BRENLODB81.db", "db");
  root_.Write("DATA/LOG/CURRENT.TXT", "log");
  root_.Write("DistSQL/Till002/L1.LST", "list");
  root_.Write("DistSQL/Till003/L1.LST", "list");
  root_.Write("DistSQL/Common/DB.SQL", "every server's password");
  struct Case {
    const char* path;
    bool open;
  } cases[] = {
      {"\\DistSQL\\Till003\\L1.LST", false},   // another till's outbox
      {"\\DistSQL\\Common\\DB.SQL", false},
      {"\\Registry.ini", false},          {"\\DATA\\Till001\\KWNET.INI", false},
      {"\\SQLDATA\\BRENLODB81.db", false}, {"\\DATA\\LOG\\CURRENT.TXT", false},
      {"\\DistSQL\\Till002\\L1.LST", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(till2_.FileExists(1, c.path), c.open ? 0 : 0xFF00);
    std::string pattern = c.path;
    pattern = pattern.substr(0, pattern.rfind('\\') + 1) + "*";
    std::string oldest;
    EXPECT_EQ(till2_.OldestFile(1, pattern.c_str(), oldest), c.open ? 0 : 1);
    file::FileRemove(root_.Path("DATA/GOT.LST"));
    EXPECT_EQ(till2_.DirList(1, pattern.c_str(), "DATA\\GOT.LST"), 0);
    EXPECT_EQ(paths::FileExists(root_.Path("DATA/GOT.LST")), c.open);
  }
  EXPECT_TRUE(LogShows("YQNetExec: exists refused not open to other tills for looking: " + root_.Path("Registry.ini")));
  EXPECT_TRUE(LogShows("YQNetExec: list refused not open to other tills for looking"));
  EXPECT_TRUE(LogShows("YQNetExec: oldest refused not open to other tills for looking"));
}

// The data master's outboxes and the database scripts it makes on request are each open to their
// own till only: till 2 reaches its own, never till 3's, nor the whole configuration.
TEST_F(FileTransferTest, ATillReachesOnlyItsOwnOutboxAndDatabaseScript) {
  root_.Write("DistSQL/Common/DB002.SQL", "till 2's database");
  root_.Write("DistSQL/Common/DB003.SQL", "till 3's database");
  root_.Write("DistSQL/Common/DB.SQL", "every server's password");
  root_.Write("DistSQL/Till002/UPD.SQL", "2");
  root_.Write("DistSQL/Till003/UPD.SQL", "3");
  struct Case {
    const char* path;
    int fetched;
  } cases[] = {
      {"\\DistSQL\\Common\\DB002.SQL", 0},       {"\\DistSQL\\Till002\\UPD.SQL", 0},
      {"\\DistSQL\\Common\\DB003.SQL", 55 << 8}, {"\\DistSQL\\Till003\\UPD.SQL", 55 << 8},
      {"\\DistSQL\\Common\\DB.SQL", 55 << 8},    {"\\DistSQL\\Common\\db003.sql", 55 << 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(till2_.NetFetch(1, c.path, "DATA\\GOT.SQL", "F"), c.fetched) << c.path;
    EXPECT_EQ(till2_.RemoveFile(1, c.path), c.fetched ? 0xFF00 : 0) << c.path;
  }
  EXPECT_TRUE(paths::FileExists(root_.Path("DistSQL/Common/DB003.SQL")));
  EXPECT_TRUE(paths::FileExists(root_.Path("DistSQL/Till003/UPD.SQL")));
  EXPECT_FALSE(paths::FileExists(root_.Path("DistSQL/Common/DB002.SQL")));
}

// A list file holds at most kListNamesMax names, and a till that leaves its list files unfetched gets
// no more of them.
TEST_F(FileTransferTest, ListFilesAreCappedInNamesAndInNumber) {
  paths::MakeDirs(root_.Path("DistSQL/Till002/Big"));
  for (int i = 0; i < kListNamesMax + 5; ++i) std::ofstream(root_.Path("DistSQL/Till002/Big/F" + std::to_string(i)));
  EXPECT_EQ(till2_.DirList(1, "\\DistSQL\\Till002\\Big\\*", "DATA\\BIG.LST"), 0);
  std::vector<std::string> lines;
  ASSERT_TRUE(text::ReadLines(root_.Path("DATA/BIG.LST"), lines));
  EXPECT_EQ(lines.size(), static_cast<size_t>(kListNamesMax));
  EXPECT_TRUE(LogShows(text::Format("YQNetExec: list of \\DistSQL\\Till002\\Big\\* cut at %d names", kListNamesMax)));

  // Till 9 asks for lists from one thread after another and fetches none.
  root_.Write("DistSQL/Till009/L1.LST", "list");
  RawTill till9(9, port_);
  for (uint32_t thread = 1; thread <= kListFilesPerTill + 1; ++thread) {
    std::vector<uint8_t> request(12 + 502, 0);
    EncodeHeader({kMagicRequest, 9, thread, 1, 0, 502, 0}, request.data());
    PutU16(request.data() + 12, YQCMD_DIRLIST);
    PutText(request.data() + 14, 250, "\\DistSQL\\Till009\\*.LST");
    ASSERT_TRUE(till9.Send(request, 1, port_));
    const std::vector<uint8_t> reply = till9.Receive(3000);
    ASSERT_GE(reply.size(), 12u);
    EXPECT_EQ(reply[11], thread <= static_cast<uint32_t>(kListFilesPerTill) ? 0 : 2) << thread;
  }
  EXPECT_TRUE(LogShows(text::Format("YQNetExec: list refused, till 9 left %d list files", kListFilesPerTill)));
  // Another till's lists are not held up by them.
  root_.Write("DistSQL/Till002/L1.LST", "list");
  EXPECT_EQ(till2_.DirList(1, "\\DistSQL\\Till002\\*.LST", "DATA\\MINE.LST"), 0);
  EXPECT_EQ(root_.Read("DATA/MINE.LST"), "L1.LST\r\n");
}

// What another till left in the temporary folder goes once it has lain there long enough: a put
// never ended, a list never fetched. Files of other names, and fresh ones, stay.
TEST_F(FileTransferTest, WhatPeersLeftInTheTemporaryFolderIsCleanedOnceOld) {
  const uint32_t now = 1700000000;
  struct Case {
    const char* name;
    uint32_t age;
    bool removed;
  } cases[] = {
      {"YQPUT09AB12CD", kLeftoverAgeSeconds + 1, true},  {"DIR009_0000004D.LST", kLeftoverAgeSeconds + 1, true},
      {"YQPUT09EF34GH", 10, false},                     {"DIR009_0000004E.LST", 10, false},
      {"TILL1.TXT", kLeftoverAgeSeconds + 1, false},     {"REMCMD002.TXT", kLeftoverAgeSeconds + 1, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(root_.Write(std::string("Temp/") + c.name, "x"));
    file::FileSetTimes(root_.Path(std::string("Temp/") + c.name), now - c.age);
  }
  EXPECT_EQ(CleanPeerLeftovers(now), 2);
  for (const Case& c : cases)
    EXPECT_EQ(paths::FileExists(root_.Path(std::string("Temp/") + c.name)), !c.removed) << c.name;
}

// A put counts what it received: beyond kPutMaxBytes it ends, its temporary file removed, the target
// as it was.
TEST_F(FileTransferTest, APutBeyondItsCapEndsAndLeavesTheTarget) {
  root_.Write("DATA/TRN8/T.TRN", "old");
  CPartner partner;
  partner.source = 9;
  PutSlots slots;
  std::vector<uint8_t> open(kPktMaxSize, 0);
  PutU16(open.data(), YQCMD_OPENWRITE_F);
  PutText(open.data() + 2, 250, "\\DATA\\TRN8\\T.TRN");
  uint8_t reply[kPktMaxSize];
  uint16_t length = 0;
  ASSERT_EQ(ServeOpenWrite(YQCMD_OPENWRITE_F, 9, open.data(), reply, &length, partner, slots), 0);
  ASSERT_TRUE(partner.file);
  const std::string temp = partner.tempName;
  EXPECT_EQ(slots.Open(9), 1);
  std::vector<uint8_t> block(4 + kBlockMax, 'x');
  PutU16(block.data(), YQCMD_PUTBLOCK);
  PutU16(block.data() + 2, kBlockMax);
  EXPECT_EQ(ServePutBlock(block.data(), 4 + kBlockMax, partner), 0);
  partner.putBytes = kPutMaxBytes - kBlockMax + 1;   // as after some 47,000 blocks
  EXPECT_EQ(ServePutBlock(block.data(), 4 + kBlockMax, partner), 57);
  EXPECT_FALSE(partner.file);
  EXPECT_FALSE(paths::FileExists(temp));
  EXPECT_EQ(slots.Open(9), 0);
  EXPECT_EQ(root_.Read("DATA/TRN8/T.TRN"), "old");
}

// Open puts are bounded per till and in all; the bound gives kPutBusy until a put ends.
TEST(PutSlotsTest, BoundsPerTillAndInAll) {
  PutSlots slots;
  for (int i = 0; i < PutSlots::kPerTill; ++i) ASSERT_TRUE(slots.Take(9));
  EXPECT_FALSE(slots.Take(9));
  slots.Give(9);
  EXPECT_TRUE(slots.Take(9));
  for (int till = 1; slots.Open() < PutSlots::kInAll; ++till)
    if (till != 9) { ASSERT_TRUE(slots.Take(till)) << till; }
  EXPECT_FALSE(slots.Take(200));   // a till that holds none
  slots.Give(1);
  EXPECT_TRUE(slots.Take(200));
  slots.Give(123);   // a till that holds none gives nothing back
  EXPECT_EQ(slots.Open(), PutSlots::kInAll);
}

// Till 9 opens put after put and ends none: past its bound it is told it is busy, each idle put is
// ended after kTransferIdleMaxMs with its temporary file, and then puts are taken again.
class IdlePutTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    ASSERT_EQ(till1_.Start(TillOptions(1, false)), 1);
  }
  uint8_t OpenPut(RawTill& till9, uint32_t thread) {
    std::vector<uint8_t> open(12 + 256, 0);
    EncodeHeader({kMagicRequest, 9, thread, 1, 0, 256, 0}, open.data());
    PutU16(open.data() + 12, YQCMD_OPENWRITE_F);
    PutText(open.data() + 14, 250, "\\DATA\\TRN8\\NEW.TRN");
    if (!till9.Send(open, 1, port_)) return 0xEE;
    const std::vector<uint8_t> reply = till9.Receive(3000);
    return reply.size() >= 12 ? reply[11] : 0xEE;
  }
  int Temporaries() {
    int n = 0;
    file::FileNames(root_.Path("Temp"), "YQPUT*", [&](const std::string&) { ++n; });
    return n;
  }
  CYQNet till1_;
};

TEST_F(IdlePutTest, PutsPastTheBoundAreBusyAndIdleOnesEnd) {
  paths::MakeDirs(root_.Path("DATA/TRN8"));
  RawTill till9(9, port_);
  for (uint32_t thread = 1; thread <= PutSlots::kPerTill; ++thread) ASSERT_EQ(OpenPut(till9, thread), 0) << thread;
  EXPECT_EQ(OpenPut(till9, 100), kPutBusy);
  EXPECT_TRUE(LogShows(text::Format("YQNetExec: open write of till 9 refused, %d puts open", PutSlots::kPerTill)));
  EXPECT_EQ(till1_.OpenPuts(), PutSlots::kPerTill);
  EXPECT_EQ(Temporaries(), PutSlots::kPerTill);
  till1_.AgePartners(kTransferIdleMaxMs - 1000);
  EXPECT_EQ(till1_.OpenPuts(), PutSlots::kPerTill);
  till1_.AgePartners(1000);
  EXPECT_EQ(till1_.OpenPuts(), 0);
  EXPECT_EQ(Temporaries(), 0);
  EXPECT_TRUE(LogShows("YQNet: put of till 9 idle for 30 s, ended"));
  EXPECT_EQ(OpenPut(till9, 101), 0);
}

std::tm g_ClockSet{};
bool FakeClock(const std::tm& t) {
  g_ClockSet = t;
  return true;
}

TEST_F(FileTransferTest, DateTimeTakenFromAnotherTillThroughTheClockInterface) {
  EXPECT_EQ(till2_.TakeDateTime(1), 1);   // setting the clock is off by default
  clock::SetClockHandler(&FakeClock);
  const std::time_t now = std::time(nullptr);
  EXPECT_EQ(till2_.TakeDateTime(1), 0);
  clock::SetClockHandler(nullptr);
  std::tm lt{};
  localtime_r(&now, &lt);
  EXPECT_EQ(g_ClockSet.tm_year, lt.tm_year);
  EXPECT_EQ(g_ClockSet.tm_mday, lt.tm_mday);
}

TEST_F(FileTransferTest, MasterOnlySettingAndOtherTillsNumberAreRefused) {
  SetMasterTillOverride(1);
  uint8_t* request = till1_.GetSendBuffer();
  PutU16(request, YQCMD_PARAMGET);
  PutU16(request + 2, 0);
  PutText(request + 4, 100, "TIMEOUT");
  int error = 0;
  till1_.SendWait(2, 312, &error);
  EXPECT_EQ(error, 38656);   // status 151 from a till that is not the master
  const uint8_t* reply = till2_.SendWait(1, 312, &error);
  request = till2_.GetSendBuffer();
  PutU16(request, YQCMD_PARAMGET);
  PutText(request + 4, 100, "NOSUCHKEY");
  reply = till2_.SendWait(1, 312, &error);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(GetU32(reply + 4), 0u);   // not found
  SetMasterTillOverride(0);

  request = till2_.GetSendBuffer();
  PutU16(request, YQCMD_SETTRNNO);
  PutU32(request + 2, 2);   // names till 2, sent to till 1
  PutU32(request + 6, 5);
  till2_.SendWait(1, 210, &error);
  EXPECT_EQ(error, 30720);
  // Naming the till it is sent to: refused with 119 while that till trades, taken when it does not.
  NetHooks().tradingActive = [] { return true; };
  uint32_t stored = 0;
  static uint32_t* kept = nullptr;
  kept = &stored;
  NetHooks().trnnoSet = [](uint32_t value) {
    *kept = value;
    return true;
  };
  for (const bool trading : {true, false}) {
    if (!trading) NetHooks().tradingActive = [] { return false; };
    request = till2_.GetSendBuffer();
    PutU16(request, YQCMD_SETTRNNO);
    PutU32(request + 2, 1);
    PutU32(request + 6, 0x01000007);
    till2_.SendWait(1, 210, &error);
    EXPECT_EQ(error, trading ? 119 << 8 : 0);
    EXPECT_EQ(stored, trading ? 0u : 0x01000007u);
  }
  NetHooks().tradingActive = nullptr;
  NetHooks().trnnoSet = nullptr;
}

// A handler that holds its packet-processing thread until the test lets go of the gate its request
// names (0 or 1, the byte after the code).
std::atomic<int> g_Held{0};
std::atomic<bool> g_Let[2];

uint16_t HoldingHandler(uint16_t, const uint8_t* request, uint8_t*, uint16_t*) {
  ++g_Held;
  const std::atomic<bool>& let = g_Let[request[2] & 1];
  for (int i = 0; i < 1000 && !let; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return 0;
}

// Till 9 driven by hand towards till 1, with both of till 1's packet-processing threads held by
// requests of two other threads of till 9 (ids 78 and 79).
class HeldThreadsTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    g_Held = 0;
    g_Let[0] = g_Let[1] = false;
    ASSERT_EQ(till1_.Start(TillOptions(1)), 1);
    till1_.RegisterHandler(50, HoldingHandler);
    ASSERT_TRUE(till9_.emplace(9, port_).open);
  }
  void TearDown() override {
    g_Let[0] = g_Let[1] = true;
    till1_.Stop();
    NetFixture::TearDown();
  }
  // A request of a thread of till 9: the header, the code and the bytes after it.
  std::vector<uint8_t> Request(uint32_t thread, uint8_t sequence, uint16_t code, const std::string& rest) {
    std::vector<uint8_t> packet(12 + 2 + rest.size());
    EncodeHeader({kMagicRequest, 9, thread, 1, sequence, static_cast<uint16_t>(2 + rest.size()), 0}, packet.data());
    PutU16(packet.data() + 12, code);
    std::memcpy(packet.data() + 14, rest.data(), rest.size());
    return packet;
  }
  std::string PathField(const char* path) {
    std::string field(254, '\0');
    PutText(reinterpret_cast<uint8_t*>(field.data()), 250, path);
    return field;
  }
  void HoldBothThreads() {
    ASSERT_TRUE(till9_->Send(Request(78, 0, 50, std::string(1, '\0')), 1, port_));
    ASSERT_TRUE(till9_->Send(Request(79, 0, 50, std::string(1, '\1')), 1, port_));
    for (int i = 0; i < 300 && g_Held < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(g_Held.load(), 2);
  }
  // The replies of the next `n` datagrams by requesting thread; empty when fewer came.
  std::map<uint32_t, std::vector<std::vector<uint8_t>>> Replies(int n) {
    std::map<uint32_t, std::vector<std::vector<uint8_t>>> by;
    for (int i = 0; i < n; ++i) {
      std::vector<uint8_t> reply = till9_->Receive(3000);
      if (reply.size() < 12) return {};
      by[DecodeHeader(reply.data()).thread].push_back(reply);
    }
    return by;
  }
  CYQNet till1_;
  std::optional<RawTill> till9_;
};

TEST_F(HeldThreadsTest, TheBlocksOfAFetchAreAnsweredWhileBothThreadsAreHeld) {
  const std::string data = Bytes(3000, 5);
  ASSERT_TRUE(root_.Write("DATA/TRN8/SRC.TRN", data));
  ASSERT_TRUE(till9_->Send(Request(77, 0, YQCMD_OPENREAD_F, PathField("\\DATA\\TRN8\\SRC.TRN")), 1, port_));
  std::vector<uint8_t> first = till9_->Receive(3000);
  ASSERT_EQ(first.size(), 12u + 8 + 1408);
  HoldBothThreads();
  ASSERT_TRUE(till9_->Send(Request(77, 1, YQCMD_NEXTBLOCK, ""), 1, port_));
  std::vector<uint8_t> second = till9_->Receive(3000);
  ASSERT_EQ(second.size(), 12u + 4 + 1412);
  EXPECT_EQ(DecodeHeader(second.data()).thread, 77u);
  EXPECT_EQ(std::string(second.begin() + 16, second.end()), data.substr(1408, 1412));
  g_Let[0] = g_Let[1] = true;
  EXPECT_EQ(Replies(2).size(), 2u);   // 78 and 79
}

TEST_F(HeldThreadsTest, APutIsAnsweredWhileBothThreadsAreHeld) {
  ASSERT_TRUE(root_.Write("DATA/TRN8/TARGET.TRN", "the old bill"));
  HoldBothThreads();
  // The open and the blocks of a transfer are answered on receipt: no packet-processing thread is
  // needed for them.
  ASSERT_TRUE(till9_->Send(Request(77, 0, YQCMD_OPENWRITE_F, PathField("\\DATA\\TRN8\\TARGET.TRN")), 1, port_));
  std::vector<uint8_t> opened = till9_->Receive(3000);
  ASSERT_EQ(opened.size(), 12u + 2);
  EXPECT_EQ(GetU16(opened.data() + 12), 7);
  std::string block = "xx" "hello";
  PutU16(reinterpret_cast<uint8_t*>(block.data()), 5);
  ASSERT_TRUE(till9_->Send(Request(77, 1, YQCMD_PUTBLOCK, block), 1, port_));
  std::vector<uint8_t> written = till9_->Receive(3000);
  ASSERT_GE(written.size(), 12u);
  EXPECT_EQ(DecodeHeader(written.data()).thread, 77u);
  EXPECT_EQ(written[8], 1);    // the block's sequence, with its status 0
  EXPECT_EQ(written[11], 0);
  EXPECT_EQ(root_.Read("DATA/TRN8/TARGET.TRN"), "hello");
  g_Let[0] = g_Let[1] = true;
  EXPECT_EQ(Replies(2).size(), 2u);   // 78 and 79
}

TEST_F(HeldThreadsTest, AnOpenAndABlockBehindAnEarlierRequestOfTheirThreadWaitForIt) {
  ASSERT_TRUE(root_.Write("DATA/TRN8/TARGET.TRN", "the old bill"));
  HoldBothThreads();
  // Thread 77's first request waits in the ring for a packet-processing thread; the open and the
  // block right behind it must wait behind it too, in their order (the block would find no open
  // file before its open).
  ASSERT_TRUE(till9_->Send(Request(77, 0, 50, std::string(1, '\0')), 1, port_));
  ASSERT_TRUE(till9_->Send(Request(77, 1, YQCMD_OPENWRITE_F, PathField("\\DATA\\TRN8\\TARGET.TRN")), 1, port_));
  std::string block = "xx" "hello";
  PutU16(reinterpret_cast<uint8_t*>(block.data()), 5);
  ASSERT_TRUE(till9_->Send(Request(77, 2, YQCMD_PUTBLOCK, block), 1, port_));
  EXPECT_TRUE(till9_->Receive(300).empty());
  EXPECT_EQ(root_.Read("DATA/TRN8/TARGET.TRN"), "the old bill");
  // One thread is let go: it takes 77's request, then the open and then the block.
  g_Let[0] = true;
  auto by = Replies(4);   // 78's and 77's three
  ASSERT_EQ(by[77].size(), 3u);
  EXPECT_EQ(by[77][0][8], 0);                     // the first request's reply
  EXPECT_EQ(by[77][1][8], 1);                     // the open's
  EXPECT_EQ(GetU16(by[77][1].data() + 12), 7);
  EXPECT_EQ(by[77][2][8], 2);                     // the block's, with its status 0
  EXPECT_EQ(by[77][2][11], 0);
  EXPECT_EQ(root_.Read("DATA/TRN8/TARGET.TRN"), "hello");
  g_Let[1] = true;
  EXPECT_EQ(Replies(1).count(79), 1u);
}

}  // namespace
