/*
 * Compares each till's next transaction number with the history table and offers a repair where
 * stored rows lie at or above it. TrnnoCheck prints the findings of TrnnoCheckTill to one spool
 * job, then asks about the tills marked in problem_. The two repairs query the registry and the
 * history again instead of using what the check read. A transaction number holds its till in the
 * top byte and its count in the low 24 bits.
 */
#include "till/dialogs/Diagnostics.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/network/MasterState.h"
#include "till/opdb/TranHistory.h"
#include "till/registry/Trnno.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolWriter.h"

using brenlo::text::Format;
using namespace brenlo::spooler;

namespace {
constexpr const char* kDiagTitle = "PexonPOS Diagnostics";

// Selects a till's rows from n itself, which must still be unused, up to that till's 999999: till
// 3 gives 3 * 16777216 + 999999 = 51331647. The numbers enter the SQL as signed values, so from
// till 128 both bounds are negative but keep their order.
std::string HistoryQuery(CTranHistory& history, uint32_t n, int till, bool descending) {
  const int32_t high = static_cast<int32_t>((static_cast<uint32_t>(till) << 24) + 999999);
  return Format("SELECT * FROM [%s] WHERE [TrnNo] >= %d AND [TrnNo] <= %d ORDER BY [TrnNo]%s",
                history.TableName().c_str(), static_cast<int32_t>(n), high, descending ? " DESC" : "");
}

uint32_t RowTrnNo(CTranHistory& history) {
  int32_t value = 0;
  history.GetField("TrnNo", value);
  return static_cast<uint32_t>(value);
}

// strnlen stops at the field's size, so a name filling its whole array without a terminator is not
// read past the end.
std::string Text(const char* field, size_t size) { return std::string(field, ::strnlen(field, size)); }
}  // namespace

int CDiagnostics::Menu() {
  const char* captions[] = {"Transaction numbers", "Exit", nullptr};
  for (;;) {
    PickerRequest request;
    request.captions = captions;
    request.title = kDiagTitle;
    request.prompt = "Select Diagnostic Test";
    const int choice = PickerChoose(request);
    if (choice != 1) return choice;
    TrnnoCheck();
  }
}

int CDiagnostics::TrnnoCheck() {
  if (!brenlo::network::IsMasterTill()) return 0;
  SpoolJob* job = nullptr;
  // The configured printers are tried in this order; the first that opens takes the report, and
  // empty names are passed over.
  for (const std::string& printer : {Text(CachedCfgTill.PrRpt, sizeof CachedCfgTill.PrRpt),
                                     Text(CachedCfgTill.PrRct, sizeof CachedCfgTill.PrRct),
                                     Text(CachedCfgTill.PrBil, sizeof CachedCfgTill.PrBil)}) {
    if (!job && !printer.empty()) job = spoolw_open(printer.c_str());
  }
  if (!job) {
    GlobalMsgBox().MessageOk(kDiagTitle, "%s", "Transaction Number Check\nCould not open a printer for report");
    return 0;
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char when[40];
  std::strftime(when, sizeof when, "%d/%m/%Y  %H:%M", &tm);
  SpoolPrintf(job, "PexonPOS Diagnostics\nTransaction Number check\n%s\n%s\n\n", std::string(24, '=').c_str(), when);
  GlobalMsgBox().Set(kDiagTitle, nullptr, nullptr, nullptr, "%s", "Please wait...");
  int problems = 0;
  for (int till = TillLow; till <= TillHigh && till <= 255; ++till) {
    if (till < 1) continue;
    // Cleared here because Menu can repeat the check on the same object, and TrnnoCheckTill only
    // ever sets the flag.
    problem_[till] = false;
    TrnnoCheckTill(job, till);
    if (problem_[till]) ++problems;
  }
  SpoolPrintf(job, "\nEnd of Transaction Number Diagnostics\n");
  GlobalMsgBox().Close();
  spoolw_close(job, 1);
  if (problems == 0) {
    GlobalMsgBox().MessageOk(kDiagTitle, "%s", "No problems were found");
    return 1;
  }
  if (!GlobalMsgBox().AskYesNo(kDiagTitle, "%d problem%s found.\nProceed to repair?", problems,
                               problems > 1 ? "s were" : " was"))
    return 1;
  for (int till = 1; till <= 255; ++till) {
    if (!problem_[till]) continue;
    const int choice =
        GlobalMsgBox().AskChoice(kDiagTitle, "1", "Skip", "2", "Till %d\n1: Clean History\nor\n2: Set Trans. No.", till);
    // The answer is the button's position, so 1 (Skip) leaves the till as it is.
    if (choice == 0) TrnnoCleanHistory(till);
    else if (choice == 2) TrnnoRepairTrnno(till);
  }
  return 1;
}

int CDiagnostics::TrnnoCheckTill(SpoolJob* file, int till) {
  SpoolPrintf(file, "****Till %d\n", till);
  const uint32_t n = brenlo::registry::TrnnoNextOf(till);
  // 0x03000010 is number 16 of till 3. A zero count or another till's top byte ends the test with
  // a printed line and the flag still false, so no repair is offered.
  if ((n & 0xFFFFFF) == 0) {
    SpoolPrintf(file, "No valid data available\n");
    return 0;
  }
  if (static_cast<int>(n >> 24) != till) {
    SpoolPrintf(file, "Invalid data %08x\n", n);
    return 0;
  }
  CTranHistory history;
  int count = 0;
  uint32_t lowest = 0;
  for (int ok = history.MoveFirst(HistoryQuery(history, n, till, false).c_str()); ok; ok = history.MoveNext(1)) {
    // Rows arrive in ascending order, so the first one read is the lowest colliding number.
    if (count++ == 0) lowest = RowTrnNo(history);
  }
  if (count) {
    SpoolPrintf(file, "!! %d History entries with higher nos.!!\n", count);
    SpoolPrintf(file, "   Till has %08x - TH has %08x\n", n, lowest);
    problem_[till] = true;
  } else {
    SpoolPrintf(file, "Till has %08x (%03d%06ld) - OK\n", n, static_cast<int>(n >> 24), static_cast<long>(n & 0xFFFFFF));
  }
  return 1;
}

int CDiagnostics::TrnnoCleanHistory(int till) {
  const uint32_t n = brenlo::registry::TrnnoNextOf(till);
  CTranHistory history;
  std::vector<uint32_t> numbers;
  // All numbers are read before the first delete, so rows are not removed under the walk that
  // finds them.
  for (int ok = history.MoveFirst(HistoryQuery(history, n, till, false).c_str()); ok; ok = history.MoveNext(1))
    numbers.push_back(RowTrnNo(history));
  for (uint32_t number : numbers) {
    LogPrintf("CDiagnostics::TrnnoRepair deleting %08x", number);
    // The archived file first, then the row, as the history deletes an archived transaction.
    std::remove(brenlo::paths::Map(Format("TRANHIST\\%08x.TRN", number)).c_str());
    history.Exec(Format("DELETE FROM [%s] WHERE [TrnNo]=%d", history.TableName().c_str(), static_cast<int32_t>(number))
                     .c_str());
  }
  return 1;
}

int CDiagnostics::TrnnoRepairTrnno(int till) {
  const uint32_t n = brenlo::registry::TrnnoNextOf(till);
  CTranHistory history;
  if (!history.MoveFirst(HistoryQuery(history, n, till, true).c_str())) {
    LogPrintf("CDiagnostics::TrnnoRepair error locating tran");
    return 0;
  }
  // The descending query puts the highest number first. 0x0300002a gives 0x2a + 1 = 0x2b, without
  // the till byte because the till is passed separately.
  const uint32_t s = (RowTrnNo(history) & 0xFFFFFF) + 1;
  history.CloseRS();
  int error = 0;
  for (;;) {
    error = 0;
    const bool set = brenlo::registry::TrnnoSetNext(till, s, &error);
    // A refusal without a code becomes -1; otherwise the function would end by returning 1 as if
    // the number had been set.
    if (!set && error == 0) error = -1;
    if (set) {
      LogPrintf("CDiagnostics::TrnnoRepairTrnno changed tran no. till %d from %08x to %08x", till, n, s);
      break;
    }
    if (error == 0x7700) {
      if (!GlobalMsgBox().AskYesNo(kDiagTitle, "Till %d is in trading\nCannot set transaction number\nRetry?", till)) break;
    } else if (error == 0x7800) {
      if (!GlobalMsgBox().AskYesNo(kDiagTitle, "Till %d error A\nRetry?", till)) break;
    } else {
      GlobalMsgBox().MessageOk(kDiagTitle, "Till %d error %04x", till, error);
      break;
    }
  }
  return error == 0 ? 1 : 0;
}
