// The transaction export writer: when a file is written, for which target, under which name. Every file
// is a job of the pseudo printer "00CASHRSP" or "00CASHRS2"; the spooler, not this code, creates the
// file in the target's folder.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/ConfigCache.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/exchange/CashRsp.h"
#include "till/exchange/CashRspFields.h"
#include "till/opdb/DayState.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/spooler/PrtNotify.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;
using namespace cashrsp;

namespace {

std::time_t (*&Clock())() {
  static std::time_t (*clock)() = nullptr;
  return clock;
}

CashRspTablesWalk& OpenTables() {
  static CashRspTablesWalk walk = nullptr;
  return walk;
}

int Enabled() {
  int on = 0;
  CfgSysGetInt("CashRspEnable", &on);
  return on != 0;
}

// A per-till setting read once for the life of the process.
int OnceSetting(std::atomic<int>& slot, const char* key) {
  int v = slot.load();
  if (v != -1) return v;
  v = 0;
  IniGetInt(nullptr, key, &v);
  if (v == -1) v = 0;
  slot = v;
  return v;
}
std::atomic<int> g_silent{-1};
std::atomic<int> g_depositsMode{-1};

// Logs a target that could not be opened once per target and cause, so a lost export is seen.
void LogOpenFailure(const std::string& target, const char* cause) {
  if (LogOnce("CashRspOpenFile " + target + ": " + cause)) LogPrintf("CashRspOpenFile %s: %s", target.c_str(), cause);
}

// Writes one file of `name` to each configured target: header line, the records of `body`, close and
// release. The number of targets written.
int WriteTargets(const std::string& name, const std::function<void(SpoolJob*)>& body) {
  int written = 0;
  for (const char* target : {"CASHRSP", "CASHRS2"}) {
    std::string token;
    SpoolJob* job = CashRspOpenFile(target, token);
    if (!job) continue;
    brenlo::spooler::SpoolFileHeader(job, "=" + token + "\\" + name);
    body(job);
    const int rc = brenlo::spooler::spoolw_close(job, 1);
    brenlo::spooler::PrinterRelease(target);
    if (rc != 0) {
      LogPrintf("CashRsp %s: %s not handed to the spooler (%d)", target, name.c_str(), rc);
      continue;
    }
    ++written;
  }
  return written;
}

std::string TradingDateField() { return "," + DateText(static_cast<std::time_t>(TradingDateGet())); }

uint32_t TakeNumber() {
  auto take = brenlo::transaction::TranHooks().trnnoGet;
  if (!take) {
    brenlo::transaction::TranServiceMissing("TrnnoGet");
    return 0;
  }
  return take();
}

struct PostCtx {
  int count = 0;
  SpoolJob* job = nullptr;
};

}  // namespace

std::time_t CashRspNow() { return Clock() ? Clock()() : std::time(nullptr); }
void CashRspClockSet(std::time_t (*clock)()) { Clock() = clock; }
void CashRspOpenTablesSet(CashRspTablesWalk walk) { OpenTables() = walk; }

std::string CashRspFileSuffix() {
  int extended = 0;
  CfgSysGetInt("CashRspExtendedFilenames", &extended);
  if (!extended) return "";
  static std::mutex lock;
  static std::string last;
  static int counter = 0;
  const std::string now = TimeFormat(CashRspNow(), "%Y%m%d%H%M%S");
  std::lock_guard<std::mutex> hold(lock);
  counter = now == last ? counter + 1 : 0;
  last = now;
  return Format("_%s%03d", now.c_str(), counter);
}

SpoolJob* CashRspOpenFile(const char* target, std::string& token) {
  const std::string name = target ? target : "";
  const char* column = name == "CASHRSP" ? "CashRsp" : (name == "CASHRS2" ? "CashRspAltPath" : nullptr);
  if (!column) return nullptr;
  std::string folder;
  if (!CfgSysGetString(column, folder) || brenlo::text::TrimRight(folder).empty()) return nullptr;
  token = Format("${%s}", column);
  SpoolJob* job = brenlo::spooler::spoolw_open1(("00" + name).c_str());
  if (!job) {
    LogOpenFailure(name, "job not opened");
    return nullptr;
  }
  if (OnceSetting(g_silent, "CASHRSP_SILENT")) brenlo::spooler::SpoolMarkSilent(job);
  return job;
}

int CashRspPostTransaction(CTransaction& tran) {
  if (tran.IsTraining() || !Enabled()) return 1;
  const int v = CashRspVersion();
  if ((tran.head.StateFlags & trnflags::kWastage) && v < 10) return 1;
  if ((tran.head.StateFlags & trnflags::kPaidInOut) && v < 13) return 1;
  const int till = tran.GetTillNo() ? tran.GetTillNo() : g_TillNo;
  const std::string name = Format("%08x%s.%03d", tran.head.TrnNo, CashRspFileSuffix().c_str(), till);
  const std::time_t reference = tran.head.DateTimeEnd     ? static_cast<std::time_t>(tran.head.DateTimeEnd)
                                : tran.head.DateTimeStart ? static_cast<std::time_t>(tran.head.DateTimeStart)
                                                          : CashRspNow();
  // Both targets get the same records: they are made once, for the first target opened.
  std::string records;
  bool made = false;
  WriteTargets(name, [&](SpoolJob* job) {
    if (!made) {
      SpoolJob* text = brenlo::spooler::SpoolTextJob();
      CashRspWriteVersionLines(text);
      CCashRsp::PostTransactionBody(text, tran, reference, 1);
      records = brenlo::spooler::SpoolJobText(text);
      brenlo::spooler::spoolw_cancel(text);
      made = true;
    }
    SpoolWrite(job, records);
  });
  return 1;
}

uint32_t CashRspPostNoSale(int server, int reason, const char* text) {
  if (!Enabled()) return 0;
  const int v = CashRspVersion();
  if (v < 7) return 0;
  const uint32_t number = TakeNumber();
  if (!number) return 0;
  const std::time_t now = CashRspNow();
  std::string line = Format("$NOSALE,%s,%s,%s,%d", CTransaction::FormatTrnNo(number).c_str(), DateText(now).c_str(),
                            TimeText(now).c_str(), server);
  if (v >= 34) line += TradingDateField() + Format(",%d,", reason) + CashRspFilterText(text ? text : "");
  WriteTargets(Format("%08x%s.%03d", number, CashRspFileSuffix().c_str(), g_TillNo), [&](SpoolJob* job) { PutLine(job, line); });
  return number;
}

int CashRspPostAgeVerify(int server, int accepted, int check) {
  if (!Enabled()) return 0;
  const int v = CashRspVersion();
  if (v < 11) return 0;
  const uint32_t number = TakeNumber();
  if (!number) return 0;
  const std::time_t now = CashRspNow();
  std::string line = Format("$AGEVERIFY,%s,%s,%s,%d,%d,%d", CTransaction::FormatTrnNo(number).c_str(),
                            DateText(now).c_str(), TimeText(now).c_str(), server, accepted ? 1 : 0, check);
  if (v >= 34) line += TradingDateField();
  WriteTargets(Format("%08x%s.%03d", number, CashRspFileSuffix().c_str(), g_TillNo), [&](SpoolJob* job) { PutLine(job, line); });
  return 1;
}

int CashRspPostAttendance(const CashRspAttendance& e) {
  if (!Enabled()) return 1;
  const int v = CashRspVersion();
  if (v < 8) return 1;
  std::string line = Format("$ATTENDANCE,%d,%d,%s,%s,%d,%d,%d", e.id, e.managedCount, DateText(e.eventTime).c_str(),
                            TimeText(e.eventTime).c_str(), e.server, e.opType, e.till);
  if (e.managedCount)
    line += Format(",%d,%s,%s,%s,%s", e.managedBy, DateText(e.managedWhen).c_str(), TimeText(e.managedWhen).c_str(),
                   DateText(e.eventTimeOriginal).c_str(), TimeText(e.eventTimeOriginal).c_str());
  else
    line += ",,,,,";
  if (v >= 34) line += TradingDateField();
  WriteTargets(Format("TA%d_%d.%03d", e.id, e.managedCount, g_TillNo), [&](SpoolJob* job) { PutLine(job, line); });
  return 1;
}

int CashRspAttendanceEvent(const CashRspAttendance& event) { return CashRspPostAttendance(event); }

int CashRspDepositsMode() { return OnceSetting(g_depositsMode, "CASHRSPDEPOSITSMODE"); }

int CashRspPostDeposit(const CashRspDeposit& d) {
  if (!Enabled()) return 1;
  const int v = CashRspVersion();
  if (v < 8) return 1;
  if (CashRspDepositsMode() == 1 && d.status != 2) return 1;
  std::string head = Format("$DEPOSIT,%d,%s,%s,%d,%d", d.id, DateText(d.created).c_str(), TimeText(d.created).c_str(),
                            d.server, d.value);
  if (v >= 33) {
    if (d.vatBand >= 0 && d.vatBand <= 5) {
      const double vat = d.vatRate + 100 != 0 ? d.value * d.vatRate / (d.vatRate + 100) + 0.5 : 0;
      head += Format(",%c,%d", 'A' + d.vatBand, static_cast<int>(std::floor(vat)));
    } else {
      head += ", ,0";
    }
  }
  if (v >= 34) head += TradingDateField();
  // The description may hold several lines; its CR LF pairs become the job's line ends.
  std::string info;
  for (size_t i = 0; i < d.description.size(); ++i) {
    if (d.description[i] == '\r' && i + 1 < d.description.size() && d.description[i + 1] == '\n') continue;
    info += d.description[i];
  }
  if (info.empty() || info.back() != '\n') info += '\n';
  WriteTargets(Format("DP%d.%03d", d.id, g_TillNo), [&](SpoolJob* job) {
    PutLine(job, head);
    PutLine(job, "$CUSTNAME");
    PutLine(job, LineSafe(d.customerName));
    PutLine(job, "$CUSTINFO");
    SpoolWrite(job, info);
    if (v >= 25 && d.bookId)
      PutLine(job, "$BOOKING" + std::string("\n") +
                   Format("%s %d", d.bookingTime ? TimeFormat(d.bookingTime, "%d/%m/%y %H:%M").c_str() : "01/01/00 00:00",
                          d.bookId));
    PutLine(job, "$DEPOSITEND");
  });
  return 1;
}

int CashRspPostDeposits(const CTransaction& tran) {
  if (tran.head.StateFlags & trnflags::kVoid) return 1;
  auto read = brenlo::transaction::TranHooks().depositRead;
  for (int i = 0; i < tran.ItemCount(); ++i) {
    const item5_def& it = *tran.GetItem(i);
    if (!it.DepositID || IsVoid(it)) continue;
    if (!read) {
      brenlo::transaction::TranServiceMissing("Customer deposits");
      return 1;
    }
    CashRspDeposit d;
    if (read(it.DepositID, d) && d.status == 2) CashRspPostDeposit(d);
  }
  return 1;
}

int CashRspEndOfDay() {
  const int v = CashRspVersion();
  const std::time_t now = CashRspNow();
  const long today = std::stol(TimeFormat(now, "%Y%m%d"));
  int n = 1;
  CTillVars vars;
  std::string text;
  int32_t value = 0;
  if (vars.GetText("EODNo", 0, text, value) && !text.empty()) {
    long date = 0;
    int count = 0;
    if (std::sscanf(text.c_str(), "%ld %d", &date, &count) == 2 && date == today) n = count;
  }
  vars.Set("EODNo", 0, Format("%08ld %d", today, n + 1).c_str());
  int eod = 0;
  CfgSysGetInt("CashRspEOD", &eod);
  if (!Enabled() || !eod) return 1;
  const char countChar = n <= 9 ? static_cast<char>('0' + n) : static_cast<char>('A' + n - 10);
  const std::string name = Format("E%c%s.%03d", countChar, TimeFormat(now, "%y%m%d").c_str(), g_TillNo);
  WriteTargets(name, [&](SpoolJob* job) {
    PutLine(job, "EOD " + TimeFormat(now, "%Y%m%d %H%M%S"));
    if (v >= 7 && OpenTables()) {
      PostCtx ctx;
      ctx.job = job;
      OpenTables()(
          [](CTransaction& t, void* c) {
            if (t.IsComplete() || (t.head.StateFlags & trnflags::kVoid)) return;
            CCashRsp::PostTransactionBody(static_cast<PostCtx*>(c)->job, t, static_cast<std::time_t>(t.head.DateTimeStart),
                                          0);
          },
          &ctx);
    }
    if (v >= 36) {
      CTillData totals;
      int32_t all = 0;
      for (int m = 1; m <= 49; ++m) {
        int32_t sum = 0;
        for (int drawer = 0; drawer <= 2; ++drawer) {
          totrec_def rec;
          if (totals.TotGet(1, 0, drawer, "VarianceTot", m - 1, rec) == 0) sum += rec.amount;
        }
        if (sum == 0) continue;
        CPayMeth pm;
        const std::string name2 = pm.Equ(m) ? LineSafe(pm.GetName(0)) : Format("Paymeth? %d", m);
        PutLine(job, Format("$VAR,%d,%s,%d", m, name2.c_str(), sum));
        all += sum;
      }
      PutLine(job, Format("$VARTOT,0,,%d", all));
      int32_t fxAll = 0;
      for (int c = 0; c < 9; ++c) {
        const std::string fx = brenlo::text::TrimRight(std::string(ForexTable[c].Description,
                                                                   strnlen(ForexTable[c].Description, sizeof ForexTable[c].Description)));
        if (fx.empty()) continue;
        totrec_def rec;
        if (totals.TotGet(1, 0, 0, "ForexVarTot", c, rec) != 0 || rec.amount == 0) continue;
        PutLine(job, Format("$VARFX,%d,%s,%d", c, LineSafe(fx).c_str(), rec.amount));
        fxAll += rec.amount;
      }
      PutLine(job, Format("$VARFXTOT,0,,%d", fxAll));
    }
    if (v >= 7) PutLine(job, "$EODEND");
  });
  return 1;
}
