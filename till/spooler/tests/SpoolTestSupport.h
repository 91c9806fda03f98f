// Fixture of the spooler tests: a fresh root with both databases, this till as till 1, the log open,
// and helpers for printer rows, job files and the spooler's rounds.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "db/testing/PreparedDatabases.h"
#include "db/records/SettingsRecords.h"
#include "db/setup/SetupDB.h"
#include "platform/file/FileMeta.h"
#include "platform/net/TcpSocket.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/opdb/TillDBConn.h"
#include "till/spooler/IpPrinter.h"
#include "till/spooler/PrinterList.h"
#include "till/spooler/SpoolWriter.h"

namespace spooltest {

inline constexpr const char* kConnect = "Provider=SQLOLEDB;Server=\\BRENLOSQL";

// A loopback port nobody listens on any more: a printer there does not answer (0 when none was had).
inline uint16_t ClosedLoopbackPort() {
  brenlo::net::TcpSocket probe;
  return probe.Listen(0x7F000001, 0) == 0 ? probe.LocalPort() : 0;
}

// A printer on a loopback listener: it takes the job's bytes and answers each status request DLE EOT n
// with the byte `answer(n)`. The bytes received are kept without the status requests; a request cut
// between two reads is answered once its last byte came.
struct ListeningPrinter {
  brenlo::net::TcpSocket listener, peer;
  std::string received;
  std::function<char(int)> answer = [](int) { return '\x12'; };
  void Poll() {
    if (!peer.IsOpen()) listener.Accept(peer);
    char buf[256];
    int err = 0;
    for (int n; (n = peer.Receive(buf, sizeof buf, &err)) > 0;) {
      unread_.append(buf, static_cast<size_t>(n));
      size_t i = 0;
      for (; i < unread_.size(); ++i) {
        if (unread_[i] == 0x10 && (i + 1 == unread_.size() || unread_[i + 1] == 0x04)) {
          if (i + 2 >= unread_.size()) break;   // the rest of the request comes with the next read
          const char a = answer(unread_[i + 2]);
          peer.Send(&a, 1, &err);
          i += 2;
        } else {
          received += unread_[i];
        }
      }
      unread_.erase(0, i);
    }
  }

 private:
  std::string unread_;   // the start of a status request, its last bytes not read yet
};

class SpoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<brenlo::paths::TempRoot>();
    g_TillNo = 1;
    ASSERT_TRUE(dbtesting::CopyPreparedDatabases(*root_)) << "database set-up failed";
    ASSERT_EQ(DBConnect(kConnect, "", "", "BRENLODB81"), 1);
    ASSERT_EQ(DBSetDefaultDB("BRENLODB81"), 1);
    ASSERT_NE(DBConnInit(kConnect), 0);
    LogOpen();
    brenlo::spooler::SpoolWriterReset();
  }
  void TearDown() override {
    brenlo::spooler::PrinterListFree();
    brenlo::spooler::IPPrintersClose();
    brenlo::spooler::SetIpPrinterPort(9100);
    LogClose();
    DBConnMapClear();
    DBClose();
    root_.reset();
  }

  // An active Printers row of this till.
  static void Printer(const char* name, int link, const char* port = "", const char* type = "") {
    cfgprt_def rec{};
    rec.Active = 1;
    rec.TillNo = 1;
    brenlo::text::CopyToField(rec.Name, name);
    brenlo::text::CopyToField(rec.Port, port);
    brenlo::text::CopyToField(rec.Type, type);
    rec.Link = static_cast<int16_t>(link);
    CPrinter prt;
    ASSERT_NE(prt.AddUpdate(rec), 0);
    // The address of a network printer is longer than the record's field: the column holds it whole.
    const std::string sql = brenlo::text::Format("UPDATE Printers SET Port='%s' WHERE TillNo=1 AND Name='%s'", port, name);
    ASSERT_EQ(1, DBExec(sql.c_str()));
  }

  // The job files of a printer folder of this till, by name.
  std::vector<std::string> Jobs(const std::string& printer) const {
    std::vector<std::string> names;
    brenlo::file::FileList(brenlo::paths::Map("SPOOL\\001\\" + printer), "*.SP?",
                           [&](const std::string& n, uint32_t) { names.push_back(n); });
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string LogText() const { return root_->Read("DATA/LOG/CURRENT.TXT"); }
  int LogCount(const std::string& text) const {
    std::istringstream in(LogText());
    std::string line;
    int n = 0;
    while (std::getline(in, line))
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

  std::unique_ptr<brenlo::paths::TempRoot> root_;
};

}  // namespace spooltest
