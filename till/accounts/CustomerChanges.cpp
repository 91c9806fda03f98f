/*
 * Stores and deletes customers and passes each change on as an SQL script. The customer table is
 * changed first or alongside, the script is written to the work file of kScriptName, DB1Deliver
 * sends it, RTCustomerExport copies it for the back office, and the work file is removed last.
 * Update and CustomerDelete append to the same work file, so a script that could not be delivered
 * goes out with the next change. The export's result does not alter what either of them returns.
 */
#include "till/accounts/CustomerChanges.h"

#include <cstdio>
#include <ctime>

#include "db/DBConn.h"
#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/file/FileCopy.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/opdb/Distribute.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/TillDBConn.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::text::Format;

namespace {

constexpr const char* kScriptName = "CUSTOMER";

SYSTEMTIME LocalNow() { return brenlo::opdb::LocalSystemTimeNow(); }

// Stores the record on the connection in use (this till's, or the data master's); the stored row is
// copied back into the record whether or not the store succeeded.
bool Store(customer_def& record, bool isNew, std::string& error) {
  CCustomer1 c;
  if (isNew) {
    // Checked before the insert so that a typed number already in use gives the operator a reason.
    // The other failures here leave `error` empty.
    if (!CustomerNumbersAutomatic() && c.Equ(record.ID)) {
      error = Format("Customer %d already exists!", record.ID);
      return false;
    }
    if (!c.OpenTable() || !c.AddNew()) return false;
  } else if (!c.Equ(record.ID)) {
    // Equ places `c` on the row to be changed; the Assign below then replaces its fields and
    // Update writes them to that row.
    return false;
  }
  c.Assign(record);
  const bool stored = c.Update(0) != 0;
  int id = record.ID;
  // An automatic number exists only once the row is inserted, so it is asked of the object that
  // made the insert. It is needed for the read-back below.
  if (stored && isNew && CustomerNumbersAutomatic()) id = static_cast<int>(c.GetIdentity());
  CCustomer1 back;
  if (back.Equ(id)) record = back.m_Rec;
  return stored;
}

}  // namespace

bool CCustomerControl1::Update(customer_def& record, bool isNew, std::string& error) {
  error.clear();
  const int master = GetDataMasterTill();
  std::string server;   // empty: this till's own database
  if (isNew) {
    record.CreationTime = LocalNow();
    // Only a new customer goes to the data master's database. A changed one is stored here, and
    // the data master learns of it from the delivered script.
    if (master != g_TillNo) {
      char name[301] = {};
      if (tilldb::GetComputerNameOfTill(master, name, 300) != 0) {
        error = Format("Could not find till %d", master);
        return false;
      }
      server = name;
    }
  } else {
    record.ModifiedTime = LocalNow();
  }
  const std::string work = brenlo::opdb::DB1WorkScript(kScriptName);
  {
    // Store and the read for the script must use the same connection, so both stand inside this
    // block. The block ends before DBExecSQLFile, which has to run on this till's own database
    // again.
    CUseConnection use(server.empty() ? nullptr : server.c_str());
    if (!use.IsConnOK()) {
      int32_t state = 0;
      std::string text;
      DBGetError(state, text);
      LogPrintf("CCustomerControl1::Update fail %s %d", server.c_str(), state);
      error = "Could not connect to datamaster";
      return false;
    }
    if (!Store(record, isNew, error)) return false;
    // The stored row as a change script, appended to this till's work script.
    ScriptFile file;
    if (!file.Open(work, true)) {
      error = "Successful update, script open failed";
      return false;
    }
    CCustomer1 c;
    if (c.Equ(record.ID)) c.AAScriptRecord(&file);
    file.Close();
  }
  // The row is already stored when this fails: the result is false with `error` empty, and the
  // work script stays for the next change to carry.
  if (!brenlo::opdb::DB1Deliver(kScriptName, nullptr, true)) return false;
  // A new customer stored on the data master is run here at once; the data master's monitor sends it
  // to the other tills.
  if (!server.empty()) DBExecSQLFile(work.c_str());
  // Must come before the remove, since the export copies the work script itself.
  RTCustomerExport(record.ID, work);
  std::remove(work.c_str());
  return true;
}

// False with an empty `error` means either that the customer was not found or that the script was
// not delivered; in the second case the row here is already gone.
bool CustomerDelete(int customer, std::string& error) {
  error.clear();
  CCustomer1 c;
  if (!c.Equ(customer)) return false;
  const std::string work = brenlo::opdb::DB1WorkScript(kScriptName);
  ScriptFile file;
  // Opened before the row is deleted, so a script that cannot be written leaves the customer in
  // place.
  if (!file.Open(work, true)) {
    error = Format("Could not open SCript file\n%s", work.c_str());
    return false;
  }
  const std::string table = c.get_Name();
  c.Delete();
  // The IF EXISTS lets the script run without effect on a till where the customer is already gone.
  file.Printf("IF EXISTS (SELECT [ID] FROM %s WHERE [ID]=%d) \n BEGIN\n DELETE FROM [%s] WHERE [ID]=%d\n END\n--->GO\n", table.c_str(),
              customer, table.c_str(), customer);
  file.Close();
  const bool delivered = brenlo::opdb::DB1Deliver(kScriptName, nullptr, true);
  CCustomerControl1::RTCustomerExport(customer, work);
  if (delivered) std::remove(work.c_str());   // else the next change of this till carries it
  return delivered;
}

// Places the script by one of three ways: queued for outbound transfer, copied locally when this
// till is the master, or sent to the master over the network. Each writes a .TMP name first and
// renames it to .SQL, so a reader looking for .SQL files does not meet a half-written one.
bool CCustomerControl1::RTCustomerExport(int customer, const std::string& script) {
  std::string folder;
  if (!CfgSysGetString("ExpoFixPath", folder)) return false;
  // Trailing blanks and backslashes go because the names below add their own separator.
  folder = brenlo::text::TrimRight(folder);
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  if (folder.empty() || CfgSysInt("RTCustomerExport") == 0) return false;
  if (CfgSysInt("ExportFixedUseFtp") != 0) {
    const std::string local = brenlo::paths::Map("WORK\\ExpoFix");
    brenlo::paths::MakeDirs(local);
    const std::string tmp = local + Format("/CUSTOMER%d.TMP", customer), sql = local + Format("/CUSTOMER%d.SQL", customer);
    if (!brenlo::file::CopyFileReplacing(script, tmp)) {
      LogPrintf("CCustomerControl1::RTCustomerExport fail 22");
      return false;
    }
    if (!brenlo::file::MoveFile(tmp, sql)) {
      LogPrintf("CCustomerControl1::RTCustomerExport fail 33");
      return false;
    }
    const std::time_t t = std::time(nullptr);
    std::tm day{};
    localtime_r(&t, &day);
    std::string remote = folder;
    const size_t at = remote.find("${DATE}");
    // Only the first "${DATE}" is replaced, by the local date: 5 March 2031 gives 20310305. The 7
    // is the length of the marker.
    if (at != std::string::npos)
      remote.replace(at, 7, Format("%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday));
    auto xfer = brenlo::transaction::TranHooks().outReachSetXferTo;
    if (!xfer) {
      if (LogOnce("OutReachSetXferTo"))
        LogPrintf("CCustomerControl1::RTCustomerExport: outbound transfer not available");
      return false;
    }
    return xfer(local.c_str(), "*.SQL", remote.c_str(), 6, 0) != 0;
  }
  const std::string target = folder + Format("\\INTRADING\\CUSTOMER%d.SQL", customer);
  const std::string temp = folder + Format("\\INTRADING\\CUSTOMER%d.TMP", customer);
  const int master = brenlo::network::MasterTill();
  if (master == g_TillNo) {
    const std::string t = brenlo::paths::Map(temp), s = brenlo::paths::Map(target);
    if (t.empty() || !brenlo::file::CopyFileReplacing(script, t)) {
      LogPrintf("CCustomerControl1::RTCustomerExport fail 2");
      return false;
    }
    if (!brenlo::file::MoveFile(t, s)) {
      LogPrintf("CCustomerControl1::RTCustomerExport fail 3");
      return false;
    }
    return true;
  }
  brenlo::network::CYQNet& net = brenlo::network::TheYQNet();
  if (const int rc = net.NetPut(master, script.c_str(), temp.c_str(), "F"); rc != 0) {
    LogPrintf("CCustomerControl1::RTCustomerExport 12 %d", rc);
    return false;
  }
  // Frees the name in case an earlier export of this customer is still waiting there. The result
  // is ignored, since there may be nothing to remove.
  net.RemoveFile(master, target.c_str());
  if (const int rc = net.NetRename(master, temp.c_str(), target.c_str()); rc != 0) {
    LogPrintf("CCustomerControl1::RTCustomerExport fail 13 %d", rc);
    return false;
  }
  return true;
}
